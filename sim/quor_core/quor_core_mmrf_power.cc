// QuorCore stand-in: the phone's adjusted Tx powers and its maximum Prf per Tx route.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bench/mmrf/mmrf_power_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/power_limits_tx.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::MmrfPowerState;
using quorsim::PhoneNeed;

template <typename Record, size_t Bandwidths>
Record ToRecord(const quorsim::mmrf_power::MaxPrfRoute& route) {
    Record record{};
    record.band = route.band;
    record.comp_route = route.compRoute;
    record.bw_num = route.bwNum;
    for (size_t i = 0; i < Bandwidths; ++i) {
        record.bw_boundary_khz[i] = route.boundariesKhz[i];
        record.max_prf[i] = route.maxPrf[i];
    }
    return record;
}

template <typename Confirm>
QUOR_RESULT FillConfirm(const char* function, int handleId, unsigned int timeoutMs,
                        unsigned int rat, Confirm* confirm) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u rat=%u", timeoutMs, rat),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto routes = MmrfPowerState::Instance().Profile(handleId).maxPrfRoutes;
    constexpr size_t kRoom = sizeof(confirm->records) / sizeof(confirm->records[0]);
    const size_t count = std::min(routes.size(), kRoom);
    for (size_t i = 0; i < count; ++i) {
        confirm->records[i] = ToRecord<MaxPrfRouteRecord, 4>(routes[i]);
    }
    confirm->tx_comp_route_used = static_cast<std::uint16_t>(count);
    return quorsim::kQuorOk;
}

// The phone fills an array it allocates; the caller's pointer must name a caller array of
// `count` records (the caller allocates, the phone copies).
template <typename Record, size_t Bandwidths>
QUOR_RESULT FillArray(const char* function, int handleId, unsigned int timeoutMs,
                      const MaxPrfDqDataRequest* request, Record** records) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u count=%u", request->rat, request->count);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || records == nullptr || *records == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto routes = MmrfPowerState::Instance().Profile(handleId).maxPrfRoutes;
    if (request->count < routes.size()) {
        return quorsim::kQuorBufferTooSmall;
    }
    for (size_t i = 0; i < routes.size(); ++i) {
        (*records)[i] = ToRecord<Record, Bandwidths>(routes[i]);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_QueryAdjustedTxPowerInfo_r(int handleId, unsigned int timeoutMs,
                                                 unsigned int* count,
                                                 const AdjustedTxPowerRequestEntry* requests,
                                                 unsigned int requestSize,
                                                 AdjustedTxPowerConfirmHeader* header,
                                                 AdjustedTxPowerResultEntry* results,
                                                 unsigned int resultSize) {
    // The count asks; the header and the result entries the room holds are the call's.
    quorsim::ClearOutputs(header);
    if (count != nullptr && results != nullptr) {
        const std::size_t room = resultSize / sizeof(AdjustedTxPowerResultEntry);
        std::memset(static_cast<void*>(results), 0,
                    std::min<std::size_t>(*count, room) * sizeof(AdjustedTxPowerResultEntry));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (count != nullptr) {
        fields += quorsim::Format(" count=%u", *count);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (count == nullptr || requests == nullptr || header == nullptr || results == nullptr ||
        requestSize < *count * sizeof(AdjustedTxPowerRequestEntry) ||
        resultSize < *count * sizeof(AdjustedTxPowerResultEntry)) {
        return quorsim::kQuorInvalidArgument;
    }
    MmrfPowerState& state = MmrfPowerState::Instance();
    state.RecordRequestCount(handleId, *count);
    const quorsim::mmrf_power::PowerProfile profile = state.Profile(handleId);
    for (unsigned int i = 0; i < *count; ++i) {
        const AdjustedTxPowerRequest& request = requests[i].request;
        state.RecordRequest(handleId,
                            {request.rat, request.verifyIndex, request.band, request.frequency,
                             request.bandwidth, request.rbStart, request.rbLength, request.scs});
        const auto found = profile.offsetsByVerifyIndex.find(request.verifyIndex);
        // A test's answer where it set one, else what the phone's power limits give.
        const quorsim::mmrf_power::StepOffsets offsets =
            found != profile.offsetsByVerifyIndex.end()
                ? found->second
                : quorsim::AdjustedTxPowerAnswer(handleId, request);
        AdjustedTxPowerResultEntry& result = results[i];
        result.verifyIndex = request.verifyIndex;
        result.errorIndex = 0;
        result.finalOffset = offsets.finalOffset;
        result.mpr = offsets.mpr;
        result.wantedPowerOffset = offsets.wantedPowerOffset;
        result.pcmaxOffset = offsets.pcmaxOffset;
        if (profile.rejectedAnswer == i) {
            result.errorIndex = 1;
        }
        if (profile.misechoedAnswer == i) {
            result.verifyIndex = static_cast<std::uint16_t>(request.verifyIndex + 1);
        }
    }
    header->count = *count;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetMaxPrfPerRoute_V7_r(int handleId, unsigned int timeoutMs, unsigned int rat,
                                             MaxPrfV7Confirm* confirm) {
    quorsim::ClearOutputs(confirm);
    return FillConfirm(__func__, handleId, timeoutMs, rat, confirm);
}

QUOR_RESULT QUOR_MMRf_GetMaxPrfPerRoute_V7_2_r(int handleId, unsigned int timeoutMs,
                                               unsigned int rat, MaxPrfV7_2Confirm* confirm) {
    quorsim::ClearOutputs(confirm);
    return FillConfirm(__func__, handleId, timeoutMs, rat, confirm);
}

QUOR_RESULT QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                    const MaxPrfDqCountRequest* request,
                                                    unsigned int* count, int reserved) {
    quorsim::ClearOutputs(count);
    std::string fields = quorsim::Format("timeout=%u reserved=%d", timeoutMs, reserved);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u", request->rat);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || count == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *count =
        static_cast<unsigned int>(MmrfPowerState::Instance().Profile(handleId).maxPrfRoutes.size());
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                     const MaxPrfDqDataRequest* request,
                                                     MaxPrfRouteRecord** records) {
    return FillArray<MaxPrfRouteRecord, 4>(__func__, handleId, timeoutMs, request, records);
}

QUOR_RESULT QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_Ext_r(int handleId, unsigned int timeoutMs,
                                                         const MaxPrfDqDataRequest* request,
                                                         MaxPrfRouteExtendedRecord** records) {
    return FillArray<MaxPrfRouteExtendedRecord, 5>(__func__, handleId, timeoutMs, request, records);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
