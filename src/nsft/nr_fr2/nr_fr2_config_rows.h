#pragma once
// The configuration rows of the NR FR2 check criteria in "FR2 NSFT Common Settings".
//
// Why the ranges: a limit is compared as it stands, so any finite number passes. The two
// counts land in 16-bit fields: a value above 65535 is held at 65535 (keeping the low 16 bits
// would turn 65536 blocks into none and the BER test into a pass on nothing); a negative
// count has no meaning and is refused.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_fr2_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "FR2 NSFT Common Settings";
inline constexpr double kAnyReal = 1e9;
inline constexpr double kMaxI32 = 2147483647.0;
inline constexpr int32_t kMaxCount16 = 65535;  // the fields of the two counts are 16 bits

// clang-format off

inline constexpr ConfigRow kMaxFrequencyError{
    kCommonSection, "MAX Frequency Error(ppm)", K::kReal, "ppm", -kAnyReal, kAnyReal, "0.1",
    "the highest frequency error passed"};
inline constexpr ConfigRow kMinFrequencyError{
    kCommonSection, "MIN Frequency Error(ppm)", K::kReal, "ppm", -kAnyReal, kAnyReal, "-0.1",
    "the lowest frequency error passed"};
inline constexpr ConfigRow kMaxIqOffset{
    kCommonSection, "MAX IQ Offset (dB)", K::kReal, "dB", -kAnyReal, kAnyReal, "-38.0",
    "the highest IQ offset passed"};
inline constexpr ConfigRow kMinIqOffset{
    kCommonSection, "MIN IQ Offset (dB)", K::kReal, "dB", -kAnyReal, kAnyReal, "-500.0",
    "the lowest IQ offset passed"};
inline constexpr ConfigRow kMaxMagnitudeError{
    kCommonSection, "MAX Magnitude Error (%)", K::kReal, "%", -kAnyReal, kAnyReal, "17.5",
    "the highest magnitude error passed"};
inline constexpr ConfigRow kMinMagnitudeError{
    kCommonSection, "MIN Magnitude Error (%)", K::kReal, "%", -kAnyReal, kAnyReal, "0.0",
    "the lowest magnitude error passed"};
inline constexpr ConfigRow kMaxPhaseError{
    kCommonSection, "MAX Phase Error (Deg)", K::kReal, "deg", -kAnyReal, kAnyReal, "10.0",
    "the highest phase error passed"};
inline constexpr ConfigRow kMinPhaseError{
    kCommonSection, "MIN Phase Error (Deg)", K::kReal, "deg", -kAnyReal, kAnyReal, "-3.0",
    "the lowest phase error passed"};
inline constexpr ConfigRow kMaxIqImbalanceGain{
    kCommonSection, "MAX IQ Imbalance Gain (dB)", K::kReal, "dB", -kAnyReal, kAnyReal, "0.3",
    "the highest IQ imbalance gain passed"};
inline constexpr ConfigRow kMaxIqImbalancePhase{
    kCommonSection, "MAX IQ Imbalance Phase (Deg)", K::kReal, "deg", -kAnyReal, kAnyReal, "5.0",
    "the highest IQ imbalance phase passed"};
inline constexpr ConfigRow kMaxDcLeakage{
    kCommonSection, "MAX DC Leakage (dB)", K::kReal, "dB", -kAnyReal, kAnyReal, "-38.0",
    "the highest DC leakage passed"};
inline constexpr ConfigRow kMaxLoLeakage{
    kCommonSection, "MAX LO Leakage (dB)", K::kReal, "dB", -kAnyReal, kAnyReal, "-38.0",
    "the highest LO leakage passed"};
inline constexpr ConfigRow kMaxLowerAclr{
    kCommonSection, "MAX Lower Offset NrAclr - relative power", K::kReal, "dB", -kAnyReal, kAnyReal, "-35.0",
    "the highest lower-offset ACLR passed"};
