#pragma once
// The answer of a command that this bench's phones do not run yet, and the journal fields of
// the two request headers the smart characterisations' write-backs share (the ETM and PA-bias
// rows' and the GC and VPA rows').

#include <string>

#include "bench/model/text_format.h"
#include "quor_core/test_mode_command.h"

namespace quorsim {

using QUORCalibrationLibrary::EtBiasTuningResultReq;
using QUORCalibrationLibrary::EtGcFullOptReq;

inline std::string TimeoutFields(unsigned int timeoutMs) {
    return Format("timeout=%u", timeoutMs);
}

inline std::string BiasResultFields(unsigned int timeoutMs, const EtBiasTuningResultReq* request) {
    std::string fields = TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields +=
            Format(" rat=%u flag=%u entries=%u", request->ratSel, request->one, request->dataNum);
    }
    return fields;
}

inline std::string FullOptFields(unsigned int timeoutMs, const EtGcFullOptReq* request) {
    std::string fields = TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += Format(" rat=%u entries=%u", request->ratSel, request->gcDataNum);
    }
    return fields;
}

// Journalled like any command of a ready phone (an injected failure or a phone that is not
// ready answers first), then "function not supported". The caller has cleared its outputs.
inline QUOR_RESULT AnswerUnsupportedCommand(const char* function, int handleId,
                                            std::string fields) {
    if (auto early = BeginReadyCommand(function, handleId, std::move(fields))) {
        return *early;
    }
    return kQuorFunctionNotSupported;
}

}  // namespace quorsim
