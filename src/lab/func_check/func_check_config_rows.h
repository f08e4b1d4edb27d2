#pragma once
// The configuration rows of the functionality checks: the general settings, the RF KPI
// common settings and the test-case sections of each RAT, and the TPC table's wanted-power
// offsets. The sections are named per RAT and item ("%s ET Lab Tool General Settings", ...);
// the item reads each row in its own section with InSection. A value lands in a field of its
// width: a range refuses what would wrap there.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace func_check_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kBands{
    "General", "%s", K::kIntegerList, "", 1, 65535, "", "the bands tested"};
inline constexpr ConfigRow kRoutes{
    "General", "%s", K::kIntegerList, "", 0, 65535, "", "the comp routes of a front-end bandwidth"};
inline constexpr ConfigRow kTemperatures{
    "General", "Temperature", K::kIntegerList, "degC", -32768, 32767, "25",
    "the chamber temperatures (16 bits each)"};
inline constexpr ConfigRow kGeneralFlag{
    "General", "%s", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "a switch of the run: any value but 0 selects (its low byte)"};

// Any unsigned count: a negative one would wrap into billions of retries.
inline constexpr ConfigRow kRetryCount{
    "Common", "Retry_Count", K::kInteger, "", 0, 2147483647.0, "0",
    "the retries of one RF KPI test"};
inline constexpr ConfigRow kU16{
    "Common", "%s", K::kInteger, "", 0, 65535, "0", "an instrument setting of 16 bits"};
inline constexpr ConfigRow kI16{
    "Common", "%s", K::kInteger, "", -32768, 32767, "0", "an instrument setting of 16 bits"};
inline constexpr ConfigRow kVariationFailNum{
    "Common", "variation fail num", K::kInteger, "", 0, 255, "0",
    "the measurements allowed beyond a variation threshold"};
inline constexpr ConfigRow kLimitText{
    "Common", "%s", K::kText, "", 0, 0, "", "a limit list"};
inline constexpr ConfigRow kSingleLimit{
    "Common", "%s", K::kReal, "", -kAnyFinite, kAnyFinite, "0", "a limit of the judgement"};

inline constexpr ConfigRow kBandIndicator{
    "Test Case", "BAND Indicator", K::kText, "", 0, 0, "", "the band of the test case"};
inline constexpr ConfigRow kUplinkScs{
    "Test Case", "Uplink SCS(KHz)", K::kInteger, "kHz", 0, 65535, "15", "the uplink SCS"};
inline constexpr ConfigRow kDownlinkPower{
    "Test Case", "Downlink Power(dBm)", K::kReal, "dBm", -1e6, 1e6, "-60.0",
    "the downlink power (a float)"};
inline constexpr ConfigRow kDownlinkBandwidth{
    "Test Case", "Downlink Bandwidth(MHz)", K::kReal, "MHz", -kAnyFinite, kAnyFinite, "5.0",
    "the downlink bandwidth"};
inline constexpr ConfigRow kMcs{
    "Test Case", "%s", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the uplink MCS (checked by the item)"};
inline constexpr ConfigRow kSlotFormat{
    "Test Case", "Slot Format", K::kInteger, "", -2147483648.0, 2147483647.0, "1",
    "the NR slot format (checked by the item)"};
inline constexpr ConfigRow kSearchPattern{
    "Test Case", "%s", K::kIntegerList, "", 0, 255, "", "the RB pattern codes (a byte each)"};
inline constexpr ConfigRow kSweep{
    "Test Case", "%s", K::kReal, "dBm", -1e6, 1e6, "10.0", "a power of the sweep (a float)"};
inline constexpr ConfigRow kBitMap{
    "Test Case", "%s", K::kInteger, "", 0, 255, "0", "a test switch (a byte)"};

inline constexpr ConfigRow kWantedPowerOffset{
    "LTE TPC table", "%s", K::kReal, "dB", -kAnyFinite, kAnyFinite, "0",
    "the wanted-power offset of a FEBW"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {&kBands,         &kRoutes,
                                                &kTemperatures,  &kGeneralFlag,
                                                &kRetryCount,    &kU16,
                                                &kI16,           &kVariationFailNum,
                                                &kLimitText,     &kSingleLimit,
                                                &kBandIndicator, &kUplinkScs,
                                                &kDownlinkPower, &kDownlinkBandwidth,
                                                &kMcs,           &kSlotFormat,
                                                &kSearchPattern, &kSweep,
                                                &kBitMap,        &kWantedPowerOffset};

}  // namespace func_check_rows
}  // namespace QUORCalibrationLibrary