inline constexpr ConfigRow kMinLowerAclr{
    kCommonSection, "MIN Lower Offset NrAclr - relative power", K::kReal, "dB", -kAnyReal, kAnyReal, "-500.0",
    "the lowest lower-offset ACLR passed"};
inline constexpr ConfigRow kMaxUpperAclr{
    kCommonSection, "MAX Upper Offset NrAclr - relative power", K::kReal, "dB", -kAnyReal, kAnyReal, "-35.0",
    "the highest upper-offset ACLR passed"};
inline constexpr ConfigRow kMinUpperAclr{
    kCommonSection, "MIN Upper Offset NrAclr - relative power", K::kReal, "dB", -kAnyReal, kAnyReal, "-500.0",
    "the lowest upper-offset ACLR passed"};
inline constexpr ConfigRow kSemLowerPeakOffset1{
    kCommonSection, "SEM Lower Peak Power Offset1 (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-5.0",
    "the first SEM peak power offset"};
inline constexpr ConfigRow kSemLowerPeakOffset2{
    kCommonSection, "SEM Lower Peak Power Offset2 (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-13.0",
    "the second SEM peak power offset"};
inline constexpr ConfigRow kMaxFlatnessRp1{
    kCommonSection, "MAX Flatness RP1", K::kReal, "dB", -kAnyReal, kAnyReal, "5.4",
    "the highest flatness RP1 passed"};
inline constexpr ConfigRow kMinFlatnessRp1{
    kCommonSection, "MIN Flatness RP1", K::kReal, "dB", -kAnyReal, kAnyReal, "0.0",
    "the lowest flatness RP1 passed"};
inline constexpr ConfigRow kMaxFlatnessRp2{
    kCommonSection, "MAX Flatness RP2", K::kReal, "dB", -kAnyReal, kAnyReal, "9.4",
    "the highest flatness RP2 passed"};
inline constexpr ConfigRow kMinFlatnessRp2{
    kCommonSection, "MIN Flatness RP2", K::kReal, "dB", -kAnyReal, kAnyReal, "0.0",
    "the lowest flatness RP2 passed"};
inline constexpr ConfigRow kMaxFlatnessRp12{
    kCommonSection, "MAX Flatness RP12", K::kReal, "dB", -kAnyReal, kAnyReal, "6.4",
    "the highest flatness RP12 passed"};
inline constexpr ConfigRow kMinFlatnessRp12{
    kCommonSection, "MIN Flatness RP12", K::kReal, "dB", -kAnyReal, kAnyReal, "-6.4",
    "the lowest flatness RP12 passed"};
inline constexpr ConfigRow kMaxFlatnessRp21{
    kCommonSection, "MAX Flatness RP21", K::kReal, "dB", -kAnyReal, kAnyReal, "8.4",
    "the highest flatness RP21 passed"};
inline constexpr ConfigRow kMinFlatnessRp21{
    kCommonSection, "MIN Flatness RP21", K::kReal, "dB", -kAnyReal, kAnyReal, "-8.4",
    "the lowest flatness RP21 passed"};
// Only compared with the measured rate, as every limit.
inline constexpr ConfigRow kBerLimit{
    kCommonSection, "BER Limit (%)", K::kReal, "%", -kAnyReal, kAnyReal, "5.0",
    "the highest bit error rate passed"};
inline constexpr ConfigRow kBerTestBlocks{
    kCommonSection, "BER Test Blocks", K::kInteger, "", 0, kMaxI32, "100",
    "the blocks a BER measurement counts (held at 65535)"};
inline constexpr ConfigRow kRxMeasurementCount{
    kCommonSection, "RX Measurement Count", K::kInteger, "", 0, kMaxI32, "10",
    "the RX measurements of a step (held at 65535)"};
// clang-format on

