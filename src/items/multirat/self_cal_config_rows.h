#pragma once
// The configuration rows of the RF self-calibration item: the CFG section "Self Calibration".

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace self_cal_rows {

inline constexpr const char kSection[] = "Self Calibration";
// The start commands take the time-out unsigned: a negative one would wrap to another.
inline constexpr double kMaxTimeoutMs = 2147483647;

// clang-format off
inline constexpr ConfigRow kTimeout{
    kSection, "Timeout", ConfigKind::kInteger, "ms", 0, kMaxTimeoutMs, "20000",
    "the time-out of the self-calibration start commands"};
inline constexpr ConfigRow kSkipFailCheck{
    kSection, "Skip_SelfCal_Fail_Check", ConfigKind::kFlag, "", 0, 1, "0",
    "whether a failed start of the newest generation is only logged"};
// Bit n bypasses RAT index n (0 GSM to 6 multi-mode); only the low 8 bits count (256 bypasses
// nothing).
inline constexpr ConfigRow kBypassBitmap{
    kSection, "Bypass Self Calibration Bitmap", ConfigKind::kLowByte, "", 0, 0, "0",
    "the bitmap of bypassed RAT indexes"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kTimeout, &kSkipFailCheck, &kBypassBitmap};

}  // namespace self_cal_rows
}  // namespace QUORCalibrationLibrary
