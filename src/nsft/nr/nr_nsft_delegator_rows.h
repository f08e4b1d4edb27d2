#pragma once
// The configuration rows of the NR NSFT delegator: the switches and timings of "NR NSFT Common
// Settings" and the keys of each "NR NSFT Test Case_<n>" section (the row's section is
// replaced by the case's own).
//
// Why the ranges: a field the value lands in bounds it, so nothing is narrowed on the way (the
// cell id is one byte; the frequency and route switch times and the Rx step width reach the
// commands as single bytes; the other times and the OTFC offset are 16-bit and are added in
// 16 bits); a retry count ends where its attempt total would wrap (kMaxRetryCount);
// an MCS indexes the nine EVM limits, so it ends at 8; a Tx power goes to the phone in 1/256
// dB in a signed 16-bit field, so it lies within -128 and 127.996 dBm (999, the route's
// maximum, passes apart); a bandwidth is one byte of MHz; an RB offset or length is a 16-bit
// field and a length holds at least one block. Limits and powers the delegator only compares or
// passes on as doubles read as any finite number. Flags are boolean reads: only 1 selects.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_nsft_delegator_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "NR NSFT Common Settings";
inline constexpr char kTestCaseSection[] = "NR NSFT Test Case_%d";  // replaced per case
inline constexpr int kMaxTestCases = 300;
inline constexpr double kAnyReal = 1e9;
inline constexpr double kMaxI32 = 2147483647.0;
inline constexpr double kMaxU16 = 65535;
inline constexpr double kMaxByte = 255;
// A Tx power the phone is sent in 1/256 dB in a signed 16-bit field.
inline constexpr double kMinTxPowerDbm = -128.0;
inline constexpr double kMaxTxPowerDbm = 32767.0 / 256.0;
inline constexpr double kMaxPowerMarker = 999.0;

// clang-format off
#define NR_NSFT_FLAG(name, key, fallback, field) \
    inline constexpr ConfigRow name{kCommonSection, key, K::kFlag, "", 0, 1, fallback, field}
#define NR_NSFT_UINT(name, key, max, fallback, field) \
    inline constexpr ConfigRow name{kCommonSection, key, K::kInteger, "ms", 0, max, fallback, field}

// ---- NR NSFT Common Settings ----
inline constexpr ConfigRow kDlSyncPower{
    kCommonSection, "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-50.0",
    "the downlink power the phone synchronises on"};
NR_NSFT_FLAG(kDisableRxPortBroadcast, "Disable RX Port Broadcast", "0",
             "the Rx port broadcast switch (inverted)");
NR_NSFT_FLAG(kTestCaseCombine, "NR_NSFT_TEST_CASE_COMBINE", "1", "the test-case combine switch");
NR_NSFT_FLAG(kSwitchPortInSequence, "NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE", "0",
             "the port switch inside a sequence");
NR_NSFT_FLAG(kChangeWaveformInSequence, "NR_NSFT_TEST_CHANGE_WAVEFORM_IN_A_SEQUENCE", "1",
             "the waveform change inside a sequence");
NR_NSFT_FLAG(kTxRxCombine, "NR_NSFT_TX_RX_COMBINE", "1", "the Tx and Rx combine switch");
NR_NSFT_FLAG(kCheckAclrByPowerClass, "Enable Check ACLR By Power Class", "0",
             "the ACLR-by-power-class switch");
NR_NSFT_FLAG(kMprMode, "NR_NSFT_TEST_MPR_MODE", "1", "the maximum power reduction switch");
NR_NSFT_FLAG(kCloseLoopDisable, "NR_NSFT_Disable Close Loop", "0", "the closed-loop switch");
inline constexpr ConfigRow kPhyCellId{
    kCommonSection, "NR_PHY_CELL_ID", K::kInteger, "", 0, kMaxByte, "0",
    "the physical cell id (one byte)"};
NR_NSFT_UINT(kDlSyncTime, "NR_NSFT_DOWNLINK_SYNC_TIME", kMaxU16, "350", "the downlink sync time");
NR_NSFT_UINT(kTxStepWidth, "NR_NSFT_TX_STEP_WIDTH", kMaxU16, "20", "the Tx step width");
NR_NSFT_UINT(kRxStepWidth, "NR_NSFT_RX_STEP_WIDTH", kMaxByte, "150",
             "the Rx step width (one byte for the instrument)");
NR_NSFT_UINT(kFreqSwitchTime, "NR_NSFT_FREQ_SWITCH_TIME", kMaxByte, "5",
             "the frequency switch time (one byte for the phone)");
NR_NSFT_UINT(kRouteSwitchTime, "NR_NSFT_ROUTE_SWITCH_TIME", kMaxByte, "20",
             "the route switch time (one byte for the phone)");
inline constexpr ConfigRow kRetryCountByStep{
    kCommonSection, "NSFT Retry Count By Step", K::kInteger, "", 0, kMaxRetryCount, "0",
    "the retries of a failed step"};
inline constexpr ConfigRow kSfftTxDlSyncPower{
    kCommonSection, "SFFT TX Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal,
    "-76.0", "the sync-free Tx downlink power"};
