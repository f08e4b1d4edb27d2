#pragma once
// The keys of a TAS test-case section ("<RAT> TAS Test Case_<n>"; each row's section is
// replaced by the case's own) and of the bypass settings.
//
// Why the ranges: a case holds at most 8 power steps and the bypass list 14 car kits, so
// longer lists are cut where the record ends; a car kit is one byte on the phone's side; a
// target power goes to the phone in a signed 16-bit field of 1/256 dB, so it lies within
// +-127 dBm (999 is the route's maximum); margins and downlink powers are only compared.

#include "items/base/config_rows.h"

namespace QUORCalibrationLibrary {
namespace tas_rows {

using K = ConfigKind;

inline constexpr size_t kMaxPowerSteps = 8;
inline constexpr size_t kMaxBypassCarkits = 14;
inline constexpr double kMaxTargetPowerDbm = 127.0;
inline constexpr double kMaxPowerMarker = 999.0;
inline constexpr int kLastTestcaseSection = 250;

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
    "", "Downlink Power(dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite, "-70.0",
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

}  // namespace tas_rows
}  // namespace QUORCalibrationLibrary
