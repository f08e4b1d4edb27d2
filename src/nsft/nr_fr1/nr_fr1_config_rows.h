#pragma once
// The keys of "NR NSFT Common Settings" the NR FR1 list-mode framework reads, and those of its
// test-case sections that the NR readers add (each test-case row's section is replaced by the
// case's own).
//
// Why the ranges: times are summed into whole milliseconds of 32 bits, so a step time lies
// within 0 to 1,000,000 ms; the OTFC offset is a 16-bit field; the cell id a byte. A phone's
// sequencer restarts its Rx steps at the Rx limit minus 3, so that limit is at least 4; a Tx
// step or time limit of 0 would open a synchronisation before every step, so they are at least
// 1. A bandwidth is a byte in MHz; an SCS a 16-bit kHz value; a band a 16-bit number; an NR
// uplink MCS mode one of 0 to 8; RB offsets and lengths 16-bit fields. Booleans read as
// integers, only 1 is on; downlink powers are sent as they stand (any finite number).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_fr1_rows {

using K = ConfigKind;

inline constexpr char kCommon[] = "NR NSFT Common Settings";
inline constexpr char kCase[] = "";  // replaced by the case's section
inline constexpr double kMaxStepTimeMs = 1000000.0;

// clang-format off
inline constexpr ConfigRow kTriggerMode{
    kCommon, "List Mode Trigger Mode", K::kText, "", 0, 0, "TX",
    "the list trigger (\"RX\": the received signal; anything else the phone's Tx)"};
inline constexpr ConfigRow kQueryAdjustedTxPower{
    kCommon, "Enable Query Adjusted Tx Power Info From Target", K::kFlag, "", 0, 0, "1",
    "asks the phone for the powers it really sends"};
inline constexpr ConfigRow kEnableBift{
    kCommon, "Enable BIFT", K::kFlag, "", 0, 0, "0", "the phone measures its own Tx"};
inline constexpr ConfigRow kEnableSyncFree{
    kCommon, "Enable Sync Free List Mode", K::kFlag, "", 0, 0, "0",
    "BIFT still triggered by the phone's Tx"};
inline constexpr ConfigRow kBiftWithInstrument{
    kCommon, "BIFT with instrument", K::kFlag, "", 0, 0, "0",
    "BIFT measured by the instrument too"};
inline constexpr ConfigRow kTriggerSignalType{
    kCommon, "Trigger By Rx Signal Type", K::kInteger, "", 0, 2147483647.0, "2",
    "the downlink the received-signal trigger listens for"};
inline constexpr ConfigRow kDebugLogPath{
    kCommon, "Debug Log Path", K::kText, "", 0, 0, "", "the command debug log (empty: none)"};
inline constexpr ConfigRow kLogLevel{
    kCommon, "Log Level", K::kInteger, "", 0, 6, "2", "the lowest level the framework logs"};
inline constexpr ConfigRow kDownlinkSyncPower{
    kCommon, "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-50.0",
    "the downlink the phone synchronises to"};
inline constexpr ConfigRow kRxTriggerPowerOffset{
    kCommon, "Rx Trigger Power Offset (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "10.0",
    "the level below the downlink at which the phone triggers"};
