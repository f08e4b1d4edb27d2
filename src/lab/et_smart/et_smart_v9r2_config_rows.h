/*
 * Holds constant templates that give a setting its kind, unit, limits, default text and
 * description, and one function that turns a template into the row of an actual setting. Where a
 * template's key is %s, several settings of the same form share it, and the real key has to be put
 * in through At before the row can name a setting. At changes a copy, so the shared templates can
 * be used again for the next RAT or key. The limits follow the destination fields: when a field
 * changes its width, its limits here have to change with it.
 */
#pragma once
// The configuration rows of the V9r2 ET smart characterisation's search settings. Sections
// carry the RAT name, so the rows name a family and the item reads them under their own
// section and key with the key's default (At). Integer rows take the width of the field they
// fill, so nothing read wraps.

#include <string>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kStartTimeout{
    "ET Lab Tool General Settings Initial Delay", "Start Cal Timeout", K::kInteger, "s", 0,
    4294967, "360", "a group-delay search's start time-out (kept in ms, 32 bits)"};
inline constexpr ConfigRow kU8{
    "ET Lab Tool General Settings Initial Delay", "%s", K::kInteger, "", 0, 255, "0",
    "an 8-bit setting of the group-delay search"};
inline constexpr ConfigRow kI16{
    "ET Lab Tool General Settings Initial Delay", "%s", K::kInteger, "", -32768, 32767, "0",
    "a signed 16-bit bound of the fast search"};
inline constexpr ConfigRow kU16List{
    "ET Lab Tool General Settings Initial Delay", "%s", K::kIntegerList, "", 0, 65535, "",
    "RB-index steps or trials per bandwidth segment (16 bits each)"};
// Separate from kU16List because starts and ends may be negative, while steps and trial counts may
// not.
inline constexpr ConfigRow kI16List{
    "ET Lab Tool General Settings Initial Delay", "%s", K::kIntegerList, "", -32768, 32767, "",
    "RB-index starts or ends per bandwidth segment (16 bits each)"};
inline constexpr ConfigRow kTolerance{
    "ET Factory Tuning General Settings", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.0",
    "a factory-tuning tolerance or GC step"};
inline constexpr ConfigRow kGcLimit{
    "ET Factory Tuning General Settings", "GC_Limit", K::kRealList, "dB", -kAnyFinite,
    kAnyFinite, "0,0", "the GC lower and upper limits"};
// The limits are the full range of a signed 32-bit integer. An offset in steps becomes dB only
// when multiplied by the GC step: 2 steps of 0.25 dB make 0.5 dB.
inline constexpr ConfigRow kGcOffset{
    "ET Factory Tuning General Settings", "%s", K::kInteger, "", -2147483648.0, 2147483647.0,
    "0", "a GC offset in steps"};
inline constexpr ConfigRow kBandList{
    "ET Lab Tool General Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "the bands under test (16 bits each)"};
inline constexpr ConfigRow kSegmentRoutes{
    "ET Lab Tool General Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "the routes (CIDs) tested in a bandwidth segment (16 bits each)"};
inline constexpr ConfigRow kSwitch{
    "ET Lab Tool General Settings", "%s", K::kInteger, "", 0, 255, "0",
    "an 8-bit switch of the run"};
inline constexpr ConfigRow kPerformanceCheck{
    "ET Lab Tool General Settings", "Performance check switch", K::kInteger, "", 0, 65535, "0",
    "the performance check word every ET tuning start carries (16 bits)"};
// 4294967 s is the largest whole number of seconds whose milliseconds fit 32 bits: 4294967000 is
// below 4294967295, one second more is above it. The other start time-outs have the same limit for
// the same reason.
inline constexpr ConfigRow kVpaLutTimeout{
    "ET Lab Tool General Settings", "Vpa Lut Temp Comp Start Cal Timeout", K::kInteger, "s", 0,
    4294967, "360", "the temperature compensation's start time-out (kept in ms, 32 bits)"};
// The default is 1, so the lowest-current rule applies only when the configuration asks for it
// with 0.
inline constexpr ConfigRow kDecisionRule{
    "ET Lab Tool General Settings GC search", "gc_decision_rule_parameter", K::kInteger, "", 0,
    255, "1", "the GC decision rule (0 the lowest current, else the last passing candidate)"};
inline constexpr ConfigRow kSettingName{
    "ET Lab Tool General Settings GC search", "%s", K::kText, "", 0, 0, "",
    "the setting name of a CID set"};
inline constexpr ConfigRow kGcTrials{
    "ET Lab Tool GC Search Settings", "GC_Trial_Number", K::kInteger, "", 1, 2147483647, "1",
    "the GC values a sweep tries (its last value is checked against the GC code)"};
inline constexpr ConfigRow kGcValue{
    "ET Lab Tool GC Search Settings", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.0",
    "a GC start or step of a VPA LUT (the sweep's values are checked against the GC code)"};
inline constexpr ConfigRow kSetTimeout{
    "ET Lab Tool GC Search Settings", "Start Cal Timeout", K::kInteger, "s", 0, 4294967, "360",
    "a GC search's start time-out (kept in ms, 32 bits)"};
inline constexpr ConfigRow kRangeList{
    "ET Lab Tool GC Search Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "group-delay range trials or steps per VPA LUT (16 bits each)", nullptr, 6};
// Any unsigned count: a negative one would wrap into billions of retries.
inline constexpr ConfigRow kKpiU32{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 2147483647, "0",
    "the retries of a failed RF KPI measurement (each one a whole measurement)"};
inline constexpr ConfigRow kKpiCount{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 65535, "1",
    "a count or period of the RF KPI measurement (16 bits)"};
inline constexpr ConfigRow kKpiU16{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 65535, "0",
    "a 16-bit setting of the RF KPI measurement"};
inline constexpr ConfigRow kKpiI16{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", -32768, 32767, "0",
    "a signed 16-bit setting of the spur measurement"};
inline constexpr ConfigRow kKpiU8{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 255, "0",
    "an 8-bit setting of the RF KPI measurement"};
// The lower limit of 1 keeps out a zero count, which kKpiCount accepts. Use this row where a count
// of zero would leave nothing to average.
inline constexpr ConfigRow kKpiRepeat{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 1, 255, "1",
    "a repetition count of the current measurement (8 bits, at least 1)"};
// A fraction and not a percentage: 0.03 means 3 wrong bits in 100, and a configured 3 lies outside
// the limits.
inline constexpr ConfigRow kBerCriterion{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "De-sense_Test_Ber_Criterion", K::kReal, "",
    0.0, 1.0, "0.03", "the BER fraction a de-sense step must meet"};
inline constexpr ConfigRow kKpiList{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kRealList, "", -kAnyFinite,
    kAnyFinite, "", "a KPI limit per VPA LUT, or a pair of spur settings"};
// clang-format on

inline ConfigRow At(ConfigRow row, const std::string& section, const char* key,
                    const char* defaultText = nullptr) {
    // The row is a by-value parameter, so these assignments leave the constexpr template alone.
    row = InSection(row, section.c_str());
    // The row refers to the caller's key text and does not own it, so the text has to live as long
    // as the row is used. The same holds for a default text given here.
    row.key = key;
    // Null keeps the template's default; kGcTrials, for example, then still defaults to 1.
    if (defaultText != nullptr) {
        row.defaultText = defaultText;
    }
    return row;
}

}  // namespace et_smart_v9r2_rows
}  // namespace QUORCalibrationLibrary
