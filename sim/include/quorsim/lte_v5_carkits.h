#pragma once
// The car kits an LTE phone's routes are wired through, for the list-mode test of the V5
// generation. Each route's connection runs through its car kit's own cable before it reaches
// the instrument port the test switches: that cable loses `trueDb` on top of the port cable,
// and the instrument library holds an offset for the car kit (ports::SetBandLoss with the
// car kit) that the test adds back. The phone reports the mapping in its car-kit report.

#include <cstdint>
#include <map>
#include <vector>

namespace quorsim {
namespace lte_v5 {

struct RouteCarkit {
    std::uint16_t route = 0;
    std::uint16_t band = 0;            // band number
    std::uint8_t carkit = 0;           // Tx, or Rx main
    std::uint8_t diversityCarkit = 0;  // Rx only
};

// The phone's Tx and Rx routes with their car kits; written into the phone's car-kit report.
void SetRouteCarkits(int handle, const std::vector<RouteCarkit>& tx,
                     const std::vector<RouteCarkit>& rx);
// The phone's Tx-to-Rx sync table: the Rx route it listens on while a Tx route transmits
// synchronised (on a car-kit fixture it hears the cell through that route's car kits).
void SetTxSyncRoutes(int handle, const std::map<std::uint16_t, std::uint16_t>& txToRx);
// Whether the phone reads a list plan's Tx sweep in the form that carries its own step count
// and RB allocations (the multi-port V7 form).
void SetSweepStepCount(int handle, bool own);
// The true loss (dB) of a car kit's own cable: direction 0 Tx, 1 Rx (both Rx paths).
void SetCarkitCableLoss(int handle, int direction, int carkit, double trueDb);
// The true loss a route's signal meets in its car kit's cable: path 0 Tx, 1 Rx main, 2 Rx
// diversity; 0 for a route without a car kit.
double RouteCarkitLossDb(int handle, std::uint16_t route, int path);

}  // namespace lte_v5
}  // namespace quorsim
