#pragma once
// The rows of the LTE transceiver power test: its common section and one section per test
// case. The power steps go to the phone in 1/256 dB, the deltas and the transceiver power's
// upper range into the limits in 1/32 dB, all in 16 bits, which bounds them; the maximum's
// upper range is only compared; a band or a path is a phone number of its width.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_transceiver_power_rows {

inline constexpr char kCommonSection[] = "LTE Transceiver Power Common Settings";
// At most this many test cases, steps and paths: the step and path indexes are 8 bits wide.
inline constexpr int kMaxTestCases = 300;
inline constexpr size_t kMaxStepsOrPaths = 255;
inline constexpr size_t kMaxWriteBackBands = 64;
// The widths of a signed 16-bit field in 1/256 dB and in 1/32 dB.
inline constexpr double kQ8FieldLowDb = -32768.0 / 256.0;
inline constexpr double kQ8FieldHighDb = 32767.0 / 256.0;
inline constexpr double kQ5FieldLowDb = -32768.0 / 32.0;
inline constexpr double kQ5FieldHighDb = 32767.0 / 32.0;
inline constexpr double kAnyDb = 1e9;

// clang-format off
inline constexpr ConfigRow kWriteBackBand{
    kCommonSection, "Write_Back_Band", ConfigKind::kIntegerList, "", 1, 255, "1,2,3,4,5",
    "the bands whose limits are written back (kept as one byte)"};
inline constexpr ConfigRow kWriteBackEnabled{
    kCommonSection, "Write_Back_Enabled", ConfigKind::kNonZeroFlag, "", 0, 0, "0",
    "the write-back of the limits"};
inline constexpr ConfigRow kForceWrite{
    kCommonSection, "Enable Force Write Upper Bound of Transceiver Output Final Power",
    ConfigKind::kFlag, "", 0, 0, "0", "the upper range in place of a failing value"};

inline constexpr ConfigRow kBandIndicator{
    "", "BAND Indicator", ConfigKind::kText, "", 0, 0, "BAND1",
    "the band: BAND and its number"};
// A step past the 16-bit field would wrap into another power: refused.
inline constexpr ConfigRow kUplinkPower{
    "", "Uplink Power (dBm)", ConfigKind::kRealList, "dBm", kQ8FieldLowDb, kQ8FieldHighDb, "1",
    "the power steps (1/256 dB in 16 bits)"};
inline constexpr ConfigRow kPath{
    "", "Path", ConfigKind::kIntegerList, "", 0, 65535, "1", "the Tx paths"};
// A delta or an upper range past its 16-bit field would wrap into another limit: refused.
inline constexpr ConfigRow kNtBaseDelta{
    "", "NT Transceiver Base Delta", ConfigKind::kRealList, "dB", kQ5FieldLowDb,
    kQ5FieldHighDb, "1",
    "the normal-temperature delta (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kHtDelta{
    "", "HT NT Transceiver Limitation Delta", ConfigKind::kRealList, "dB", kQ5FieldLowDb,
    kQ5FieldHighDb, "1",
    "the high-temperature delta (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kLtDelta{
    "", "LT NT Transceiver Limitation Delta", ConfigKind::kRealList, "dB", kQ5FieldLowDb,
    kQ5FieldHighDb, "1",
    "the low-temperature delta (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kTpcHighRange{
    "", "Tpc Power High Range (dBm)", ConfigKind::kRealList, "dBm", kQ5FieldLowDb,
    kQ5FieldHighDb, "1",
    "the transceiver power's upper range (1/32 dB in 16 bits)"};
inline constexpr ConfigRow kMaxTpcHighRange{
    "", "Max Tpc Power High Range (dBm)", ConfigKind::kRealList, "dBm", -kAnyDb, kAnyDb, "1",
    "the maximum transceiver power's upper range (compared only)"};
inline constexpr ConfigRow kUplinkFrequency{
    "", "Uplink Frequency(1Khz)", ConfigKind::kInteger, "kHz", 0, 6553599, "0",
    "the uplink frequency (100 kHz in 16 bits)"};
// A bandwidth naming none of the six is read as 25 RB (5 MHz), not refused.
inline constexpr ConfigRow kBandwidthMhz{
    "", "Uplink Bandwidth(MHz)", ConfigKind::kRealList, "MHz", -1e9, 1e9, "5,",
    "the uplink bandwidth: 1.4, 3, 5, 10, 15 or 20, else 5", nullptr, 1};
inline constexpr ConfigRow kBandwidthRb{
    "", "Uplink Bandwidth(RB)", ConfigKind::kIntegerList, "RB", 0, 65535, "25,",
    "the uplink bandwidth: 6, 15, 25, 50, 75 or 100 RB, else 25", nullptr, 1};
inline constexpr ConfigRow kMcs{
    "", "Uplink MCS", ConfigKind::kInteger, "", 0, 255, "0", "the MCS (one byte)"};
inline constexpr ConfigRow kScs{
    "", "Uplink SCS (KHz)", ConfigKind::kInteger, "kHz", 0, 255, "0", "the SCS (one byte)"};
inline constexpr ConfigRow kRbOffset{
    "", "Uplink RB Offset", ConfigKind::kInteger, "RB", 0, 255, "0", "the RB offset (one byte)"};
inline constexpr ConfigRow kRbLength{
    "", "Uplink RB Length", ConfigKind::kInteger, "RB", 0, 255, "1", "the RB length (one byte)"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kWriteBackBand, &kWriteBackEnabled, &kForceWrite,
    &kBandIndicator, &kUplinkPower,      &kPath,
    &kNtBaseDelta,   &kHtDelta,          &kLtDelta,
    &kTpcHighRange,  &kMaxTpcHighRange,  &kUplinkFrequency,
    &kBandwidthMhz,  &kBandwidthRb,      &kMcs,
    &kScs,           &kRbOffset,         &kRbLength};

}  // namespace lte_transceiver_power_rows
}  // namespace QUORCalibrationLibrary
