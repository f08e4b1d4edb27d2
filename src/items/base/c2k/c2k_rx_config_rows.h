#pragma once
// The configuration rows of the legacy C2K Rx gain item of RF chip 3: the RSSI reading count,
// the calibration points, the LNA mode count and the loss limits of "C2K RSSI/LNA table" (the
// limits per band class: "BC%d" stands for the "%s"), and the keys of its Rx gain sections
// ("C2K BC%d RX" and "C2K BC%d Div RX", given with InSection). The Rx cell and its channel
// levels are the multi-mode item's rows (mmc2k_rx_config_rows.h), which read the same keys.
//
// Why each range exists: a cell power from -140 to +10 dBm is what the generator sets. Loss
// limits are only compared with the measured loss: any finite value. The compensations go to
// the phone and the calibration-data file in 1/32 dB (mmc2k_rx_rows::kMaxCompensationDb).

#include "foundation/config/config_rows.h"
#include "items/base/c2k/mmc2k_rx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace c2k_rx_rows {

using K = ConfigKind;

inline constexpr const char* kRssiTableSection = mmc2k_rx_rows::kRssiTableSection;

// clang-format off
// The item averages 1 to 20 readings; a count outside them is taken as the nearer bound.
inline constexpr ConfigRow kRssiCount{
    kRssiTableSection, "C2K_RSSI_COUNT", K::kInteger, "", 0, 1000, "2",
    "the RSSI readings per measurement"};
inline constexpr ConfigRow kPowerPoints{
    kRssiTableSection, "CALIBRATION_POWER_POINTS", K::kRealList, "dBm", -140, 10,
    "-95,-85,-75,-60,-45,-30", "the cell powers of the LNA modes"};
// The tables hold eight LNA modes.
inline constexpr ConfigRow kLnaModeCount{
    kRssiTableSection, "LNA_MODE_NUM", K::kInteger, "", 0, 8, "3",
    "the LNA modes to calibrate"};
inline constexpr ConfigRow kMaxLoss{
    kRssiTableSection, "%s_MAX_RX_LOSS", K::kReal, "dB", -kAnyFinite, kAnyFinite, "5.0",
    "the highest Rx loss"};
inline constexpr ConfigRow kMinLoss{
    kRssiTableSection, "%s_MIN_RX_LOSS", K::kReal, "dB", -kAnyFinite, kAnyFinite, "-5.0",
    "the lowest Rx loss"};

// ---- Rx gain sections ----
inline constexpr ConfigRow kSubbandChannels{
    "", "Subband max uarfcn", K::kIntegerList, "", 0, 65535,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the sub-band channels (0 ends the list)"};
// Per LNA mode: "%s" is the mode number, 0 to 7.
inline constexpr ConfigRow kCompensation{
    "", "Subband power offset dB, LNA mode %s", K::kRealList, "dB",
    -mmc2k_rx_rows::kMaxCompensationDb, mmc2k_rx_rows::kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "the Rx compensations of the sub-bands"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {&kRssiCount,   &kPowerPoints, &kLnaModeCount,
                                             &kMaxLoss,     &kMinLoss,     &kSubbandChannels,
                                             &kCompensation};

}  // namespace c2k_rx_rows

// The rows of the legacy Rx gain item of the Quassa transceiver: the points and LNA mode
// counts of its two power modes (the same for every band class), its per-sub-band loss
// limits ("BC%d" stands for the "%s"), and the keys of its path-loss sections ("C2K BC%d RX
// [DIV|SHDR] High Power|Low Power"). The RSSI count and the Rx cell are the rows above.
namespace c2k_quassa_rx_rows {

using K = ConfigKind;

inline constexpr const char* kRssiTableSection = mmc2k_rx_rows::kRssiTableSection;

// clang-format off
inline constexpr ConfigRow kHighPowerPoints{
    kRssiTableSection, "HIGH_POWER_CALIBRATION_POINTS", K::kRealList, "dBm", -140, 10,
    "-97,-76,-67,-58,-46,0,0,0", "the High Power cell powers of the LNA modes"};
inline constexpr ConfigRow kLowPowerPoints{
    kRssiTableSection, "LOW_POWER_CALIBRATION_POINTS", K::kRealList, "dBm", -140, 10,
    "-97,-92,-86,-80,-74,-54,0,0", "the Low Power cell powers of the LNA modes"};
// A power mode has eight LNA modes (gain states base + 0 to 7).
inline constexpr ConfigRow kHighPowerLnaModeCount{
    kRssiTableSection, "HIGH_POWER_LNA_MODE_NUM", K::kInteger, "", 0, 8, "5",
    "the High Power LNA modes to calibrate"};
inline constexpr ConfigRow kLowPowerLnaModeCount{
    kRssiTableSection, "LOW_POWER_LNA_MODE_NUM", K::kInteger, "", 0, 8, "6",
    "the Low Power LNA modes to calibrate"};
inline constexpr ConfigRow kMaxLoss{
    kRssiTableSection, "%s_MAX_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10", "the highest Rx loss of the sub-bands"};
inline constexpr ConfigRow kMinLoss{
    kRssiTableSection, "%s_MIN_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "-10,-10,-10,-10,-10,-10,-10,-10,-10,-10,-10,-10,-10,-10,-10,-10",
    "the lowest Rx loss of the sub-bands"};
// clang-format on

// The path-loss sections read the multi-mode sections' keys: "Subband max uarfcn",
// "Temperature celsius" and "Temperature %s" ("<t> RX loss mode<m>").
inline constexpr const ConfigRow& kSubbandChannels = mmc2k_rx_rows::kSubbandChannels;
inline constexpr const ConfigRow& kTemperatures = mmc2k_rx_rows::kTemperatures;
inline constexpr const ConfigRow& kLoss = mmc2k_rx_rows::kLoss;

inline constexpr const ConfigRow* kRows[] = {
    &kHighPowerPoints,      &kLowPowerPoints, &kHighPowerLnaModeCount,
    &kLowPowerLnaModeCount, &kMaxLoss,        &kMinLoss};

}  // namespace c2k_quassa_rx_rows
}  // namespace QUORCalibrationLibrary
