#pragma once
// What a simulated phone's multi-mode RF firmware knows about its routes and modes: which Tx
// routes serve each Rx route, the NSFT route relation, and the last tool usage and test stop
// it was told. Each handle has its own; ResetBench empties them all.

#include <cstdint>
#include <optional>
#include <vector>

namespace quorsim {
namespace mmrf_routes {

struct RxRouteTxRoutes {
    std::uint16_t rxRoute = 0;
    std::vector<std::uint16_t> txRoutes;
};

struct NsftRoute {
    std::uint16_t compensationRoute = 0;
    std::uint16_t band = 0;
    std::uint16_t feRoute = 0;
    std::uint16_t sx = 0;
    std::uint16_t parentCompensationRoute = 0;
    bool duplicate = false;
};

struct RouteProfile {
    // The phone's Tx routes per Rx route, the same for LTE and NR and for every answer form.
    std::vector<RxRouteTxRoutes> txRoutesByRx;
    // A count the fixed answers report instead of the number of entries (a faulty phone).
    std::optional<std::uint16_t> reportedCount;
    // The relation answers, Tx and Rx lists.
    std::vector<NsftRoute> nsftTx;
    std::vector<NsftRoute> nsftRx;
};

struct ModeState {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> toolUsages;  // {RAT mask, mode}
    std::vector<std::uint32_t> mmrfStops;                             // RAT masks
    unsigned int lteStops = 0;
};

void SetProfile(int handle, const RouteProfile& profile);
RouteProfile Profile(int handle);
ModeState Modes(int handle);

}  // namespace mmrf_routes
}  // namespace quorsim
