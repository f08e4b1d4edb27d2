// Instrument library stand-in: the first carrier-aggregation generation's fast-hopping sweep
// (quorsim/lte_fhc_ca.h). The plan the phone's next CA command runs against, after the
// sweep's pre-setting, and the fetch of the Tx powers that command measured.

#include "bench/mmrf/lte_fhc_ca_state.h"
#include "instrument/lte_fhc_iteration.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_LTE_FHC_CA_StartIteration_r(int handleId, const LteFhcCaInstrumentPlan* plan) {
    return quorsim::StartLteFhcIteration(__func__, handleId, plan, kLteFhcCaBandPlans,
                                         quorsim::LteFhcCaRuns(), "LTE FHC CA plan");
}

int VANTIX_LTE_FHC_CA_FetchResult_r(int handleId, const LteFhcCaInstrumentPlan* plan,
                                    LteFhcCaInstrumentResult* result) {
    return quorsim::FetchLteFhcIteration(__func__, handleId, plan, result, quorsim::LteFhcCaRuns(),
                                         "LTE FHC CA");
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