inline constexpr const ConfigRow* kScalarRows[] = {
    &kMaxFrequencyError,   &kMinFrequencyError,   &kMaxIqOffset,     &kMinIqOffset,
    &kMaxMagnitudeError,   &kMinMagnitudeError,   &kMaxPhaseError,   &kMinPhaseError,
    &kMaxIqImbalanceGain,  &kMaxIqImbalancePhase, &kMaxDcLeakage,    &kMaxLoLeakage,
    &kMaxLowerAclr,        &kMinLowerAclr,        &kMaxUpperAclr,    &kMinUpperAclr,
    &kSemLowerPeakOffset1, &kSemLowerPeakOffset2, &kMaxFlatnessRp1,  &kMinFlatnessRp1,
    &kMaxFlatnessRp2,      &kMinFlatnessRp2,      &kMaxFlatnessRp12, &kMinFlatnessRp12,
    &kMaxFlatnessRp21,     &kMinFlatnessRp21,     &kBerLimit,        &kBerTestBlocks,
    &kRxMeasurementCount,
};

// The common settings of the test, the tone switch and the test-case sections. A case row
// names no section of its own: the reader puts it into the case's section. Lists are read up
// to their step cap; a count or index that lands in a 16-bit or 8-bit field is refused past
// the field instead of keeping its low bits (a head of -1 would otherwise read as 65535).
inline constexpr char kToneSection[] = "FR2 Tone Test Common Settings";
inline constexpr char kRxAwvSection[] = "RX AWV List";
inline constexpr char kTxAwvSection[] = "TX AWV List";
inline constexpr char kCaseSection[] = "";
inline constexpr double kMaxU16 = 65535.0;
inline constexpr double kMaxU32 = 4294967295.0;

// clang-format off
inline constexpr ConfigRow kTxMeasurementBandwidths{
    kCommonSection, "TX Measurement Bandwidth(MHz)", K::kIntegerList, "MHz", 0, kMaxU32,
    "50, 100, 200, 400", "the TX measurement bandwidths"};
inline constexpr ConfigRow kRxMeasurementBandwidths{
    kCommonSection, "RX Measurement Bandwidth(MHz)", K::kIntegerList, "MHz", 0, kMaxU32,
    "50, 100, 200, 400", "the RX measurement bandwidths"};
inline constexpr ConfigRow kDownlinkSyncPower{
    kCommonSection, "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyReal, kAnyReal, "-50.0",
    "the cell power while the phone synchronises"};
inline constexpr ConfigRow kMprMode{
    kCommonSection, "NR_FR2_NSFT_TEST_MPR_MODE", K::kFlag, "", 0, 0, "1", "the MPR mode"};
inline constexpr ConfigRow kTwoCombineMode{
    kCommonSection, "TX Two Combine Mode", K::kFlag, "", 0, 0, "0", "the TX two-combine mode"};
inline constexpr ConfigRow kAifOnlyTest{
    kCommonSection, "Enable AIF only Test", K::kFlag, "", 0, 0, "0", "the AIF-only test"};
inline constexpr ConfigRow kPhaseTracking{
    kCommonSection, "Enable Phase Tracking", K::kFlag, "", 0, 0, "1", "phase tracking"};
inline constexpr ConfigRow kUePowerClass{
    kCommonSection, "UE Power Class", K::kInteger, "", 0, 255, "3", "the FR2 UE power class"};
inline constexpr ConfigRow kSleepAfterSwitchPort{
    kCommonSection, "Sleep Time After Switch Port (ms)", K::kInteger, "ms", 0, kMaxI32, "0",
    "the wait after an SP6T port change"};
inline constexpr ConfigRow kSleepBeforeResetCounter{
    kCommonSection, "Sleep Time Before Reset Counter (ms)", K::kInteger, "ms", 0, kMaxI32, "0",
    "the wait before the downlink counters are reset"};
inline constexpr ConfigRow kTxCaseFilter{
    kCommonSection, "TX Test Case Filter", K::kText, "", 0, 0, "",
    "the TX case numbers tested"};
inline constexpr ConfigRow kRxCaseFilter{
    kCommonSection, "RX Test Case Filter", K::kText, "", 0, 0, "",
    "the RX case numbers tested"};
