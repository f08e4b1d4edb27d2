// QuorCore stand-in: the eighth-generation ET smart characterisation's candidate command
// (quorsim/et_v8_smart.h has the rule).

#include "bench/etdpd/et_v8_smart_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::ZeroAnswer;

extern "C" {

QUOR_RESULT QUOR_MMRf_SetEtCandidate_V8_r(int handleId, unsigned int timeoutMs,
                                          const MmrfEtV8CandidateReq* request,
                                          const MmrfEtV8CandidateBlock* block,
                                          MmrfEtV8CandidateCnf* confirm) {
    ZeroAnswer(confirm);
    const std::string fields =
        request != nullptr
            ? quorsim::Format("timeout=%u rat=%u bitmap=0x%X bws=%u", timeoutMs, request->rat,
                              request->candidateBitmap, request->numOfBw)
            : quorsim::Format("timeout=%u", timeoutMs);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || block == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::etdpd::TakeEtV8Candidate(handleId, *request, *block, confirm);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
