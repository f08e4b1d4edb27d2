#pragma once
// The configuration rows of the LTE NSFT delegator: the common switches and limits of
// "LTE NSFT Common Settings" and the keys of each "LTE NSFT Test Case_<n>" section (the row's
// section is replaced by the case's own).
//
// Why the ranges: a TX power goes to the phone in 1/256 dB in a signed 16-bit field, so it
// lies within +-127 dBm (999 is the marker of the route's maximum and passes apart); an MCS
// indexes the four EVM limits, so it ends at 3 (256QAM); a frequency goes to the phone in a
// 16-bit field of 100 kHz units; a test-case number of the filter names a section 1 to 300;
// a retry count ends where its attempt total would wrap (kMaxRetryCount). Limits and
// deltas are compared as they stand: any finite number. Integers that land in one-byte
// fields keep their low byte, as the file format has always read them.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "LTE NSFT Common Settings";
inline constexpr char kTestCaseSection[] = "LTE NSFT Test Case_%d";  // replaced per case
inline constexpr int kMaxTestCases = 300;
inline constexpr double kMaxI32 = 2147483647.0;
inline constexpr double kMinI32 = -2147483648.0;
inline constexpr double kAnyReal = 1e9;
inline constexpr double kMaxTxPowerDbm = 127.0;
inline constexpr double kMaxPowerMarker = 999.0;
inline constexpr double kMaxU16 = 65535;
inline constexpr double kMaxRxStepsPerList = 255;  // the step counts are single bytes

// clang-format off

// ---- LTE NSFT Common Settings: switches ----
// A number that names no test-case section keeps none: the filter only selects.
inline constexpr ConfigRow kTestCaseFilter{
    kCommonSection, "Test Case Filter", K::kIntegerList, "", kMinI32, kMaxI32, "",
    "the test cases to run"};
inline constexpr ConfigRow kQueryAdjustedTxPower{
    kCommonSection, "Enable Query Adjusted Tx Power Info From Target", K::kFlag, "", 0, 1, "1",
    "the adjusted Tx power query switch"};
inline constexpr ConfigRow kSeparateRxmRxdReport{
    kCommonSection, "Separate Rxm Rxd Report", K::kFlag, "", 0, 1, "0",
    "the separate main and diversity report switch"};
inline constexpr ConfigRow kMprMode{
    kCommonSection, "LTE_NSFT_TEST_MPR_MODE", K::kFlag, "", 0, 1, "1",
    "the maximum power reduction switch"};
inline constexpr ConfigRow kBypassRouteType{
    kCommonSection, "LTE_NSFT_BYPASS_ROUTE_TYPE", K::kInteger, "", 0, kMaxI32, "0",
    "the route type of the bypass"};
inline constexpr ConfigRow kRetryCountByStep{
    kCommonSection, "NSFT Retry Count By Step", K::kInteger, "", 0, kMaxRetryCount, "0",
    "the retries of a failed step"};
inline constexpr ConfigRow kEvmMeasurementType{
    kCommonSection, "EVM_measurement_type", K::kLowByte, "", 0, 0, "0",
    "the EVM kind reported (0 RMS)"};
inline constexpr ConfigRow kCheckAclrByPowerClass{
    kCommonSection, "Enable Check ACLR By Power Class", K::kFlag, "", 0, 1, "0",
    "the ACLR-by-power-class switch"};
inline constexpr ConfigRow kErrorTolerantMode{
    kCommonSection, "Error Tolerant Mode", K::kFlag, "", 0, 1, "0", "the error tolerant mode"};
inline constexpr ConfigRow kBypassTxRoutes{
    kCommonSection, "LTE NSFT bypass TX route list", K::kIntegerList, "", 0, kMaxU16, "",
    "the TX routes not tested"};
inline constexpr ConfigRow kBypassRxRoutes{
    kCommonSection, "LTE NSFT bypass RX route list", K::kIntegerList, "", 0, kMaxU16, "",
    "the RX routes not tested"};
inline constexpr ConfigRow kEnableSyncFreeRx{
    kCommonSection, "Enable SyncFree Rx", K::kFlag, "", 0, 1, "0", "the sync-free Rx switch"};
