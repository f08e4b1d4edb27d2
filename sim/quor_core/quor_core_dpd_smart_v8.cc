// QuorCore stand-in: the eighth-generation DPD smart characterisation's mode switch, candidate
// data and PA-bias and VPA write-backs. The bench's phones do not run this characterisation
// yet: each call is journalled with its request fields and answers "function not supported",
// its outputs cleared.

#include <string>

#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMRf_DpdSCInitDeinit_V8_r(int handleId, unsigned int timeoutMs,
                                           const EtScInitDeinitReq* request) {
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u deinit=%u", request->ratSel, request->deinit);
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

QUOR_RESULT QUOR_MMRf_SetDpdCandidate_V8_r(int handleId, unsigned int timeoutMs,
                                           const EtV9r2CandidateReq* request,
                                           const DpdV8CandidatePdu* /*pdu*/,
                                           MmrfDpdV8SetCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u content=%u bws=%u", request->rat,
                                  request->candidateBitmap, request->tuningCidNum);
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

QUOR_RESULT QUOR_MMRf_SetDpdPaBiasResult_V8_r(int handleId, unsigned int timeoutMs,
                                              const EtBiasTuningResultReq* request,
                                              const DpdV8PaUpdateInput* /*updates*/,
                                              EtBiasTuningResultCnf* confirm,
                                              DpdV8PaUpdateOutput* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kDpdV8PaUpdateEntries);
    return quorsim::AnswerUnsupportedCommand(__func__, handleId,
                                             quorsim::BiasResultFields(timeoutMs, request));
}

QUOR_RESULT QUOR_MMRf_GetDpdFullVpaResult_V8_r(int handleId, unsigned int timeoutMs,
                                               const EtGcFullOptReq* request,
                                               const DpdV8VpaUpdateInput* /*updates*/,
                                               EtGcFullOptCnf* confirm,
                                               DpdV8VpaUpdateOutput* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kDpdV8VpaUpdateEntries);
    return quorsim::AnswerUnsupportedCommand(__func__, handleId,
                                             quorsim::FullOptFields(timeoutMs, request));
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
