// QuorCore stand-in: multi-mode RF route questions, tool usage and test stop.

#include <algorithm>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/mmrf/mmrf_route_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_2ulcca.h"
#include "bench/nsft/lte_saw_path.h"
#include "bench/nsft/power_limits_tpc.h"
#include "bench/nsft/tas_state.h"
#include "platform/sibling_exports.h"
#include "quor_core/quor_core_mmrf_tas.h"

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

// Copies a stored configuration answer into the confirm, zero-filled past its end.
template <typename Record>
QUOR_RESULT SendTasConfiguration(const char* function, int handleId, unsigned int timeoutMs,
                                 const QUOR_MMRF_TAS_STATE_CFG_REQ* request, Record* confirm,
                                 bool utas) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X", request->ratMask);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::mmrf_routes::RouteProfile profile = MmrfRouteState::Instance().Profile(handleId);
    const std::vector<std::uint8_t>& bytes = utas ? profile.utasStateCfg : profile.tasStateCfg;
    std::memset(confirm, 0, sizeof(*confirm));
    if (!bytes.empty()) {  // a phone without a configuration answers the zeroed record
        std::memcpy(confirm, bytes.data(), std::min(bytes.size(), sizeof(*confirm)));
    }
    return quorsim::kQuorOk;
}

}  // namespace

QUOR_RESULT FillTasCarkitMapping(int handleId, const MMRfCarkitMapReq& request,
                                 MMRfCarkitMapLegacyCnf* confirm) {
    // The request is {0, RAT mask, TAS state}.
    const std::uint8_t state = request.reserved[1];
    std::memset(confirm, 0, sizeof(*confirm));
    const quorsim::mmrf_routes::RouteProfile profile = MmrfRouteState::Instance().Profile(handleId);
    const auto found = profile.tasCarkits.find(state);
    if (request.reserved[0] == 0 || found == profile.tasCarkits.end()) {
        return quorsim::kQuorOk;
    }
    const quorsim::mmrf_routes::TasStateCarkits& carkits = found->second;
    const std::uint32_t nameCount =
        carkits.reportedNameCount.value_or(static_cast<std::uint32_t>(carkits.names.size()));
    std::memcpy(confirm->block + kTasCarkitNameCountInBlock, &nameCount, sizeof nameCount);
    for (std::size_t i = 0; i < std::min(carkits.names.size(), kTasCarkitNameRoom); ++i) {
        std::uint8_t* slot = confirm->block + kTasCarkitNamesInBlock + i * kTasCarkitNameBytes;
        slot[0] = carkits.names[i].carkit;
        std::memcpy(slot + 1, carkits.names[i].name.data(), carkits.names[i].name.size());
    }
    const std::size_t txCount = std::min<std::size_t>(carkits.tx.size(), 255);
    for (std::size_t i = 0; i < txCount; ++i) {
        const auto& entry = carkits.tx[i];
        confirm->lteTx[i] = {entry.route, entry.band, entry.port, 0};
    }
    confirm->lteTxCount = static_cast<std::uint8_t>(txCount);
    const std::size_t rxCount = std::min<std::size_t>(carkits.rx.size(), 255);
    for (std::size_t i = 0; i < rxCount; ++i) {
        const auto& entry = carkits.rx[i];
        confirm->lteRx[i] = {entry.route, entry.band, entry.port, entry.rxdPort};
    }
    confirm->lteRxCount = static_cast<std::uint8_t>(rxCount);
    return quorsim::kQuorOk;
}

