// Instrument library stand-in: the route-list carrier-aggregation generation's fast-hopping
// iteration (quorsim/lte_fhc_ca_v2.h). The plan the phone's next V2 command runs against,
// after the sweep's pre-setting, and the fetch of the band results that command measured.

#include "bench/mmrf/lte_fhc_ca_v2_state.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "instrument/lte_fhc_iteration.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_LTE_FHC_CA_V2_StartIteration_r(int handleId, const LteFhcCaV2InstrumentPlan* plan) {
    const int result =
        quorsim::StartLteFhcIteration(__func__, handleId, plan, kLteCaV2BandPlans,
                                      quorsim::LteFhcCaV2Runs(), "LTE FHC CA V2 plan");
    if (result != quorsim::kInstrumentOk ||
        !quorsim::LteFhcCaV2Runs().Get(handleId).faults.refuseAboveSupport) {
        return result;
    }
    std::uint32_t tx = 0;
    std::uint32_t rx = 0;
    quorsim::CountLteFhcCaV2Steps(*plan, &tx, &rx);
    const auto settings = quorsim::MmrfFhcV7State::Instance().Settings(handleId);
    if (tx <= settings.maxTxSteps && rx <= settings.maxRxSteps) {
        return result;
    }
    quorsim::LteFhcCaV2Runs().Update(handleId,
                                     [](quorsim::LteFhcCaV2Run& run) { run.plan.reset(); });
    return quorsim::RefuseLteFhc(handleId, "LTE FHC CA V2 plan above the support steps");
}

int VANTIX_LTE_FHC_CA_V2_FetchResult_r(int handleId, const LteFhcCaV2InstrumentPlan* plan,
                                       LteFhcCaV2InstrumentResult* result) {
    return quorsim::FetchLteFhcIteration(__func__, handleId, plan, result,
                                         quorsim::LteFhcCaV2Runs(), "LTE FHC CA V2");
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
