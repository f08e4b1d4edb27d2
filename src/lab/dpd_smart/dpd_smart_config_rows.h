#pragma once
// The configuration rows of the DPD smart characterisation: the general settings of each
// search stage, the RF KPI common settings and the tuning data of a named setting, the V8
// general settings and the V8 wanted power offsets. Sections are named per RAT and setting;
// the item reads each row in its own section with InSection. List texts are read through their
// rows and split by the item, which refuses a short or malformed list with its own message.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kSettingName{
    "", "CID%s", K::kText, "", 0, 0, "", "a test setting's name (any text)"};
inline constexpr ConfigRow kPause{"", "Pause", K::kNonZeroFlag, "", 0, 0, "0", "pause boxes"};
inline constexpr ConfigRow kSyncFree{"", "SyncFree", K::kNonZeroFlag, "", 0, 0, "0", "sync-free PUSCH"};
inline constexpr ConfigRow kUnitTest{"", "UnitTest", K::kNonZeroFlag, "", 0, 0, "0", "unit-test mode"};
inline constexpr ConfigRow kPaBiasByCandidate{
    "", "PA_bias_decision_rule_parameter", K::kInteger, "", 0, 4294967295.0, "0",
    "the PA-bias decision rule"};
inline constexpr ConfigRow kMaxLutConditionalPass{
    "", "Max_lut_conditional_pass_enable", K::kInteger, "", 0, 4294967295.0, "1",
    "the conditional pass of the maximum LUT"};
inline constexpr ConfigRow kPerformanceCheck{
    "", "Performance check switch", K::kInteger, "", 0, 4294967295.0, "0",
    "the phone's performance check"};
// Seconds, kept in milliseconds in 32 bits.
inline constexpr ConfigRow kStartCalTimeout{
    "", "Start Cal Timeout", K::kInteger, "s", 0, 4294967, "90",
    "the time-out of a tuning start"};
// A count below 1 retries nothing.
inline constexpr ConfigRow kRetryCount{
    "", "Retry_Count", K::kInteger, "", -2147483648.0, 2147483647.0, "0", "the RF KPI retries"};
inline constexpr ConfigRow kU16Count{"", "%s", K::kInteger, "", 0, 65535, "1", "a 16-bit count"};
inline constexpr ConfigRow kU16Value{"", "%s", K::kInteger, "", 0, 65535, "0", "a 16-bit value"};
inline constexpr ConfigRow kI16Value{
    "", "%s", K::kInteger, "", -32768, 32767, "0", "a signed 16-bit value"};
inline constexpr ConfigRow kByteValue{"", "%s", K::kInteger, "", 0, 255, "0", "a byte"};
inline constexpr ConfigRow kBerCriterion{
    "", "De-sense_Test_Ber_Criterion", K::kReal, "", -kAnyFinite, kAnyFinite, "0.03",
    "the de-sense BER criterion"};
inline constexpr ConfigRow kCcaEnable{
    "", "Enable 2UL CCA NSFT", K::kNonZeroFlag, "", 0, 0, "0", "the two-carrier test cases"};
// The LUT count indexes seven-entry tables: none or more than 255 is no count at all; the
// item refuses counts above its table with its own message.
inline constexpr ConfigRow kPaSectionNumber{
    "", "PA section number", K::kInteger, "", 1, 255, "7", "the PA sections (LUTs) in use"};
inline constexpr ConfigRow kPrfNumber{
    "", "Prf Number", K::kInteger, "", 1, 255, "6", "the PA sections (LUTs) of a purified phone"};
inline constexpr ConfigRow kPaControlPrf{
    "", "Pa control prf", K::kText, "", 0, 0, "", "the PA control Prf per LUT (dB)"};
inline constexpr ConfigRow kSearchRange{
    "", "PA_Bias_Search_Range_Lut%s", K::kText, "", 0, 0, "",
    "a candidate LUT's five address and data words (hexadecimal)"};
inline constexpr ConfigRow kSearchRangeVpa{
    "", "PA_Bias_Search_Range_Vpa_Lut%s", K::kText, "", 0, 0, "0.9V",
    "a candidate LUT's VPA (0.1V to 5.2V)"};
inline constexpr ConfigRow kVpaSearchMin{
    "", "Vpa_Search_Min", K::kText, "", 0, 0, "", "the lowest VPA searched per LUT"};
inline constexpr ConfigRow kVpaSearchMax{
    "", "Vpa_Search_Max", K::kText, "", 0, 0, "", "the highest VPA searched per LUT"};
inline constexpr ConfigRow kVpaResultOffset{
    "", "Vpa_Result_Offset", K::kText, "", 0, 0, "", "the VPA added to the one found per LUT"};
inline constexpr ConfigRow kNumberList{
    "", "%s", K::kText, "", 0, 0, "", "a list of numbers"};

inline constexpr ConfigRow kV8Bands{
    "", "%s_BAND", K::kText, "", 0, 0, "", "the bands to characterise"};
inline constexpr ConfigRow kV8Routes{
    "", "BW%s_DPDK_ROUTE", K::kText, "", 0, 0, "", "the CIDs of a bandwidth index"};
inline constexpr ConfigRow kV8BypassVpaJointSearch{
    "", "Bypass_Vpa_Joint_Search", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the joint VPA search bypass"};
inline constexpr ConfigRow kV8WantedPowerOffset{
    "", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.0",
    "the TPC wanted power offset of a bandwidth"};
inline constexpr ConfigRow kRealValue{
    "", "%s", K::kReal, "", -kAnyFinite, kAnyFinite, "0", "a test case's number"};
// Frequencies in 100 kHz (LTE) or kHz (NR); the band's range decides the rest.
inline constexpr ConfigRow kV8Frequency{
    "", "%s", K::kInteger, "", 0, 2147483647.0, "0", "a test case's frequency"};
// clang-format on

// The rows of numbers, for the table's test.
inline constexpr const ConfigRow* kNumberRows[] = {&kPause,
                                                   &kSyncFree,
                                                   &kUnitTest,
                                                   &kPaBiasByCandidate,
                                                   &kMaxLutConditionalPass,
                                                   &kPerformanceCheck,
                                                   &kStartCalTimeout,
                                                   &kRetryCount,
                                                   &kU16Count,
                                                   &kU16Value,
                                                   &kI16Value,
                                                   &kByteValue,
                                                   &kBerCriterion,
                                                   &kCcaEnable,
                                                   &kPaSectionNumber,
                                                   &kPrfNumber,
                                                   &kV8BypassVpaJointSearch,
                                                   &kV8WantedPowerOffset};

}  // namespace dpd_smart_rows
}  // namespace QUORCalibrationLibrary
