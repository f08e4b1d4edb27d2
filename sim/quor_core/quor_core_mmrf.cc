// QuorCore stand-in: multi-mode RF commands.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_MMRf_QueryCddcInfo_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                             const MMRfTestCmd_CddcInfoCountReq* request,
                                             MMRfTestCmd_CddcInfoCountCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return bench.Phone(handleId)->CountIncompleteData(confirm);
}

QUOR_RESULT QUOR_MMRf_QueryCddcInfo_DQ_data_r(int handleId, unsigned int timeoutMs,
                                              const MMRfTestCmd_CddcInfoDataReq* request,
                                              MMRfTestCmd_CddcInfoDataCnf* confirm) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" counts=%u,%u,%u,%u,%u,%u,%u", request->count[0],
                                  request->count[1], request->count[2], request->count[3],
                                  request->count[4], request->count[5], request->count[6]);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    return bench.Phone(handleId)->ListIncompleteData(request, confirm);
}

QUOR_RESULT QUOR_MMRf_NotifyCalibrationComplete_r(
    int handleId, unsigned int timeoutMs, const MMRfTestCmd_CalibrationCompleteReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" event=%u reserved=%u", request->event, request->reserved);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->event != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    bench.Phone(handleId)->NotifyCalibrationComplete();
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
