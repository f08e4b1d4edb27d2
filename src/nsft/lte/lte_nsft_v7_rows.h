#pragma once
// The configuration rows the LTE NSFT V7 test adds to "LTE NSFT Common Settings": the route
// switch times it hands a phone that takes them. Each goes to the phone in one byte.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v7_rows {

using K = ConfigKind;
using lte_nsft_base_rows::kByte;
using lte_nsft_rows::kCommonSection;

// clang-format off
inline constexpr ConfigRow kFddRouteSwitchTime{
    kCommonSection, "List Mode FDD Route Switch Time (ms)", K::kInteger, "ms", 0, kByte, "10",
    "the phone's route switch time in FDD list steps"};
inline constexpr ConfigRow kTddRouteSwitchTime{
    kCommonSection, "List Mode TDD Route Switch Time (ms)", K::kInteger, "ms", 0, kByte, "10",
    "the phone's route switch time in TDD list steps"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {&kFddRouteSwitchTime, &kTddRouteSwitchTime};

}  // namespace lte_nsft_v7_rows
}  // namespace QUORCalibrationLibrary
