// QuorCore stand-in: the WCDMA receive RF equaliser tuning (quorsim/wcdma_rfeq.h). The dump mode
// names the path whose IQ the phone captures; the capture is synthesised from the generator,
// the link and the phone's truth record on the downlink of its last received-power request;
// the phone keeps the equaliser entries it is given.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_rfeq_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_3Grf_SetRxBandwidth_r(int handleId, unsigned int timeoutMs,
                                       unsigned int bandwidth) {
    return Bench::Instance()
        .BeginTargetCommand(__func__, handleId,
                            quorsim::Format("timeout=%u bandwidth=%u", timeoutMs, bandwidth),
                            PhoneNeed::kReady)
        .value_or(quorsim::kQuorOk);
}

QUOR_RESULT QUOR_3Grf_TriggerIqDumpModeV3_r(int handleId, unsigned int timeoutMs,
                                            const WcdmaIqDumpModeRequest* request) {
    const std::string fields = request == nullptr
                                   ? quorsim::Format("timeout=%u", timeoutMs)
                                   : quorsim::Format("timeout=%u enable=%u path=%u", timeoutMs,
                                                     request->enable, request->antennaPath);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->enable > 1 || request->antennaPath > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    // A path the phone lacks cannot capture.
    if (request->enable == 1 && request->antennaPath == 1 &&
        bench.Rf().Truth(handleId).faults.noDiversityPath) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::WcdmaRfEqStates().Update(handleId, [request](quorsim::WcdmaRfEqState& state) {
        state.dumpOn = request->enable == 1;
        state.path = request->antennaPath;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_GetIqDumpResultV3_r(int handleId, unsigned int timeoutMs,
                                          WcdmaIqDumpConfirm* confirm) {
    // A failed capture leaves none of the caller's bytes.
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr || !quorsim::WcdmaRfEqStates().Get(handleId).dumpOn) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SynthesiseWcdmaIqDump(bench, handleId, confirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_SetRfEqSubbandResultV3_r(int handleId, unsigned int timeoutMs,
                                               const WcdmaRfEqSubbandRequest* request) {
    const std::string fields =
        request == nullptr ? quorsim::Format("timeout=%u", timeoutMs)
                           : quorsim::Format("timeout=%u count=%u", timeoutMs, request->count);
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->count > kWcdmaRfEqRequestEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::WcdmaRfEqStates().Update(handleId, [request](quorsim::WcdmaRfEqState& state) {
        state.held.insert(state.held.end(), request->entries, request->entries + request->count);
        ++state.requests;
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
