#pragma once
// The configuration rows of the LTE V1 lab items: the tester's timing of the V1 Tx test in
// "LTE NSFT Common Settings" (read by both V1 items) and the DPD path-delay search's own
// switches in "LTE DPD ACLR Sweep Settings".
//
// Why the ranges: switch and step widths travel in single bytes and sync times in 16-bit
// fields; a cell id travels in a byte. The DPD search keeps 20 repetitions and 7 delay slots
// (-3..+3) per point, so a test time of 0 (an average over nothing) or above 20, and a delay
// range above 3, would leave the arrays it stores into; a negative range skips the bandwidth.
// The phone's step list holds 8 steps, and the last one is read, so 1..8. Start indexes are
// 1-based: 0 would index one before the first slot. Band numbers fill a signed byte list. A Tx
// power goes to the phone in 1/256 dB in a signed 16-bit field.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_v1_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "LTE NSFT Common Settings";
inline constexpr char kDpdSection[] = "LTE DPD ACLR Sweep Settings";
inline constexpr char kEtSection[] = "LTE ET ACLR Sweep Settings";
inline constexpr char kGcSection[] = "LTE GC Value Settings";

// A step power travels as a float, then x 256 cut toward zero into a signed word: the ends
// are the outermost doubles whose float still gives -32768 and 32767; past them the refusal
// mends a power that would reach the phone wrapped.
inline constexpr double kStepPowerLowest = -0x1.0001fefffffffp+7;
inline constexpr double kStepPowerHighest = 0x1.fffffefffffffp+6;

// clang-format off

// ---- LTE NSFT Common Settings ----
inline constexpr ConfigRow kRxMeasurementRbs{
    kCommonSection, "RX Measurement BandWidth(RB)", K::kInteger, "RB", 0, 65535, "25",
    "the RB count of the tester's downlink bandwidth (unknown counts read 25)"};
inline constexpr ConfigRow kPhyCellId{
    kCommonSection, "LTE_FHC_PHY_CELL_ID", K::kInteger, "", 0, 255, "0",
    "the tester downlink's physical cell id (a byte)"};
inline constexpr ConfigRow kDownlinkSyncPower{
    kCommonSection, "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-50.0",
    "the tester's downlink power"};
inline constexpr ConfigRow kUseUserInstrumentConfig{
    kCommonSection, "USE_USER_INSTRUMENT_CONFIG", K::kNonZeroFlag, "", 0, 0, "0",
    "take the tester's timing from this section instead of the tester"};
inline constexpr ConfigRow kFddToTddSwitch{
    kCommonSection, "LTE_NSFT_FDD_TO_TDD_SWITCH_TIME", K::kInteger, "ms", 0, 255, "2",
    "the FDD to TDD switch time (a byte)"};
inline constexpr ConfigRow kFddFrequencySwitch{
    kCommonSection, "LTE_NSFT_FDD_FREQ_SWITCH_TIME", K::kInteger, "ms", 0, 255, "2",
    "the FDD frequency switch time (a byte)"};
inline constexpr ConfigRow kTddFrequencySwitch{
    kCommonSection, "LTE_NSFT_TDD_FREQ_SWITCH_TIME", K::kInteger, "ms", 0, 255, "5",
    "the TDD frequency switch time (a byte)"};
inline constexpr ConfigRow kFddBandSwitch{
    kCommonSection, "LTE_NSFT_FDD_BAND_SWITCH_TIME", K::kInteger, "ms", 0, 255, "2",
    "the FDD band switch time (a byte)"};
inline constexpr ConfigRow kTddBandSwitch{
    kCommonSection, "LTE_NSFT_TDD_BAND_SWITCH_TIME", K::kInteger, "ms", 0, 255, "5",
    "the TDD band switch time (a byte)"};
inline constexpr ConfigRow kFddSync{
    kCommonSection, "LTE_NSFT_FDD_DOWNLINK_SYNC_TIME", K::kInteger, "ms", 0, 65535, "350",
    "the FDD downlink sync time (16 bits)"};
inline constexpr ConfigRow kTddSync{
    kCommonSection, "LTE_NSFT_TDD_DOWNLINK_SYNC_TIME", K::kInteger, "ms", 0, 65535, "350",
    "the TDD downlink sync time (16 bits)"};
inline constexpr ConfigRow kFddStepWidth{
    kCommonSection, "LTE_NSFT_FDD_TX_STEP_WIDTH", K::kInteger, "ms", 0, 255, "2",
    "the FDD Tx step width of every bandwidth (a byte)"};