inline constexpr ConfigRow kSkipRxdPathCheck{
    kCommonSection, "SKIP_RXD_PATH_CHECK", K::kFlag, "", 0, 1, "0",
    "the diversity path judgement switch"};

// ---- LTE NSFT Common Settings: TX power margins of a case without its own ----
inline constexpr ConfigRow kBandDeltaHigh{
    kCommonSection, "BAND%s TX Power Delta High Range (dBm)", K::kReal, "dB", -kAnyReal, kAnyReal,
    "2.0", "the band's allowed Tx power excess"};
inline constexpr ConfigRow kBandDeltaLow{
    kCommonSection, "BAND%s TX Power Delta Low Range (dBm)", K::kReal, "dB", -kAnyReal, kAnyReal,
    "2.0", "the band's allowed Tx power shortfall"};
// The key is the compatibility agent's choice of spelling.
inline constexpr ConfigRow kCommonMargin{
    kCommonSection, "", K::kReal, "dB", -kAnyReal, kAnyReal, "1.0", "the allowed Tx power margin"};

// A limit of the check criteria: the key and its default come with the read.
inline constexpr ConfigRow kLimit{
    kCommonSection, "", K::kReal, "", -kAnyReal, kAnyReal, "0", "a check limit"};

// ---- LTE NSFT Test Case_<n>: [Common] ----
inline constexpr ConfigRow kBandIndicator{
    kTestCaseSection, "BAND Indicator", K::kText, "", 0, 0, "BAND1", "the test case's band"};
inline constexpr ConfigRow kMcsMode{
    kTestCaseSection, "MCS Mode", K::kInteger, "", kMinI32, kMaxI32, "4",
    "the test case's modulation (16, 64, 256; any other QPSK)"};
// 1 is the sweeping form, which the segmented tests refuse once it is read.
inline constexpr ConfigRow kMeasurementOperation{
    kTestCaseSection, "TRX Power Measurement Operation", K::kInteger, "", 0, 1, "0",
    "the measurement form (0 step by step, 1 sweeping)"};
inline constexpr ConfigRow kSignalPath{
    kTestCaseSection, "Signal Path", K::kLowByte, "", 0, 0, "0", "the signal path (3 or more: 0)"};
// Either unit ends where the 16-bit field of 100 kHz units does.
inline constexpr ConfigRow kFrequency100Khz{
    kTestCaseSection, "", K::kInteger, "x 100 kHz", 0, kMaxU16, "0", "the test frequency"};
inline constexpr ConfigRow kFrequency1Khz{
    kTestCaseSection, "", K::kInteger, "kHz", 0, kMaxU16 * 100 + 99, "0", "the test frequency"};
// A SEM area's maximum level; its default is the area's and bandwidth's.
inline constexpr ConfigRow kSemMax{
    kCommonSection, "", K::kReal, "dBm", -kAnyReal, kAnyReal, "0", "a SEM area's maximum level"};

// ---- LTE NSFT Test Case_<n>: TX steps. Lists are read as the file format always has: every
// number token counts, anything else separates ----
// The key is the compatibility agent's choice of spelling.
inline constexpr ConfigRow kUplinkPower{
    kTestCaseSection, "", K::kRealList, "dBm", -kMaxTxPowerDbm, kMaxTxPowerDbm,
    "1,2,8,12,16,18,20,23", "the Tx step powers"};
inline constexpr ConfigRow kBitMap{
    kTestCaseSection, "", K::kIntegerList, "", kMinI32, kMaxI32, "", "a check bit map"};
inline constexpr ConfigRow kUplinkMcs{
    kTestCaseSection, "Uplink MCS", K::kIntegerList, "", 0, 3, "",
    "the Tx step modulations (0 QPSK to 3 256QAM)"};
// The traditional V7 test's spelling: orders, 16, 64 or 256, any other QPSK.
inline constexpr ConfigRow kUplinkMcsOrders{
    kTestCaseSection, "Uplink MCS", K::kIntegerList, "", kMinI32, kMaxI32, "",
    "the Tx step modulations (16, 64, 256; any other QPSK)"};
