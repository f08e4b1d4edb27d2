#pragma once
// The configuration rows of the multi-mode C2K Rx gain item: the Rx cell and the calibration
// points, LNA mode counts and loss limits of "C2K RSSI/LNA table" (keys per band class and
// path: "BC%d_MAIN" and the like stand for the "%s"), and the keys of its Rx calibration
// sections ("C2K BC%d RX [DIV|SECOND] High Power|Low Power", given with InSection).
//
// Why each range exists: a cell power from -140 to +10 dBm and a channel level from -40 to
// 0 dB are what the generator sets. Loss limits are only compared with the measured loss:
// any finite value. The losses and compensations of the sub-bands go to the phone and to the
// calibration-data file in 1/32 dB, and the legacy transceivers' records hold 32 times them
// in signed 16 bits: they end where that does (kMaxCompensationDb).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace mmc2k_rx_rows {

using K = ConfigKind;

inline constexpr const char kRssiTableSection[] = "C2K RSSI/LNA table";
// A sub-band loss or compensation in dB: 32 times it fits a signed 16-bit field.
inline constexpr double kMaxCompensationDb = 1023.0;

// clang-format off
inline constexpr ConfigRow kCellPower{
    kRssiTableSection, "C2K_RSSI_P_DL", K::kReal, "dBm", -140, 10, "-90.0", "the cell power"};
inline constexpr ConfigRow kPichLevel{
    kRssiTableSection, "C2K_RSSI_PICH_P_DL", K::kReal, "dB", -40, 0, "-7.0", "the PICH level"};
inline constexpr ConfigRow kSyncLevel{
    kRssiTableSection, "C2K_RSSI_SYNC_P_DL", K::kReal, "dB", -40, 0, "-16.0", "the SYNC level"};
inline constexpr ConfigRow kPchLevel{
    kRssiTableSection, "C2K_RSSI_PCH_P_DL", K::kReal, "dB", -40, 0, "-12.0", "the PCH level"};
inline constexpr ConfigRow kFchLevel{
    kRssiTableSection, "C2K_RSSI_FCH_P_DL", K::kReal, "dB", -40, 0, "-15.6", "the FCH level"};
// The points and counts of a path ("BC0_MAIN", "BC1_DIVERSITY", ...). A count beyond the
// eight LNA modes a power mode has would run past its points and losses.
inline constexpr ConfigRow kHpmPoints{
    kRssiTableSection, "%s_HPM_CALIBRATION_POINTS", K::kRealList, "dBm", -140, 10,
    "-45,-53,-59,-65,-72,-85,0,0", "the high power calibration points"};
inline constexpr ConfigRow kLpmPoints{
    kRssiTableSection, "%s_LPM_CALIBRATION_POINTS", K::kRealList, "dBm", -140, 10,
    "-45,-56,-62,-70,-77,-85,0,0", "the low power calibration points"};
inline constexpr ConfigRow kHpmLnaCount{
    kRssiTableSection, "%s_HPM_LNA_NUM", K::kInteger, "", 0, 8, "6",
    "the high power LNA mode count"};
inline constexpr ConfigRow kLpmLnaCount{
    kRssiTableSection, "%s_LPM_LNA_NUM", K::kInteger, "", 0, 8, "6",
    "the low power LNA mode count"};
// The loss limits of a band class's path tables, one per sub-band or one for all, by path
// (main, diversity, second); the band class number in place of "%s".
struct MmC2kPathLossRows {
    ConfigRow max;
    ConfigRow min;
    ConfigRow maxLowPower;
    ConfigRow minLowPower;
};
inline constexpr MmC2kPathLossRows kLossRows[] = {
    {{kRssiTableSection, "BC%s_MAX_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "10",
      "the highest Rx loss"},
     {kRssiTableSection, "BC%s_MIN_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "-10",
      "the lowest Rx loss"},
     {kRssiTableSection, "BC%s_MAX_RX_LOSS_LOWPOWER", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
      "10", "the highest low power Rx loss"},
     {kRssiTableSection, "BC%s_MIN_RX_LOSS_LOWPOWER", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
      "-10", "the lowest low power Rx loss"}},
    {{kRssiTableSection, "BC%s_DIV_MAX_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "10",
      "the highest Rx loss"},
     {kRssiTableSection, "BC%s_DIV_MIN_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "-10",
      "the lowest Rx loss"},
     {kRssiTableSection, "BC%s_DIV_MAX_RX_LOSS_LOWPOWER", K::kRealList, "dB", -kAnyFinite,
      kAnyFinite, "10", "the highest low power Rx loss"},
     {kRssiTableSection, "BC%s_DIV_MIN_RX_LOSS_LOWPOWER", K::kRealList, "dB", -kAnyFinite,
      kAnyFinite, "-10", "the lowest low power Rx loss"}},
    {{kRssiTableSection, "BC%s_SECOND_MAX_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
      "10", "the highest Rx loss"},
     {kRssiTableSection, "BC%s_SECOND_MIN_RX_LOSS", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
      "-10", "the lowest Rx loss"},
     {kRssiTableSection, "BC%s_SECOND_MAX_RX_LOSS_LOWPOWER", K::kRealList, "dB", -kAnyFinite,
      kAnyFinite, "10", "the highest low power Rx loss"},
     {kRssiTableSection, "BC%s_SECOND_MIN_RX_LOSS_LOWPOWER", K::kRealList, "dB", -kAnyFinite,
      kAnyFinite, "-10", "the lowest low power Rx loss"}},
};

// ---- Rx calibration sections ----
inline constexpr ConfigRow kSubbandChannels{
    "", "Subband max uarfcn", K::kIntegerList, "", 0, 65535,
    "65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535,"
    "65535", "the sub-band channels"};
// The record holds a temperature in 8 signed bits: a value past them would be truncated.
inline constexpr ConfigRow kTemperatures{
    "", "Temperature celsius", K::kIntegerList, "degC", -128, 127, "0,0,0,0,0,0,0,0",
    "the temperatures of the temperature indexes"};
inline constexpr ConfigRow kLoss{
    "", "Temperature %s", K::kRealList, "dB", -kMaxCompensationDb, kMaxCompensationDb,
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "the Rx losses of the sub-bands"};
// clang-format on

}  // namespace mmc2k_rx_rows
}  // namespace QUORCalibrationLibrary
