#pragma once
// The configuration rows of the fast-hopping calibration's CFG keys: where each lives, its
// kind, the values the field it fills can take and its default.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace fhc_rows {

using K = ConfigKind;

// clang-format off

// ---- Downlink power offsets of the Rx calibration steps of one CID ----
// The key names the CID ("LTE_BAND1_CID200") or the CID, power mode and gear
// ("LTE_BAND1_CID200_HPM_HG(16)+G1+g0"); the section is the RAT's "<RAT> RSSI/LNA table".
// An offset is added, in whole 1/32 dB steps, to a 16-bit power table.
inline constexpr double kMaxRxPowerOffsetDb = 1023.96875;
inline constexpr ConfigRow kRxPowerOffset{
    "LTE RSSI/LNA table", "%s_RX_Power_Offset", K::kReal, "dB", -kMaxRxPowerOffsetDb,
    kMaxRxPowerOffsetDb, "0", "a downlink power offset of a 16-bit 1/32 dB table"};

// ---- The delegator's common settings ----
inline constexpr double kMinInt32 = -2147483648.0;
inline constexpr double kMaxInt32 = 2147483647.0;
// Section names that depend on the RAT are given with the LTE form; the reads put the RAT's
// section in (InSection).
inline constexpr ConfigRow kCrossRatShare{
    "CrossRat Share Settings", "CrossRat share", K::kText, "", 0, 0, "N",
    "the cross-RAT share setting (on when it holds \"Y\")"};
// Only 3 is the multi-DUT mode; every other 32-bit value is not.
inline constexpr ConfigRow kTestMode{"Multi Dut Setting", "TestMode", K::kInteger, "", kMinInt32,
                                     kMaxInt32, "0", "the multi-DUT test mode"};
// A boolean: only 1 selects the RX trigger, 2 reads as off.
inline constexpr ConfigRow kRxTriggerMode{
    "LTE FHC", "RX_TRIGGER_MODE", K::kFlag, "", 0, 1, "0", "the RX-trigger switch"};
// The signal time goes into a byte of the phone's request (a wider one would wrap); its
// default is the phone's own.
inline constexpr ConfigRow kSignalTime{
    "LTE FHC", "SIGNAL_TIME", K::kInteger, "ms", 0, 255, "0", "the RX-trigger signal time"};
// Kept in 16 bits: -1 is 65535; beyond the 16 bits it would wrap.
inline constexpr ConfigRow kTriggerPowerOffset{
    "LTE FHC", "TRIGGER_POWER_OFFSET", K::kInteger, "", -32768, 65535, "0",
    "the 16-bit RX-trigger power offset"};
// A 16-bit field of the request: beyond it the level would wrap.
inline constexpr ConfigRow kTriggerPowerLevel{
    "LTE FHC", "TRIGGER_POWER_LEVEL", K::kInteger, "", -32768, 32767, "0",
    "the RX-trigger power level"};
// Bytes kept from an integer: 256 is 0, off.
inline constexpr ConfigRow kSkipRxdPathCheck{
    "LTE RSSI/LNA table", "SKIP_RXD_PATH_CHECK", K::kLowByte, "", 0, 0, "0",
    "the byte that skips the RXD path checks"};
inline constexpr ConfigRow kEnableCsvLog{
    "LTE Common", "ENABLE_CSV_LOG", K::kFlag, "", 0, 1, "0", "the CSV report switch"};
inline constexpr ConfigRow kEnableCalPointReduction{
    "EN FHC", "EnableCalPointReduction", K::kLowByte, "", 0, 0, "0",
    "the calibration point reduction byte"};
inline constexpr ConfigRow kReadTxSubbandInitialPaGain{
    "EN FHC", "READ_TX_SUBBAND_INITIAL_PA_GAIN", K::kFlag, "", 0, 1, "0",
    "the switch that reads the Tx subband initial values"};
inline constexpr ConfigRow kEnablePcMaxOffsetCheck{
    "LTE TPC table", "ENABLE_PC_MAX_OFFSET_CHECK", K::kFlag, "", 0, 1, "1",
    "the Pcmax offset check switch"};
// The number of Rx elements behind each Tx element of a round. Values below 1 are refused by
// the delegator itself with its own line.
inline constexpr ConfigRow kTrxRatio{
    "EN FHC", "TRX_RATIO", K::kInteger, "", kMinInt32, kMaxInt32, "1",
    "the Rx elements behind each Tx element"};
// Every 32-bit value is taken (0 or less: no retry); the retries also end once no
// calibration index fails.
inline constexpr ConfigRow kRetryCountByCid{
    "LTE FHC", "FHC Retry Count By CID", K::kInteger, "", kMinInt32, kMaxInt32, "0",
    "the retry count by calibration index"};
// "%s" is "BAND1" (band-wide) or "BAND1_CID100_BW0". Any offset the unit's float record
// holds reads: the evaluation stores no gain its table cannot hold.
inline constexpr double kMaxFloat = 3.4028234663852886e38;
inline constexpr ConfigRow kTpcWantedPowerOffset{
    "LTE TPC table", "%s_TPC_WANTED_P_OFFSET", K::kReal, "dB", -kMaxFloat, kMaxFloat, "0",
    "the TPC wanted-power offset"};
