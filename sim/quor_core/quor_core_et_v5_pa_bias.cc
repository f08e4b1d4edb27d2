// QuorCore stand-in: the LTE ET V5 PA-bias lab tuning's band-info query and PA-bias
// programming. The bench's phones do not hold PA-bias band info yet: each call is journalled
// with its request fields and answers "function not supported", its outputs cleared.

#include <string>

#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_ERf_GetPaBiasBandInfo_r(int handleId, unsigned int timeoutMs,
                                         LteEtV5PaBiasBandInfo* confirm) {
    quorsim::ClearOutputs(confirm);
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, quorsim::TimeoutFields(timeoutMs));
}

QUOR_RESULT QUOR_ERf_SetEtPaParameterV5_r(int handleId, unsigned int timeoutMs,
                                          const LteEtV5PaParameterReq* request) {
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" entries=%u", request->entryNum);
        if (request->entryNum > 0) {
            const LteEtV5PaParameterEntry& first = request->entries[0];
            fields += quorsim::Format(" feRoute=%u mode=%u", first.feRoute, first.mode);
        }
    }
    return quorsim::AnswerUnsupportedCommand(__func__, handleId, fields);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
