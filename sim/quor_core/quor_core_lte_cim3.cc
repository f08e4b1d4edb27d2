// QuorCore stand-in: the LTE CIM3 factory calibration, over the parameters and calibrated
// bands the phone holds (quorsim/lte_cim3.h).

#include <memory>

#include "bench/mmrf/lte_cim3_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::LteCim3State;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_MMRf_SetCim3FacCalParam_r(int handleId, unsigned int timeoutMs,
                                           const LteCim3SetParamRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X band=%u part=%u", request->ratMask, request->band,
                                  request->part);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->ratMask != kLteCim3RatMask || request->part != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::LteCim3States().Update(
        handleId, [&](LteCim3State& state) { state.held[request->band] = request->body.info; });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartCim3FacCal_r(int handleId, unsigned int timeoutMs,
                                        const LteCim3StartRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X band=%u", request->ratMask, request->band);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->ratMask != kLteCim3RatMask) {
        return quorsim::kQuorInvalidArgument;
    }
    bool held = false;
    quorsim::LteCim3States().Update(handleId, [&](LteCim3State& state) {
        held = state.held.count(request->band) != 0;
        if (held) {
            ++state.starts[request->band];
        }
    });
    return held ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_MMRf_GetCim3FacCalParam_r(int handleId, unsigned int timeoutMs,
                                           const LteCim3GetParamRequest* request,
                                           LteCim3ParamConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X band=%u part=%u", request->ratMask, request->band,
                                  request->part);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->ratMask != kLteCim3RatMask ||
        request->part > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = LteCim3ParamConfirm{};
    const int band = request->band;
    const auto held = quorsim::lte_cim3::HeldParameters(handleId, band);
    if (request->part == 0) {
        if (held) {
            confirm->body.info = *held;
        }
        return quorsim::kQuorOk;
    }
    if (quorsim::lte_cim3::StartCount(handleId, band) == 0) {
        return quorsim::kQuorOk;
    }
    for (int s = 0; s < kLteCim3Subbands; ++s) {
        for (int n = 0; n < kLteCim3GainEntries; ++n) {
            for (int v = 0; v < kLteCim3GainValues; ++v) {
                confirm->body.gain[s][n][v] = quorsim::lte_cim3::Gain(handleId, band, s, n, v);
            }
        }
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