inline constexpr ConfigRow kTddStepWidth{
    kCommonSection, "LTE_NSFT_TDD_TX_STEP_WIDTH", K::kInteger, "ms", 0, 255, "5",
    "the TDD Tx step width of every bandwidth (a byte)"};
// The per-bandwidth widths default to their duplex mode's width above.
inline constexpr const char* kFddStepWidthKeys[6] = {
    "LTE_NSFT_FDD_TX_STEP_WIDTH_1.4MB", "LTE_NSFT_FDD_TX_STEP_WIDTH_3MB",
    "LTE_NSFT_FDD_TX_STEP_WIDTH_5MB",   "LTE_NSFT_FDD_TX_STEP_WIDTH_10MB",
    "LTE_NSFT_FDD_TX_STEP_WIDTH_15MB",  "LTE_NSFT_FDD_TX_STEP_WIDTH_20MB"};
inline constexpr const char* kTddStepWidthKeys[6] = {
    "LTE_NSFT_TDD_TX_STEP_WIDTH_1.4MB", "LTE_NSFT_TDD_TX_STEP_WIDTH_3MB",
    "LTE_NSFT_TDD_TX_STEP_WIDTH_5MB",   "LTE_NSFT_TDD_TX_STEP_WIDTH_10MB",
    "LTE_NSFT_TDD_TX_STEP_WIDTH_15MB",  "LTE_NSFT_TDD_TX_STEP_WIDTH_20MB"};

// ---- LTE DPD ACLR Sweep Settings ----
inline constexpr ConfigRow kDpdWriteResults{
    kDpdSection, "LTE_DPD_Write_Results_To_INI", K::kNonZeroFlag, "", 0, 0, "0",
    "write the averaged optimal delays back as TR values"};
inline constexpr ConfigRow kDpdReadTrValues{
    kDpdSection, "LTE_DPD_Read_TrVal_From_INI", K::kNonZeroFlag, "", 0, 0, "1",
    "replace the phone's TR values by the INI file's before the sweep"};
inline constexpr ConfigRow kDpdTestTime{
    kDpdSection, "LTE_DPD_Test_Time", K::kInteger, "", 1, 20, "1",
    "the repetitions of each point (the average divides by it; 20 are kept)"};
inline constexpr ConfigRow kDpdBandwidthStart{
    kDpdSection, "LTE_DPD_Bandwidth_Start_Index", K::kInteger, "", 1, 255, "1",
    "the first bandwidth swept, 1-based"};
inline constexpr ConfigRow kDpdBandwidthEnd{
    kDpdSection, "LTE_DPD_Bandwidth_End_Index", K::kInteger, "", 0, 255, "6",
    "the last bandwidth swept, 1-based"};
inline constexpr ConfigRow kDpdBandStart{
    kDpdSection, "LTE_DPD_Band_Start_Index", K::kInteger, "", 1, 255, "1",
    "the first band slot swept, 1-based"};
inline constexpr ConfigRow kDpdBandEnd{
    kDpdSection, "LTE_DPD_Band_End_Index", K::kInteger, "", 1, 255, "31",
    "the last band slot swept, 1-based (above 31 reads 31)"};
inline constexpr ConfigRow kDpdSubBandStart{
    kDpdSection, "LTE_DPD_SubBand_Start_Index", K::kInteger, "", 1, 255, "1",
    "the first sub-band swept, 1-based"};
inline constexpr ConfigRow kDpdSubBandEnd{
    kDpdSection, "LTE_DPD_SubBand_End_Index", K::kInteger, "", 1, 255, "5",
    "the last sub-band swept, 1-based (above 5 reads 5)"};
inline constexpr ConfigRow kDpdBands{
    kDpdSection, "LTE_DPD_Band", K::kIntegerList, "", 0, 127, "",
    "the normal bands allowed (a signed byte each)"};
inline constexpr ConfigRow kDpdFilterBands{
    kDpdSection, "LTE_DPD_FILTER_MODE_BAND", K::kIntegerList, "", 0, 127, "",
    "the filter-mode bands allowed (a signed byte each)"};
inline constexpr ConfigRow kDpdHrmBands{
    kDpdSection, "LTE_DPD_HRM_MODE_BAND", K::kIntegerList, "", 0, 127, "",
    "the HRM-mode bands allowed (a signed byte each)"};
