// QuorCore stand-in: the LTE ET V5 PA-bias lab tuning's band-info query and PA-bias
// programming, thin adapters onto the phone's ET/DPD model (quorsim/et_bias_v5.h): the band
// info the phone holds, and the settings it keeps per FE route and mode for its PA to run.

#include <cstring>
#include <string>
#include <vector>

#include "bench/etdpd/et_bias_v5_phone.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/result_codes.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_ERf_GetPaBiasBandInfo_r(int handleId, unsigned int timeoutMs,
                                         LteEtV5PaBiasBandInfo* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early =
            quorsim::BeginReadyCommand(__func__, handleId, quorsim::TimeoutFields(timeoutMs))) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    static_assert(sizeof *confirm == quorsim::etdpd::kPaBiasBandInfoBytes, "the record");
    const std::vector<std::uint8_t> bytes = quorsim::etdpd::PaBiasBandInfoBytes(handleId);
    std::memcpy(confirm, bytes.data(), sizeof *confirm);
    return quorsim::kQuorOk;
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
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, std::move(fields))) {
        return *early;
    }
    static_assert(sizeof(LteEtV5PaParameterReq) == quorsim::etdpd::kPaBiasRequestBytes,
                  "the record");
    if (request == nullptr ||
        !quorsim::etdpd::TakePaBiasRequest(handleId, reinterpret_cast<const std::uint8_t*>(request),
                                           sizeof *request)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
