#pragma once
// The rows of the maximum PA input limits a calibration-data file holds: per Tx route three
// limits in dB (the section is the RAT's, the name part the route number). A limit goes to
// the phone in 1/32 dB in 16 bits, which bounds it.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace max_pa_input_rows {

inline constexpr double kMinLimitDb = -1024.0;         // -32768 / 32
inline constexpr double kMaxLimitDb = 32767.0 / 32.0;  // 1023.96875

// clang-format off
inline constexpr ConfigRow kNormalLimit{
    "", "Path%s_Limit_NT", ConfigKind::kReal, "dB", kMinLimitDb, kMaxLimitDb, "0.0",
    "the normal-temperature maximum PA input"};
inline constexpr ConfigRow kHighLimit{
    "", "Path%s_Limit_HT", ConfigKind::kReal, "dB", kMinLimitDb, kMaxLimitDb, "0.0",
    "the high-temperature maximum PA input"};
inline constexpr ConfigRow kLowLimit{
    "", "Path%s_Limit_LT", ConfigKind::kReal, "dB", kMinLimitDb, kMaxLimitDb, "0.0",
    "the low-temperature maximum PA input"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kNormalLimit, &kHighLimit, &kLowLimit};

}  // namespace max_pa_input_rows
}  // namespace QUORCalibrationLibrary
