#include "nsft/lte/lte_nsft_v5_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "nsft/lte/lte_nsft_v3_rules.h"

namespace QUORCalibrationLibrary {
namespace {

size_t Visited(const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry) {
    return std::min<size_t>({entry.routeCount, kLteCompensationRoutes, kLteNsftV5VisitedRoutes});
}

// The visited routes [first, last) that the check keeps; the others into `bypassed`.
std::vector<uint16_t> Covering(const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry, size_t first,
                               size_t last, bool rx, const LteNsftV5Excludes& excludes,
                               std::vector<uint16_t>& bypassed) {
    std::vector<uint16_t> kept;
    for (size_t i = first; i < std::min(last, Visited(entry)); ++i) {
        const uint16_t route = entry.routes[i];
        (excludes(route, rx) ? bypassed : kept).push_back(route);
    }
    return kept;
}

int16_t Raised(int16_t value, double db) {
    const long raised = std::lround(value + 128.0 * db);
    return static_cast<int16_t>(std::clamp<long>(raised, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

}  // namespace

uint8_t LteNsftV5ExtraTestCases(uint16_t dlFrequency, size_t rxRouteCount) {
    return LteNsftV3ExtraTestCases(dlFrequency, std::min(rxRouteCount, kLteNsftV5VisitedRoutes));
}

LteNsftV5RouteCheck LteNsftV5CheckRoutes(const S_LTE_COMPENSATION_ROUTE_ENTRY_T& tx,
                                         const S_LTE_COMPENSATION_ROUTE_ENTRY_T& rx, bool rxOnly,
                                         const LteNsftV5Excludes& excludes) {
    LteNsftV5RouteCheck check;
    if (Covering(rx, 0, kLteNsftV5VisitedRoutes, true, excludes, check.rxBypassed).empty()) {
        check.code = 4005;
        check.detail = "All Rx test paths are bypassed";
        check.rxFailed = true;
        return check;
    }
    if (rxOnly) {
        return check;
    }
    const size_t covering =
        Covering(tx, 0, kLteNsftV5VisitedRoutes, false, excludes, check.txBypassed).size();
    if (covering == 0) {
        check.code = 4005;
        check.detail = "All Tx test paths are bypassed";
    } else if (covering > kLteNsftTrxRoutes) {
        // A plan entry holds eight Tx routes: a ninth would go unmeasured.
        check.code = 4005;
        check.detail = "More Tx test paths than a plan entry holds";
    }
    return check;
}

LteNsftV5Routes LteNsftV5SelectRoutes(const S_LTE_COMPENSATION_ROUTE_ENTRY_T& tx,
                                      const S_LTE_COMPENSATION_ROUTE_ENTRY_T& rx, uint8_t segment,
                                      const LteNsftV5Excludes& excludes) {
    LteNsftV5Routes routes;
    for (uint16_t route :
         Covering(tx, 0, kLteNsftV5VisitedRoutes, false, excludes, routes.txBypassed)) {
        if (routes.band.txRoutes.size() < kLteNsftTrxRoutes) {
            routes.band.txRoutes.push_back({route, false});
        }
    }
    const size_t first = static_cast<size_t>(segment) * kLteNsftTrxRoutes;
    routes.band.rxRoutes =
        Covering(rx, first, first + kLteNsftTrxRoutes, true, excludes, routes.rxBypassed);
    routes.band.rxRoutesOfGroup = true;
    return routes;
}

double LteNsftV5ExpectedTxPowerDbm(double translatedDbm, bool hpueRoute) {
    return !hpueRoute && translatedDbm > kLteNsftV5NonHpueMaxDbm ? kLteNsftV5NonHpueMaxDbm
                                                                 : translatedDbm;
}

void LteNsftV5JudgeTxPowerAround(std::vector<lte_nsft_v2::CheckEntry>& rows, double targetDbm,
                                 double expectedDbm) {
    const double shift = expectedDbm - targetDbm;
    for (lte_nsft_v2::CheckEntry& row : rows) {
        if (row.kind == lte_nsft_v2::CheckEntry::Kind::kRange &&
            std::string_view(row.item) == "TxPower") {
            row.upper += shift;
            row.lower += shift;
        }
    }
}

void LteNsftV5AddRxCableLoss(LteNsftRxStepResult& step, double mainDb, double diversityDb) {
    const double offsets[2] = {mainDb, diversityDb};
    for (int path = 0; path < 2; ++path) {
        step.rsrp[path] = Raised(step.rsrp[path], offsets[path]);
        step.rssi[path] = Raised(step.rssi[path], offsets[path]);
    }
}

}  // namespace QUORCalibrationLibrary
