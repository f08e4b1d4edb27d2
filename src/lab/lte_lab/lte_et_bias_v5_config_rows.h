#pragma once
// The configuration rows of the ET V5 PA-bias lab tuning that have one key each. The per-FE-route
// keys (gain compression, VPA and VAB limits, register addresses and numbered settings) are
// read by the setting tables' own reader. The determination mode is read as the signed byte it
// is kept in; its 0-3 rule, and the power supply modes 2 and 3 need, answer with their own texts.

#include "foundation/config/config_rows.h"
#include "lab/lte_lab/lte_et_bias_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace et_bias_v5_rows {

using K = ConfigKind;

// Manual lists are read whole so that their counts can be compared; at most this many elements.
inline constexpr size_t kManualListCapacity = 1000;

// clang-format off
inline constexpr ConfigRow kManualMode{et_bias_v5::kSweepSection, "LTE_ET_Sweep_Manual_Mode",
    K::kFlag, "", 0, 0, "0", "tune only the manual FE routes and sub-bands"};
inline constexpr ConfigRow kManualFeRoute{et_bias_v5::kSweepSection,
    "LTE_ET_Bias_Manual_FE_Route", K::kIntegerList, "", 0, 65535, "", "the manual FE routes (u16)"};
inline constexpr ConfigRow kManualPath{et_bias_v5::kSweepSection, "LTE_ET_Bias_Manual_Path",
    K::kIntegerList, "", 0, 65535, "", "the manual paths (u16; 0 or 2 are tuned)"};
inline constexpr ConfigRow kManualSubband{et_bias_v5::kSweepSection,
    "LTE_ET_Bias_Manual_Subband_Index", K::kIntegerList, "", -2147483648.0, 2147483647.0,
    "0,1,2,3,4,5,6,7", "the sub-bands tuned in manual mode (0-7; others ignored)"};
inline constexpr ConfigRow kRbEdgeIsLeft{et_bias_v5::kSweepSection, "Rb_Edge_Is_Left", K::kFlag,
    "", 0, 0, "1", "a one-carrier allocation starts at RB 0"};
inline constexpr ConfigRow kSettingCount{et_bias_v5::kSettingSection,
    "ET_LTE_FE_Route_PA_Bias_Sweep_Setting_Serial_Number_MAX", K::kInteger, "", 0, 2147483647.0,
    "0", "the PA-bias settings swept"};
inline constexpr ConfigRow kDetermineMode{et_bias_v5::kDetermineSection, "Determine_Mode",
    K::kInteger, "", -128, 127, "-10", "the determination mode (signed byte)"};
inline constexpr ConfigRow kSpecAclr{et_bias_v5::kDetermineSection, "LTE_Bias_Tuning_Spec_Aclr",
    K::kReal, "dBc", -kAnyFinite, kAnyFinite, "-10.0", "the ACLR limit"};
inline constexpr ConfigRow kSpecSem{et_bias_v5::kDetermineSection, "LTE_Bias_Tuning_Spec_SEM",
    K::kReal, "dB", -kAnyFinite, kAnyFinite, "-10.0", "the SEM margin limit"};
inline constexpr ConfigRow kSpecEvm{et_bias_v5::kDetermineSection, "LTE_Bias_Tuning_Spec_EVM",
    K::kReal, "%", -kAnyFinite, kAnyFinite, "10.0", "the EVM limit"};
inline constexpr ConfigRow kSpecCurrent{et_bias_v5::kDetermineSection,
    "LTE_Bias_Tuning_Spec_Current", K::kReal, "A", -kAnyFinite, kAnyFinite, "10.0",
    "the DUT current limit"};
// clang-format on

}  // namespace et_bias_v5_rows
}  // namespace QUORCalibrationLibrary