extern "C" {

QUOR_RESULT QUOR_ERf_GetTxRouteByRx_V7_r(int handleId, unsigned int timeoutMs,
                                         QUOR_TX_ROUTE_BY_RX_RECORD* record) {
    quorsim::ClearOutputs(record);
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_ERf_GetTxRouteByRxEx_V7_r(int handleId, unsigned int timeoutMs,
                                           QUOR_TX_ROUTE_BY_RX_EX_RECORD* record) {
    quorsim::ClearOutputs(record);
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_NRf_GetTxRouteByRx_V7_r(int handleId, unsigned int timeoutMs,
                                         QUOR_TX_ROUTE_BY_RX_RECORD* record) {
    quorsim::ClearOutputs(record);
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_NRf_GetTxRouteByRx_V7_Ex_r(int handleId, unsigned int timeoutMs,
                                            QUOR_TX_ROUTE_BY_RX_EX_RECORD* record) {
    quorsim::ClearOutputs(record);
    return FillTxRouteByRx(__func__, handleId, timeoutMs, record);
}

QUOR_RESULT QUOR_ERf_GetTxRouteList_V7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                QUOR_TX_ROUTE_LIST_DQ_COUNT* count) {
    quorsim::ClearOutputs(count);
    return CountPairs(__func__, handleId, timeoutMs, count);
}

QUOR_RESULT QUOR_ERf_GetTxRouteList_V7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                 QUOR_TX_ROUTE_LIST_DQ_DATA* data) {
    return ListPairs(__func__, handleId, timeoutMs, data);
}

QUOR_RESULT QUOR_NRf_GetTxRouteList_V7_DQ_cnt_r(int handleId, unsigned int timeoutMs,
                                                QUOR_TX_ROUTE_LIST_DQ_COUNT* count) {
    quorsim::ClearOutputs(count);
    return CountPairs(__func__, handleId, timeoutMs, count);
}

QUOR_RESULT QUOR_NRf_GetTxRouteList_V7_DQ_data_r(int handleId, unsigned int timeoutMs,
                                                 QUOR_TX_ROUTE_LIST_DQ_DATA* data) {
    return ListPairs(__func__, handleId, timeoutMs, data);
}

QUOR_RESULT QUOR_MMRf_QueryNsftRouteRelation_r(int handleId, unsigned int timeoutMs,
                                               const QUOR_NSFT_ROUTE_RELATION_REQ* request,
                                               QUOR_NSFT_ROUTE_RELATION_CNF* confirm) {
    quorsim::ClearOutputs(confirm);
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
    // The stop ends an LTE or NR tone on air.
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    if (phone->Rf().rat == quorsim::SimRat::kLte || phone->Rf().rat == quorsim::SimRat::kNr) {
        phone->StopRf();
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_StopTestMode_r(int handleId, unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    MmrfRouteState::Instance().RecordLteStop(handleId);
    quorsim::NoteLteTestModeStopForSawPath(handleId);
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    if (phone->Rf().rat == quorsim::SimRat::kLte) {
        phone->StopRf();
    }
    // A PA heater transmission stops with the test mode.
    quorsim::CoClockState::Instance().NoteStop(handleId, bench.Rf().Truth(handleId));
    quorsim::StopLteTpcPusch(handleId);
    quorsim::StopLte2UlCca(handleId);
    quorsim::etdpd::NoteTestStop(handleId, quorsim::etdpd::EtRat::kLte);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_ForceTasSwitch_r(int handleId, unsigned int timeoutMs,
                                       const QUOR_MMRF_FORCE_TAS_SWITCH_REQ* request,
                                       unsigned short* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=0x%X state=%u", request->ratMask, request->tasState);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The command numbers the states from 1 and takes 0 as the release; the phone's
    // antennas then follow the forced state in both directions.
    const int state = static_cast<int>(request->tasState) - 1;
    if (!quorsim::ForceTasState(handleId, request->ratMask, request->tasState != 0, state, state)) {
        return quorsim::kQuorInvalidArgument;
    }
    MmrfRouteState::Instance().RecordTasSwitch(handleId, request->ratMask, request->tasState);
    *confirm = request->tasState;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetTasStateCfg_r(int handleId, unsigned int timeoutMs,
                                       const QUOR_MMRF_TAS_STATE_CFG_REQ* request,
                                       MMRfTasStateCfg* confirm) {
    quorsim::ClearOutputs(confirm);
    return SendTasConfiguration(__func__, handleId, timeoutMs, request, confirm, false);
}

QUOR_RESULT QUOR_MMRf_GetUtasStateCfg_r(int handleId, unsigned int timeoutMs,
                                        const QUOR_MMRF_TAS_STATE_CFG_REQ* request,
                                        MMRfUtasStateCfg* confirm) {
    quorsim::ClearOutputs(confirm);
    return SendTasConfiguration(__func__, handleId, timeoutMs, request, confirm, true);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
