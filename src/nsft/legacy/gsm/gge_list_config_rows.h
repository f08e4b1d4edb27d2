#pragma once
// The configuration rows of the GSM/GPRS/EDGE list-mode test: its common and trigger settings
// and the keys of each "NSFT List Mode Test Case %d" section (read with InSection).
//
// Why the ranges: a downlink or sync power goes to the phone's plan as a signed 16-bit dBm
// field; a TSC, a slot offset, a repeat count and the Rx-level switch are bytes of the plans;
// the trigger PCL is a 16-bit field; a channel goes to the phone in a 16-bit field and must be
// a GSM channel (0..1023); a case PCL is a byte whose value 255 marks the end of the list, and
// the reader refuses one outside its band's steps (it would leave the step unjudged).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace gge_list_rows {

using K = ConfigKind;

inline constexpr char kCommon[] = "NSFT List Mode Common Settings";
inline constexpr char kTrigger[] = "NSFT List Mode Trigger";

inline constexpr double kMinI16 = -32768;
inline constexpr double kMaxI16 = 32767;

// clang-format off
inline constexpr ConfigRow kSyncPower{
    kCommon, "Downlink Sync Power (dBm)", K::kInteger, "dBm", kMinI16, kMaxI16, "-50",
    "the sync cell's downlink power"};
inline constexpr ConfigRow kSyncSlotOffset{
    kCommon, "Downlink Sync Slot Offset", K::kInteger, "", 0, 255, "3",
    "the sync entry's slot offset"};
inline constexpr ConfigRow kTriggerTsc{
    kTrigger, "RTX TSC", K::kInteger, "", 0, 255, "5", "the trigger entry's TSC"};
inline constexpr ConfigRow kTriggerPcl{
    kTrigger, "TX PCL", K::kInteger, "", 0, 65535, "5", "the trigger entry's PCL"};
inline constexpr ConfigRow kUseRxLevel{
    kCommon, "USE RX LEVEL", K::kLowByte, "", 0, 0, "0", "the Rx-level entries"};
inline constexpr ConfigRow kRxLevelPower{
    kCommon, "RX Level (dBm)", K::kInteger, "dBm", kMinI16, kMaxI16, "-85",
    "the downlink power of the Rx-level entries"};

// The keys of a test-case section.
inline constexpr ConfigRow kBand{
    "", "RTX BAND", K::kText, "", 0, 0, "GSM850", "the case's band"};
inline constexpr ConfigRow kArfcn{
    "", "RTX ARFCN", K::kInteger, "", 0, 1023, "190", "the case's channel"};
inline constexpr ConfigRow kTsc{
    "", "RTX TSC", K::kInteger, "", 0, 255, "5", "the case's TSC"};
inline constexpr ConfigRow kDownlinkPower{
    "", "RX Power (dBm)", K::kInteger, "dBm", kMinI16, kMaxI16, "-100",
    "the case's downlink power"};
inline constexpr ConfigRow kSlotOffset{
    "", "Measurement Slot Offset", K::kInteger, "", 0, 255, "0",
    "the instrument's measurement slot offset"};
inline constexpr ConfigRow kPcls{
    "", "TX PCL", K::kIntegerList, "", 0, 31, "", "the case's power control levels"};
inline constexpr ConfigRow kEpskEnable{
    "", "EPSK Enable", K::kIntegerList, "", -2147483648.0, 2147483647.0, "1,1,1,1,1,1,1,1",
    "whether each PCL's EPSK step is judged"};
inline constexpr ConfigRow kRepeatCounts{
    "", "TX TestRepeat Count", K::kIntegerList, "", 0, 255, "",
    "the bursts of each PCL"};
// clang-format on

}  // namespace gge_list_rows
}  // namespace QUORCalibrationLibrary
