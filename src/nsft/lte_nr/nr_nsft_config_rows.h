#pragma once
// The configuration rows of the NR FR1 NSFT readers. A limit is compared as it stands, so any
// finite number reads.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_nsft_rows {

inline constexpr char kCommonSection[] = "NR NSFT Common Settings";

// clang-format off
// The section and key are the caller's (the criteria section and the chosen SEM key).
inline constexpr ConfigRow kSemMax{
    kCommonSection, "", ConfigKind::kReal, "dB", -kAnyFinite, kAnyFinite, "0",
    "a SEM area's limit"};
// clang-format on

}  // namespace nr_nsft_rows
}  // namespace QUORCalibrationLibrary
