// Instrument library stand-in: the first carrier-aggregation generation's fast-hopping sweep
// (quorsim/lte_fhc_ca.h). The plan the phone's next CA command runs against, after the
// sweep's pre-setting, and the fetch of the Tx powers that command measured.

#include <memory>

#include "bench/bench.h"
#include "bench/lte_fhc_ca_state.h"
#include "bench/lte_fhc_state.h"
#include "bench/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::LteFhcCaRun;

namespace {

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

}  // namespace

extern "C" {

int VANTIX_LTE_FHC_CA_StartIteration_r(int handleId, const LteFhcCaInstrumentPlan* plan) {
    const std::string fields =
        plan == nullptr ? ""
                        : quorsim::Format("bands=%u tx=%u rx=%u", unsigned{plan->bandCount},
                                          unsigned{plan->txEnabled}, unsigned{plan->rxEnabled});
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr || plan->bandCount == 0 || plan->bandCount > kLteFhcCaBandPlans) {
        return Refuse(handleId, "LTE FHC CA plan");
    }
    if (!quorsim::LteFhcRuns().Get(handleId).preSet) {
        return Refuse(handleId, "LTE FHC CA plan without a pre-setting");
    }
    auto held = std::make_shared<LteFhcCaInstrumentPlan>(*plan);
    quorsim::LteFhcCaRuns().Update(handleId, [&](LteFhcCaRun& run) {
        run.plan = held;
        run.result.reset();
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_FHC_CA_FetchResult_r(int handleId, const LteFhcCaInstrumentPlan* plan,
                                    LteFhcCaInstrumentResult* result) {
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || result == nullptr) {
        return Refuse(handleId, "LTE FHC CA fetch records");
    }
    const LteFhcCaRun run = quorsim::LteFhcCaRuns().Get(handleId);
    if (!run.result) {
        return Refuse(handleId, "LTE FHC CA fetch without a sweep the phone ran");
    }
    *result = *run.result;
    quorsim::LteFhcCaRuns().Update(handleId, [](LteFhcCaRun& held) {
        held.plan.reset();
        held.result.reset();
    });
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
