// QuorCore stand-in: the eighth-generation ET smart characterisation's end, its delay tuning
// report and its ETM, PA-bias and GC write-backs. The bench's phones do not run this
// characterisation yet: each call is journalled with its request fields and answers
// "function not supported", its outputs cleared.

#include <string>

#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMRf_EtSmartCharEnd_V8_r(int handleId, unsigned int timeoutMs) {
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, quorsim::TimeoutFields(timeoutMs));
}

QUOR_RESULT QUOR_MMRf_GetEtDelayTuningRpt_V8_r(int handleId, unsigned int timeoutMs,
                                               const EtDelayTuningRptReq* request,
                                               EtDelayTuningRptCnf* confirm,
                                               EtDelayTuningRptBuffer* report) {
    quorsim::ClearOutputs(confirm, report);
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u pack=%u", request->ratSel, request->packIdx);
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

QUOR_RESULT QUOR_MMRf_SetEtmBiasTuningResult_V8_r(int handleId, unsigned int timeoutMs,
                                                  const EtBiasTuningResultReq* request,
                                                  const EtmUpdateEntry* /*updates*/,
                                                  EtBiasTuningResultCnf* confirm,
                                                  EtV8EtmUpdateResult* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kEtmUpdateEntries);
    return quorsim::AnswerUnsupportedCommand(__func__, handleId,
                                             quorsim::BiasResultFields(timeoutMs, request));
}

QUOR_RESULT QUOR_MMRf_SetEtPaBiasTuningResult_V8_r(int handleId, unsigned int timeoutMs,
                                                   const EtBiasTuningResultReq* request,
                                                   const EtV8PaUpdateEntry* /*updates*/,
                                                   EtBiasTuningResultCnf* confirm,
                                                   EtV8PaUpdateResult* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kEtV8PaUpdateEntries);
    return quorsim::AnswerUnsupportedCommand(__func__, handleId,
                                             quorsim::BiasResultFields(timeoutMs, request));
}

QUOR_RESULT QUOR_MMRf_GetEtFullGcOptResult_V8_r(int handleId, unsigned int timeoutMs,
                                                const EtGcFullOptReq* request,
                                                const EtV8GcUpdateEntry* /*updates*/,
                                                EtGcFullOptCnf* confirm,
                                                EtV8GcUpdateResult* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kEtV8GcUpdateEntries);
    return quorsim::AnswerUnsupportedCommand(__func__, handleId,
                                             quorsim::FullOptFields(timeoutMs, request));
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