inline constexpr ConfigRow kRbOffset{
    kTestCaseSection, "RB offset", K::kIntegerList, "", kMinI32, kMaxI32, "",
    "the Tx step first resource blocks"};
inline constexpr ConfigRow kRbLength{
    kTestCaseSection, "RB Length", K::kIntegerList, "", kMinI32, kMaxI32, "FULL RB",
    "the Tx step resource blocks"};
inline constexpr ConfigRow kCaseMargin{
    kTestCaseSection, "", K::kRealList, "dB", -kAnyReal, kAnyReal, "",
    "the Tx step power margins"};

// ---- LTE NSFT Test Case_<n>: TX sweep ----
inline constexpr ConfigRow kSweepRbOffset1{
    kTestCaseSection, "RB Offset1", K::kLowByte, "", 0, 0, "0", "the sweep's first RB offset"};
inline constexpr ConfigRow kSweepRbOffset2{
    kTestCaseSection, "RB Offset2", K::kLowByte, "", 0, 0, "0", "the sweep's second RB offset"};
inline constexpr ConfigRow kSweepRbLength1{
    kTestCaseSection, "RB Length1", K::kLowByte, "", 0, 0, "25", "the sweep's first RB length"};
inline constexpr ConfigRow kSweepRbLength2{
    kTestCaseSection, "RB Length2", K::kLowByte, "", 0, 0, "25", "the sweep's second RB length"};
inline constexpr ConfigRow kSweepRbChangeStep{
    kTestCaseSection, "RB Change Step Number", K::kLowByte, "", 0, 0, "0",
    "the sweep point of the second allocation"};
inline constexpr ConfigRow kSweepStartUplink{
    kTestCaseSection, "Start Uplink Power (dBm)", K::kReal, "dBm", -kMaxTxPowerDbm,
    kMaxTxPowerDbm, "23.0", "the sweep's first power"};
inline constexpr ConfigRow kSweepEndUplink{
    kTestCaseSection, "End Uplink Power (dBm)", K::kReal, "dBm", -kMaxTxPowerDbm, kMaxTxPowerDbm,
    "-40.0", "the sweep's last power"};
// The sweep's point count is a byte: a step that makes more than 255 points is refused.
inline constexpr ConfigRow kSweepStepUplink{
    kTestCaseSection, "Step Uplink Power (dBm)", K::kReal, "dB", -kAnyReal, kAnyReal, "-1.0",
    "the sweep's power step"};

// ---- LTE NSFT Test Case_<n>: RX ----
inline constexpr ConfigRow kDesenseRssiPower{
    kTestCaseSection, "Desense RSSI Power", K::kReal, "dBm", -kAnyReal, kAnyReal, "23.0",
    "the desense RSSI Tx power"};
inline constexpr ConfigRow kDesenseSensitivityPower{
    kTestCaseSection, "Desense Sensitivity Power", K::kReal, "dBm", -kAnyReal, kAnyReal, "23.0",
    "the desense sensitivity Tx power"};
inline constexpr ConfigRow kDesenseRbOffset{
    kTestCaseSection, "Desense RB offset", K::kLowByte, "", 0, 0, "0", "the desense RB offset"};
inline constexpr ConfigRow kDesenseRbLength{
    kTestCaseSection, "Desense RB Length", K::kLowByte, "", 0, 0, "255", "the desense RB length"};
inline constexpr ConfigRow kDesenseMcs{
    kTestCaseSection, "Desense MCS", K::kLowByte, "", 0, 0, "0", "the desense modulation"};
inline constexpr ConfigRow kMaxSensitivity{
    kCommonSection, "MAX Sensitivity Level (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal,
    "1000.0", "the highest sensitivity"};
inline constexpr ConfigRow kMinSensitivity{
    kCommonSection, "MIN Sensitivity Level (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal,
    "-9999.9", "the lowest sensitivity"};
inline constexpr ConfigRow kDrxMaxSensitivity{
    kCommonSection, "DRX MAX Sensitivity Level (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal,
    "1000.0", "the highest diversity sensitivity"};
