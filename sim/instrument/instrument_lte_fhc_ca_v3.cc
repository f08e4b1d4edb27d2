// Instrument library stand-in: the third carrier-aggregation generation's fast-hopping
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

int VANTIX_LTE_FHC_CA_V3_GetStepLimit_r(int handleId, const LteFhcCaV3InstrumentBandPlan* bandPlan,
                                        unsigned int* extraRxSteps) {
    if (extraRxSteps != nullptr) {
        *extraRxSteps = 0;
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (bandPlan == nullptr || extraRxSteps == nullptr) {
        return quorsim::RefuseLteFhc(handleId, "LTE FHC CA V3 step limit records");
    }
    *extraRxSteps = quorsim::LteFhcCaV3Runs().Get(handleId).faults.extraRxSteps;
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_FHC_CA_V3_StartIteration_r(int handleId, const LteFhcCaV3InstrumentPlan* plan) {
    const int started =
        quorsim::StartLteFhcIteration(__func__, handleId, plan, kLteCaV3BandPlans,
                                      quorsim::LteFhcCaV3Runs(), "LTE FHC CA V3 plan");
    return quorsim::FinishLteFhcCaStart(handleId, plan, started, quorsim::LteFhcCaV3Runs(),
                                        quorsim::LteFhcCaV5Runs(),
                                        "LTE FHC CA V3 plan above the support steps");
}

int VANTIX_LTE_FHC_CA_V3_FetchResult_r(int handleId, const LteFhcCaV3InstrumentPlan* plan,
                                       LteFhcCaV3InstrumentResult* result) {
    return quorsim::FetchLteFhcIteration(__func__, handleId, plan, result,
                                         quorsim::LteFhcCaV3Runs(), "LTE FHC CA V3");
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