inline constexpr ConfigRow kSfftTxDownlinkSyncPower{
    kCommon, "SFFT TX Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "-76.0", "the downlink of a sync-free Tx synchronisation"};
inline constexpr ConfigRow kPhyCellId{
    kCommon, "NR_PHY_CELL_ID", K::kInteger, "", 0, 255, "0", "the cell id (one byte)"};
// A boolean switch of the common section; the key and default are the row's own.
inline constexpr ConfigRow kSwitch{kCommon, "", K::kFlag, "", 0, 0, "0", "a test-mode switch"};
// A timing key; its default is the timing agent's value of the same field.
inline constexpr ConfigRow kTiming{
    kCommon, "", K::kReal, "ms", 0, kMaxStepTimeMs, "0", "a sub-action time"};
inline constexpr ConfigRow kOtfcOffset{
    kCommon, "NR_NSFT_OTFC_TX_STEP_OFFSET", K::kInteger, "ms", 0, 65535, "0",
    "the OTFC offset of a Tx step"};
inline constexpr char kDeprecatedSensWithFoe[] = "SFFT List Mode Timing Info Sub Action Rx Sens With FOE";
inline constexpr ConfigRow kMaxTxStepsInSync{
    kCommon, "SFFT List Mode Max Tx Step In One Sync", K::kInteger, "", 1, 2147483647.0, "60",
    "the phone's Tx steps in one synchronisation"};
inline constexpr ConfigRow kMaxRxStepsInSync{
    kCommon, "SFFT List Mode Max Rx Step In One Sync", K::kInteger, "", 4, 2147483647.0, "190",
    "the phone's Rx steps in one synchronisation (its sequencer restarts 3 before)"};
inline constexpr ConfigRow kMaxTimeInSync{
    kCommon, "SFFT List Mode Total Time (ms) In One Sync", K::kInteger, "ms", 1, 2147483647.0,
    "3300", "the phone's time in one synchronisation"};
inline constexpr ConfigRow kTxBandwidths{
    kCommon, "TX Measurement Bandwidth(MHz)", K::kIntegerList, "MHz", 1, 255, "",
    "the Tx bandwidths measured"};
inline constexpr ConfigRow kRxBandwidths{
    kCommon, "RX Measurement Bandwidth(MHz)", K::kIntegerList, "MHz", 1, 255, "",
    "the Rx bandwidths measured"};

inline constexpr ConfigRow kBandIndicator{
    kCase, "BAND Indicator", K::kText, "", 0, 0, "n78", "the case's band (\"n\" and its number)"};
inline constexpr ConfigRow kUplinkBandwidth{
    kCase, "Uplink Bandwidth(MHz)", K::kInteger, "MHz", 1, 255, "5", "the Tx case's bandwidth"};
inline constexpr ConfigRow kDownlinkBandwidth{
    kCase, "Downlink Bandwidth(MHz)", K::kInteger, "MHz", 1, 255, "5", "the Rx case's bandwidth"};
inline constexpr ConfigRow kUplinkScs{
    kCase, "Uplink SCS(KHz)", K::kInteger, "kHz", 1, 65535, "15", "the Tx case's SCS"};
inline constexpr ConfigRow kDownlinkScs{
    kCase, "Downlink SCS(KHz)", K::kInteger, "kHz", 1, 65535, "15", "the Rx case's SCS"};
inline constexpr ConfigRow kDesenseRssiPower{
    kCase, "Desense RSSI Power", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "23.0",
    "the Tx power of a desense RSSI step"};
inline constexpr ConfigRow kDesenseSensPower{
    kCase, "Desense Sensitivity Power", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "23.0",
    "the Tx power of a desense sensitivity step"};
inline constexpr ConfigRow kDesenseRbOffset{
    kCase, "Desense RB offset", K::kInteger, "", 0, 65535, "0", "the desense RB offset"};
inline constexpr ConfigRow kDesenseRbLength{
    kCase, "Desense RB Length", K::kInteger, "", 0, 65535, "25", "the desense RB length"};
inline constexpr ConfigRow kDesenseMcs{
    kCase, "Desense MCS", K::kInteger, "", 0, 255, "2", "the desense MCS"};
inline constexpr ConfigRow kUplinkMcs{
    kCase, "Uplink MCS", K::kIntegerList, "", 0, 8, "", "an uplink MCS mode per step"};
inline constexpr ConfigRow kRbOffset{
    kCase, "RB offset", K::kIntegerList, "", 0, 65535, "", "an RB offset per step"};
inline constexpr ConfigRow kRbLength{
    kCase, "RB Length", K::kText, "", 0, 0, "FULL RB", "\"FULL RB\" or an RB length per step"};
inline constexpr ConfigRow kRbLengthList{
    kCase, "RB Length", K::kIntegerList, "", 0, 65535, "", "an RB length per step"};
inline constexpr ConfigRow kUplinkFrequency{
    kCase, "Uplink Frequency(1KHz)", K::kInteger, "kHz", 0, 2147483647.0, "0",
    "the Tx case's uplink"};
inline constexpr ConfigRow kDownlinkFrequency{
    kCase, "Downlink Frequency(1KHz)", K::kInteger, "kHz", 0, 2147483647.0, "0",
    "the case's downlink"};
// clang-format on

}  // namespace nr_fr1_rows
}  // namespace QUORCalibrationLibrary
