// QuorCore stand-in: the generation-6 calibration-data commands beside the V8 Tx/Rx setting
// (quorsim/mmrf_caldata_v8.h): the Rx anchor write, the Tx/Rx read-back and the Tx
// multi-coupler write and read, all on the phone's one store.
#include <cstring>
#include <optional>
#include <string>

#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_caldata_v8_state.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

using quorsim::Bench;
using quorsim::MmrfCalDataV8State;
using quorsim::PhoneNeed;

// Zeroes the confirm, journals the command with its time-out and RAT, and answers early as
// the bench says; then an invalid argument for a missing record.
template <typename Request, typename Confirm>
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, unsigned int timeoutMs,
                                 const Request* request, Confirm* confirm, bool confirmNeeded) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u", request->rat);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (request == nullptr || (confirmNeeded && confirm == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::MmrfCalDataStore::Instance().KeepRequest(handleId, function, request, sizeof *request);
    return std::nullopt;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EN_SetAnchorRxSetting_V8_r(int handleId, unsigned int timeoutMs,
                                                 const MmrfAnchorRxSettingV8Request* request,
                                                 MmrfAnchorRxSettingV8Confirm* confirm) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request, confirm, true)) {
        return *early;
    }
    if (!MmrfCalDataV8State::Instance().HoldAnchors(handleId, *request)) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->status = 1;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_GetTRxSetting_V8_r(int handleId, unsigned int timeoutMs,
                                            const GetTrxSettingV8Request* request,
                                            GetTrxSettingV8Confirm* confirm) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request, confirm, true)) {
        return *early;
    }
    if (request->rxT1Count > kGetTrxV8RxT1 || request->rxT2Count > kGetTrxV8RxT2 ||
        request->txCount > kGetTrxV8Tx) {
        return quorsim::kQuorInvalidArgument;
    }
    MmrfCalDataV8State::Instance().AnswerTrxSetting(handleId, *request, confirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EnSetMultiCPL_r(int handleId, unsigned int timeoutMs,
                                      const SetMultiCplRequest* request) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request,
                           static_cast<GetMultiCplConfirm*>(nullptr), false)) {
        return *early;
    }
    return MmrfCalDataV8State::Instance().HoldMultiCpl(handleId, *request)
               ? quorsim::kQuorOk
               : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_MMRf_EnGetMultiCPL_r(int handleId, unsigned int timeoutMs,
                                      const GetMultiCplRequest* request,
                                      GetMultiCplConfirm* confirm) {
    if (auto early = Begin(__func__, handleId, timeoutMs, request, confirm, true)) {
        return *early;
    }
    return MmrfCalDataV8State::Instance().AnswerMultiCpl(handleId, *request, confirm)
               ? quorsim::kQuorOk
               : quorsim::kQuorInvalidArgument;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
