#pragma once
// What a simulated phone holds of its LTE CIM3 calibration (quorsim/lte_cim3.h): the start
// parameters per band and the bands it calibrated.

#include <map>

#include "bench/model/per_handle_store.h"
#include "quorsim/lte_cim3.h"

namespace quorsim {

struct LteCim3State {
    std::map<int, QUORCalibrationLibrary::LteCim3SubbandInfo> held;
    std::map<int, int> starts;
};
PerHandleStore<LteCim3State>& LteCim3States();

}  // namespace quorsim
