// QuorCore stand-in: the phone's side of the uplink fast-hopping sequence in its 100- and
// 512-step forms (the 50-step form is the fast uplink sweep's command). The phone keeps the
// step list; the instrument measures it when it runs its own list.

#include <string>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/gsm/uts_sequence.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

template <typename Request>
QUOR_RESULT StartSequence(const char* function, int handleId, unsigned int timeoutMs,
                          const Request* request, size_t capacity) {
    Bench& bench = Bench::Instance();
    const unsigned int steps = request != nullptr ? request->stepCount : 0u;
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u steps=%u", timeoutMs, steps),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || steps == 0 || steps > capacity) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    const bool kept =
        quorsim::UtsSequenceState::Instance().SetPhoneSteps(handleId, *phone, request->uss, steps);
    phone->StopRf();
    return kept ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_StartFdtUL_Big_r(int handleId, unsigned int timeoutMs,
                                     const GgeUtsPhoneRequest* request) {
    return StartSequence(__func__, handleId, timeoutMs, request, kUtsSteps100);
}

QUOR_RESULT QUOR_Rf_StartFdtUL_512p_r(int handleId, unsigned int timeoutMs,
                                      const GgeUtsPhoneRequest512* request) {
    return StartSequence(__func__, handleId, timeoutMs, request, kUtsSteps512);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
