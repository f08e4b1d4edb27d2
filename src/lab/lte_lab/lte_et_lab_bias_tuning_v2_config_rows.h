#pragma once
// The configuration rows of the LTE ET PA-bias lab tuning. The tables hold 50 PA-bias settings
// per register list, 128 GC trials and 50 trials per supply table; a delay sweep measures at
// most 255 delays. Voltages travel in millivolts as 16-bit words, GC values in 1/16 dB as
// signed 16-bit words, the Tx powers as unsigned bytes.

#include <limits>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_lab_bias_v2_rows {

using K = ConfigKind;

inline constexpr const char* kBiasSection = "ET Bias tuning";
inline constexpr const char* kGcSection = "LTE ET Bias Tuning GC Value Settings";
inline constexpr const char* kVpaSection = "LTE ET Bias Tuning VPA Value Settings";
inline constexpr const char* kSweepSection = "LTE ET PA bias Tuning ACLR Sweep Settings";
inline constexpr const char* kFixedSection = "LTE PA Bias Tuning Fixed Parameters";
inline constexpr const char* kResultSection = "LTE ET Lab Tuning Determination Results Settings";

// clang-format off
inline constexpr ConfigRow kBandList{kBiasSection, "LTE_BAND", K::kIntegerList, "", 1, 65534, "",
    "the bands tuned (at most 64)"};
// The register keys are read as text (a hexadecimal list); the row names the file's place.
inline constexpr ConfigRow kRegisterList{kBiasSection, "", K::kText, "", 0, 0, "",
    "PA-bias register values, hexadecimal, at most 50"};

inline constexpr ConfigRow kGcTrials{kGcSection, "", K::kInteger, "", 0, 128, "0",
    "the GC trials of a table (at most 128)"};
// Single-precision settings: any value a float holds reads; a trial the 16-bit word of
// 1/16 dB cannot hold is refused by the item, naming the first value or the step.
inline constexpr ConfigRow kGcList{kGcSection, "", K::kRealList, "dB",
    -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), "0,0,0,0,0,0,0,0",
    "a GC value or step per sub-band"};

inline constexpr ConfigRow kVoltageTrials{kVpaSection, "", K::kInteger, "", 0, 50, "0",
    "the trials of a supply table (at most 50)"};
inline constexpr ConfigRow kVoltageLimit{kVpaSection, "", K::kReal, "V", 0.0, 65.535, "0.0",
    "an end of a supply table's allowed range"};
inline constexpr ConfigRow kVoltageList{kVpaSection, "", K::kRealList, "V", -65.535, 65.535,
    "0,0,0,0,0,0,0,0", "a supply value or step per sub-band"};

inline constexpr ConfigRow kDelayFlag{kSweepSection, "", K::kNonZeroFlag, "", 0, 0, "0",
    "search once and reuse the delay"};
inline constexpr ConfigRow kDelayValue{kSweepSection, "", K::kInteger, "", -32768, 32767, "0",
    "a delay range end or step"};
// A byte of whole dBm that travels x 256 in the phone's signed 16-bit word: a negative one or
// one past 127 dBm would reach the phone wrapped.
inline constexpr ConfigRow kTxPower{kSweepSection, "", K::kInteger, "dBm", 0, 127, "17",
    "a PUSCH power (an unsigned byte)"};
inline constexpr ConfigRow kManualRoute{kSweepSection, "LTE_ET_Manual_Route", K::kIntegerList, "",
    0, 65534, "", "the manual routes (u16)"};
inline constexpr ConfigRow kManualPath{kSweepSection, "LTE_ET_Manual_Path", K::kIntegerList, "",
    0, 65535, "", "the manual paths (u16)"};
inline constexpr ConfigRow kManualSubband{kSweepSection, "LTE_ET_Manual_Subband_Index",
    K::kIntegerList, "", -2147483648.0, 2147483647.0, "0,0,0,0,0,0,0,0",
    "a flag per sub-band (non-zero: tuned)"};
inline constexpr ConfigRow kManualRbCase{kSweepSection, "LTE_ET_Manual_Rb_Case_Index",
    K::kIntegerList, "", -1, 35, "-1", "the RB cases tuned (-1: none)"};
inline constexpr ConfigRow kEnableTestCca{kSweepSection, "LTE_ET_Enable_Test_CCA", K::kText, "", 0,
    0, "Y", "whether CCA paths are tuned (only \"Y\" tunes them)"};

inline constexpr ConfigRow kCentreFrequencies{kFixedSection, "BAND%s_subband_center_freq",
    K::kIntegerList, "100 kHz", 0, 65535, "0,0,0,0,0,0,0,0",
    "the sub-band centres of the band and aggregated bandwidth (0: none)"};

inline constexpr ConfigRow kJustPassAclr{kResultSection, "Just_Pass_Spec_Aclr", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "-10.0", "the ACLR limit"};
inline constexpr ConfigRow kJustPassSem{kResultSection, "Just_Pass_SEM_margin", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "-10.0", "the SEM margin limit"};
inline constexpr ConfigRow kJustPassCurrent{kResultSection, "Just_Pass_Spec_Current", K::kReal,
    "A", -kAnyFinite, kAnyFinite, "1.0", "the current limit"};
inline constexpr ConfigRow kEnableMeasureCurrent{kResultSection, "LTE_ET_Enable_Measure_Current",
    K::kText, "", 0, 0, "Y", "whether the supply current is judged (only \"Y\")"};
// clang-format on

}  // namespace et_lab_bias_v2_rows
}  // namespace QUORCalibrationLibrary
