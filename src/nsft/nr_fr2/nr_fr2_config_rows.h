#pragma once
// The configuration rows of the NR FR2 check criteria in "FR2 NSFT Common Settings".
//
// Why the ranges: a limit is compared as it stands, so any finite number passes. The two
// counts land in 16-bit fields: a value above 65535 is held at 65535 (keeping the low 16 bits
// would turn 65536 blocks into none and the BER test into a pass on nothing); a negative
// count has no meaning and is refused.

#include "items/base/config_rows.h"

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

}  // namespace nr_fr2_rows
}  // namespace QUORCalibrationLibrary
