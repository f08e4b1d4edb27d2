#include "target/quor_share_route_agent.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/reported_count.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kShareRouteTimeoutMs = 10000;

size_t ShareRouteRoom(uint8_t modemGeneration) {
    switch (modemGeneration) {
        case 6:
            return 512;
        case 7:
            return 2194;
        default:
            return 100;
    }
}

}  // namespace

bool CQuorShareRouteAgent::GetShareRouteTable(uint8_t modemGeneration, bool refresh,
                                              std::vector<MMRfShareRouteRow>* table) {
    if (m_queried == 0 || refresh) {
        m_queried = Query(modemGeneration) ? 1 : 0;
    }
    *table = m_table;
    return m_queried != 0;
}

bool CQuorShareRouteAgent::Query(uint8_t modemGeneration) {
    const size_t room = ShareRouteRoom(modemGeneration);
    m_table.assign(room, MMRfShareRouteRow{});
    m_routeCount = 0;
    uint16_t count = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetShareRouteInfo_r(
        static_cast<int>(m_handleId), kShareRouteTimeoutMs, &count, m_table.data(),
        static_cast<unsigned int>(room * sizeof(MMRfShareRouteRow)));
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_GetShareRouteInfo_r (%d) %s", result,
                 TargetErrorText(result));
        // Zero rows must not stand in for the phone's routes.
        m_table.clear();
        return false;
    }
    m_table.resize(
        ClampReportedCount(m_handleId, "GetShareRouteTable", "share route", count, room));
    m_routeCount = static_cast<int16_t>(m_table.size());
    Log(m_handleId, "----Share_Route_Table----");
    Log(m_handleId, "Route Count: %d", m_routeCount);
    Log(m_handleId, "Band, Lte RxT1 Shared Route, Nr RxT1 Shared Route, Nr Index");
    for (const MMRfShareRouteRow& row : m_table) {
        Log(m_handleId, "%4d, %21d, %20d, %8d", row.band, row.lteRxType1Route, row.nrRxType1Route,
            row.nrIndex);
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
