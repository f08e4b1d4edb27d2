#pragma once
// The configuration rows of the eighth-generation ET smart characterisation. Sections carry
// the RAT name and keys carry band, route, LUT or segment numbers, so the rows name a family
// and the item reads them under their own section and key (InSection, WithKey) with the
// key's default (At). Integer rows take the width of the field they fill, so nothing read
// wraps; list rows bound their element the same way, and a list's count is the item's check.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_smart_rows {

using K = ConfigKind;
inline constexpr double kI32Min = -2147483648.0;
inline constexpr double kI32Max = 2147483647.0;

// clang-format off
inline constexpr ConfigRow kBandList{
    "ET Lab Tool General Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "the bands characterised (the first 200)"};
inline constexpr ConfigRow kSegmentRoutes{
    "ET Lab Tool General Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "the component routes of a bandwidth segment (the first 200)"};
inline constexpr ConfigRow kSwitch{
    "ET Lab Tool General Settings", "%s", K::kNonZeroFlag, "", 0, 0, "0",
    "a switch of the item"};
// Sent in 16 bits: a wider word would be silently cut, so it is refused.
inline constexpr ConfigRow kPerformanceCheck{
    "ET Lab Tool General Settings", "Performance check switch", K::kInteger, "", 0, 65535, "0",
    "passed with the ET calibration start (16 bits on the wire)"};
inline constexpr ConfigRow kWantedPowerOffset{
    "LTE TPC table", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0",
    "a TPC wanted power offset"};
inline constexpr ConfigRow kStartTimeout{
    "ET Lab Tool GC Search Settings", "Start Cal Timeout", K::kInteger, "s", 0, 4294967, "360",
    "a stage's start time-out (kept in ms, 32 bits)"};
// Past 16 bits a step or trial would be silently wrapped: refused.
inline constexpr ConfigRow kRbIndexList{
    "ET Lab Tool GC Search Settings", "%s", K::kIntegerList, "", 0, 65535, "",
    "RB-index steps or trials per segment (16 bits each)"};
// Past the signed 16 bits a start or end would be silently wrapped: refused.
inline constexpr ConfigRow kSignedRbIndexList{
    "ET Lab Tool Initial Delay Settings", "%s", K::kIntegerList, "", -32768, 32767, "",
    "RB-index starts or ends per segment (16 bits each)"};
// Past 16 bits the candidate count would be silently wrapped: refused.
inline constexpr ConfigRow kGcTrialNumber{
    "ET Lab Tool GC Search Settings", "GC_Trial_Number", K::kInteger, "", 0, 65535, "1",
    "the GC candidates per search (16 bits)"};
inline constexpr ConfigRow kGcLutValue{
    "ET Lab Tool GC Search Settings", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0",
    "a GC LUT initial value or step"};
// A negative count would wrap into billions: refused.
inline constexpr ConfigRow kU32{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, kI32Max, "0",
    "a count of the RF KPI test"};
// kU16, kU8, kI16: past the field a value would be silently wrapped, so it is refused.
inline constexpr ConfigRow kU16{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 65535, "0",
    "a 16-bit setting"};
inline constexpr ConfigRow kU8{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kInteger, "", 0, 255, "0",
    "an 8-bit setting"};
inline constexpr ConfigRow kI16{
    "ET Lab Tool Initial Delay Settings", "%s", K::kInteger, "", -32768, 32767, "0",
    "a signed 16-bit setting"};
inline constexpr ConfigRow kInteger{
    "ET Lab Tool RF KPI Meas NSFT Test Case_1", "%s", K::kInteger, "", kI32Min, kI32Max, "0",
    "an integer"};
inline constexpr ConfigRow kReal{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kReal, "", -kAnyFinite,
    kAnyFinite, "0", "a number"};
inline constexpr ConfigRow kRealList{
    "ET Lab Tool RF KPI Meas NSFT Common Settings", "%s", K::kRealList, "", -kAnyFinite,
    kAnyFinite, "", "a list of numbers"};
inline constexpr ConfigRow kU16List{
    "ET Lab Tool RF KPI Meas NSFT Test Case_1", "%s", K::kIntegerList, "", 0, 65535, "",
    "a list of 16-bit values"};
inline constexpr ConfigRow kU8List{
    "ET Lab Tool RF KPI Meas NSFT Test Case_1", "%s", K::kIntegerList, "", 0, 255,
    "0,0,0,0,0,0,0,0", "a switch per sub-case"};
inline constexpr ConfigRow kText{
    "ET Lab Tool RF KPI Meas NSFT Test Case_1", "%s", K::kText, "", 0, 0, "",
    "a text"};
// clang-format on

// The row under its section and key, with the key's own default.
inline ConfigRow At(ConfigRow row, const std::string& section, const std::string& key,
                    const char* defaultText = nullptr) {
    row = InSection(row, section.c_str());
    row.key = key.c_str();
    if (defaultText != nullptr) {
        row.defaultText = defaultText;
    }
    return row;
}

}  // namespace et_smart_rows
}  // namespace QUORCalibrationLibrary
