#pragma once
// The keys of an LTE/NR FR1 test-case section ("LTE NSFT Test Case_<n>", "NR NSFT Test
// Case_<n>"; each row's section is replaced by the case's own) and the common margin of the
// RAT's common section.
//
// Why the ranges: a list feeds one step per value and a step index is one byte, so a list
// ends at 255 values (lists are split as the file splits them: a word such as "MAX" only
// separates); a target power goes to the phone as a power in a signed 16-bit field of
// 1/256 dB, so it lies within +-127 dBm, 999 apart (the route's maximum). Margins, times,
// downlink powers and limits are compared or sent as they stand: any finite number.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nr_rows {

using K = ConfigKind;

inline constexpr char kTestCaseSection[] = "";  // replaced by the case's section
inline constexpr double kMaxTargetPowerDbm = 127.0;
inline constexpr double kMaxPowerMarker = 999.0;

// clang-format off
inline constexpr ConfigRow kUplinkPower{
    kTestCaseSection, "Uplink Power (dBm)", K::kRealList, "dBm", -kMaxTargetPowerDbm,
    kMaxTargetPowerDbm, "", "the target powers of the Tx steps (\"max\": the route's maximum)"};
inline constexpr ConfigRow kCommonMargin{
    "", "TX Power Delta Range (dBm)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "2.0",
    "the common Tx power margin"};
inline constexpr ConfigRow kMarginList{
    kTestCaseSection, "", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "",
    "a Tx power margin per step"};
inline constexpr ConfigRow kBitMap{
    kTestCaseSection, "", K::kIntegerList, "", -kAnyFinite, kAnyFinite, "",
    "a check bit per step (any value but 0 runs the check)"};
// A step's time takes the span of the common sub-action times (0 to 1,000,000 ms).
inline constexpr ConfigRow kTimingList{
    kTestCaseSection, "", K::kRealList, "ms", 0, 1000000.0, "",
    "a step time per step"};
inline constexpr ConfigRow kDownlinkPowerList{
    kTestCaseSection, "", K::kRealList, "dBm", -kAnyFinite, kAnyFinite, "",
    "the downlink powers of the Rx steps"};
inline constexpr ConfigRow kSnrBitMap{
    kTestCaseSection, "SNR Test Bit Map", K::kFlag, "", 0, 0, "0",
    "the SFFT sensitivity step switch"};
inline constexpr ConfigRow kSfftSensitivityPower{
    kTestCaseSection, "SFFT RX Downlink Sensitivity Power (dBm)", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "-86.0", "the downlink power of the sensitivity step"};
// The default is the Rx check criteria's limit of the same name.
inline constexpr ConfigRow kSensitivityLimit{
    kTestCaseSection, "", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "0",
    "a sensitivity limit"};
// clang-format on

}  // namespace lte_nr_rows
}  // namespace QUORCalibrationLibrary
