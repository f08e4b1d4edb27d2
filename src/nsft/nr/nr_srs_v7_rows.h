#pragma once
// The configuration rows of the NR SRS test: its switch in "NR NSFT Common Settings" (the
// downlink sync power is the delegator's row) and the keys of each "NR SRS NSFT Test Case_<n>"
// section (the row's section is replaced by the case's own).
//
// Why the ranges: a frequency is read as a signed 32-bit kHz number (NR stays far below); a
// bandwidth, an MCS and the spacing in kHz are one byte each of the case (past it a value
// would be cut); the uplink and downlink powers are kept rounded in a signed byte, so they lie
// within -128 to 127 dBm; an RB offset or length reaches the phone and the instrument in a 16-bit
// field and is held to the bandwidth's blocks afterwards; a spacing other than 15, 60, 120 or
// 240 kHz reads as 30. Limits are only compared, so they read as any finite number.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_srs_v7_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "NR NSFT Common Settings";
inline constexpr char kTestCaseSection[] = "NR SRS NSFT Test Case_%d";  // replaced per case
inline constexpr int kMaxTestCases = 300;
inline constexpr double kAnyReal = 1e9;

// clang-format off
inline constexpr ConfigRow kSyncFreePusch{
    kCommonSection, "Enable SyncFree PUSCH", K::kFlag, "", 0, 1, "0",
    "the sync-free PUSCH switch"};

inline constexpr ConfigRow kBand{
    kTestCaseSection, "BAND Indicator", K::kText, "", 0, 0, "n1", "the case's NR band (n<number>)"};
inline constexpr ConfigRow kUplinkKhz{
    kTestCaseSection, "Uplink Frequency(1Khz)", K::kInteger, "kHz", 0, 2147483647.0, "0",
    "the uplink frequency"};
inline constexpr ConfigRow kDownlinkKhz{
    kTestCaseSection, "Downlink Frequency(1Khz)", K::kInteger, "kHz", 0, 2147483647.0, "0",
    "the downlink frequency"};
inline constexpr ConfigRow kBandwidth{
    kTestCaseSection, "Uplink Bandwidth(MHz)", K::kInteger, "MHz", 0, 255, "100",
    "the uplink bandwidth (one byte)"};
inline constexpr ConfigRow kUplinkPower{
    kTestCaseSection, "Uplink Power (dBm)", K::kReal, "dBm", -128, 127, "23.0",
    "the uplink power (a signed byte)"};
inline constexpr ConfigRow kRbOffset{
    kTestCaseSection, "Uplink RB Offset", K::kInteger, "", 0, 65535, "0", "the RB offset"};
inline constexpr ConfigRow kRbLength{
    kTestCaseSection, "Uplink RB Length", K::kInteger, "", 0, 65535, "1", "the RB length"};
inline constexpr ConfigRow kMcs{
    kTestCaseSection, "Uplink MCS", K::kInteger, "", 0, 255, "0", "the MCS mode (one byte)"};
inline constexpr ConfigRow kScs{
    kTestCaseSection, "Uplink SCS (KHz)", K::kInteger, "kHz", 0, 255, "0",
    "the subcarrier spacing (one byte)"};
inline constexpr ConfigRow kDownlinkPower{
    kTestCaseSection, "Downlink Power (dBm)", K::kReal, "dBm", -128, 127, "-70.0",
    "the downlink power (a signed byte)"};
inline constexpr ConfigRow kMaxTxPower{
    kTestCaseSection, "Max TX Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "28.0",
    "the upper Tx power limit"};
inline constexpr ConfigRow kMinTxPower{
    kTestCaseSection, "Min TX Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "18.0",
    "the lower Tx power limit"};
inline constexpr ConfigRow kMaxRxRssi{
    kTestCaseSection, "Max RX RSSI (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-67.0",
    "the upper Rx RSSI limit"};
inline constexpr ConfigRow kMinRxRssi{
    kTestCaseSection, "Min RX RSSI (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-73.0",
    "the lower Rx RSSI limit"};
// clang-format on

}  // namespace nr_srs_v7_rows
}  // namespace QUORCalibrationLibrary
