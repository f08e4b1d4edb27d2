#pragma once
// The keys of the traditional LTE TAS test: its common section and each "LTE TAS Test
// Case_%d" section (each row's section is replaced by the case's own).
//
// Why the ranges: a TAS state indexes the 24 results a case keeps, so a state from 24 is
// refused; the limits are stored as 16-bit integers; an uplink power goes to the phone in a
// signed 16-bit field of 1/256 dB (within +-127 dBm). The other values are only compared.

#include "foundation/config/config_rows.h"
#include "nsft/tas/tas_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_tas_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "LTE TAS Common Settings";
inline constexpr char kCaseSectionFormat[] = "LTE TAS Test Case_%d";
inline constexpr int kLastCaseSection = 100;

// clang-format off
inline constexpr ConfigRow kDownlinkSyncPower{
    kCommonSection, "Downlink Sync Power (dBm)", K::kReal, "dBm", -kAnyFinite, kAnyFinite,
    "-50.0", "the cell the phone syncs on while it transmits"};
inline constexpr ConfigRow kCheckPerCase{
    kCommonSection, "Check Result Per Test Case", K::kNonZeroFlag, "", 0, 0, "0",
    "whether each state is judged as soon as it is measured"};
inline constexpr ConfigRow kBand{
    "", "BAND Indicator", K::kText, "", 0, 0, "BAND1", "the case's band, as BAND<number>"};
inline constexpr ConfigRow kDownlinkPower{
    "", "Downlink Power (dBm)", K::kReal, "dBm", tas_rows::kMinCellLevelDbm,
    tas_rows::kMaxCellLevelDbm, "-20.0",
    "the cell level the Rx paths are measured at"};
inline constexpr ConfigRow kUseCustomStates{
    "", "Use custom TAS config", K::kNonZeroFlag, "", 0, 0, "0",
    "whether the case walks its own TAS states"};
inline constexpr ConfigRow kCustomStates{
    "", "Tas state enable", K::kIntegerList, "", 0, 23, "0,1",
    "the TAS states the case walks, in order"};
inline constexpr ConfigRow kUplinkPower{
    "", "Uplink Power (dBm)", K::kReal, "dBm", -127.0, 127.0, "20.0",
    "the power the phone is told to send"};
inline constexpr ConfigRow kMaxTxPower{
    "", "Max TX Power (dBm)", K::kInteger, "dBm", -32768, 32767, "28",
    "the highest Tx power that passes"};
inline constexpr ConfigRow kMinTxPower{
    "", "Min TX Power (dBm)", K::kInteger, "dBm", -32768, 32767, "18",
    "the lowest Tx power that passes"};
inline constexpr ConfigRow kMaxRxRssi{
    "", "Max RX RSSI (dBm)", K::kInteger, "dBm", -32768, 32767, "-50",
    "the highest RSSI that passes"};
inline constexpr ConfigRow kMinRxRssi{
    "", "Min RX RSSI (dBm)", K::kInteger, "dBm", -32768, 32767, "-60",
    "the lowest RSSI that passes"};
// clang-format on

}  // namespace lte_tas_rows
}  // namespace QUORCalibrationLibrary
