#include "target/quor_carkit_map_agent.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/quor_api.h"
#include "target/reported_count.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCarkitTimeoutMs = 10000;
constexpr uint8_t kCarkitRequestKind = 1;
constexpr uint8_t kCarkitV7Scope = 127;
constexpr char kLegacyName[] =
    "QUORCalibrationLibrary::CQuorCarkitMapAgent::RunGetCarkitMapInfoCmd";
constexpr char kV7Name[] = "QUORCalibrationLibrary::CQuorCarkitMapAgent::RunGetCarkitMapInfoCmdV7";

S_CARKIT_MAP_LEGACY_ENTRY Entry(const MMRfCarkitLegacyEntry& raw) {
    return S_CARKIT_MAP_LEGACY_ENTRY{raw.band, raw.rxCarkit, raw.rxdCarkit, raw.txCarkit};
}

S_CARKIT_MAP_ROUTE_ENTRY Entry(const MMRfCarkitRouteEntry& raw) {
    return S_CARKIT_MAP_ROUTE_ENTRY{raw.route, raw.band, raw.carkit1, raw.carkit2};
}

template <typename Raw, typename Kept>
void Append(const Raw* raw, size_t count, std::vector<Kept>* list) {
    for (size_t i = 0; i < count; ++i) {
        list->push_back(Entry(raw[i]));
    }
}

// The record's four legacy and four route lists, in the order the phone counts them.
std::vector<S_CARKIT_MAP_LEGACY_ENTRY>* LegacyList(CarkitMapRecord* record, size_t list) {
    std::vector<S_CARKIT_MAP_LEGACY_ENTRY>* lists[4] = {&record->gsm, &record->tdscdma,
                                                        &record->c2k, &record->wcdma};
    return lists[list];
}

std::vector<S_CARKIT_MAP_ROUTE_ENTRY>* RouteList(CarkitMapRecord* record, size_t list) {
    std::vector<S_CARKIT_MAP_ROUTE_ENTRY>* lists[4] = {&record->lteTx, &record->lteRx,
                                                       &record->nrTx, &record->nrRx};
    return lists[list];
}

bool UsesV7Exchange(uint32_t word) {
    const uint8_t version = static_cast<uint8_t>(CapabilityValue(word));
    return version >= 2 && version <= 4;
}

}  // namespace

void CQuorCarkitMapAgent::GetCarkitMapInfo(const S_MMRF_UE_CAPABILITY& capability,
                                           CarkitMapRecord* record) {
    const uint32_t word = capability.items[kMmrfItemSupportMmCmrInfo];
    if (!IsCapable(word)) {
        return;
    }
    if (m_queried == 0) {
        if (UsesV7Exchange(word)) {
            RunGetCarkitMapInfoCmdV7();
        } else {
            RunGetCarkitMapInfoCmd();
        }
        m_queried = 1;
    }
    *record = m_record;
}

void CQuorCarkitMapAgent::RunGetCarkitMapInfoCmd() {
    const MMRfCarkitMapReq request{kCarkitRequestKind, {0, 0, 0}};
    const auto answer = std::make_unique<MMRfCarkitMapLegacyCnf>();
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_QueryCarKitMappingInfo_r(
        static_cast<int>(m_handleId), kCarkitTimeoutMs, &request, answer.get());
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_QueryCarKitMappingInfo_r (%d) %s", result,
                 TargetErrorText(result));
        return;
    }
    m_record.flag = answer->flag;
    std::memcpy(m_record.block, answer->block, sizeof m_record.block);
    struct AnswerList {
        const char* name;
        uint8_t count;
        const MMRfCarkitLegacyEntry* entries;
        size_t room;
    };
    const AnswerList legacy[4] = {
        {"GSM", answer->gsmCount, answer->gsm, std::size(answer->gsm)},
        {"TD-SCDMA", answer->tdscdmaCount, answer->tdscdma, std::size(answer->tdscdma)},
        {"C2K", answer->c2kCount, answer->c2k, std::size(answer->c2k)},
        {"WCDMA", answer->wcdmaCount, answer->wcdma, std::size(answer->wcdma)}};
    for (size_t l = 0; l < 4; ++l) {
        Append(legacy[l].entries,
               ClampReportedCount(m_handleId, kLegacyName, legacy[l].name, legacy[l].count,
                                  legacy[l].room),
               LegacyList(&m_record, l));
    }
    Append(answer->lteTx,
           ClampReportedCount(m_handleId, kLegacyName, "LTE Tx", answer->lteTxCount,
                              std::size(answer->lteTx)),
           &m_record.lteTx);
    Append(answer->lteRx,
           ClampReportedCount(m_handleId, kLegacyName, "LTE Rx", answer->lteRxCount,
                              std::size(answer->lteRx)),
           &m_record.lteRx);
}

void CQuorCarkitMapAgent::RunGetCarkitMapInfoCmdV7() {
    const int id = static_cast<int>(m_handleId);
    // Zeroed, so that a failed count command sizes nothing.
    MMRfCarkitMapV7CountCnf counts{};
    const MMRfCarkitMapV7CountReq countRequest{kCarkitRequestKind, kCarkitV7Scope, {0, 0}};
    const QUOR_RESULT countResult = QuorApi().QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r(
        id, kCarkitTimeoutMs, &countRequest, &counts);
    if (countResult != 0) {
        LogWarning(m_handleId, "QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r (%d) %s", countResult,
                   TargetErrorText(countResult));
        counts = MMRfCarkitMapV7CountCnf{};
    }
    MMRfCarkitMapV7DataReq request{kCarkitRequestKind, kCarkitV7Scope, {0, 0}, {}};
    std::memcpy(request.count, counts.count, sizeof request.count);

    uint8_t flag = 0;
    uint8_t block[sizeof m_record.block] = {};
    std::vector<MMRfCarkitLegacyEntry> legacy[4];
    std::vector<MMRfCarkitRouteEntry> routes[4];
    MMRfCarkitMapV7Data holder{&flag, block, {}, {}};
    try {
        for (size_t l = 0; l < 4; ++l) {
            legacy[l].resize(counts.count[l]);
            routes[l].resize(counts.count[4 + l]);
            holder.legacy[l] = legacy[l].data();
            holder.routes[l] = routes[l].data();
        }
    } catch (const std::bad_alloc&) {
        LogError(m_handleId, "%s():%d allocate memory failed!", kV7Name, __LINE__);
        return;
    }
    const QUOR_RESULT result = QuorApi().QUOR_MMRf_QueryCarKitMappingInfoV7_r(
        id, kCarkitTimeoutMs, &request, &holder, &counts);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_QueryCarKitMappingInfoV7_r (%d) %s", result,
                 TargetErrorText(result));
        return;
    }
    m_record.flag = flag;
    std::memcpy(m_record.block, block, sizeof m_record.block);
    for (size_t l = 0; l < 4; ++l) {
        Append(legacy[l].data(), legacy[l].size(), LegacyList(&m_record, l));
    }
    for (size_t l = 0; l < 4; ++l) {
        Append(routes[l].data(), routes[l].size(), RouteList(&m_record, l));
    }
}

}  // namespace QUORCalibrationLibrary