inline constexpr ConfigRow kTonePowerUncertainty{
    kToneSection, "Enable TX Tone Power Uncertainty Test", K::kFlag, "", 0, 0, "0",
    "the TX cases are read from the tone sections"};

inline constexpr ConfigRow kBandIndicator{
    kCaseSection, "BAND Indicator", K::kText, "", 0, 0, "n257", "the NR band (\"n\" and its number)"};
inline constexpr ConfigRow kAutoBeamBook{
    kCaseSection, "Auto Beam Book Select", K::kFlag, "", 0, 0, "0", "the beam-book search"};
inline constexpr ConfigRow kSmartBeamforming{
    kCaseSection, "Smart Beamforming", K::kFlag, "", 0, 0, "0", "the RX AWV training"};
// A 16-bit value (a negative one read as its low 16 bits, so above any head or bank); the
// case's parse refuses a head above 2 and a bank above 7 with its own line.
inline constexpr ConfigRow kHeadIndex{
    kCaseSection, "Head index", K::kInteger, "", -32768, kMaxU16, "0", "the antenna head, 0 to 2"};
inline constexpr ConfigRow kBankIndex{
    kCaseSection, "Bank index", K::kInteger, "", -32768, kMaxU16, "0", "the antenna bank, 0 to 7"};
inline constexpr ConfigRow kPolarIndex{
    kCaseSection, "", K::kInteger, "", 0, kMaxU16, "0", "a beam-book or AWV index"};
inline constexpr ConfigRow kUplinkBandwidth{
    kCaseSection, "Uplink Bandwidth(MHz)", K::kInteger, "MHz", 0, kMaxI32, "5",
    "the uplink channel bandwidth"};
// The list mode's cases leave the uplink bandwidth at 50 MHz, the step mode's at the row's 5.
inline constexpr int32_t kListUplinkBandwidthMhz = 50;
inline constexpr ConfigRow kDownlinkBandwidth{
    kCaseSection, "Downlink Bandwidth(MHz)", K::kInteger, "MHz", 0, kMaxI32, "5",
    "the downlink channel bandwidth"};
inline constexpr ConfigRow kUplinkFrequency{
    kCaseSection, "Uplink Frequency(1KHz)", K::kInteger, "kHz", 0, kMaxI32, "0",
    "the uplink frequency, inside the band"};
inline constexpr ConfigRow kDownlinkFrequency{
    kCaseSection, "Downlink Frequency(1KHz)", K::kInteger, "kHz", 0, kMaxI32, "0",
    "the downlink frequency, inside the band"};
inline constexpr ConfigRow kUplinkScs{
    kCaseSection, "Uplink SCS(KHz)", K::kInteger, "kHz", 0, kMaxU16, "60", "the uplink SCS"};
inline constexpr ConfigRow kDownlinkScs{
    kCaseSection, "Downlink SCS(KHz)", K::kInteger, "kHz", 0, kMaxU16, "60", "the downlink SCS"};
inline constexpr ConfigRow kSlotConfig{
    kCaseSection, "Slot Config", K::kInteger, "", 0, 255, "15",
    "the NR slot format, with an uplink symbol"};
inline constexpr ConfigRow kExpectedPower{
    kCaseSection, "Expected Power (dBm)", K::kRealList, "dBm", -kAnyReal, kAnyReal,
    "0,0,0,0,0,0,0,0", "the expected power per step"};
// The backoffs go to the phone in 16 bits of 1/256 dB.
inline constexpr ConfigRow kBackoffV{
    kCaseSection, "Uplink Backoff Power for Ant-V (dB)", K::kRealList, "dB", -128.0, 32767.0 / 256.0,
    "0,0,0,0,0,0,0,0", "the V backoff per step"};
inline constexpr ConfigRow kBackoffH{
    kCaseSection, "Uplink Backoff Power for Ant-H (dB)", K::kRealList, "dB", -128.0, 32767.0 / 256.0,
    "0,0,0,0,0,0,0,0", "the H backoff per step"};
