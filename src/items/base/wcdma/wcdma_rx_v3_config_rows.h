#pragma once
// The initial-value keys of the V3, V5 and V7 WCDMA Rx path-loss items, read from a band's
// path-loss section ("WCDMA BAND<n> RX loss", "WCDMA BAND<n> RXD loss", given by the read):
// values in dB that the phone takes in 1/32 dB. A temperature offset must fit the field it
// goes into (V3/V5: a signed byte, -4 to 3.96875 dB; V7: 16 bits, held to the losses' range);
// a loss must be one the item itself could store (-1024 < 32 x loss < 1023); "%s" of a loss
// key is the gain index + 1 (1 to 7; V7: 1 to 8, and its third power mode's TKM keys).

#include <cstddef>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace wcdma_rx_v3_rows {

using K = ConfigKind;

// clang-format off
inline constexpr double kMinLossDb = -1023.0 / 32.0;
inline constexpr double kMaxLossDb = 1022.0 / 32.0;

inline constexpr ConfigRow kTemperatureOffset{
    "", "Temperature Offset", K::kRealList, "dB", -4.0, 127.0 / 32.0, "0,0,0,0,0,0,0,0",
    "a temperature offset"};
inline constexpr ConfigRow kMaxUarfcn{
    "", "Max UARFCN", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the highest UARFCN of a frequency segment"};
inline constexpr ConfigRow kHpmLoss{
    "", "RX loss HPM G%s", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a high-power-mode path loss"};
inline constexpr ConfigRow kLpmLoss{
    "", "RX loss LPM G%s", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a low-power-mode path loss"};

inline constexpr ConfigRow kTemperatureOffsetV7{
    "", "Temperature Offset", K::kRealList, "dB", kMinLossDb, kMaxLossDb, "0,0,0,0,0,0,0,0",
    "a temperature offset"};
inline constexpr ConfigRow kTkmLoss{
    "", "RX loss TKM G%s", K::kRealList, "dB", kMinLossDb, kMaxLossDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a TKM path loss"};

inline constexpr const ConfigRow* kAllRows[] = {&kTemperatureOffset, &kMaxUarfcn, &kHpmLoss,
                                                &kLpmLoss, &kTemperatureOffsetV7, &kTkmLoss};
// clang-format on

}  // namespace wcdma_rx_v3_rows
}  // namespace QUORCalibrationLibrary
