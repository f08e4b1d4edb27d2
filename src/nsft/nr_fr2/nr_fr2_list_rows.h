#pragma once
// The configuration rows only the NR FR2 list mode reads. A time is a duration the phone's
// sequencer or the instrument's list waits: a negative one has no meaning and is refused;
// every other number is kept (the whole-millisecond ones are held within 16 bits when read).
// The retry passes re-run the failed steps: 0 or less retries nothing; the count ends where
// its attempt total would wrap (kMaxRetryCount).

#include "foundation/config/config_rows.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace nr_fr2_list_rows {

using K = ConfigKind;
using nr_fr2_rows::kAnyReal;
using nr_fr2_rows::kCaseSection;
using nr_fr2_rows::kCommonSection;

// clang-format off
inline constexpr ConfigRow kDebugLogPath{
    kCommonSection, "Debug Log Path", K::kText, "", 0, 0, "",
    "the JSON command log of the list run (none when empty)"};
inline constexpr ConfigRow kLogLevel{
    kCommonSection, "Log Level", K::kInteger, "", -2147483648.0, 2147483647.0, "2",
    "the lowest level the list run logs"};
// The timing defaults are the NR FR2 block of the timing agent, not the rows' texts.
inline constexpr ConfigRow kDownlinkSyncTime{
    kCommonSection, "LIST_DOWNLINK_SYNC_TIME", K::kReal, "ms", 0, kAnyReal, "30",
    "the phone's downlink sync in a list"};
inline constexpr ConfigRow kUplinkSyncTime{
    kCommonSection, "LIST_UPLINK_SYNC_TIME", K::kReal, "ms", 0, kAnyReal, "18",
    "the phone's uplink sync in a list"};
inline constexpr ConfigRow kFreqSwitchTime{
    kCommonSection, "LIST_FREQ_SWITCH_TIME", K::kReal, "ms", 0, kAnyReal, "30",
    "a frequency change in a list (whole ms)"};
inline constexpr ConfigRow kRouteSwitchTime{
    kCommonSection, "LIST_ROUTE_SWITCH_TIME", K::kReal, "ms", 0, kAnyReal, "10",
    "a route change in a list (whole ms)"};
inline constexpr ConfigRow kTxStartTime{
    kCommonSection, "NR_NSFT_TX_START_TIME", K::kReal, "ms", 0, kAnyReal, "15",
    "a TX start in a list"};
inline constexpr ConfigRow kTxStopTime{
    kCommonSection, "NR_NSFT_TX_STOP_TIME", K::kReal, "ms", 0, kAnyReal, "5",
    "a TX stop in a list"};
inline constexpr ConfigRow kTxStepWidth{
    kCommonSection, "LIST_TX_STEP_WIDTH", K::kReal, "ms", 0, kAnyReal, "10",
    "a TX step of a list (whole ms)"};
inline constexpr ConfigRow kRxStepWidth{
    kCommonSection, "LIST_RX_STEP_WIDTH", K::kReal, "ms", 0, kAnyReal, "30",
    "an RX step of a list (whole ms)"};
inline constexpr ConfigRow kRetryCountByStep{
    kCommonSection, "NSFT Retry Count By Step", K::kInteger, "", -2147483648.0, kMaxRetryCount, "0",
    "the retry passes of the failed steps"};

inline constexpr ConfigRow kSenUpperBound{
    kCaseSection, "SFFT Rx Sensitivity Level Upper Bound (dBm)", K::kReal, "dBm", -kAnyReal,
    kAnyReal, "-98", "the highest sensitivity passed"};
inline constexpr ConfigRow kSenLowerBound{
    kCaseSection, "SFFT Rx Sensitivity Level Lower Bound (dBm)", K::kReal, "dBm", -kAnyReal,
    kAnyReal, "-100", "the lowest sensitivity passed"};
inline constexpr ConfigRow kSenBitMap{
    kCaseSection, "SEN Test Bit Map", K::kIntegerList, "", 0, nr_fr2_rows::kMaxU16, "1,1,1,1,1",
    "the sensitivity check per step"};
// clang-format on

inline constexpr const ConfigRow* kListCommonRows[] = {
    &kDebugLogPath,   &kLogLevel,        &kDownlinkSyncTime, &kUplinkSyncTime,
    &kFreqSwitchTime, &kRouteSwitchTime, &kTxStartTime,      &kTxStopTime,
    &kTxStepWidth,    &kRxStepWidth,     &kRetryCountByStep,
};

}  // namespace nr_fr2_list_rows
}  // namespace QUORCalibrationLibrary
