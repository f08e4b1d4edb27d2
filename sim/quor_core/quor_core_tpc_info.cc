// QuorCore stand-in: the transceiver power information of the phone's PUSCH in force
// (bench/nsft/power_limits_tpc.h), in the current form and the older one without an operating
// mode. A RAT the phone sends nothing of fails the query.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/power_limits_tpc.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

std::optional<TpcInfoV2Cnf> Answer(const char* function, int handleId, unsigned int timeoutMs,
                                   const TpcInfoReq* request, QUOR_RESULT* result) {
    quorsim::Bench& bench = quorsim::Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId,
            quorsim::Format("timeout=%u rat=%u", timeoutMs, request != nullptr ? request->rat : 0u),
            quorsim::PhoneNeed::kReady)) {
        *result = *early;
        return std::nullopt;
    }
    const auto info =
        request != nullptr ? quorsim::TpcInfoOf(bench, handleId, request->rat) : std::nullopt;
    *result = info ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
    return info;
}

}  // namespace

QUOR_RESULT QUOR_MMRf_GetTpcInfo_2_r(int handleId, unsigned int timeoutMs,
                                     const TpcInfoReq* request, TpcInfoV2Cnf* confirm) {
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(confirm, 0, sizeof *confirm);
    QUOR_RESULT result = quorsim::kQuorOk;
    if (const auto info = Answer(__func__, handleId, timeoutMs, request, &result)) {
        *confirm = *info;
    }
    return result;
}

QUOR_RESULT QUOR_MMRf_GetTpcInfo_r(int handleId, unsigned int timeoutMs, const TpcInfoReq* request,
                                   TpcInfoCnf* confirm) {
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(confirm, 0, sizeof *confirm);
    QUOR_RESULT result = quorsim::kQuorOk;
    if (const auto info = Answer(__func__, handleId, timeoutMs, request, &result)) {
        confirm->temperatureIndex = info->temperatureIndex;
        confirm->temperatureC = info->temperatureC;
        confirm->targetPower = info->targetPower;
        confirm->antennaOutputPower = info->antennaOutputPower;
        confirm->transceiverOutputPower = info->transceiverOutputPower;
        confirm->maxTransceiverOutputPower = info->maxTransceiverOutputPower;
    }
    return result;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
