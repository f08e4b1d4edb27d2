#pragma once
// The keys of a TAS test-case section ("<RAT> TAS Test Case_<n>"; each row's section is
// replaced by the case's own) and of the bypass settings.
//
// Why the ranges: a case holds at most 8 power steps and the bypass list 14 car kits, so
// longer lists are cut where the record ends; a car kit is one byte on the phone's side; a
// target power goes to the phone in a signed 16-bit field of 1/256 dB, so it lies within
// +-127 dBm (999 is the route's maximum); margins and downlink powers are only compared.

#include <limits>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace tas_rows {

using K = ConfigKind;

inline constexpr size_t kMaxPowerSteps = 8;
inline constexpr size_t kMaxBypassCarkits = 14;
inline constexpr double kMaxTargetPowerDbm = 127.0;
inline constexpr double kMaxPowerMarker = 999.0;
inline constexpr int kLastTestcaseSection = 250;
// A cell level is held as a float: a level beyond a float's range would be kept as an
// infinity, so it is refused (mends a silently corrupted level); any other reads as written.
inline constexpr double kMinCellLevelDbm = -std::numeric_limits<float>::max();
inline constexpr double kMaxCellLevelDbm = std::numeric_limits<float>::max();

// clang-format off
inline constexpr ConfigRow kUplinkPower{
    "", "Uplink Power(dBm)", K::kRealList, "dBm", -kMaxTargetPowerDbm, kMaxPowerMarker, "20,15,0",
    "the target power of each power step (999: the route's maximum)"};
inline constexpr ConfigRow kUplinkCarkit{
    "", "Uplink Carkit Index", K::kIntegerList, "", 0, 255, "0,1,2",
    "the car kit each power step sends on"};
inline constexpr ConfigRow kUpperMargin{
    "", "Uplink Power Upper Margin(dB)", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "2,2,2",
    "how far above its target a step's power may lie"};
inline constexpr ConfigRow kLowerMargin{
    "", "Uplink Power Lower Margin(dB)", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "2,2,2",
    "how far below its target a step's power may lie"};
// The default is as many ones (Tx power) or zeros (the others) as there are steps so far.
inline constexpr ConfigRow kBitMap{
    "", "", K::kIntegerList, "", -kAnyFinite, kAnyFinite, "",
    "a check bit per power step (any value but 0 runs the check)"};
inline constexpr ConfigRow kDownlinkPower{
    "", "Downlink Power(dBm)", K::kReal, "dBm", kMinCellLevelDbm, kMaxCellLevelDbm, "-70.0",
    "the downlink power the Rx step measures at"};
inline constexpr ConfigRow kMaxRssi{
    "", "Max RX RSSI(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-60.0",
    "the highest RSSI the Rx step passes"};
inline constexpr ConfigRow kMinRssi{
    "", "Min RX RSSI(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-110.0",
    "the lowest RSSI the Rx step passes"};
inline constexpr ConfigRow kBypassCarkits{
    "Bypass Setting", "BypassCarkitNumber", K::kIntegerList, "", 0, 255, "",
    "the car kits no step measures on"};
inline constexpr ConfigRow kCheckBypassMask{
    "ShareLibrary Settings", "by_pass_all_NSFT_checking_failed", K::kHexMask, "", 0, 0xFFFFFFFF,
    "0x0", "the RATs whose failed checks still pass (0x10 LTE, 0x20 NR)"};
inline constexpr ConfigRow kUplinkCid{
    "", "Uplink CID", K::kInteger, "", -1, 2147483647, "-1",
    "the CID the case's routes must have (-1: any)"};
inline constexpr ConfigRow kUplinkFrequency{
    "", "Uplink Frequency(1KHz)", K::kInteger, "kHz", 0, 2147483647, "0",
    "the uplink carrier of the case"};
inline constexpr ConfigRow kDownlinkFrequency{
    "", "Downlink Frequency(1KHz)", K::kInteger, "kHz", 0, 2147483647, "0",
    "the downlink carrier of the case"};
// clang-format on

// The common section ("<RAT> TAS Common Settings") and the per-case keys the strategies read.
// Why the ranges: the phy cell id is one byte of the run's record; a retry pass repeats the
// failed steps, so the count bounds the run; RB offsets and lengths are held to the channel
// by the loader once the bandwidth is known.
// clang-format off
inline constexpr ConfigRow kEnableTxSync{
    "", "Enable Tx Sync", K::kFlag, "", 0, 0, "0",
    "whether the phone synchronises to the cell before its PUSCH (LTE)"};
inline constexpr ConfigRow kTestMprMode{
    "", "Test MPR Mode", K::kFlag, "", 0, 0, "1",
    "whether the phone applies its MPR"};
inline constexpr ConfigRow kPhyCellId{
    "", "%s TAS Phy Cell ID", K::kInteger, "", 0, 255, "1",
    "the cell id the phone's PUSCH carries"};
inline constexpr ConfigRow kDownlinkSyncPower{
    "", "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-50.0",
    "the cell power the phone synchronises at"};
