#pragma once
// The configuration rows of the legacy C2K non-signalling tests: the common section ("C2K NSFT
// Common Settings"), the keys a test case section ("C2K NSFT Test Case_%d", given with
// InSection) may override, and the list-mode section.
//
// Why each range exists: the forward-link levels go to the instrument's generator, which sets
// -140 to +10 dBm (the channel levels are relative to it, 0 dB or below). Limits, margins and
// deltas are only compared with what was measured: any finite value, but for the FER limit, a
// share of lost frames in percent: one below 0 would fail every phone, while 100 or more stays
// taken (it passes a phone that counted no frames). The frame counts bound the
// phone's wait (20 ms a frame) and the step length of a list plan, so they stay within the
// 16-bit field of the multi-mode request (0 counts no frame). Band class and channel are 16-bit
// fields. The list texts hold at most 10 values (the arrays they fill); more are cut.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace c2k_nsft_rows {

using K = ConfigKind;

inline constexpr const char kCommonSection[] = "C2K NSFT Common Settings";
inline constexpr const char kCaseSectionFormat[] = "C2K NSFT Test Case_%u";
inline constexpr const char kListSection[] = "C2K List Mode NSFT Common Settings";
inline constexpr double kMinCellDbm = -140.0;
inline constexpr double kMaxCellDbm = 10.0;

// clang-format off
inline constexpr ConfigRow kCellSearchPower{
    kCommonSection, "Cell Search Power Level (dBm)", K::kReal, "dBm", kMinCellDbm, kMaxCellDbm,
    "-75", "the cell search power"};
inline constexpr ConfigRow kPilotLevel{
    kCommonSection, "C2K_NSFT_PICH_P_DL", K::kReal, "dB", -60, 0, "-7", "the pilot channel level"};
inline constexpr ConfigRow kSyncLevel{
    kCommonSection, "C2K_NSFT_SYNC_P_DL", K::kReal, "dB", -60, 0, "-16", "the sync channel level"};
inline constexpr ConfigRow kPagingLevel{
    kCommonSection, "C2K_NSFT_PCH_P_DL", K::kReal, "dB", -60, 0, "-12",
    "the paging channel level"};
inline constexpr ConfigRow kFundamentalLevel{
    kCommonSection, "C2K_NSFT_FCH_P_DL", K::kReal, "dB", -60, 0, "-15.6",
    "the fundamental channel level"};

