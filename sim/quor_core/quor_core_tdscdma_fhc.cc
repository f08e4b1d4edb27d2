// QuorCore stand-in: the TD-SCDMA fast-hopping sequence. A start (older chips: the Rx steps are
// the LNA modes in order; newer chips: the Rx steps and gains of the request, and on
// closed-loop transceivers the Tx steps' target powers) keeps the sequence; the check reports
// it done on its second poll; the fetch answers the phone's results of the finished sequence
// evaluated on the model, refused before it finished.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/tdscdma/tdscdma_fhc_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

constexpr std::uint16_t kOpenLoopTransceiver = 1;

// The phone's transceiver closes its Tx loop on a target unless it is the open-loop one.
bool ClosedLoopTransceiver(int handle) {
    const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(handle);
    const auto found = profile.records.find("ZEB_CAL_get_chipid_r");
    if (found == profile.records.end() || found->second.size() < 4) {
        return false;
    }
    const auto rfChipId = static_cast<std::uint16_t>(found->second[2] | found->second[3] << 8);
    return rfChipId != kOpenLoopTransceiver;
}

template <typename Request>
QUOR_RESULT Start(const char* function, int handleId, unsigned int timeoutMs,
                  const Request* request, bool older) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u points=%u rxSteps=%u txSteps=%u", timeoutMs,
                              request->pointCount, request->rxStepCount, request->txStepCount);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->pointCount > kTdscdmaFhcPoints ||
        request->rxStepCount > kTdscdmaFhcRxSteps || request->txStepCount > kTdscdmaFhcTxSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::TdscdmaFhcSequence sequence;
    sequence.command = function;
    sequence.uarfcn.assign(request->uarfcn, request->uarfcn + request->pointCount);
    for (std::size_t i = 0; i < request->rxStepCount; ++i) {
        // The older chips step through the modes themselves.
        sequence.rxMode.push_back(older ? static_cast<int>(i)
                                        : static_cast<int>(request->rxLnaMode[i]));
    }
    bool closedLoop = false;
    if constexpr (std::is_same_v<Request, TdscdmaFhcStartExRequest>) {
        closedLoop = ClosedLoopTransceiver(handleId);
    }
    for (std::size_t k = 0; k < request->txStepCount; ++k) {
        quorsim::TdscdmaFhcTxStep step;
        step.paMode = static_cast<int>(request->txPaMode[k]);
        step.dac = request->txApcDac[k];
        if constexpr (std::is_same_v<Request, TdscdmaFhcStartExRequest>) {
            if (closedLoop) {
                step.targetDbm = request->txTargetDbm[k];
            }
        }
        if (step.paMode < 0 || step.paMode > 2) {
            return quorsim::kQuorInvalidArgument;
        }
        sequence.tx.push_back(step);
    }
    quorsim::TdscdmaFhcRuns().Update(
        handleId, [&sequence](quorsim::TdscdmaFhcRun& run) { run.sequence = sequence; });
    return quorsim::kQuorOk;
}

QUOR_RESULT Result(const char* function, int handleId, unsigned int timeoutMs,
                   TdscdmaFhcResult* result) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<TdscdmaFhcResult> answer = quorsim::TdscdmaFhcPhoneResult(bench, handleId);
    if (!answer) {
        return quorsim::kQuorInvalidArgument;
    }
    *result = *answer;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT ZEB_FHC_start_r(int handleId, unsigned int timeoutMs,
                            const TdscdmaFhcStartRequest* request) {
    return Start(__func__, handleId, timeoutMs, request, true);
}

QUOR_RESULT ZEB_FHC_start_ex_r(int handleId, unsigned int timeoutMs,
                               const TdscdmaFhcStartExRequest* request) {
    return Start(__func__, handleId, timeoutMs, request, false);
}

QUOR_RESULT ZEB_FHC_start_ex2_r(int handleId, unsigned int timeoutMs,
                                const TdscdmaFhcStartExRequest* request) {
    return Start(__func__, handleId, timeoutMs, request, false);
}

QUOR_RESULT ZEB_FHC_start_ex3_r(int handleId, unsigned int timeoutMs,
                                const TdscdmaFhcStartExRequest* request) {
    return Start(__func__, handleId, timeoutMs, request, false);
}

QUOR_RESULT ZEB_FHC_check_r(int handleId, unsigned int timeoutMs, unsigned char* done) {
    if (done != nullptr) {
        *done = 0;
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (done == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *done = quorsim::PollTdscdmaFhc(handleId) ? 1 : 0;
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_FHC_get_result_r(int handleId, unsigned int timeoutMs, TdscdmaFhcResult* result) {
    return Result(__func__, handleId, timeoutMs, result);
}

QUOR_RESULT ZEB_FHC_get_result_ex_r(int handleId, unsigned int timeoutMs,
                                    TdscdmaFhcResult* result) {
    return Result(__func__, handleId, timeoutMs, result);
}

QUOR_RESULT ZEB_FHC_get_result_ex2_r(int handleId, unsigned int timeoutMs,
                                     TdscdmaFhcResult* result) {
    return Result(__func__, handleId, timeoutMs, result);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