inline constexpr ConfigRow kBypassRouteType{
    kCommonSection, "NR_NSFT_BYPASS_ROUTE_TYPE", K::kInteger, "", 0, kMaxI32, "0",
    "the route-list type of the route agent"};
NR_NSFT_FLAG(kBurstMode, "Enable Burst Mode", "0", "the burst mode");
NR_NSFT_UINT(kOtfcTxStepOffset, "NR_NSFT_OTFC_TX_STEP_OFFSET", kMaxU16, "30",
             "the OTFC Tx step offset");
inline constexpr ConfigRow kEvmTestMode{
    kCommonSection, "EVM_Measurement_type", K::kInteger, "", 0, kMaxByte, "0",
    "the EVM kind reported (one byte)"};
NR_NSFT_FLAG(kErrorTolerantMode, "Error Tolerant Mode", "0", "the error tolerant mode");
NR_NSFT_FLAG(kQueryAdjustedTxPower, "Enable Query Adjusted Tx Power Info From Target", "1",
             "the adjusted Tx power query switch");
inline constexpr ConfigRow kBypassTxRoutes{
    kCommonSection, "NR NSFT bypass TX route list", K::kText, "", 0, 0, "",
    "the Tx routes not tested"};
inline constexpr ConfigRow kBypassRxRoutes{
    kCommonSection, "NR NSFT bypass RX route list", K::kText, "", 0, 0, "",
    "the Rx routes not tested"};
inline constexpr ConfigRow kTxBandwidths{
    kCommonSection, "TX Measurement Bandwidth(MHz)", K::kText, "", 0, 0, "5, 20, 30, 100",
    "the Tx measurement bandwidths"};
inline constexpr ConfigRow kRxBandwidths{
    kCommonSection, "RX Measurement Bandwidth(MHz)", K::kText, "", 0, 0, "20, 40, 100",
    "the Rx measurement bandwidths"};
inline constexpr ConfigRow kTestCaseFilter{
    kCommonSection, "Test Case Filter", K::kText, "", 0, 0, "", "the test cases to run"};
NR_NSFT_FLAG(kTxDefaultSxOnly, "NR_TX_TEST_DEFAULT_SX_ONLY", "0",
             "the Tx default-path-only switch");
NR_NSFT_FLAG(kRxDefaultSxOnly, "NR_RX_TEST_DEFAULT_SX_ONLY", "0",
             "the Rx default-path-only switch");
inline constexpr ConfigRow kTxBypassFe{
    kCommonSection, "NR_TX_BYPASS_FE_n%s", K::kText, "", 0, 0, "",
    "the band's Tx front ends not tested"};
inline constexpr ConfigRow kRxBypassFe{
    kCommonSection, "NR_RX_BYPASS_FE_n%s", K::kText, "", 0, 0, "",
    "the band's Rx front ends not tested"};

// The Tx power margin of a test case without margins of its own; the key is the compatibility
// agent's choice of spelling.
inline constexpr ConfigRow kCommonMargin{
    kCommonSection, "", K::kReal, "dB", -kAnyReal, kAnyReal, "1.0", "the allowed Tx power margin"};

// ---- NR NSFT Common Settings: limits (the key is the caller's) ----
inline constexpr ConfigRow kLimit{
    kCommonSection, "", K::kReal, "", -kAnyReal, kAnyReal, "0", "a check limit"};
NR_NSFT_FLAG(kSeparateRxmRxdBer, "Separate Rxm/ Rxd BER", "0",
             "the separate main and diversity BER switch");
// Only compared with the measured rate, as every limit. The diversity limit defaults to the
// first.
inline constexpr ConfigRow kBerLimit{
    kCommonSection, "BER Limit (%)", K::kReal, "%", -kAnyReal, kAnyReal, "5.0", "the BER limit"};
inline constexpr ConfigRow kDrxBerLimit{
    kCommonSection, "DRX BER Limit (%)", K::kReal, "%", -kAnyReal, kAnyReal, "5.0",
    "the diversity path BER limit"};
// The blocks a step must count: 0 or less asks for none, so a step without blocks passes.
inline constexpr ConfigRow kBerTestBlocks{
    kCommonSection, "BER Test Blocks", K::kInteger, "", -kMaxI32 - 1, kMaxI32, "100",
    "the blocks a BER counts"};
// The phone is asked for this many reports in one byte: past it, it would be asked for fewer
// than the step waits for, and the step could never complete.
inline constexpr ConfigRow kRxMeasurementCount{
    kCommonSection, "RX Measurement Count", K::kInteger, "", 0, kMaxByte, "10",
    "the Rx measurements of a step"};
inline constexpr ConfigRow kBypassCarkits{
    "Bypass Setting", "BypassCarkitNumber", K::kText, "", 0, 0, "", "the car kits not tested"};
inline constexpr ConfigRow kBypassCarkit{
    "Bypass Setting", "BypassCarkitNumber", K::kInteger, "", 0, kMaxByte, "0",
    "a car kit (one byte)"};

