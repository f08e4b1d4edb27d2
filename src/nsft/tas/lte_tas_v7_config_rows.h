#pragma once
// The keys of the LTE TAS test of TAS generation 5: its common section and each "LTE TAS
// Test Case_%d" section (each case row's section is replaced by the case's own).
//
// Why the ranges: the cell id, the MPR mode and the sync flag go to the phone in one byte;
// an uplink power goes in a signed 16-bit field of 1/256 dB (within +-127 dBm). The limits
// and levels are only compared; the bandwidths and the MCS are kept but not used.

#include "foundation/config/config_rows.h"
#include "nsft/tas/tas_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_tas_v7_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "LTE TAS Common Settings";
inline constexpr char kCaseSectionFormat[] = "LTE TAS Test Case_%d";
inline constexpr int kLastCaseSection = 250;

// clang-format off
inline constexpr ConfigRow kPhyCellId{
    kCommonSection, "LTE TAS Phy Cell ID", K::kInteger, "", 0, 255, "1",
    "the cell id the phone's PUSCH names"};
inline constexpr ConfigRow kEnableSync{
    kCommonSection, "LTE TAS Enable Sync", K::kInteger, "", 0, 255, "1",
    "whether the phone syncs to the tester's downlink (not 0) before it transmits"};
inline constexpr ConfigRow kCheckPerCase{
    kCommonSection, "Check Result Per Test Case", K::kNonZeroFlag, "", 0, 0, "1",
    "whether each entry is judged as soon as it is measured"};
inline constexpr ConfigRow kDownlinkSyncPower{
    kCommonSection, "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "-50.0", "the cell the phone syncs on while it transmits"};
inline constexpr ConfigRow kTestMprMode{
    kCommonSection, "Test MPR Mode", K::kInteger, "", 0, 255, "1",
    "the MPR mode the phone's PUSCH names"};
inline constexpr ConfigRow kBand{
    "", "BAND Indicator", K::kText, "", 0, 0, "BAND1", "the case's band, as BAND<number>"};
inline constexpr ConfigRow kTxBandwidth{
    "", "Bandwidth(MHz)", K::kInteger, "MHz", 0, 255, "100", "kept, not used"};
inline constexpr ConfigRow kTxMcs{
    "", "MCS Mode", K::kInteger, "", 0, 255, "1", "kept, not used"};
inline constexpr ConfigRow kUplinkPower{
    "", "Uplink Power(dBm)", K::kReal, "dBm", -127.0, 127.0, "22.0",
    "the power the phone is told to send"};
inline constexpr ConfigRow kMaxTxPower{
    "", "Max TX Power(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "28.0",
    "the highest Tx power that passes"};
inline constexpr ConfigRow kMinTxPower{
    "", "Min TX Power(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "18.0",
    "the lowest Tx power that passes"};
inline constexpr ConfigRow kRxBandwidth{
    "", "Downlink Bandwidth(MHz)", K::kInteger, "MHz", 0, 255, "10", "kept, not used"};
inline constexpr ConfigRow kDownlinkPower{
    "", "Downlink Power(dBm)", K::kReal, "dBm", tas_rows::kMinCellLevelDbm,
    tas_rows::kMaxCellLevelDbm, "-70.0",
    "the cell level the Rx paths are measured at"};
inline constexpr ConfigRow kMaxRxRssi{
    "", "Max RX RSSI(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-60.0",
    "the highest RSSI that passes"};
inline constexpr ConfigRow kMinRxRssi{
    "", "Min RX RSSI(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-110.0",
    "the lowest RSSI that passes"};
// clang-format on

}  // namespace lte_tas_v7_rows
}  // namespace QUORCalibrationLibrary
