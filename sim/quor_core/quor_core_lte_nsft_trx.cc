// QuorCore stand-in: the LTE Tx and Rx test run by plan (quorsim/nsft.h). The phone syncs to
// each frequency entry's downlink, sends its Tx steps and hears its Rx steps; an entry it
// cannot sync to ends the run with the confirm's status, the command itself answering 0.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_legacy_trx.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_ERf_Start_TrxNsft_r(int handleId, const LteNsftPlanDutRequest* request,
                                     unsigned int timeoutMs, LteNsftPlanConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" slots=%u", request->bandSlotCount);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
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

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
