// QuorCore stand-in: multi-mode RF route questions, tool usage and test stop.

#include <algorithm>
#include <cstring>

#include "bench/bench.h"
#include "bench/mmrf_route_state.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::MmrfRouteState;
using quorsim::PhoneNeed;

template <typename Record>
QUOR_RESULT FillTxRouteByRx(const char* function, int handleId, unsigned int timeoutMs,
                            Record* record) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::mmrf_routes::RouteProfile profile = MmrfRouteState::Instance().Profile(handleId);
    constexpr size_t kRoom = sizeof(record->entries) / sizeof(record->entries[0]);
    const size_t count = std::min(profile.txRoutesByRx.size(), kRoom);
    for (size_t i = 0; i < count; ++i) {
        const auto& source = profile.txRoutesByRx[i];
        QUOR_TX_ROUTE_BY_RX_ENTRY& entry = record->entries[i];
        entry.rxRoute = source.rxRoute;
        const size_t txCount = std::min<size_t>(source.txRoutes.size(), 100);
        entry.txRouteCount = static_cast<std::uint16_t>(txCount);
        std::copy_n(source.txRoutes.begin(), txCount, entry.txRoutes);
    }
    record->count = profile.reportedCount.value_or(static_cast<std::uint16_t>(count));
    return quorsim::kQuorOk;
}

std::vector<QUOR_TX_ROUTE_PAIR> RoutePairs(int handleId) {
    std::vector<QUOR_TX_ROUTE_PAIR> pairs;
    for (const auto& entry : MmrfRouteState::Instance().Profile(handleId).txRoutesByRx) {
        for (const std::uint16_t tx : entry.txRoutes) {
            pairs.push_back({entry.rxRoute, tx});
        }
    }
    return pairs;
}

QUOR_RESULT CountPairs(const char* function, int handleId, unsigned int timeoutMs,
                       QUOR_TX_ROUTE_LIST_DQ_COUNT* count) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (count == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    count->count = static_cast<std::uint32_t>(RoutePairs(handleId).size());
    return quorsim::kQuorOk;
}

QUOR_RESULT ListPairs(const char* function, int handleId, unsigned int timeoutMs,
                      QUOR_TX_ROUTE_LIST_DQ_DATA* data) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (data != nullptr) {
        fields += quorsim::Format(" room=%u", data->count);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    const std::vector<QUOR_TX_ROUTE_PAIR> pairs = RoutePairs(handleId);
    if (data == nullptr || data->pairs == nullptr || data->count < pairs.size()) {
        return quorsim::kQuorInvalidArgument;
    }
    std::copy(pairs.begin(), pairs.end(), data->pairs);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_ERf_GetTxRouteByRx_V7_r(int handleId, unsigned int timeoutMs,
                                         QUOR_TX_ROUTE_BY_RX_RECORD* record) {
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_ERf_GetTxRouteByRxEx_V7_r(int handleId, unsigned int timeoutMs,
                                           QUOR_TX_ROUTE_BY_RX_EX_RECORD* record) {
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_NRf_GetTxRouteByRx_V7_r(int handleId, unsigned int timeoutMs,
                                         QUOR_TX_ROUTE_BY_RX_RECORD* record) {
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_NRf_GetTxRouteByRx_V7_Ex_r(int handleId, unsigned int timeoutMs,
                                            QUOR_TX_ROUTE_BY_RX_EX_RECORD* record) {
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_ERf_GetTxRouteList_V7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                QUOR_TX_ROUTE_LIST_DQ_COUNT* count) {
    return CountPairs(__func__, handleId, timeoutMs, count);
}

QUOR_RESULT QUOR_ERf_GetTxRouteList_V7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                 QUOR_TX_ROUTE_LIST_DQ_DATA* data) {
    return ListPairs(__func__, handleId, timeoutMs, data);
}

QUOR_RESULT QUOR_NRf_GetTxRouteList_V7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                QUOR_TX_ROUTE_LIST_DQ_COUNT* count) {
    return CountPairs(__func__, handleId, timeoutMs, count);
}

QUOR_RESULT QUOR_NRf_GetTxRouteList_V7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                 QUOR_TX_ROUTE_LIST_DQ_DATA* data) {
    return ListPairs(__func__, handleId, timeoutMs, data);
}

QUOR_RESULT QUOR_MMRf_QueryNsftRouteRelation_r(int handleId, unsigned int timeoutMs,
                                               const QUOR_NSFT_ROUTE_RELATION_REQ* request,
                                               QUOR_NSFT_ROUTE_RELATION_CNF* confirm) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" nr=%u rx=%u bypass=%u", request->isNr, request->isRx,
                                  request->bypassRouteType);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::mmrf_routes::RouteProfile profile = MmrfRouteState::Instance().Profile(handleId);
    const auto& routes = request->isRx != 0 ? profile.nsftRx : profile.nsftTx;
    const size_t count = std::min(routes.size(), kNsftRouteRelationCapacity);
    std::memset(confirm, 0, sizeof(*confirm));
    for (size_t i = 0; i < count; ++i) {
        confirm->entries[i] = {routes[i].compensationRoute,
                               routes[i].band,
                               routes[i].feRoute,
                               routes[i].sx,
                               routes[i].parentCompensationRoute,
                               static_cast<std::uint8_t>(routes[i].duplicate ? 1 : 0),
                               0};
    }
    confirm->count = static_cast<std::uint16_t>(count);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetToolUsage_r(int handleId, unsigned int timeoutMs,
                                     const QUOR_MMRF_TOOL_USAGE_REQ* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X mode=%u", request->ratMask, request->mode);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    MmrfRouteState::Instance().RecordToolUsage(handleId, request->ratMask, request->mode);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_TestStop_V7_r(int handleId, unsigned int timeoutMs, unsigned int ratMask) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u rat=0x%X", timeoutMs, ratMask),
            PhoneNeed::kReady)) {
        return *early;
    }
    MmrfRouteState::Instance().RecordMmrfStop(handleId, ratMask);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_StopTestMode_r(int handleId, unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    MmrfRouteState::Instance().RecordLteStop(handleId);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
