// QuorCore stand-in: the route-list carrier-aggregation generation's fast-hopping iteration
// (quorsim/lte_fhc_ca_v2.h).

#include <cstring>

#include "bench/model/bench.h"
#include "bench/mmrf/lte_fhc_ca_v2_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

// Runs one fast-hopping iteration of the route-list generation by passing the request and confirm
// to RunLteFhcCaV2Sweep. The confirm is zeroed before BeginTargetCommand, so an early result
// leaves it empty rather than stale. Null pointers are refused only after that call, and the sweep
// is reached only when both are present.
QUOR_RESULT QUOR_ERf_FHC_CaModeV2_r(int handleId, const LteFhcCaV2Request* request,
                                    unsigned int timeoutMs, LteFhcCaV2Confirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(LteFhcCaV2Confirm));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" headers=%u", request->bandHeaderCount);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // A false from the sweep and a null pointer both end in kQuorInvalidArgument, so the result
    // alone does not tell them apart.
    if (request == nullptr || confirm == nullptr ||
        !quorsim::RunLteFhcCaV2Sweep(bench, handleId, timeoutMs, *request, confirm)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
