// QuorCore stand-in: the LTE Tx and Rx test run by plan (quorsim/nsft.h). The phone syncs to
// each frequency entry's downlink, sends its Tx steps and hears its Rx steps; an entry it
// cannot sync to ends the run with the confirm's status, the command itself answering 0.

#include <cstring>
#include <memory>
#include <string>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_legacy_trx.h"
#include "bench/nsft/nsft_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

QUOR_RESULT StartTrx(const char* function, int handleId, const LteNsftPlanDutRequest* request,
                     unsigned int timeoutMs, LteNsftPlanConfirm* confirm,
                     const std::string& extraFields = "") {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" slots=%u", request->bandSlotCount) + extraFields;
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::RunTrxRequest(bench, handleId, *request, *confirm)) {
        quorsim::ClearOutputs(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_ERf_Start_TrxNsft_r(int handleId, const LteNsftPlanDutRequest* request,
                                     unsigned int timeoutMs, LteNsftPlanConfirm* confirm) {
    return StartTrx(__func__, handleId, request, timeoutMs, confirm);
}

// The phone reads the generation-3 header into the plan it runs; the band slots are the same.
QUOR_RESULT QUOR_ERf_Start_TrxNsftV3_r(int handleId, const LteNsftPlanDutRequestV3* request,
                                       unsigned int timeoutMs, LteNsftPlanConfirm* confirm) {
    if (request == nullptr) {
        return StartTrx(__func__, handleId, nullptr, timeoutMs, confirm);
    }
    auto plan = std::make_unique<LteNsftPlanDutRequest>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->one = request->one;
    plan->mode = request->mode;
    plan->firstFddSlot = request->firstFddSlot;
    plan->lastFddSlot = request->lastFddSlot;
    plan->firstTddSlot = request->firstTddSlot;
    plan->lastTddSlot = request->lastTddSlot;
    plan->fddToTddSwitchMs = request->fddToTddSwitchMs;
    plan->fddFrequencySwitchMs = request->fddFrequencySwitchMs;
    plan->tddFrequencySwitchMs = request->tddFrequencySwitchMs;
    plan->fddBandSwitchMs = request->fddBandSwitchMs;
    plan->tddBandSwitchMs = request->tddBandSwitchMs;
    plan->fddSyncMs = request->fddSyncMs;
    plan->tddSyncMs = request->tddSyncMs;
    plan->fddStepWidthMs = request->fddStepWidthMs;
    plan->tddStepWidthMs = request->tddStepWidthMs;
    plan->value20 = 4096;
    plan->disableCloseLoop = request->disableCloseLoop;
    plan->bandSlotCount = request->bandSlotCount;
    std::memcpy(plan->slots, request->slots, sizeof plan->slots);
    // The scheduling byte (a generation's AMPR switch) is heard, not acted on.
    return StartTrx(__func__, handleId, plan.get(), timeoutMs, confirm,
                    quorsim::Format(" reserved=%u", request->scheduleReserved));
}

QUOR_RESULT QUOR_ERf_SetRxDefaultAntMask_r(int handleId, unsigned int timeoutMs,
                                           const unsigned char* mask, unsigned int* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (mask != nullptr) {
        fields += quorsim::Format(" mask=%u", *mask);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // This command answers 0 for a refusal.
    if (mask == nullptr || confirm == nullptr || *mask == 0 || *mask > 3) {
        return 0;
    }
    quorsim::NsftState::Instance().Phones().Update(
        handleId, [&](quorsim::NsftPhone& phone) { phone.lteRxAntennaMask = *mask; });
    *confirm = 1;
    return 1;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