inline constexpr ConfigRow kDpdEnableBand28B{
    kDpdSection, "LTE_DPD_Enable_Band28B", K::kNonZeroFlag, "", 0, 0, "1",
    "sweep band 28 in two path passes"};
inline constexpr ConfigRow kDpdDelayRanges{
    kDpdSection, "LTE_DPD_Delay_Range_by_Bandwidth", K::kIntegerList, "", -128, 3,
    "-1, -1, -1, -1, -1, 3",
    "the delay window's half-width per bandwidth (7 slots are kept; negative skips)"};
inline constexpr ConfigRow kDpdTxSteps{
    kDpdSection, "LTE_DPD_TX_Step", K::kInteger, "", 1, 8, "3",
    "the phone's Tx steps per point (the last one is read)"};
inline constexpr ConfigRow kDpdTxPower{
    kDpdSection, "LTE_DPD_Tx_Power", K::kReal, "dBm", kStepPowerLowest, kStepPowerHighest, "23.0",
    "the power of every Tx step (1/256 dB in 16 bits)"};
inline constexpr ConfigRow kDpdAclrCriterion{
    kDpdSection, "LTE_DPD_ACLR_Criterion", K::kReal, "dBc", -kAnyFinite, kAnyFinite, "-33.0",
    "the averaged ACLR at or above which the band is warned"};
inline constexpr ConfigRow kDpdListModeSupport{
    kDpdSection, "LTE_NSFT_LIST_MODE_SUPPORT", K::kFlag, "", 0, 1, "0",
    "the tester's list mode (kept, not used)"};

// ---- LTE ET ACLR Sweep Settings ----
// The ET search keeps 16 RB indexes, 31 band slots, 8 sub-bands and 101 delays per sweep; the
// delays travel as signed bytes. Start indexes are 1-based. A sub-band start above its end, a
// window of more than 101 delays and a fast search without a positive step are refused by the
// item.
inline constexpr ConfigRow kEtSecondLut{
    kEtSection, "LTE_ET_2nd_LUT_Search", K::kText, "", 0, 0, "N",
    "search the second GC tables (the text holds a Y)"};
inline constexpr ConfigRow kEtRbIndexStart{
    kEtSection, "LTE_ET_Bandwidth_Start_Index", K::kInteger, "", 1, 255, "1",
    "the first RB index swept, 1-based"};
inline constexpr ConfigRow kEtRbIndexEnd{
    kEtSection, "LTE_ET_Bandwidth_End_Index", K::kInteger, "", 0, 255, "16",
    "the last RB index swept, 1-based"};
inline constexpr ConfigRow kEtBandStart{
    kEtSection, "LTE_ET_Band_Start_Index", K::kInteger, "", 1, 255, "1",
    "the first band slot swept, 1-based"};
inline constexpr ConfigRow kEtBandEnd{
    kEtSection, "LTE_ET_Band_End_Index", K::kInteger, "", 0, 255, "1",
    "the last band slot swept, 1-based (above 31 reads 31)"};
inline constexpr ConfigRow kEtSubBandStart{
    kEtSection, "LTE_ET_SubBand_Start_Index", K::kInteger, "", 1, 255, "1",
    "the first sub-band swept, 1-based"};
inline constexpr ConfigRow kEtSubBandEnd{
    kEtSection, "LTE_ET_SubBand_End_Index", K::kInteger, "", 1, 255, "8",
    "the last sub-band swept, 1-based (above 8 reads 8)"};
inline constexpr ConfigRow kEtDelayStart{
    kEtSection, "LTE_ET_Group_Delay_Offset_Start", K::kInteger, "", -128, 127, "-5",
    "the first group delay of the window (a signed byte)"};
inline constexpr ConfigRow kEtDelayEnd{
    kEtSection, "LTE_ET_Group_Delay_Offset_End", K::kInteger, "", -128, 127, "5",
    "the last group delay of the window (a signed byte; default minus the start)"};
inline constexpr ConfigRow kEtTxSteps{
    kEtSection, "LTE_ET_Test_Step", K::kInteger, "", -2147483648.0, 2147483647.0, "3",
    "the Tx steps per measurement (limited to 3..8)"};
inline constexpr ConfigRow kEtNotSupportedBands{
    kEtSection, "LTE_ET_Band_NOT_SUPPORT", K::kIntegerList, "", 0, 255, "0, 0, 0, 0, 0",
    "the band numbers excluded from the sweep (a byte each)"};
