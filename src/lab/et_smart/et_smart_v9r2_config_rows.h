#pragma once
// The configuration rows of the V9r2 ET smart characterisation's search settings. Sections
// carry the RAT name, so the rows name a family and the item reads them under their own
// section and key with the key's default (At). Integer rows take the width of the field they
// fill, so nothing read wraps.

#include <string>

#include "items/base/config_rows.h"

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
inline constexpr ConfigRow kI16List{
    "ET Lab Tool General Settings Initial Delay", "%s", K::kIntegerList, "", -32768, 32767, "",
    "RB-index starts or ends per bandwidth segment (16 bits each)"};
inline constexpr ConfigRow kTolerance{
    "ET Factory Tuning General Settings", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.0",
    "a factory-tuning tolerance or GC step"};
inline constexpr ConfigRow kGcLimit{
    "ET Factory Tuning General Settings", "GC_Limit", K::kRealList, "dB", -kAnyFinite,
    kAnyFinite, "0,0", "the GC lower and upper limits"};
inline constexpr ConfigRow kGcOffset{
    "ET Factory Tuning General Settings", "%s", K::kInteger, "", -2147483648.0, 2147483647.0,
    "0", "a GC offset in steps"};
// clang-format on

inline ConfigRow At(ConfigRow row, const std::string& section, const char* key,
                    const char* defaultText = nullptr) {
    row = InSection(row, section.c_str());
    row.key = key;
    if (defaultText != nullptr) {
        row.defaultText = defaultText;
    }
    return row;
}

}  // namespace et_smart_v9r2_rows
}  // namespace QUORCalibrationLibrary
