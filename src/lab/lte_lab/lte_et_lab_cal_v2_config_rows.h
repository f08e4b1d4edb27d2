#pragma once
// The configuration rows of the older LTE ET lab calibration. The tables hold 128 GC trials,
// 36 RB cases and 522 manual routes; a pre-search keeps at most 64 delays and a sweep at most
// 255. The RB case evaluated per band must be one its paths are measured with (0-15 for one
// carrier, 16-35 for two); a GC value travels in 1/16 dB as a 16-bit word.

#include <limits>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_lab_cal_v2_rows {

using K = ConfigKind;

inline constexpr const char* kGcSection = "LTE ET Lab Tuning GC Value Settings";
inline constexpr const char* kSweepSection = "LTE ET Lab Tuning ACLR Sweep Settings";
inline constexpr const char* kFixedSection = "LTE ET Lab Tuning Fixed Parameters";
inline constexpr const char* kResultSection = "LTE ET Lab Tuning Determination Results Settings";

// clang-format off
inline constexpr ConfigRow kGcTrialNumber{kGcSection, "GC_Trial_Number", K::kInteger, "", 0, 128,
    "0", "the GC trials swept (at most 128)"};
// Single-precision settings: any value a float holds reads; the item refuses a trial the
// phone's 16-bit word of 1/16 dB cannot hold, naming the first value or the step.
inline constexpr ConfigRow kGcInitial{kGcSection, "Band%s_GC_Initial_LUT0", K::kRealList, "dB",
    -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), "0,0,0,0,0,0,0,0",
    "the GC of trial 0 per sub-band"};
inline constexpr ConfigRow kGcDelta{kGcSection, "Band%s_GC_Delta_LUT0", K::kRealList, "dB",
    -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), "0,0,0,0,0,0,0,0",
    "the GC step per sub-band"};

inline constexpr ConfigRow kManualMode{kSweepSection, "LTE_ET_Sweep_Manual_Mode", K::kNonZeroFlag,
    "", 0, 0, "0", "tune only the manual routes, RB cases and sub-bands"};
inline constexpr ConfigRow kManualRoute{kSweepSection, "LTE_ET_Manual_Route", K::kIntegerList, "",
    0, 65535, "", "the manual routes (u16)"};
inline constexpr ConfigRow kManualPath{kSweepSection, "LTE_ET_Manual_Path", K::kIntegerList, "",
    0, 65535, "", "the manual paths (u16)"};
inline constexpr ConfigRow kManualSubband{kSweepSection, "LTE_ET_Manual_Subband_Index",
    K::kIntegerList, "", -2147483648.0, 2147483647.0, "0,0,0,0,0,0,0,0",
    "a flag per sub-band (non-zero: tuned)"};
inline constexpr ConfigRow kManualRbCase{kSweepSection, "LTE_ET_Manual_Rb_Case_Index",
    K::kIntegerList, "", -1, 35, "-1", "the RB cases tuned (-1: none)"};
inline constexpr ConfigRow kFastSearch{kSweepSection, "LTE_ET_Fast_Search_Flag", K::kFlag, "", 0,
    0, "0", "a coarse pre-search centres a fine search"};
inline constexpr ConfigRow kRangeStart{kSweepSection, "LTE_ET_Group_Delay_Range_Start",
    K::kInteger, "", -32768, 32767, "-5", "the first delay of the sweep"};
inline constexpr ConfigRow kRangeEnd{kSweepSection, "LTE_ET_Group_Delay_Range_End", K::kInteger,
    "", -32768, 32767, "5", "the last delay of the sweep"};
inline constexpr ConfigRow kPreSearchStep{kSweepSection, "LTE_ET_Fast_Search_Offset_Step",
    K::kInteger, "", -2147483648.0, 2147483647.0, "1", "the delay step of the pre-search"};
inline constexpr ConfigRow kOffsetLower{kSweepSection, "LTE_ET_Group_Delay_Offset_Lower_Bound",
    K::kInteger, "", -32768, 32767, "-3", "the first fine offset from the pre-search centre"};
inline constexpr ConfigRow kOffsetUpper{kSweepSection, "LTE_ET_Group_Delay_Offset_Upper_Bound",
    K::kInteger, "", -32768, 32767, "3", "the last fine offset from the pre-search centre"};
// The powers are bytes of whole dBm and travel x 256 in the phone's signed 16-bit word: a
// negative one or one past 127 dBm would reach the phone wrapped, so they are refused.
inline constexpr ConfigRow kTxPowerFullRb{kSweepSection, "LTE_ET_Tx_Power_Full_RB", K::kInteger,
    "dBm", 0, 127, "17", "the PUSCH power of a full-RB case"};
inline constexpr ConfigRow kTxPowerPartialRb{kSweepSection, "LTE_ET_Tx_Power_Partial_RB",
    K::kInteger, "dBm", 0, 127, "17", "the PUSCH power of a partial-RB case"};
inline constexpr ConfigRow kTxPowerCcaFullRb{kSweepSection, "LTE_ET_Tx_Power_CCA_Full_RB",
    K::kInteger, "dBm", 0, 127, "17", "the PUSCH power of a full-RB two-carrier case"};
inline constexpr ConfigRow kTxPowerCcaPartialRb{kSweepSection, "LTE_ET_Tx_Power_CCA_Partial_RB",
    K::kInteger, "dBm", 0, 127, "17", "the PUSCH power of a partial-RB two-carrier case"};
inline constexpr ConfigRow kEnableTestCca{kSweepSection, "LTE_ET_Enable_Test_CCA", K::kText, "", 0,
    0, "Y", "whether CCA paths are tuned (only \"Y\" tunes them)"};

inline constexpr ConfigRow kRbCaseChosen{kFixedSection, "Band%s_Rb_Case_Chosen", K::kInteger, "",
    0, 15, "5", "the one-carrier RB case evaluated"};
inline constexpr ConfigRow kCcaRbCaseChosen{kFixedSection, "Band%s_CCA_Rb_Case_Chosen",
    K::kInteger, "", 16, 35, "29", "the two-carrier RB case evaluated"};
inline constexpr ConfigRow kDetermineMode{kResultSection, "Determine_GC_Mode", K::kInteger, "", 0,
    255, "0", "0 lowest ACLR, 1 nearest the limit, 2 lowest current"};
inline constexpr ConfigRow kJustPassSpec{kResultSection, "Just_Pass_Spec_Aclr", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "-10.0", "the ACLR limit"};
inline constexpr ConfigRow kRbEdgeIsLeft{kFixedSection, "Rb_Edge_Is_Left", K::kNonZeroFlag, "", 0,
    0, "0", "allocate one carrier's RBs at the channel's lower edge"};
inline constexpr ConfigRow kCentreFrequencies{kFixedSection, "BAND%s_subband_center_freq",
    K::kIntegerList, "100 kHz", 0, 65535, "0,0,0,0,0,0,0,0",
    "the sub-band centres of the band and aggregated bandwidth (0: none)"};
// clang-format on

}  // namespace et_lab_cal_v2_rows
}  // namespace QUORCalibrationLibrary
