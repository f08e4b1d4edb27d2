/*
 * Asks the phone for a route relation with one command and hands the entries back as a list. The
 * constructor reads one capability item, and QueryRoutes tests it before anything is sent. It then
 * runs the command, prints the answer and copies the entries. Printing and copying share the same
 * bounded count, so neither runs past the record.
 */
#include "target/mmrf_nsft_route_relation.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kRouteRelationTimeoutMs = 100000;

// The entries the answer really holds: its count, bounded by the record's room.
size_t EntryCount(const QUOR_NSFT_ROUTE_RELATION_CNF& result) {
    return std::min<size_t>(result.count, kNsftRouteRelationCapacity);
}

}  // namespace

CMmrfNsftRouteRelation::CMmrfNsftRouteRelation(IItemHandle* handle, uint32_t rat)
    : m_handleId(handle != nullptr ? handle->GetHandleId() : 0), m_rat(rat), m_supported(0) {
    // Without a handle no capability is read and the support flag stays 0, so QueryRoutes answers
    // an empty list without sending a command.
    if (handle != nullptr) {
        S_MMRF_UE_CAPABILITY block{};
        handle->GetMmrfUeCapability(&block);
        m_supported = IsCapable(block.items[kMmrfItemSupportEnQueryNsftRouteRel]) ? 1 : 0;
    }
}

CMmrfNsftRouteRelation::~CMmrfNsftRouteRelation() = default;

std::vector<QUOR_NSFT_ROUTE_ENTRY> CMmrfNsftRouteRelation::QueryRoutes(bool isTx,
                                                                       uint32_t bypassRouteType) {
    if (!IsSupported()) {
        return {};
    }
    // The fields are the RAT as 0 or 1, the direction with Rx as 1, and the bypass bits. A Tx
    // query on NR with bypass type 3 is sent as 1, 0, 3.
    const QUOR_NSFT_ROUTE_RELATION_REQ request{m_rat == RAT_INDEX_NR ? 1u : 0u, isTx ? 0u : 1u,
                                               bypassRouteType};
    auto result = std::make_unique<QUOR_NSFT_ROUTE_RELATION_CNF>();
    if (!ExecuteQuery(request, result.get())) {
        return {};
    }
    PrintRouteRelation(bypassRouteType,
                       request.isRx == 0 ? "Duplicate TX Route List" : "Duplicate RX Route List",
                       *result);
    return std::vector<QUOR_NSFT_ROUTE_ENTRY>(result->entries,
                                              result->entries + EntryCount(*result));
}

bool CMmrfNsftRouteRelation::ExecuteQuery(const QUOR_NSFT_ROUTE_RELATION_REQ& request,
                                          QUOR_NSFT_ROUTE_RELATION_CNF* result) {
    const QUOR_RESULT status = ReturnedCalls().QUOR_MMRf_QueryNsftRouteRelation_r(
        static_cast<int>(m_handleId), kRouteRelationTimeoutMs, &request, result);
    if (status != 0) {
        LogError(m_handleId, "Excute query NSFT route relation command failed. QUOR_RESULT:(%u)",
                 static_cast<unsigned int>(status));
        return false;
    }
    return true;
}

void CMmrfNsftRouteRelation::PrintRouteRelation(uint32_t bypassRouteType, const char* label,
                                                const QUOR_NSFT_ROUTE_RELATION_CNF& result) {
    // Bypass type 2 prints SX 0 and multi-on 1; type 3 prints 1 for both.
    LogInfo(m_handleId, "NSFT Bypass Route Type: SX:(%u) multi-on:(%u)", bypassRouteType & 1u,
            (bypassRouteType >> 1) & 1u);
    // This is the count as reported. When it exceeds the record's room, fewer route lines follow
    // than it says.
    LogInfo(m_handleId, "Total NSFT Route Count:(%2u)", static_cast<unsigned int>(result.count));
    std::string duplicates;
    for (size_t i = 0; i < EntryCount(result); ++i) {
        const QUOR_NSFT_ROUTE_ENTRY& entry = result.entries[i];
        LogInfo(m_handleId,
                "Comp Route:(%2u), Band:(%2u), FE Route:(%2u), Parent Comp:(%2u), SX:(%u), "
                "Duplicate:(%u)",
                entry.compensationRoute, entry.band, entry.feRoute, entry.parentCompensationRoute,
                entry.sx, entry.duplicate);
        if (entry.duplicate != 0) {
            duplicates +=
                (duplicates.empty() ? "" : ", ") + std::to_string(entry.compensationRoute);
        }
    }
    LogInfo(m_handleId, "%s: {%s}", label, duplicates.c_str());
}

}  // namespace QUORCalibrationLibrary
