#pragma once
// The configuration rows of the ET V5 lab items beyond those they share with the older ET lab
// calibration (the same sections and keys): the manual RB configurations, rows of their own
// 44-row table, and the limits of a delay search. A delay offset travels as a 16-bit word.

#include "items/base/config_rows.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_v5_lab_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kManualRbConfig{et_lab_cal_v2_rows::kSweepSection,
    "LTE_ET_Manual_Rb_Case_Index", K::kIntegerList, "", -1, 43, "-1",
    "the RB configurations searched (-1: none)"};
// clang-format on

// A stage measures at most this many offsets.
inline constexpr int kMaxOffsets = 255;

}  // namespace et_v5_lab_rows
}  // namespace QUORCalibrationLibrary
