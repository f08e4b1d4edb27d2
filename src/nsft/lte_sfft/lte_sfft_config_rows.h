#pragma once
// The keys of "LTE NSFT Common Settings" and "LTE NSFT Test Case_<n>" that the LTE sync-free
// list-mode framework reads itself (the shared readers have their own rows).
//
// Why the ranges: booleans read as integers of which only 1 is on. Sub-action times are
// summed and cut to whole milliseconds of a 32-bit count: a negative time or one past 10^8 ms
// would wrap it. The synchronisation limits bound the phone's sequencer: a Tx or time limit of
// 0 would make every step a new synchronisation, and the downlink-triggered sequencer restarts
// three sub-actions before the Rx limit, so that limit is at least 4. The cell id and the
// OTFC offset are bytes and 16-bit fields; an uplink MCS is one of the four LTE modulations;
// RB offsets and lengths are 16-bit fields. Powers in dBm are compared or sent as they stand.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_sfft_rows {

using K = ConfigKind;

inline constexpr char kCommon[] = "LTE NSFT Common Settings";
inline constexpr char kCase[] = "";  // replaced by the case's section
inline constexpr double kMaxTimeMs = 1.0e8;
inline constexpr double kMaxCount = 2147483647.0;

// clang-format off
inline constexpr ConfigRow kTriggerMode{kCommon, "List Mode Trigger Mode", K::kText, "", 0, 0,
    "TX", "who starts the list (\"TX\" the phone, \"RX\" the instrument's downlink)"};
inline constexpr ConfigRow kQueryAdjustedPower{kCommon,
    "Enable Query Adjusted Tx Power Info From Target", K::kFlag, "", 0, 0, "1",
    "asking the phone for the power it will send"};
inline constexpr ConfigRow kFlag{kCommon, "", K::kFlag, "", 0, 0, "0", "a switch"};
inline constexpr ConfigRow kFlagOn{kCommon, "", K::kFlag, "", 0, 0, "1", "a switch"};
inline constexpr ConfigRow kTriggerSignalType{kCommon, "Trigger By Rx Signal Type", K::kInteger,
    "", 0, kMaxCount, "2", "the downlink that triggers the list"};
inline constexpr ConfigRow kDebugLogPath{kCommon, "Debug Log Path", K::kText, "", 0, 0, "",
    "the command debug log"};
inline constexpr ConfigRow kLogLevel{kCommon, "Log Level", K::kInteger, "", 0, 10, "2",
    "the framework's lowest log level"};
// Both travel in 1/32 dB: the sync power in a signed 16-bit field, the trigger offset in an
// unsigned one.
inline constexpr ConfigRow kDownlinkSyncPower{kCommon, "Downlink Sync Power (dBm)", K::kReal,
    "dBm", -1024.0, 32767.0 / 32.0, "-50.0", "the sync downlink"};
inline constexpr ConfigRow kRxTriggerPowerOffset{kCommon, "Rx Trigger Power Offset (dB)",
    K::kReal, "dB", 0.0, 65535.0 / 32.0, "10.0", "the trigger downlink's offset"};
