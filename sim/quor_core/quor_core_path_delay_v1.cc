// QuorCore stand-in: the first-generation LTE lab ET and DPD path-delay searches and the DPD
// path-delay check result. The bench's phones do not run these searches yet: each call is
// journalled with its request fields and answers "function not supported", its outputs
// cleared.

#include <string>

#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMRf_StartEtPathDelaySearch_r(int handleId, unsigned int timeoutMs,
                                               const LteEtPathDelaySearchV1Req* request) {
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u band=%u freq=%u rb=%u delay=%d path=%u", request->rat,
                                  request->band, request->frequency, request->rbIndex,
                                  request->delay, request->signalPath);
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

QUOR_RESULT QUOR_MMRf_StartDpdPathDelaySearch_r(int handleId, unsigned int timeoutMs,
                                                const LteDpdPathDelaySearchV1Req* request) {
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u band=%u freq=%u bw=%u delay=0x%04X path=%u",
                                  request->rat, request->band, request->frequency, request->bwIndex,
                                  request->delayCode, request->signalPath);
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

QUOR_RESULT QUOR_MMRf_GetDpdPathDelayCheckResult_r(int handleId, unsigned int timeoutMs,
                                                   const unsigned short* request,
                                                   LteDpdPathDelayCheckResultV1* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u", *request);
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
