// QuorCore stand-in: the ET V5 lab path-delay offset of one test point, held by the route's PA
// (bench/etdpd/et_lab_v5_phone.h).

#include "bench/etdpd/et_lab_v5_phone.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

// Starts the ET path-delay search for one test point by passing the request to
// HoldLabV5DelayOffset and returning that call's result unchanged. The request's values join the
// command's fields only when there is a request to read, so a null one still reaches
// BeginTargetCommand. An early result from there therefore wins over kQuorInvalidArgument. The
// request is dereferenced for the hold only after both checks have passed.
QUOR_RESULT QUOR_MMRf_StartEtPathDelaySearch_V3_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfEtPathDelaySearchRequestV3* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" rat=%u band=%u route=%u path=%u frequency=%u rbConfig=%u offset=%d",
                            request->rat, request->band, request->route, request->path,
                            request->frequency, request->rbConfig, request->delayOffset);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::etdpd::HoldLabV5DelayOffset(handleId, *request);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
