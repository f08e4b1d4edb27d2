#pragma once
// The configuration rows the LTE NSFT V7 test adds to "LTE NSFT Common Settings": the route
// switch times it hands a phone that takes them (each goes to the phone in one byte), and with
// the user's instrument settings the broadcast switch and the OTFC Tx step offsets.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v7_rows {

using K = ConfigKind;
using lte_nsft_base_rows::kByte;
using lte_nsft_rows::kCommonSection;

// clang-format off
// The phone's request holds each time in a byte: a larger value is refused, not sent truncated.
inline constexpr ConfigRow kFddRouteSwitchTime{
    kCommonSection, "List Mode FDD Route Switch Time (ms)", K::kInteger, "ms", 0, kByte, "10",
    "the phone's route switch time in FDD list steps"};
inline constexpr ConfigRow kTddRouteSwitchTime{
    kCommonSection, "List Mode TDD Route Switch Time (ms)", K::kInteger, "ms", 0, kByte, "10",
    "the phone's route switch time in TDD list steps"};
// Read only with "USE_USER_INSTRUMENT_CONFIG" on; any value but 0 switches the broadcast on.
inline constexpr ConfigRow kBroadcastSupport{
    kCommonSection, "LTE_NSFT_BROADCAST_SUPPORT", K::kInteger, "", -2147483648.0, 2147483647.0,
    "0", "the Rx port broadcast of the list plans"};
// Added to the plans' Tx step widths on a phone with the OTFC capability; the sum is held at 255.
inline constexpr ConfigRow kOtfcFddTxStepOffset{
    kCommonSection, "LTE_NSFT_OTFC_FDD_TX_STEP_OFFSET", K::kInteger, "ms", 0, 2147483647.0, "25",
    "the OTFC offset of the FDD Tx step width"};
inline constexpr ConfigRow kOtfcTddTxStepOffset{
    kCommonSection, "LTE_NSFT_OTFC_TDD_TX_STEP_OFFSET", K::kInteger, "ms", 0, 2147483647.0, "30",
    "the OTFC offset of the TDD Tx step width"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {&kFddRouteSwitchTime, &kTddRouteSwitchTime,
                                             &kBroadcastSupport, &kOtfcFddTxStepOffset,
                                             &kOtfcTddTxStepOffset};

}  // namespace lte_nsft_v7_rows
}  // namespace QUORCalibrationLibrary