inline constexpr ConfigRow kDrxMinSensitivity{
    kCommonSection, "DRX MIN Sensitivity Level (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal,
    "-9999.9", "the lowest diversity sensitivity"};
inline constexpr ConfigRow kSfftSensitivityPower{
    kTestCaseSection, "SFFT RX Downlink Sensitivity Power (dBm)", K::kReal, "dBm", -kAnyReal,
    kAnyReal, "-86.0", "the list-mode sensitivity downlink level"};
// An RX power list: its count is a byte, and so is the sum of a layout's counts.
inline constexpr ConfigRow kRxPowerList{
    kTestCaseSection, "", K::kRealList, "dBm", -kAnyReal, kAnyReal, "", "an Rx step power list"};
inline constexpr ConfigRow kSweepStartDownlink{
    kTestCaseSection, "Start Downlink Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal,
    "-100.0", "the Rx sweep's first level"};
inline constexpr ConfigRow kSweepEndDownlink{
    kTestCaseSection, "End Downlink Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-10.0",
    "the Rx sweep's last level"};
inline constexpr ConfigRow kSweepStepDownlink{
    kTestCaseSection, "Step Downlink Power (dBm)", K::kReal, "dB", -kAnyReal, kAnyReal, "1.0",
    "the Rx sweep's level step"};

// ---- LTE NSFT Common Settings: test paths removed by front end ----
inline constexpr ConfigRow kTxBypassFe{
    kCommonSection, "LTE_TX_BYPASS_FE_BAND%s", K::kText, "", 0, 0, "",
    "the band's TX front ends not tested (FE or FE.layout group)"};
inline constexpr ConfigRow kRxBypassFe{
    kCommonSection, "LTE_RX_BYPASS_FE_BAND%s", K::kText, "", 0, 0, "",
    "the band's RX front ends not tested (FE or FE.layout group)"};
inline constexpr ConfigRow kTxDefaultSxOnly{
    kCommonSection, "LTE_TX_TEST_DEFAULT_SX_ONLY", K::kFlag, "", 0, 1, "0",
    "the TX default-path-only switch"};
inline constexpr ConfigRow kRxDefaultSxOnly{
    kCommonSection, "LTE_RX_TEST_DEFAULT_SX_ONLY", K::kFlag, "", 0, 1, "0",
    "the RX default-path-only switch"};
// clang-format on

// The rows of a fixed key read as one value (or, for the bypass lists, as a strict list).
inline constexpr const ConfigRow* kScalarRows[] = {
    &kQueryAdjustedTxPower,
    &kSeparateRxmRxdReport,
    &kMprMode,
    &kBypassRouteType,
    &kRetryCountByStep,
    &kEvmMeasurementType,
    &kCheckAclrByPowerClass,
    &kErrorTolerantMode,
    &kBypassTxRoutes,
    &kBypassRxRoutes,
    &kTxBypassFe,
    &kRxBypassFe,
    &kTxDefaultSxOnly,
    &kRxDefaultSxOnly,
    &kEnableSyncFreeRx,
    &kSkipRxdPathCheck,
    &kBandDeltaHigh,
    &kBandDeltaLow,
    &kBandIndicator,
    &kMcsMode,
    &kMeasurementOperation,
    &kSignalPath,
    &kSweepRbOffset1,
    &kSweepRbOffset2,
    &kSweepRbLength1,
    &kSweepRbLength2,
    &kSweepRbChangeStep,
    &kSweepStartUplink,
    &kSweepEndUplink,
    &kSweepStepUplink,
    &kDesenseRssiPower,
    &kDesenseSensitivityPower,
    &kDesenseRbOffset,
    &kDesenseRbLength,
    &kDesenseMcs,
    &kMaxSensitivity,
    &kMinSensitivity,
    &kDrxMaxSensitivity,
    &kDrxMinSensitivity,
    &kSfftSensitivityPower,
    &kSweepStartDownlink,
    &kSweepEndDownlink,
    &kSweepStepDownlink,
};

}  // namespace lte_nsft_rows
}  // namespace QUORCalibrationLibrary