inline constexpr ConfigRow kSfftTxDownlinkSyncPower{kCommon, "SFFT TX Downlink Sync Power (dBm)",
    K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-76.0", "the sync downlink of a Tx list"};
inline constexpr ConfigRow kPhyCellId{kCommon, "LTE_FHC_PHY_CELL_ID", K::kInteger, "", 0, 255,
    "0", "the cell id byte"};
// The default of a timing key is the timing agent's value of the same field.
inline constexpr ConfigRow kTime{kCommon, "", K::kReal, "ms", 0, kMaxTimeMs, "0",
    "a sub-action time"};
inline constexpr ConfigRow kOtfcOffset{kCommon, "LTE_NSFT_OTFC_TX_STEP_OFFSET", K::kInteger, "ms",
    0, 65535, "0", "the OTFC offset of the Tx step times"};
inline constexpr ConfigRow kDeprecatedSensWithFoe{kCommon,
    "SFFT List Mode Timing Info Sub Action Rx Sens With FOE", K::kText, "", 0, 0, "",
    "(no longer read)"};
inline constexpr ConfigRow kMaxTxStepInSync{kCommon, "SFFT List Mode Max Tx Step In One Sync",
    K::kInteger, "", 1, kMaxCount, "60", "the Tx steps of one synchronisation"};
inline constexpr ConfigRow kMaxRxStepInSync{kCommon, "SFFT List Mode Max Rx Step In One Sync",
    K::kInteger, "", 4, kMaxCount, "190", "the Rx steps of one synchronisation"};
inline constexpr ConfigRow kMaxTimeInSync{kCommon, "SFFT List Mode Total Time (ms) In One Sync",
    K::kInteger, "ms", 1, kMaxCount, "3300", "the time of one synchronisation"};

// Test-case keys.
inline constexpr ConfigRow kBandIndicator{kCase, "BAND Indicator", K::kText, "", 0, 0, "BAND1",
    "the case's band (\"BAND\" and its number)"};
inline constexpr ConfigRow kMcsMode{kCase, "MCS Mode", K::kInteger, "", -kMaxCount, kMaxCount, "4",
    "the modulation order of every step (16, 64, 256; any other QPSK)"};
// Each number is the step's modulation byte as the phone and instrument take it; one past a
// byte is refused rather than sent truncated to another modulation.
inline constexpr ConfigRow kUplinkMcs{kCase, "Uplink MCS", K::kIntegerList, "", 0, 255, "",
    "the modulation of each step (0 QPSK to 3 256QAM)"};
inline constexpr ConfigRow kRbOffset{kCase, "RB offset", K::kIntegerList, "", 0, 65535, "",
    "the first RB of each step"};
inline constexpr ConfigRow kRbLength{kCase, "RB Length", K::kIntegerList, "", 0, 65535, "",
    "the RB count of each step (\"FULL RB\": the whole channel)"};
// The phone's request carries them in 1/256 dBm in 16 bits.
inline constexpr ConfigRow kDesenseRssiPower{kCase, "Desense RSSI Power", K::kReal, "dBm",
    -128.0, 32767.0 / 256.0, "23.0", "the desense Tx power of an RSSI step"};
inline constexpr ConfigRow kDesenseSensPower{kCase, "Desense Sensitivity Power", K::kReal, "dBm",
    -128.0, 32767.0 / 256.0, "23.0", "the desense Tx power of a sensitivity step"};
inline constexpr ConfigRow kDesenseRbOffset{kCase, "Desense RB offset", K::kInteger, "", 0, 65535,
    "0", "the desense allocation's first RB"};
inline constexpr ConfigRow kDesenseRbLength{kCase, "Desense RB Length", K::kInteger, "", 0, 65535,
    "255", "the desense allocation's RB count"};
inline constexpr ConfigRow kDesenseMcs{kCase, "Desense MCS", K::kInteger, "", 0, 3, "0",
    "the desense modulation"};
// clang-format on

// The booleans of the common section in reading order, and whether the field takes the
// value or its negation.
struct FlagKey {
    const char* key;
    bool defaultOn;
    bool negated;
};
inline constexpr FlagKey kCommonFlags[] = {
    {"Enable Check ACLR By Power Class", false, false},
    {"Enable Rx Desense Test", false, false},
    {"Disable RX Port Broadcast", false, true},
    {"Enable Burst Mode", false, false},
    {"Enable Sensitivity Dump", false, false},
    {"LTE_NSFT_TEST_MPR_MODE", true, false},
    {"LTE_NSFT_Disable Close Loop", false, true},
    {"Separate Rxm Rxd report", false, false},
    {"LTE_NSFT_TEST_CASE_COMBINE", true, false},
    {"LTE_NSFT_TEST_CHANGE_WAVEFORM_IN_A_SEQUENCE", false, false},
};
inline constexpr ConfigRow kEnableBift = WithKey(kFlag, "Enable BIFT");
inline constexpr ConfigRow kBiftWithInstrument = WithKey(kFlag, "BIFT with instrument");

inline constexpr ConfigRow kStopTime = WithKey(kTime, "SFFT List Mode Timing Info Sub Action Stop");

// The rows of fixed keys that read one value, for the row-table checks.
inline constexpr const ConfigRow* kScalarRows[] = {
    &kQueryAdjustedPower,
    &kEnableBift,
    &kBiftWithInstrument,
    &kTriggerSignalType,
    &kLogLevel,
    &kDownlinkSyncPower,
    &kRxTriggerPowerOffset,
    &kSfftTxDownlinkSyncPower,
    &kPhyCellId,
    &kStopTime,
    &kOtfcOffset,
    &kMaxTxStepInSync,
    &kMaxRxStepInSync,
    &kMaxTimeInSync,
    &kMcsMode,
    &kDesenseRssiPower,
    &kDesenseSensPower,
    &kDesenseRbOffset,
    &kDesenseRbLength,
    &kDesenseMcs,
};

}  // namespace lte_sfft_rows
}  // namespace QUORCalibrationLibrary
