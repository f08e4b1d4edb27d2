#pragma once
// The configuration row the multi-port LTE NSFT V5 tests add to "LTE NSFT Common Settings":
// whether a route's main and diversity Rx paths may be measured at once, with the downlink
// broadcast to both car kits' ports (when the instrument can), or each path in a pass of its
// own.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_mp_v5_rows {

// clang-format off
inline constexpr ConfigRow kDisableRxPortBroadcast{
    lte_nsft_rows::kCommonSection, "Disable RX Port Broadcast", ConfigKind::kNonZeroFlag, "",
    -2147483648.0, lte_nsft_base_rows::kI32, "0",
    "any value but 0: each Rx path of a route is measured in its own pass"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {&kDisableRxPortBroadcast};

}  // namespace lte_nsft_mp_v5_rows
}  // namespace QUORCalibrationLibrary