// ---- per number of a list key: the value as its field takes it ----
// A route is the integer its token starts with ("3.7" is route 3); past 16 bits it would be
// cut.
inline constexpr ConfigRow kBypassRoute{
    kCommonSection, "", K::kReal, "", 0, kMaxU16, "0", "a route number"};
inline constexpr ConfigRow kBandwidth{
    kCommonSection, "", K::kInteger, "MHz", 0, kMaxByte, "5", "a measurement bandwidth"};
// A number no section carries selects nothing.
inline constexpr ConfigRow kFilterNumber{
    kCommonSection, "Test Case Filter", K::kInteger, "", 0, kMaxI32, "1",
    "a test case to run"};

// ---- NR NSFT Test Case_<n> ----
inline constexpr ConfigRow kBandIndicator{
    kTestCaseSection, "BAND Indicator", K::kText, "", 0, 0, "n78", "the band of the case"};
inline constexpr ConfigRow kUplinkFrequency{
    kTestCaseSection, "Uplink Frequency(1KHz)", K::kInteger, "kHz", 0, kMaxI32, "0",
    "the uplink frequency"};
inline constexpr ConfigRow kDownlinkFrequency{
    kTestCaseSection, "Downlink Frequency(1KHz)", K::kInteger, "kHz", 0, kMaxI32, "0",
    "the downlink frequency"};
inline constexpr ConfigRow kUplinkBandwidth{
    kTestCaseSection, "Uplink Bandwidth(MHz)", K::kInteger, "MHz", 0, kMaxByte, "5",
    "the uplink bandwidth"};
inline constexpr ConfigRow kDownlinkBandwidth{
    kTestCaseSection, "Downlink Bandwidth(MHz)", K::kInteger, "MHz", 0, kMaxByte, "5",
    "the downlink bandwidth"};
inline constexpr ConfigRow kUplinkScs{
    kTestCaseSection, "Uplink SCS(KHz)", K::kInteger, "kHz", 0, kMaxU16, "30",
    "the uplink subcarrier spacing"};
inline constexpr ConfigRow kDownlinkScs{
    kTestCaseSection, "Downlink SCS(KHz)", K::kInteger, "kHz", 0, kMaxU16, "30",
    "the downlink subcarrier spacing"};
inline constexpr ConfigRow kUplinkPower{
    kTestCaseSection, "", K::kReal, "dBm", kMinTxPowerDbm, kMaxTxPowerDbm, "23",
    "a Tx step's power"};
inline constexpr ConfigRow kMcsMode{
    kTestCaseSection, "Uplink MCS", K::kInteger, "", 0, 8, "1", "a Tx step's modulation"};
inline constexpr ConfigRow kRbOffset{
    kTestCaseSection, "RB offset", K::kInteger, "", 0, kMaxU16, "0", "a Tx step's RB offset"};
inline constexpr ConfigRow kRbLength{
    kTestCaseSection, "RB Length", K::kInteger, "", 1, kMaxU16, "1", "a Tx step's RB length"};
inline constexpr ConfigRow kMargin{
    kTestCaseSection, "", K::kReal, "dB", -kAnyReal, kAnyReal, "2", "a Tx step's power margin"};
inline constexpr ConfigRow kRxPower{
    kTestCaseSection, "", K::kReal, "dBm", -kAnyReal, kAnyReal, "-70", "an Rx step's power"};
// The phone's Tx power during an Rx step, sent in 1/256 dBm in 16 bits.
inline constexpr ConfigRow kDesensePower{
    kTestCaseSection, "", K::kReal, "dBm", -128.0, 32767.0 / 256.0, "23",
    "a desense step's Tx power"};
#undef NR_NSFT_FLAG
#undef NR_NSFT_UINT
// clang-format on

// The rows of a fixed key read as one value.
inline constexpr const ConfigRow* kScalarRows[] = {
    &kDlSyncPower,
    &kDisableRxPortBroadcast,
    &kTestCaseCombine,
    &kSwitchPortInSequence,
    &kChangeWaveformInSequence,
    &kTxRxCombine,
    &kCheckAclrByPowerClass,
    &kMprMode,
    &kCloseLoopDisable,
    &kPhyCellId,
    &kDlSyncTime,
    &kTxStepWidth,
    &kRxStepWidth,
    &kFreqSwitchTime,
    &kRouteSwitchTime,
    &kRetryCountByStep,
    &kSfftTxDlSyncPower,
    &kBypassRouteType,
    &kBurstMode,
    &kOtfcTxStepOffset,
    &kEvmTestMode,
    &kErrorTolerantMode,
    &kQueryAdjustedTxPower,
    &kTxDefaultSxOnly,
    &kRxDefaultSxOnly,
    &kUplinkFrequency,
    &kDownlinkFrequency,
    &kUplinkBandwidth,
    &kDownlinkBandwidth,
    &kUplinkScs,
    &kDownlinkScs,
    &kFilterNumber,
    &kMcsMode,
    &kRbOffset,
    &kRbLength,
};

}  // namespace nr_nsft_delegator_rows
}  // namespace QUORCalibrationLibrary