// Limits: read from the common section, then from a case section that sets them.
inline constexpr ConfigRow kMaxPowerHigh{
    kCommonSection, "Max Power Average High (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "26", "the maximum power's upper limit"};
inline constexpr ConfigRow kMaxPowerLow{
    kCommonSection, "Max Power Average Low (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "23", "the maximum power's lower limit"};
inline constexpr ConfigRow kMinPowerHigh{
    kCommonSection, "Min Power Average High (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "-50", "the minimum power's upper limit"};
inline constexpr ConfigRow kRho{
    kCommonSection, "RHO", K::kReal, "", -kAnyFinite, kAnyFinite, "0.944", "the rho lower limit"};
inline constexpr ConfigRow kFrequencyError{
    kCommonSection, "Frequency Error Peak (Hz)", K::kReal, "Hz", -kAnyFinite, kAnyFinite, "90",
    "the frequency error limit"};
inline constexpr ConfigRow kTimeError{
    kCommonSection, "Time Error (us)", K::kReal, "us", -kAnyFinite, kAnyFinite, "1",
    "the time error limit"};
inline constexpr ConfigRow kIqOrigin{
    kCommonSection, "IQ OriginOffset (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "-20",
    "the IQ origin offset's upper limit"};
inline constexpr ConfigRow kEvm{
    kCommonSection, "EVM RMS Max", K::kReal, "%", -kAnyFinite, kAnyFinite, "17.5",
    "the EVM's upper limit"};
// "%s" is the margin's number, 1 to 4.
inline constexpr ConfigRow kSpurMargin{
    kCommonSection, "SPUR%s Margin (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "3",
    "the spurious emission margin"};
inline constexpr ConfigRow kFerLevel{
    kCommonSection, "FER Level (dBm)", K::kReal, "dBm", kMinCellDbm, kMaxCellDbm, "-104",
    "the forward-link level of the FER measurement"};
inline constexpr ConfigRow kFerLimit{
    kCommonSection, "FER Limit (%)", K::kReal, "%", 0, kAnyFinite, "0.5",
    "the FER's upper limit"};
inline constexpr ConfigRow kFerFrames{
    kCommonSection, "FER Test Frames", K::kInteger, "", 0, 65535, "100",
    "the frames the FER counts"};
inline constexpr ConfigRow kMaxTarget{
    kCommonSection, "Max Target Power (dBm)", K::kReal, "dBm", -80, 40, "24",
    "the maximum-power target"};
inline constexpr ConfigRow kMinTarget{
    kCommonSection, "Min Target Power (dBm)", K::kReal, "dBm", -80, 40, "-62",
    "the minimum-power target"};
inline constexpr ConfigRow kDrxFerFrames{
    kCommonSection, "DRX FER Test Frames", K::kInteger, "", 0, 65535, "100",
    "the frames the diversity FER counts"};
inline constexpr ConfigRow kDrxFerLevel{
    kCommonSection, "DRX FER Level (dBm)", K::kInteger, "dBm", kMinCellDbm, kMaxCellDbm, "-104",
    "the forward-link level of the diversity FER measurement"};

// The switches: on when the text holds a "Y" anywhere.
inline constexpr ConfigRow kMaxPowerTest{
    kCommonSection, "Max Power Test", K::kText, "", 0, 0, "Y", "the maximum-power test switch"};
inline constexpr ConfigRow kMinPowerTest{
    kCommonSection, "Min Power Test", K::kText, "", 0, 0, "Y", "the minimum-power test switch"};
inline constexpr ConfigRow kRssiTest{
    kCommonSection, "RSSI Test", K::kText, "", 0, 0, "N", "the RSSI test switch"};
inline constexpr ConfigRow kDrxRssiTest{
    kCommonSection, "DRX RSSI Test", K::kText, "", 0, 0, "N", "the diversity RSSI test switch"};
inline constexpr ConfigRow kTxPowerTest{
    kCommonSection, "TX Power Test", K::kText, "", 0, 0, "N", "the Tx power test switch"};

inline constexpr ConfigRow kRssiLevels{
    kCommonSection, "RSSI Level (dBm)", K::kRealList, "dBm", kMinCellDbm, kMaxCellDbm,
    "-90,-70,-50,-30", "the forward-link levels of the RSSI test", nullptr, 1};
inline constexpr ConfigRow kRssiDeltas{
    kCommonSection, "RSSI Delta", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "3,3,3,3,3,3,3,3,3,3", "the RSSI tolerances", nullptr, 1};
inline constexpr ConfigRow kDrxRssiLevels = WithKey(kRssiLevels, "DRX RSSI Level (dBm)");
// The multi-mode command set's levels start higher.
inline constexpr ConfigRow kMmRssiLevels{
    kCommonSection, "RSSI Level (dBm)", K::kRealList, "dBm", kMinCellDbm, kMaxCellDbm,
    "-75,-60,-50,-30", "the forward-link levels of the RSSI test", nullptr, 1};
inline constexpr ConfigRow kDrxRssiDeltas = WithKey(kRssiDeltas, "DRX RSSI Delta");
inline constexpr ConfigRow kTxPowerLevels{
    kCommonSection, "TX Power Level (dBm)", K::kRealList, "dBm", -80, 40, "23,2,-48",
    "the Tx power levels", nullptr, 1};
inline constexpr ConfigRow kTxPowerDeltas{
    kCommonSection, "TX Power Delta", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "1,1,1,1,1,1,1,1,1,1", "the Tx power tolerances", nullptr, 1};

// ---- A test case section ----
inline constexpr ConfigRow kBandClass{
    "", "Band Class", K::kInteger, "", 0, 65535, "0", "the test case's band class"};
inline constexpr ConfigRow kChannel{
    "", "Test Channel", K::kInteger, "", 0, 65535, "0", "the test case's channel"};
// Losses the instrument compensates: any finite value.
inline constexpr ConfigRow kCableLossInput{
    "", "Cable Loss Input (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.5",
    "the uplink cable loss"};
inline constexpr ConfigRow kCableLossInputFor = WithKey(kCableLossInput, "Cable Loss Input for %s (dB)");
inline constexpr ConfigRow kCableLossOutput{
    "", "Cable Loss Output (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0.5",
    "the downlink cable loss"};
inline constexpr ConfigRow kCableLossOutputFor =
    WithKey(kCableLossOutput, "Cable Loss Output for %s (dB)");
inline constexpr ConfigRow kCableLossOutputRxd = WithKey(kCableLossOutput, "Cable Loss Output Rxd (dB)");

// ---- The list mode ----
inline constexpr ConfigRow kPeakPower{
    kListSection, "List Mode Max/Min Peak Power", K::kRealList, "dBm", -80, 40, "28.0,-45.0",
    "the peak powers of the list plan", nullptr, 1};
inline constexpr ConfigRow kExpectedPower{
    kListSection, "List Mode Max/Min Expected Power", K::kRealList, "dBm", -80, 40, "24.0,-62.0",
    "the expected powers of the list plan", nullptr, 1};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {&kCellSearchPower,
                                             &kPilotLevel,
                                             &kSyncLevel,
                                             &kPagingLevel,
                                             &kFundamentalLevel,
                                             &kMaxPowerHigh,
                                             &kMaxPowerLow,
                                             &kMinPowerHigh,
                                             &kRho,
                                             &kFrequencyError,
                                             &kTimeError,
                                             &kIqOrigin,
                                             &kEvm,
                                             &kSpurMargin,
                                             &kFerLevel,
                                             &kFerLimit,
                                             &kFerFrames,
                                             &kMaxTarget,
                                             &kMinTarget,
                                             &kDrxFerFrames,
                                             &kDrxFerLevel,
                                             &kMaxPowerTest,
                                             &kMinPowerTest,
                                             &kRssiTest,
                                             &kDrxRssiTest,
                                             &kTxPowerTest,
                                             &kRssiLevels,
                                             &kRssiDeltas,
                                             &kDrxRssiLevels,
                                             &kDrxRssiDeltas,
                                             &kTxPowerLevels,
                                             &kTxPowerDeltas,
                                             &kPeakPower,
                                             &kExpectedPower,
                                             &kBandClass,
                                             &kChannel,
                                             &kCableLossInput,
                                             &kCableLossInputFor,
                                             &kCableLossOutput,
                                             &kCableLossOutputFor,
                                             &kCableLossOutputRxd,
                                             &kMmRssiLevels};

}  // namespace c2k_nsft_rows
}  // namespace QUORCalibrationLibrary
