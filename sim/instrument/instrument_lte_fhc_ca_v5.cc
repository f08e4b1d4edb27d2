// Instrument library stand-in: the fifth carrier-aggregation generation's fast-hopping
// iteration (quorsim/lte_fhc_ca_v3.h). The extra Rx steps of a band plan, the plan the phone's
// next V3 command runs against, after the sweep's pre-setting, and the fetch of the band
// results that command measured.

#include "bench/mmrf/lte_fhc_ca_v3_state.h"
#include "instrument/lte_fhc_ca_start.h"
#include "instrument/lte_fhc_iteration.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_LTE_FHC_CA_V5_GetStepLimit_r(int handleId, const LteFhcCaV5InstrumentBandPlan* bandPlan,
                                        unsigned int* extraRxSteps) {
    if (extraRxSteps != nullptr) {
        *extraRxSteps = 0;
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (bandPlan == nullptr || extraRxSteps == nullptr) {
        return quorsim::RefuseLteFhc(handleId, "LTE FHC CA V5 step limit records");
    }
    *extraRxSteps = quorsim::LteFhcCaV3Runs().Get(handleId).faults.extraRxSteps;
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_FHC_CA_V5_StartIteration_r(int handleId, const LteFhcCaV5InstrumentPlan* plan) {
    if (plan != nullptr &&
        (plan->rxPorts != kLteCaV5AllPorts || plan->txPorts != kLteCaV5AllPorts)) {
        if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
            return *early;
        }
        return quorsim::RefuseLteFhc(handleId, "LTE FHC CA V5 plan without its port words set");
    }
    const int started =
        quorsim::StartLteFhcIteration(__func__, handleId, plan, kLteCaV5BandPlans,
                                      quorsim::LteFhcCaV5Runs(), "LTE FHC CA V5 plan");
    return quorsim::FinishLteFhcCaStart(handleId, plan, started, quorsim::LteFhcCaV5Runs(),
                                        quorsim::LteFhcCaV3Runs(),
                                        "LTE FHC CA V5 plan above the support steps");
}

int VANTIX_LTE_FHC_CA_V5_FetchResult_r(int handleId, const LteFhcCaV5InstrumentPlan* plan,
                                       LteFhcCaV5InstrumentResult* result) {
    return quorsim::FetchLteFhcIteration(__func__, handleId, plan, result,
                                         quorsim::LteFhcCaV5Runs(), "LTE FHC CA V5");
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