// A byte per step; the case's parse refuses a step's MCS above 8 with its own line.
inline constexpr ConfigRow kUplinkMcs{
    kCaseSection, "Uplink MCS", K::kIntegerList, "", 0, 255, "1,1,1,1,1,1,1,1",
    "the modulation per step, 0 to 8"};
inline constexpr ConfigRow kRbOffset{
    kCaseSection, "RB offset", K::kIntegerList, "", 0, kMaxU16, "0,0,0,0,0,0,0,0",
    "the RB offset per step"};
inline constexpr ConfigRow kRbLength{
    kCaseSection, "RB Length", K::kIntegerList, "", 0, kMaxU16, "FULL RB",
    "the RB count per step, as numbers"};
inline constexpr ConfigRow kTxBitMap{
    kCaseSection, "", K::kIntegerList, "", 0, kMaxU16, "1,1,1,1,1,1,1,1",
    "a check per step (not 0: done)"};
inline constexpr ConfigRow kTxPowerUpper{
    kCaseSection, "TX Power Upper Bound (dBm)", K::kRealList, "dBm", -kAnyReal, kAnyReal,
    "0,0,0,0,0,0,0,0", "the TX power upper limit per step"};
inline constexpr ConfigRow kTxPowerLower{
    kCaseSection, "TX Power Lower Bound (dBm)", K::kRealList, "dBm", -kAnyReal, kAnyReal,
    "0,0,0,0,0,0,0,0", "the TX power lower limit per step"};
inline constexpr ConfigRow kEvmUpper{
    kCaseSection, "EVM Upper Bound (%)", K::kRealList, "%", -kAnyReal, kAnyReal,
    "10,10,10,10,10,10,10,10", "the EVM limit per step"};
// The list-mode request carries it in 1/32 dBm in 16 bits.
inline constexpr ConfigRow kDownlinkPower{
    kCaseSection, "Downlink Power (dBm)", K::kRealList, "dBm", -1024.0, 32767.0 / 32.0,
    "-20,-20,-20,-20,-20", "the cell power per step"};
inline constexpr ConfigRow kDownlinkMcs{
    kCaseSection, "Downlink MCS", K::kIntegerList, "", 0, 255, "1, 1, 1, 1, 1",
    "the modulation per step, 0 to 8"};
inline constexpr ConfigRow kBerBitMap{
    kCaseSection, "BER Test Bit Map", K::kIntegerList, "", 0, kMaxU16, "1,1,1,1,1",
    "the BER check per step"};
inline constexpr ConfigRow kRssiBitMap{
    kCaseSection, "RSSI Test Bit Map", K::kIntegerList, "", 0, kMaxU16, "1,1,1,1,1",
    "the RSSI check per step"};
inline constexpr ConfigRow kRssiUpper{
    kCaseSection, "RSSI Upper Bound (dBm)", K::kRealList, "dBm", -kAnyReal, kAnyReal,
    "0,0,0,0,0", "the RSSI upper limit per step"};
inline constexpr ConfigRow kRssiLower{
    kCaseSection, "RSSI Lower Bound (dBm)", K::kRealList, "dBm", -kAnyReal, kAnyReal,
    "0,0,0,0,0", "the RSSI lower limit per step"};
inline constexpr ConfigRow kAwv{
    kCaseSection, "", K::kText, "", 0, 0, "", "the phase state per antenna element"};
// clang-format on

// The rows of the common and tone sections, each under its own key.
inline constexpr const ConfigRow* kCommonRows[] = {
    &kTxMeasurementBandwidths, &kRxMeasurementBandwidths,
    &kDownlinkSyncPower,       &kMprMode,
    &kTwoCombineMode,          &kAifOnlyTest,
    &kPhaseTracking,           &kUePowerClass,
    &kSleepAfterSwitchPort,    &kSleepBeforeResetCounter,
    &kTonePowerUncertainty,
};

}  // namespace nr_fr2_rows
}  // namespace QUORCalibrationLibrary