inline constexpr ConfigRow kBypassCarkits{
    "Bypass Setting", "BypassCarkitNumber", K::kIntegerList, "", 0, 255, "",
    "a car kit number"};

// ---- Band sets ----
// Free text: any character that is no part of a number separates; values are 16-bit.
inline constexpr ConfigRow kUserConfigNumber{
    "LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 65535, "", "a 16-bit band or CID"};

// ---- Central frequencies: "%s" is "LTE_BAND3" or "LTE_BAND3_CID100" ----
// Any integer is kept, as its unsigned 32-bit value: the frequency is only compared.
inline constexpr ConfigRow kTxCentralFreq{
    "LTE Common", "%s_CENTRAL_FREQ(1KHz)", K::kInteger, "kHz", kMinInt32, kMaxInt32, "0",
    "a Tx central frequency"};
inline constexpr ConfigRow kRxCentralFreq{
    "LTE Common", "%s_RX_CENTRAL_FREQ(1KHz)", K::kInteger, "kHz", kMinInt32, kMaxInt32, "0",
    "an Rx central frequency"};

// ---- Calibration-frequency masks: "%s" is the key's name up to "_CAL_Frequency_Idx" ----
// One signed byte per frequency index of the route, the low byte of each number; 1
// calibrates it. A number past 32 bits has no low byte to take.
inline constexpr ConfigRow kCalFrequencyMask{
    "LTE FHC", "%s_CAL_Frequency_Idx", K::kIntegerList, "", kMinInt32, kMaxInt32, "",
    "a calibration-frequency mask entry"};

// ---- Check ranges: "%s" is the key up to its kind ("BAND1_LTE" or "BAND1_CID2_LTE"; TAS
// keys "TAS_BAND1_LTE") ----
// PA gains and midband losses are 16-bit values of the phone's tables.
inline constexpr ConfigRow kPaGainMax{
    "LTE TPC table", "%s_GAIN_MAX", K::kInteger, "", 0, 65535, "1280", "a 16-bit PA gain limit"};
inline constexpr ConfigRow kPaGainMin{
    "LTE TPC table", "%s_GAIN_MIN", K::kInteger, "", 0, 65535, "50", "a 16-bit PA gain limit"};
inline constexpr ConfigRow kMidbandLossMax{
    "LTE TPC table", "%s_TPC_POWER_DETECTOR_GAIN_MAX", K::kInteger, "", -32768, 32767, "300",
    "a 16-bit coupler loss limit"};
inline constexpr ConfigRow kMidbandLossMin{
    "LTE TPC table", "%s_TPC_POWER_DETECTOR_GAIN_MIN", K::kInteger, "", -32768, 32767, "-300",
    "a 16-bit coupler loss limit"};
// The real limits are only compared with what a check computes: any finite value reads.
inline constexpr ConfigRow kSubbandGainMax{
    "LTE TPC table", "%s_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "1.5", "a subband PA gain limit"};
inline constexpr ConfigRow kSubbandGainMin{
    "LTE TPC table", "%s_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "-1.5", "a subband PA gain limit"};
inline constexpr ConfigRow kSubbandLossMax{
    "LTE TPC table", "%s_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "1.5", "a subband coupler loss limit"};
inline constexpr ConfigRow kSubbandLossMin{
    "LTE TPC table", "%s_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "-1.5", "a subband coupler loss limit"};
inline constexpr ConfigRow kPwrDiffMax{
    "LTE TPC table", "%s_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MAX", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "12", "a measured-power difference limit"};
inline constexpr ConfigRow kPwrDiffMin{
    "LTE TPC table", "%s_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MIN", K::kReal, "dB",
    -kAnyFinite, kAnyFinite, "-12", "a measured-power difference limit"};
// Path-loss limits, one per frequency index, kept as floats; "%s" is "BAND1_MAX_RX" and the
// like.
inline constexpr ConfigRow kPathLossLimits{
    "LTE RSSI/LNA table", "%s_LOSS", K::kRealList, "dB", -kMaxFloat, kMaxFloat, "",
    "a path-loss limit", nullptr, 1};
// Step limits; "%s" is the key's whole name.
inline constexpr ConfigRow kStepLimit{
    "LTE TPC table", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "10.0", "a step limit"};
inline constexpr ConfigRow kEnablePaGainStepCheck{
    "LTE TPC table", "ENABLE_PA_GAIN_STEP_CHECK", K::kFlag, "", 0, 1, "0",
    "the PA gain step check switch"};
inline constexpr ConfigRow kEnableLossStepCheck{
    "LTE RSSI/LNA table", "ENABLE_LOSS_STEP_CHECK", K::kFlag, "", 0, 1, "0",
    "the path-loss step check switch"};

// clang-format on

}  // namespace fhc_rows
}  // namespace QUORCalibrationLibrary
