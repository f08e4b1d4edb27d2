#pragma once
// The configuration rows of the staged ET lab tuning. Sections carry the RAT name where the
// CFG names them per RAT ("%s ET Lab Tool General Settings"): the item reads them with
// InSection. Integers are refused outside the field that holds them (a band, a route, a
// 16-bit setting); the item checks the counts of lists and pairs itself and names the count it
// needs. The ET sections of the INI file share the factory ET item's rows where a key holds
// the same field; the gain compensation and de-trough keep their signed ranges here (a code
// outside the byte or word would reach the phone as another value).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_tuning_rows {

using K = ConfigKind;

// clang-format off
// ---- general settings ----
inline constexpr ConfigRow kBands{
    "ET Lab Tool General Settings", "%s", K::kIntegerList, "", 1, 65535, "",
    "the bands under tuning"};
inline constexpr ConfigRow kRoutes{
    "ET Lab Tool General Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "the compensation routes of a bandwidth segment"};
// Past 8 bits a switch would be silently wrapped (256 read as off): refused.
inline constexpr ConfigRow kByteSwitch{
    "ET Lab Tool General Settings", "%s", K::kInteger, "", 0, 255, "0",
    "a debug switch (Pause, SyncFree, UnitTest)"};
// Sent as its low 16 bits: a wider word would be silently cut, so it is refused.
inline constexpr ConfigRow kPerformanceCheck{
    "ET Lab Tool General Settings", "Performance check switch", K::kInteger, "", 0, 65535, "0",
    "the performance-check word of the delay-tuning start"};

// ---- group-delay and stage searches ----
// Seconds, held in milliseconds in 32 bits.
inline constexpr ConfigRow kStartTimeout{
    "ET Lab Tool Initial Delay Settings", "Start Cal Timeout", K::kInteger, "s", 0, 4294967,
    "360", "the time-out of the phone's tuning commands"};
inline constexpr ConfigRow kFastSearchFlag{
    "ET Lab Tool Initial Delay Settings", "Fast_Search_Flag", K::kInteger, "", 0, 255, "0",
    "the fast-search flag of the initial search"};
inline constexpr ConfigRow kFastSearchBound{
    "ET Lab Tool Initial Delay Settings", "%s", K::kInteger, "", -32768, 32767, "0",
    "a fast-search offset bound"};
inline constexpr ConfigRow kRbIdxRange{
    "ET Lab Tool Initial Delay Settings", "%s", K::kIntegerList, "", -32768, 32767, "",
    "an RB-index range end per RB class"};
// Past 16 bits a step or trial count would be silently wrapped: refused.
inline constexpr ConfigRow kRbIdxCount{
    "ET Lab Tool Initial Delay Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "an RB-index step or trial count per RB class"};
inline constexpr ConfigRow kEscDelta{
    "ET Lab Tool Initial Delay Settings", "esc_vpa_mean_target_delta", K::kText, "", 0, 0,
    "0V,0V", "the ESC VPA target correction per ET LUT"};
// Past 16 bits the candidate count would be silently wrapped: refused.
inline constexpr ConfigRow kGcTrialNumber{
    "ET Lab Tool GC Search Settings", "GC_Trial_Number", K::kInteger, "", 0, 65535, "1",
    "the number of GC candidates"};
// GC travels as an 8-bit code of 1/16 dB: the item checks the trials a start and step reach.
inline constexpr ConfigRow kGcValue{
    "ET Lab Tool GC Search Settings", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0",
    "a GC start or step of a LUT"};

// ---- RF KPI common settings ----
// Past 16 bits a count would be silently wrapped (a count of 65,536 read as none): refused.
inline constexpr ConfigRow kKpiCount{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 65535, "0",
    "a 16-bit count or setting of the RF KPI tests"};
inline constexpr ConfigRow kKpiByte{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 255, "0",
    "an 8-bit switch of the RF KPI tests (256 would wrap to off)"};
// Past the signed 16 bits a setting would be silently wrapped: refused.
inline constexpr ConfigRow kKpiSigned{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", -32768, 32767, "0",
    "a signed 16-bit setting of the spur test"};
// Any unsigned count: a negative one would wrap into billions of retries.
inline constexpr ConfigRow kRetryCount{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "Retry_Count", K::kInteger, "", 0,
    2147483647.0, "0", "the retries of an RF KPI test"};
inline constexpr ConfigRow kKpiReal{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kReal, "", -kAnyFinite, kAnyFinite,
    "0", "a limit or criterion of the RF KPI tests"};
inline constexpr ConfigRow kKpiPair{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kRealList, "", -kAnyFinite,
    kAnyFinite, "", "a pair of values, one per ET LUT"};
inline constexpr ConfigRow kCcaSwitch{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "Enable 2UL CCA NSFT", K::kInteger, "",
    -2147483648.0, 2147483647.0, "0", "the two-uplink test cases (any non-zero)"};
inline constexpr ConfigRow kTpcOffset{
    "LTE TPC table", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0",
    "the TPC wanted-power offset"};

// ---- RF KPI test-case sections ----
inline constexpr ConfigRow kCaseText{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kText, "", 0, 0, "",
    "the band of the test case"};
inline constexpr ConfigRow kCaseReal{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kReal, "", -kAnyFinite, kAnyFinite, "0",
    "a power or bandwidth of the test case"};
inline constexpr ConfigRow kCaseScs{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kInteger, "kHz", 0, 65535, "0",
    "a subcarrier spacing"};
inline constexpr ConfigRow kCaseFrequency{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kInteger, "", 0, 4294967295.0, "0",
    "a carrier frequency"};
inline constexpr ConfigRow kCaseInteger{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kInteger, "", -2147483648.0,
    2147483647.0, "0", "a setting the item checks"};
inline constexpr ConfigRow kCasePowers{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kText, "", 0, 0, "",
    "the Tx powers of the sub-cases (dBm or max)"};
inline constexpr ConfigRow kCaseRbList{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kIntegerList, "", 0, 65535, "",
    "an RB offset or length per sub-case"};
inline constexpr ConfigRow kCaseCodeList{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kIntegerList, "", -2147483648.0,
    2147483647.0, "", "a modulation per sub-case (the item checks the values)"};
inline constexpr ConfigRow kCaseBits{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kIntegerList, "", 0, 255,
    "0,0,0,0,0,0,0,0", "a KPI selection bit per sub-case"};
inline constexpr ConfigRow kCaseRealList{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kRealList, "", -kAnyFinite, kAnyFinite,
    "0,0,0,0,0,0,0,0", "a de-sense search power per sub-case"};
inline constexpr ConfigRow kCaseSearchCount{
    "ET Lab Tool RF KPI Meas NSFT Test Case", "%s", K::kIntegerList, "", 0, 65535,
    "0,0,0,0,0,0,0,0", "a de-sense search count per sub-case"};

inline constexpr ConfigRow kEtDoneFlag{
    "ET", "EtCalDoneFlag", K::kInteger, "", 0, 4294967295.0, "1",
    "the bandwidth's ET calibration-done flag"};
inline constexpr ConfigRow kEtVoltage{
    "ET", "%s", K::kText, "", 0, 0, "", "a supply voltage (V), tenths in a byte"};
// Cut toward zero after x 16 into a signed byte, x 32 into a signed word: the ends are the
// last values whose cut product the field still holds (-8.0625 < dB < 8, -1024.03125 < dB <
// 1024); past them the refusal mends a product that would reach the phone wrapped.
inline constexpr ConfigRow kEtGainComp{
    "ET", "%s", K::kRealList, "dB", -0x1.01fffffffffffp+3, 0x1.fffffffffffffp+2, "",
    "a block's gain compensation (x 16)"};
inline constexpr ConfigRow kEtDetrough{
    "ET", "%s", K::kRealList, "dB", -0x1.0001fffffffffp+10, 0x1.fffffffffffffp+9,
    "9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9",
    "a block's de-trough (x 32)"};
inline constexpr ConfigRow kEtSignedByteList{
    "ET", "%s", K::kIntegerList, "", -128, 127, "", "a signed byte per value of the blocks"};
inline constexpr ConfigRow kEtWordList{
    "ET", "%s", K::kIntegerList, "", 0, 65535, "", "an unsigned 16-bit value of the blocks"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kBands,          &kRoutes,          &kByteSwitch,    &kPerformanceCheck, &kStartTimeout,
    &kFastSearchFlag, &kFastSearchBound, &kRbIdxRange,    &kRbIdxCount,       &kEscDelta,
    &kGcTrialNumber,  &kGcValue,         &kKpiCount,      &kKpiSigned,        &kRetryCount,
    &kKpiReal,        &kKpiPair,         &kCcaSwitch,     &kTpcOffset,        &kCaseText,
    &kCaseReal,       &kCaseScs,         &kCaseFrequency, &kCaseInteger,      &kCasePowers,
    &kCaseRbList,     &kCaseCodeList,    &kCaseBits,      &kCaseRealList,     &kCaseSearchCount,
    &kEtDoneFlag,     &kEtVoltage,       &kEtGainComp,    &kEtDetrough,       &kEtSignedByteList,
    &kEtWordList};

}  // namespace et_tuning_rows
}  // namespace QUORCalibrationLibrary
