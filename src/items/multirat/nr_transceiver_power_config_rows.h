#pragma once
// The rows of the NR transceiver power test: its common section and one section per test case.
// Powers go to the phone in 1/256 dB and the ranges and deltas into the checks in 1/32 dB, in
// 16 bits, which bounds them; the RB fields are 16 bits wide, the bandwidth, MCS and SCS one
// byte each.

#include "items/base/config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_transceiver_power_rows {

inline constexpr char kCommonSection[] = "NR Transceiver Power Common Settings";
inline constexpr char kCaseSection[] = "NR Transceiver Power Test Case_%d";
inline constexpr int kMaxTestCases = 300;
// The step and path positions are kept in 8 bits by the phone's report and the checks.
inline constexpr size_t kMaxStepsOrPaths = 255;
inline constexpr size_t kMaxWriteBackBands = 64;

// clang-format off
inline constexpr ConfigRow kWriteBackBand{
    kCommonSection, "Write_Back_Band", ConfigKind::kIntegerList, "", 1, 255, "1,2,3,4,5",
    "the bands whose limits are written back (kept as one byte)"};
inline constexpr ConfigRow kWriteBackEnabled{
    kCommonSection, "Write_Back_Enabled", ConfigKind::kNonZeroFlag, "", 0, 0, "0",
    "the write-back of the limits"};
inline constexpr ConfigRow kDefaultStateOnly{
    kCommonSection, "Default State Only", ConfigKind::kFlag, "", 0, 0, "0",
    "one case per Tx route in its default TAS state (Elva on)"};
inline constexpr ConfigRow kForceWrite{
    kCommonSection, "Enable Force Write Upper Bound of Transceiver Output Final Power",
    ConfigKind::kFlag, "", 0, 0, "0", "the upper range in place of a failing value"};

inline constexpr ConfigRow kBandIndicator{
    "", "BAND Indicator", ConfigKind::kText, "", 0, 0, "n1", "the band: n and its number"};
inline constexpr ConfigRow kUplinkFrequency{
    "", "Uplink Frequency(1Khz)", ConfigKind::kInteger, "kHz", 0, 2147483647, "0",
    "the uplink frequency"};
inline constexpr ConfigRow kUplinkPower{
    "", "Uplink Power (dBm)", ConfigKind::kRealList, "dBm", -127.0, 127.0, "1",
    "the power steps (1/256 dB in 16 bits)"};
inline constexpr ConfigRow kPath{
    "", "Path", ConfigKind::kIntegerList, "", 0, 65535, "1",
    "the Tx paths: routes on Corm, calibration indexes on Dorn and Elva"};
inline constexpr ConfigRow kNtBaseDelta{
    "", "NT Transceiver Base Delta", ConfigKind::kRealList, "dB", -1000.0, 1000.0, "1",
    "the normal-temperature delta (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kHtDelta{
    "", "HT NT Transceiver Limitation Delta", ConfigKind::kRealList, "dB", -1000.0, 1000.0, "1",
    "the high-temperature delta (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kLtDelta{
    "", "LT NT Transceiver Limitation Delta", ConfigKind::kRealList, "dB", -1000.0, 1000.0, "1",
    "the low-temperature delta (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kTpcHighRange{
    "", "Tpc Power High Range (dBm)", ConfigKind::kRealList, "dBm", -1000.0, 1000.0, "1",
    "the transceiver power's upper range (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kMaxTpcHighRange{
    "", "Max Tpc Power High Range (dBm)", ConfigKind::kRealList, "dBm", -1000.0, 1000.0, "1",
    "the maximum transceiver power's upper range"};
inline constexpr ConfigRow kBandwidth{
    "", "Uplink Bandwidth(MHz)", ConfigKind::kInteger, "MHz", 0, 255, "100",
    "the uplink bandwidth (one byte)"};
inline constexpr ConfigRow kMcs{
    "", "Uplink MCS", ConfigKind::kInteger, "", 0, 255, "0", "the MCS (one byte)"};
inline constexpr ConfigRow kScs{
    "", "Uplink SCS (KHz)", ConfigKind::kInteger, "kHz", 0, 255, "0",
    "the SCS: 15, 30, 60, 120 or 240; any other as 30"};
inline constexpr ConfigRow kRbOffset{
    "", "Uplink RB Offset", ConfigKind::kInteger, "RB", 0, 65535, "0",
    "the first RB (cut to the channel)"};
inline constexpr ConfigRow kRbLength{
    "", "Uplink RB Length", ConfigKind::kInteger, "RB", 0, 65535, "1",
    "the RB count (cut to the channel)"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kWriteBackBand,
                                                &kWriteBackEnabled,
                                                &kDefaultStateOnly,
                                                &kForceWrite,
                                                &kBandIndicator,
                                                &kUplinkFrequency,
                                                &kUplinkPower,
                                                &kPath,
                                                &kNtBaseDelta,
                                                &kHtDelta,
                                                &kLtDelta,
                                                &kTpcHighRange,
                                                &kMaxTpcHighRange,
                                                &kBandwidth,
                                                &kMcs,
                                                &kScs,
                                                &kRbOffset,
                                                &kRbLength};

}  // namespace nr_transceiver_power_rows
}  // namespace QUORCalibrationLibrary
