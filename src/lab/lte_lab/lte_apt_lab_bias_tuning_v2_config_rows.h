#pragma once
// The configuration rows of the APT PA-bias lab tuning and of its DPD variant: one row set per
// variant, the same kinds and ranges under the variant's sections and key names. The tables
// hold 50 candidates per register, 50 VPA trials, 256 manual pairs and RB cases 0-35; a supply
// travels to the phone in 0.1 V in one byte, a power in 1/256 dBm in 16 bits.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace apt_lab_bias_v2_rows {

using K = ConfigKind;

// The sections and key names of one variant.
struct Names {
    const char* biasSection;
    const char* vpaSection;
    const char* sweepSection;
    const char* resultSection;
    const char* registerKey;     // printf form: band, level, register
    const char* ccaRegisterKey;  // the same for the CCA paths
    const char* powerLevelIndex;
    const char* rbEdgeIsLeft;
    const char* manualRoute;
    const char* manualPath;
    const char* manualSubband;
    const char* manualRbCase;
    const char* enableTestCca;
    const char* enableMeasureCurrent;
    const char* txPowerLevel;  // "%s": the level 0-7
    const char* level7FullRb;
    const char* level7PartialRb;
    const char* level7CcaFullRb;
    const char* level7CcaPartialRb;
};

inline constexpr Names kApt{"APT Bias tuning",
                            "APT VPA Tuning Value Settings",
                            "LTE APT PA bias Tuning ACLR Sweep Settings",
                            "LTE APT Lab Tuning Determination Results Settings",
                            "APT_Band%d_Level_%d_PA_Bias_reg%d",
                            "APT_Band%d_CCA_Level_%d_PA_Bias_reg%d",
                            "APT_Power_level_index",
                            "APT_Rb_Edge_Is_Left",
                            "LTE_APT_Manual_Route",
                            "LTE_APT_Manual_Path",
                            "LTE_APT_Manual_Subband_Index",
                            "LTE_APT_Manual_Rb_Case_Index",
                            "LTE_APT_Enable_Test_CCA",
                            "LTE_APT_Enable_Measure_Current",
                            "LTE_APT_Tx_Power_Level_%s",
                            "LTE_APT_Tx_Power_Level_7_Full_RB",
                            "LTE_APT_Tx_Power_Level_7_Partial_RB",
                            "LTE_APT_Tx_Power_Level_7_CCA_Full_RB",
                            "LTE_APT_Tx_Power_Level_7_CCA_Partial_RB"};

inline constexpr Names kDpd{"DPD Bias tuning",
                            "DPD VPA Tuning Value Settings",
                            "LTE DPD PA bias Tuning ACLR Sweep Settings",
                            "LTE DPD Lab Tuning Determination Results Settings",
                            "DPD_Band%d_Level_%d_PA_Bias_reg%d",
                            "DPD_Band%d_CCA_Level_%d_PA_Bias_reg%d",
                            "DPD_Power_level_index",
                            "DPD_Rb_Edge_Is_Left",
                            "LTE_DPD_Manual_Route",
                            "LTE_DPD_Manual_Path",
                            "LTE_DPD_Manual_Subband_Index",
                            "LTE_DPD_Manual_Rb_Case_Index",
                            "LTE_DPD_Enable_Test_CCA",
                            "LTE_DPD_Enable_Measure_Current",
                            "LTE_DPD_Tx_Power_Level_%s",
                            "LTE_DPD_Tx_Power_Level_7_Full_RB",
                            "LTE_DPD_Tx_Power_Level_7_Partial_RB",
                            "LTE_DPD_Tx_Power_Level_7_CCA_Full_RB",
                            "LTE_DPD_Tx_Power_Level_7_CCA_Partial_RB"};

inline constexpr const char* kFixedSection = "LTE PA Bias Tuning Fixed Parameters";

// The rows in the APT variant's names; InSection and WithKey give the DPD variant's.
// clang-format off
inline constexpr ConfigRow kBandList{"", "LTE_BAND", K::kIntegerList, "", 1, 65534, "",
    "the bands tuned (at most 64)"};
// The register keys are read as text (a hexadecimal list); the row names the file's place.
inline constexpr ConfigRow kRegisterList{"", "", K::kText, "", 0, 0, "",
    "PA-bias register values, hexadecimal, at most 50"};
inline constexpr ConfigRow kPowerLevelIndex{"", "", K::kIntegerList, "", -32768, 65535,
    "0,0,0,0,0,0,0,0", "a switch per power level (non-zero: tuned)"};
inline constexpr ConfigRow kVpaTrialNumber{"", "VPA_Trial_Number", K::kInteger, "", 0, 50, "0",
    "the VPA trials (at most 50)"};
inline constexpr ConfigRow kVpaInitial{"", "Band%s_VPA_Initial", K::kRealList, "V", -kAnyFinite,
    kAnyFinite, "0,0,0,0,0,0,0,0", "the VPA of trial 0 per level"};
inline constexpr ConfigRow kVpaDelta{"", "Band%s_VPA_Delta", K::kRealList, "V", -kAnyFinite,
    kAnyFinite, "0,0,0,0,0,0,0,0", "the VPA step per level"};
inline constexpr ConfigRow kTxPowerLevel{"", "", K::kInteger, "dBm", -128, 127, "0",
    "the Tx power of a level (1/256 dBm in 16 bits)"};
inline constexpr ConfigRow kLevel7Power{"", "", K::kInteger, "dBm", 0, 127, "17",
    "a level-7 Tx power (one byte, 1/256 dBm in 16 bits)"};
inline constexpr ConfigRow kManualRoute{"", "", K::kIntegerList, "", 0, 65535, "",
    "the manual routes (u16, at most 256)"};
inline constexpr ConfigRow kManualPath{"", "", K::kIntegerList, "", 0, 65535, "",
    "the manual paths (u16, at most 256)"};
inline constexpr ConfigRow kManualSubband{"", "", K::kIntegerList, "", -2147483648.0,
    2147483647.0, "0,0,0,0,0,0,0,0", "a switch per sub-band (non-zero: tuned)"};
inline constexpr ConfigRow kManualRbCase{"", "", K::kIntegerList, "", -1, 35,
    "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,"
    "-1,-1,-1,-1,-1,-1", "the RB cases tuned (-1: none)"};
inline constexpr ConfigRow kYesSwitch{"", "", K::kText, "", 0, 0, "N",
    "on only when \"Y\""};
inline constexpr ConfigRow kRbEdgeIsLeft{"", "", K::kNonZeroFlag, "", 0, 0, "0",
    "one carrier's RBs at the lower edge"};
inline constexpr ConfigRow kCentreFrequencies{kFixedSection, "BAND%s_subband_center_freq",
    K::kIntegerList, "100 kHz", 0, 65535, "0,0,0,0,0,0,0,0",
    "the sub-band centres of an aggregated bandwidth (0: none)"};
inline constexpr ConfigRow kJustPassAclr{"", "Just_Pass_Spec_Aclr", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "-10.0", "the ACLR limit"};
inline constexpr ConfigRow kJustPassSem{"", "Just_Pass_SEM_margin", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "-10.0", "the emission-mask margin limit"};
inline constexpr ConfigRow kJustPassCurrent{"", "Just_Pass_Spec_Current", K::kReal, "A",
    -kAnyFinite, kAnyFinite, "1.0", "the supply current limit"};
// clang-format on

}  // namespace apt_lab_bias_v2_rows
}  // namespace QUORCalibrationLibrary
