#pragma once
// The configuration rows the V9 and V9r fast-hopping driver reads besides the V7 driver's (the
// Rx port broadcast switch and the Tx trigger carkit, fhc_v7_rows): whether Rx type-1 routes
// of one FE and SX share their measurement ("EN FHC").

#include "foundation/config/config_rows.h"
#include "items/mmrf/mmrf_fhc_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace fhc_ca_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kT1RouteShare{
    "EN FHC", "T1RouteShare", K::kFlag, "", 0, 1, "0", "the Rx type-1 route share switch"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kT1RouteShare, &fhc_v7_rows::kDisableRxPortBroadcast, &fhc_v7_rows::kTxTriggerCarkit};

}  // namespace fhc_ca_rows
}  // namespace QUORCalibrationLibrary
