#pragma once
// What a simulated phone's multi-mode RF firmware knows about its routes and modes: which Tx
// routes serve each Rx route, the NSFT route relation, and the last tool usage and test stop
// it was told. Each handle has its own; ResetBench empties them all.

#include <array>
#include <cstdint>
#include <map>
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

// The carkits of one TAS state: carkit names, and per route the port of each path.
struct TasCarkitName {
    std::uint8_t carkit = 0;
    std::array<char, 16> name{};  // sent as it stands, without a terminating NUL when full
};
struct TasRoutePort {
    std::uint16_t route = 0;
    std::uint16_t band = 0;
    std::uint8_t port = 0;     // Tx port, or Rx-main port
    std::uint8_t rxdPort = 0;  // Rx-diversity port (Rx entries)
};
struct TasStateCarkits {
    std::vector<TasCarkitName> names;
    // A name count the answer reports instead of the number of names (a faulty phone).
    std::optional<std::uint32_t> reportedNameCount;
    std::vector<TasRoutePort> tx;
    std::vector<TasRoutePort> rx;
};

struct RouteProfile {
    // The phone's Tx routes per Rx route, the same for LTE and NR and for every answer form.
    std::vector<RxRouteTxRoutes> txRoutesByRx;
    // A count the fixed answers report instead of the number of entries (a faulty phone).
    std::optional<std::uint16_t> reportedCount;
    // The relation answers, Tx and Rx lists.
    std::vector<NsftRoute> nsftTx;
    std::vector<NsftRoute> nsftRx;
    // The carkit mapping of each TAS state, and the TAS and UTAS state configurations as
    // the phone sends them.
    std::map<std::uint8_t, TasStateCarkits> tasCarkits;
    std::vector<std::uint8_t> tasStateCfg;
    std::vector<std::uint8_t> utasStateCfg;
};

struct ModeState {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> toolUsages;  // {RAT mask, mode}
    std::vector<std::uint32_t> mmrfStops;                             // RAT masks
    unsigned int lteStops = 0;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> tasSwitches;  // {RAT mask, state}
};

void SetProfile(int handle, const RouteProfile& profile);
RouteProfile Profile(int handle);
ModeState Modes(int handle);

}  // namespace mmrf_routes
}  // namespace quorsim