inline constexpr ConfigRow kEtTxPower{
    kEtSection, "LTE_ET_Tx_Power", K::kReal, "dBm", kStepPowerLowest, kStepPowerHighest, "23.0",
    "the power of every Tx step (1/256 dB in 16 bits)"};
inline constexpr ConfigRow kEtMaxPowerReduction{
    kEtSection, "LTE_ET_Max_Power_Reduction", K::kNonZeroFlag, "", 0, 0, "1",
    "1 dB less at 23 dBm for the MPR RB indexes"};
inline constexpr ConfigRow kEtOffsetSearchStep{
    kEtSection, "LTE_ET_Offset_Search_Step", K::kInteger, "", -128, 127, "1",
    "the coarse step of the fast search (a signed byte)"};
inline constexpr ConfigRow kEtFastSearch{
    kEtSection, "LTE_ET_Fast_Search_Flag", K::kInteger, "", -128, 127, "0",
    "the fast search, on above 0 (a signed byte)"};
inline constexpr ConfigRow kEtUseUserInstrumentConfig{
    kEtSection, "USE_USER_INSTRUMENT_CONFIG", K::kNonZeroFlag, "", 0, 0, "0",
    "take the tester's timing from the common section instead of the tester"};
inline constexpr ConfigRow kEtGroupDelayRange{
    kEtSection, "LTE_ET_GrpDelay_Range", K::kInteger, "", 0, 50, "2",
    "the half-width of the second run's window (101 delays at the most)"};

// ---- LTE GC Value Settings ----
inline constexpr ConfigRow kGcFirstRunDone{
    kGcSection, "LTE_GC_First_Run_Done", K::kFlag, "", 0, 1, "0",
    "search around the first run's delays (only 1)"};
inline constexpr ConfigRow kGcTwoStepSearch{
    kGcSection, "LTE_GC_Two_Step_Search", K::kFlag, "", 0, 1, "0",
    "measure per sub-band only the widest and the last fitting RB index (only 1)"};
inline constexpr ConfigRow kGcIndex{
    // Any int but the lowest, whose index - 1 would leave the int.
    kGcSection, "LTE_GC_Index", K::kInteger, "", -2147483647.0, 2147483647.0, "1",
    "the GC step of the LUT values (initial + (index - 1) x delta)"};
inline constexpr ConfigRow kGcTable{
    kGcSection, "%s", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "0,0,0,0,0,0,0,0",
    "the eight GC values of a band's LUT"};
inline constexpr ConfigRow kGcDelaySequence{
    kGcSection, "Delay_Sequence_Band%s", K::kIntegerList, "", -128, 127, "",
    "the first run's optimal delays of a band in sweep order (signed bytes)"};

// The INI file of initial values: the TR values of a slot's section, per path pass and
// sub-band, one per bandwidth 1.4 .. 20 MHz.
inline constexpr ConfigRow kDpdTrValues{
    "", "Tr Val path %s", K::kIntegerList, "", 0, 255, "41,42,44,49,55,55",
    "the six TR values of a path pass and sub-band (written back as bytes)"};

// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kRxMeasurementRbs,
                                                &kPhyCellId,
                                                &kDownlinkSyncPower,
                                                &kUseUserInstrumentConfig,
                                                &kFddToTddSwitch,
                                                &kFddFrequencySwitch,
                                                &kTddFrequencySwitch,
                                                &kFddBandSwitch,
                                                &kTddBandSwitch,
                                                &kFddSync,
                                                &kTddSync,
                                                &kFddStepWidth,
                                                &kTddStepWidth,
                                                &kDpdWriteResults,
                                                &kDpdReadTrValues,
                                                &kDpdTestTime,
                                                &kDpdBandwidthStart,
                                                &kDpdBandwidthEnd,
                                                &kDpdBandStart,
                                                &kDpdBandEnd,
                                                &kDpdSubBandStart,
                                                &kDpdSubBandEnd,
                                                &kDpdBands,
                                                &kDpdFilterBands,
                                                &kDpdHrmBands,
                                                &kDpdEnableBand28B,
                                                &kDpdDelayRanges,
                                                &kDpdTxSteps,
                                                &kDpdTxPower,
                                                &kDpdAclrCriterion,
                                                &kDpdListModeSupport,
                                                &kDpdTrValues};

}  // namespace lte_v1_rows
}  // namespace QUORCalibrationLibrary