inline constexpr ConfigRow kDisableRxBroadcast{
    "", "Disable RX Port Broadcast", K::kFlag, "", 0, 0, "1",
    "whether both Rx paths are measured apart"};
inline constexpr ConfigRow kRetryCountByStep{
    "", "TAS Retry Count By Step", K::kInteger, "", 0, kMaxRetryCount, "0",
    "how often the failed steps are measured again"};
inline constexpr ConfigRow kSeparateRxmRxdReport{
    "", "Separate Rxm Rxd report", K::kFlag, "", 0, 0, "0",
    "whether the Rx main and diversity paths are reported apart"};
inline constexpr ConfigRow kTestCaseCombine{
    "", "Tas Test Case Combine", K::kFlag, "", 0, 0, "1",
    "whether several test cases share a list command"};
inline constexpr ConfigRow kTrxCombine{
    "", "Tas Test Trx Combine", K::kFlag, "", 0, 0, "1",
    "whether Tx and Rx steps share a list command"};
inline constexpr ConfigRow kSwitchPortInSequence{
    "", "Switch Port In One Sequence", K::kFlag, "", 0, 0, "0",
    "whether the instrument may switch ports inside one sequence"};
inline constexpr ConfigRow kChangeWaveformInSequence{
    "", "Change Waveform In One Sequence", K::kFlag, "", 0, 0, "0",
    "whether the waveform may change inside one sequence"};
inline constexpr ConfigRow kDebugLogPath{
    "", "Debug Log Path", K::kText, "", 0, 0, "",
    "the JSON log of the commands the run sends (empty: none)"};
inline constexpr ConfigRow kTxMeasurementBandwidth{
    "", "TX Measurement Bandwidth(MHz)", K::kRealList, "MHz", 0, 400, "5",
    "the Tx bandwidths the run reports"};
inline constexpr ConfigRow kRxMeasurementBandwidth{
    "", "RX Measurement Bandwidth(MHz)", K::kRealList, "MHz", 0, 400, "5",
    "the Rx bandwidths the run reports"};
inline constexpr ConfigRow kTestCaseFilter{
    "", "Test Case Filter", K::kIntegerList, "", 0, 250, "",
    "the test cases the run reads (empty: every one)"};
inline constexpr ConfigRow kBandIndicator{
    "", "BAND Indicator", K::kText, "", 0, 0, "BAND1",
    "the band of the case (LTE \"BAND<n>\", NR \"n<n>\")"};
inline constexpr ConfigRow kUplinkBandwidth{
    "", "Uplink Bandwidth(MHz)", K::kReal, "MHz", 0, 400, "5",
    "the channel bandwidth of the Tx part"};
inline constexpr ConfigRow kDownlinkBandwidth{
    "", "Downlink Bandwidth(MHz)", K::kReal, "MHz", 0, 400, "5",
    "the channel bandwidth of the Rx part"};
inline constexpr ConfigRow kUplinkScs{
    "", "Uplink SCS(KHz)", K::kInteger, "kHz", 15, 30, "30",
    "the subcarrier spacing of the Tx part (NR)"};
inline constexpr ConfigRow kDownlinkScs{
    "", "Downlink SCS(KHz)", K::kInteger, "kHz", 15, 30, "30",
    "the subcarrier spacing of the Rx part (NR)"};
inline constexpr ConfigRow kUplinkMcs{
    "", "Uplink MCS", K::kInteger, "", 0, 8, "0",
    "the modulation of the case's steps"};
inline constexpr ConfigRow kUplinkRbOffset{
    "", "Uplink RB Offset", K::kInteger, "", 0, 272, "0",
    "the first resource block of the allocation"};
inline constexpr ConfigRow kUplinkRbLength{
    "", "Uplink RB Length", K::kInteger, "", 1, 273, "25",
    "the resource blocks of the allocation"};
// clang-format on

// The FE / FE-LG pairs of a band's test paths the run leaves out ("%s": the band number).
// clang-format off
inline constexpr ConfigRow kLteTxBypassFe{
    "LTE TAS Common Settings", "LTE_TX_BYPASS_FE_BAND%s", K::kText, "", 0, 0, "",
    "the FE.FE-LG pairs of the band's Tx paths not tested"};
inline constexpr ConfigRow kLteRxBypassFe{
    "LTE TAS Common Settings", "LTE_RX_BYPASS_FE_BAND%s", K::kText, "", 0, 0, "",
    "the FE.FE-LG pairs of the band's Rx paths not tested"};
inline constexpr ConfigRow kNrTxBypassFe{
    "NR TAS Common Settings", "NR_TX_BYPASS_FE_n%s", K::kText, "", 0, 0, "",
    "the FE.FE-LG pairs of the band's Tx paths not tested"};
inline constexpr ConfigRow kNrRxBypassFe{
    "NR TAS Common Settings", "NR_RX_BYPASS_FE_n%s", K::kText, "", 0, 0, "",
    "the FE.FE-LG pairs of the band's Rx paths not tested"};
// clang-format on

}  // namespace tas_rows
}  // namespace QUORCalibrationLibrary
