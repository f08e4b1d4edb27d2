#pragma once
// How an LTE route's path reaches the instrument through its car kit. A car kit wired to an
// instrument port of its own connects the path to that port only: the path meets that port's
// true loss with the compensation configured with the connection in force, or, when that
// connection leaves the port out, only what leaks across the switch. A car kit without a port
// of its own leaves the path on the port switched for its direction. The car kit's own cable
// (quorsim/lte_v5_carkits.h) loses on top in both cases.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_nsft_records.h"

namespace quorsim {

class Bench;

namespace lte_v5 {

// What leaks from a path to a port its car kit is not wired to, in dB.
inline constexpr double kCarkitSwitchIsolationDb = 60.0;

// The link gain (dB, negative for a loss) of the route's path (0 Tx, 1 Rx main, 2 Rx
// diversity) through its car kit's own instrument port at `frequencyMHz`: the compensation
// configured with the connection in force less that port's true loss, or only the switch's
// leak when the connection leaves the port out. Nothing when the path's car kit has no port
// of its own (its link is the port's switched for the direction). The car kit's own cable is
// not in it.
// The report of the phone's mixed Rx session as the route-aware forms of the command give it:
// the session's route hears the downlink through its car kit's own cable, so RSRP and RSSI
// (over the channel) lose that cable's true loss on each path.
QUORCalibrationLibrary::LteMixRxReport RouteMixRxReport(Bench& bench, int handle);

std::optional<double> CarkitPortLinkDb(Bench& bench, int handle, std::uint16_t route, int path,
                                       double frequencyMHz);

// The Tx path: the loss (dB) the route's signal meets beyond the link of the Tx port switched,
// its car kit's cable included.
double RouteConnectionLossDb(Bench& bench, int handle, std::uint16_t route, int path,
                             double frequencyMHz);

// What the route's Rx path (1 main, 2 diversity) hears of the instrument's downlink at its
// antenna, its car kit's cable left to the report: the generator through its car kit's port
// when it has one of its own, else `portLevel`, the level the port switched for the direction
// gives.
std::optional<double> RouteAntennaDbm(Bench& bench, int handle, std::uint16_t route, int path,
                                      double frequencyMHz, std::optional<double> portLevel);

}  // namespace lte_v5
}  // namespace quorsim
