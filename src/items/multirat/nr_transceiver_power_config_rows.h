#pragma once
// The rows of the NR transceiver power test: its common section and one section per test case.
// Powers go to the phone in 1/256 dB and the ranges and deltas into the checks in 1/32 dB, in
// 16 bits, which bounds them; the RB fields are 16 bits wide, the bandwidth, MCS and SCS one
// byte each.

#include "foundation/config/config_rows.h"
#include "items/multirat/lte_transceiver_power_config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_transceiver_power_rows {

inline constexpr char kCommonSection[] = "NR Transceiver Power Common Settings";
inline constexpr int kMaxTestCases = 300;

// The family's keys keep the LTE test's rows: the write-back keys in this test's common
// section, the case lists as they are.
constexpr ConfigRow Sectioned(ConfigRow row, const char* section) {
    row.section = section;
    return row;
}
namespace family = lte_transceiver_power_rows;

// clang-format off
inline constexpr ConfigRow kWriteBackBand = Sectioned(family::kWriteBackBand, kCommonSection);
inline constexpr ConfigRow kWriteBackEnabled =
    Sectioned(family::kWriteBackEnabled, kCommonSection);
inline constexpr ConfigRow kForceWrite = Sectioned(family::kForceWrite, kCommonSection);
inline constexpr ConfigRow kDefaultStateOnly{
    kCommonSection, "Default State Only", ConfigKind::kFlag, "", 0, 0, "0",
    "one case per Tx route in its default TAS state (Elva on)"};

inline constexpr ConfigRow kBandIndicator{
    "", "BAND Indicator", ConfigKind::kText, "", 0, 0, "n1", "the band: n and its number"};
inline constexpr ConfigRow kUplinkFrequency{
    "", "Uplink Frequency(1Khz)", ConfigKind::kInteger, "kHz", 0, 2147483647, "0",
    "the uplink frequency"};
inline constexpr ConfigRow kBandwidth{
    "", "Uplink Bandwidth(MHz)", ConfigKind::kInteger, "MHz", 0, 255, "100",
    "the uplink bandwidth (one byte)"};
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
                                                &family::kUplinkPower,
                                                &family::kPath,
                                                &family::kNtBaseDelta,
                                                &family::kHtDelta,
                                                &family::kLtDelta,
                                                &family::kTpcHighRange,
                                                &family::kMaxTpcHighRange,
                                                &kBandwidth,
                                                &family::kMcs,
                                                &family::kScs,
                                                &kRbOffset,
                                                &kRbLength};

}  // namespace nr_transceiver_power_rows
}  // namespace QUORCalibrationLibrary
