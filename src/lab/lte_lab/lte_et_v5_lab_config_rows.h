#pragma once
// The configuration rows of the ET V5 lab items beyond those they share with the older ET lab
// calibration (the same sections and keys): the manual RB configurations, rows of their own
// 44-row table, and the limits of a delay search. A delay offset travels as a 16-bit word.

#include "foundation/config/config_rows.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_v5_lab_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kManualRbConfig{et_lab_cal_v2_rows::kSweepSection,
    "LTE_ET_Manual_Rb_Case_Index", K::kIntegerList, "", -1, 43, "-1",
    "the RB configurations searched (-1: none)"};

// The GC search's trial count: 0 measures nothing; each trial holds a record per route,
// sub-band and LUT, so at most 128, and a negative count sizes no store: refused.
inline constexpr ConfigRow kGcTrialNumber{et_lab_cal_v2_rows::kGcSection, "GC_Trial_Number",
    K::kInteger, "", 0, 128, "0", "the GC trials swept (at most 128; 0 none)"};

// The GC search's GC of trial 0 and its step per sub-band of a CCA band, and its determination.
inline constexpr ConfigRow kCcaGcInitial =
    WithKey(et_lab_cal_v2_rows::kGcInitial, "Band%s_CCA_GC_Initial_LUT0");
inline constexpr ConfigRow kCcaGcDelta =
    WithKey(et_lab_cal_v2_rows::kGcDelta, "Band%s_CCA_GC_Delta_LUT0");
inline constexpr ConfigRow kDetermineGcMode{et_lab_cal_v2_rows::kResultSection,
    "Determine_GC_Mode", K::kInteger, "", 0, 3, "0",
    "0 lowest ACLR, 1 nearest the ACLR limit, 2 lowest current, 3 lowest current passing SEM and EVM"};
inline constexpr ConfigRow kJustPassSem{et_lab_cal_v2_rows::kResultSection, "Just_Pass_Spec_SEM",
    K::kReal, "dB", -kAnyFinite, kAnyFinite, "-10.0", "the SEM margin limit"};
inline constexpr ConfigRow kJustPassEvm{et_lab_cal_v2_rows::kResultSection, "Just_Pass_Spec_EVM",
    K::kReal, "%", -kAnyFinite, kAnyFinite, "10.0", "the EVM limit"};
// clang-format on

// A stage measures at most this many offsets.
inline constexpr int kMaxOffsets = 255;

}  // namespace et_v5_lab_rows
}  // namespace QUORCalibrationLibrary
