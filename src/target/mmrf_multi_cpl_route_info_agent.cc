/*
 * Sends one query command to the phone and turns its fixed-size answer into a list sized by the
 * reported count. A non-zero result is logged and thrown, so a normal return is always true.
 */
#include "target/mmrf_multi_cpl_route_info_agent.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/reported_count.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kMultiCplTimeoutMs = 5000;
constexpr char kAgentName[] =
    "QUORCalibrationLibrary::CMMRfMultiCplRouteInfoAgent::GetMultiCplRouteInfo";

}  // namespace

bool CMMRfMultiCplRouteInfoAgent::GetMultiCplRouteInfo(
    std::vector<MMRfMultiCplRouteEntry>* routes) {
    Log(m_handleId, "%s() rat = %d", kAgentName, static_cast<int>(m_rat));
    routes->clear();
    // On the heap because a record with room for thousands of routes would take a large part of
    // the stack.
    const auto record = std::make_unique<MMRfMultiCplRouteCnf>();
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EnQueryMultiCPL_r(
        static_cast<int>(m_handleId), kMultiCplTimeoutMs, m_rat, record.get());
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_EnQueryMultiCPL_r (%d) %s", result,
                 TargetErrorText(result));
        throw CQuorErrorStatus(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                               "QUOR_MMRf_EnQueryMultiCPL_r failed!");
    }
    // The count is the phone's own figure, so it goes through the clamp with the record's room
    // before it marks the end of the copy.
    const size_t count =
        ClampReportedCount(m_handleId, kAgentName, "route", record->count, kMultiCplRouteRoom);
    routes->assign(record->entries, record->entries + count);
    Log(m_handleId, "GetMultiCplRouteInfo Done, size = %d", static_cast<int>(routes->size()));
    return true;
}

}  // namespace QUORCalibrationLibrary
