// Instrument library stand-in: the third carrier-aggregation generation's fast-hopping
// iteration (quorsim/lte_fhc_ca_v3.h). The extra Rx steps of a band plan, the plan the phone's
// next V3 command runs against, after the sweep's pre-setting, and the fetch of the band
// results that command measured.

#include "bench/lte_fhc_ca_v3_state.h"
#include "bench/mmrf_fhc_v7_exchange.h"
#include "instrument/lte_fhc_iteration.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_LTE_FHC_CA_V3_GetStepLimit_r(int handleId, const LteFhcCaV3InstrumentBandPlan* bandPlan,
                                        unsigned int* extraRxSteps) {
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
    const int result =
        quorsim::StartLteFhcIteration(__func__, handleId, plan, kLteCaV3BandPlans,
                                      quorsim::LteFhcCaV3Runs(), "LTE FHC CA V3 plan");
    if (result != quorsim::kInstrumentOk) {
        return result;
    }
    quorsim::LteFhcCaV5Runs().Update(handleId, [](quorsim::LteFhcCaV5Run& run) {
        run.plan.reset();
        run.result.reset();
    });
    if (!quorsim::LteFhcCaV3Runs().Get(handleId).faults.refuseAboveSupport) {
        return result;
    }
    std::uint32_t tx = 0;
    std::uint32_t rx = 0;
    quorsim::CountLteFhcCaV3Steps(*plan, &tx, &rx);
    const auto settings = quorsim::MmrfFhcV7State::Instance().Settings(handleId);
    if (tx <= settings.maxTxSteps && rx <= settings.maxRxSteps) {
        return result;
    }
    quorsim::LteFhcCaV3Runs().Update(handleId,
                                     [](quorsim::LteFhcCaV3Run& run) { run.plan.reset(); });
    return quorsim::RefuseLteFhc(handleId, "LTE FHC CA V3 plan above the support steps");
}

int VANTIX_LTE_FHC_CA_V3_FetchResult_r(int handleId, const LteFhcCaV3InstrumentPlan* plan,
                                       LteFhcCaV3InstrumentResult* result) {
    return quorsim::FetchLteFhcIteration(__func__, handleId, plan, result,
                                         quorsim::LteFhcCaV3Runs(), "LTE FHC CA V3");
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
