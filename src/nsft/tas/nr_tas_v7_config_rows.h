#pragma once
// The keys of the NR FR1 TAS test of NR generations up to 2: its common section and each
// "NR TAS Test Case_%d" section (each case row's section is replaced by the case's own).
//
// Why the ranges: byte fields keep the low byte of what the file gives; a bandwidth list has
// at most 11 entries and a car-kit list 8, each bandwidth a byte; an uplink power goes to the
// phone in a signed 16-bit field of 1/256 dB (within +-127 dBm). Limits and levels are only
// compared.

#include "foundation/config/config_rows.h"
#include "nsft/tas/lte_tas_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_tas_v7_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "NR TAS Common Settings";
inline constexpr char kCaseSectionFormat[] = "NR TAS Test Case_%d";
inline constexpr int kLastCaseSection = 250;
inline constexpr size_t kMostBandwidths = 11;

// clang-format off
inline constexpr ConfigRow kPhyCellId{
    kCommonSection, "NR TAS Phy Cell ID", K::kLowByte, "", 0, 0, "1",
    "the cell id the phone's PUSCH names"};
inline constexpr ConfigRow kCheckPerCase{
    kCommonSection, "Check Result Per Test Case", K::kNonZeroFlag, "", 0, 0, "1",
    "kept; every result is judged at the end"};
inline constexpr ConfigRow kTestMprMode{
    kCommonSection, "Test MPR Mode", K::kLowByte, "", 0, 0, "1",
    "whether the phone's PUSCH runs the MPR test mode"};
inline constexpr ConfigRow kTxBandwidths{
    kCommonSection, "TX Toggle Bandwidth(MHz)", K::kIntegerList, "MHz", 0, 255, "5, 100",
    "the uplink bandwidths whose cases are Tx-tested, in order"};
inline constexpr ConfigRow kRxBandwidths{
    kCommonSection, "RX Toggle Bandwidth(MHz)", K::kIntegerList, "MHz", 0, 255, "5, 40",
    "the downlink bandwidths whose cases are Rx-tested, in order"};
inline constexpr ConfigRow kBand{
    "", "BAND Indicator", K::kText, "", 0, 0, "n78", "the case's band, as n<number>"};
inline constexpr ConfigRow kUplinkKhz{
    "", "Uplink Frequency(1KHz)", K::kInteger, "kHz", 0, 2147483647.0, "0",
    "the uplink frequency (the band's centre when missing)"};
inline constexpr ConfigRow kUplinkBandwidth{
    "", "Uplink Bandwidth(MHz)", K::kLowByte, "", 0, 0, "100", "the case's uplink bandwidth"};
inline constexpr ConfigRow kUplinkMcs{
    "", "Uplink MCS", K::kLowByte, "", 0, 0, "1", "the PUSCH's MCS"};
inline constexpr ConfigRow kUplinkScs{
    "", "Uplink SCS(KHz)", K::kLowByte, "", 0, 0, "30", "the uplink subcarrier spacing"};
inline constexpr ConfigRow kEnableCarkitPower{
    "", "Enable Carkit Power", K::kFlag, "", 0, 0, "0",
    "whether the car kits have their own powers and limits"};
inline constexpr ConfigRow kSlotPowers{
    "", "Uplink Power(dBm) TX%s Carkit", K::kRealList, "dBm", -127.0, 127.0, "",
    "the power of each car-kit slot"};
inline constexpr ConfigRow kSlotCarkits{
    "", "Uplink Power(dBm) TX%s Carkit_Index", K::kIntegerList, "", -2147483648.0, 2147483647.0,
    "255,255,255,255,", "the car kit of each slot (low byte; 255 none)"};
inline constexpr ConfigRow kSlotMaxOffsets{
    "", "Max Tx Power(dBm) TX%s Carkit", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "2,2,2,2,", "each slot's upper limit above its power"};
inline constexpr ConfigRow kSlotMinOffsets{
    "", "Min Tx Power(dBm) TX%s Carkit", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "-2,-2,-2,-2,", "each slot's lower limit from its power"};
inline constexpr ConfigRow kDownlinkKhz{
    "", "Downlink Frequency(1KHz)", K::kInteger, "kHz", 0, 2147483647.0, "0",
    "the downlink frequency (the band's centre when missing)"};
inline constexpr ConfigRow kDownlinkBandwidth{
    "", "Downlink Bandwidth(MHz)", K::kLowByte, "", 0, 0, "40", "the case's downlink bandwidth"};
inline constexpr ConfigRow kDownlinkScs{
    "", "Downlink SCS(KHz)", K::kLowByte, "", 0, 0, "30", "the downlink subcarrier spacing"};
// clang-format on

// The case keys the LTE test of the same generation reads with the same meaning and default.
inline constexpr const ConfigRow& kUplinkPower = lte_tas_v7_rows::kUplinkPower;
inline constexpr const ConfigRow& kMaxTxPower = lte_tas_v7_rows::kMaxTxPower;
inline constexpr const ConfigRow& kMinTxPower = lte_tas_v7_rows::kMinTxPower;
inline constexpr const ConfigRow& kDownlinkPower = lte_tas_v7_rows::kDownlinkPower;
inline constexpr const ConfigRow& kMaxRxRssi = lte_tas_v7_rows::kMaxRxRssi;
inline constexpr const ConfigRow& kMinRxRssi = lte_tas_v7_rows::kMinRxRssi;

}  // namespace nr_tas_v7_rows
}  // namespace QUORCalibrationLibrary
