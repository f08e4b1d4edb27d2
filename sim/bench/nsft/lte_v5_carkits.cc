// The car kits of an LTE phone's routes (quorsim/lte_v5_carkits.h): one mapping, which the
// phone reports and which the list sequencer reads when it sends and hears a route.

#include "quorsim/lte_v5_carkits.h"

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/nsft/lte_v5_carkit_link.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/capability_records.h"

namespace quorsim {
namespace lte_v5 {

// Writes the mapping twice, to the capability report and to the phone's state, and the two must
// stay in step. In the state a path is 0 for Tx, 1 for Rx main and 2 for Rx diversity. If a route
// is listed twice, the later entry wins in the state while the report carries both.
void SetRouteCarkits(int handle, const std::vector<RouteCarkit>& tx,
                     const std::vector<RouteCarkit>& rx) {
    capability::CarkitPhone report;
    for (const RouteCarkit& r : tx) {
        report.routes[0].push_back({r.route, r.band, r.carkit, 0});
    }
    for (const RouteCarkit& r : rx) {
        report.routes[1].push_back({r.route, r.band, r.carkit, r.diversityCarkit});
    }
    capability::Describe(handle, report);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        // Each call replaces the whole mapping: passing only Tx routes also drops the Rx ones.
        // Cable losses set by SetCarkitCableLoss are kept.
        phone.lteRouteCarkits.clear();
        phone.lteRouteBands.clear();
        for (const RouteCarkit& r : tx) {
            phone.lteRouteCarkits[{r.route, 0}] = r.carkit;
            phone.lteRouteBands[{r.route, 0}] = r.band;
        }
        for (const RouteCarkit& r : rx) {
            phone.lteRouteCarkits[{r.route, 1}] = r.carkit;
            phone.lteRouteCarkits[{r.route, 2}] = r.diversityCarkit;
            phone.lteRouteBands[{r.route, 1}] = phone.lteRouteBands[{r.route, 2}] = r.band;
        }
    });
}

// Replaces the whole table that StartLteTradV7Pusch consults to find the Rx route a synchronised
// Tx route listens on.
void SetTxSyncRoutes(int handle, const std::map<std::uint16_t, std::uint16_t>& txToRx) {
    NsftState::Instance().Phones().Update(
        handle, [&](NsftPhone& phone) { phone.lteTxSyncRoutes = txToRx; });
}

void SetSweepStepCount(int handle, bool own) {
    NsftState::Instance().Phones().Update(handle,
                                          [&](NsftPhone& phone) { phone.lteSweepStepCount = own; });
}

// RouteCarkitLossDb looks losses up under direction 0 for Tx and 1 for both Rx paths, so a
// diversity car kit's loss also belongs under 1.
void SetCarkitCableLoss(int handle, int direction, int carkit, double trueDb) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.carkitCableLossDb[{direction, carkit}] = trueDb;
    });
}

QUORCalibrationLibrary::LteMixRxReport RouteMixRxReport(Bench& bench, int handle) {
    QUORCalibrationLibrary::LteMixRxReport report = NsftMixRxReport(bench, handle);
    const auto session = NsftState::Instance().Phones().Get(handle).mixRx;
    if (!session) {
        return report;
    }
    for (int path = 0; path < 2; ++path) {
        // The report counts 128 steps to the dB, so a 1.5 dB cable takes 192 off each value. Its
        // paths 0 and 1 are paths 1 and 2 of the route tables, hence the path + 1.
        const auto carkit = static_cast<int>(
            std::lround(128.0 * RouteCarkitLossDb(handle, session->rxRoute, path + 1)));
        for (std::size_t v = 0; v < report.count && v < QUORCalibrationLibrary::kLteMixRxValues;
             ++v) {
            report.rsrp[path][v] = static_cast<std::int16_t>(report.rsrp[path][v] - carkit);
            report.rssi[path][v] = static_cast<std::int16_t>(report.rssi[path][v] - carkit);
        }
    }
    return report;
}

// A route without a car kit, or a car kit without a recorded loss, counts as 0 dB.
double RouteCarkitLossDb(int handle, std::uint16_t route, int path) {
    const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
    const auto carkit = phone.lteRouteCarkits.find({route, path});
    if (carkit == phone.lteRouteCarkits.end()) {
        return 0.0;
    }
    const auto loss = phone.carkitCableLossDb.find({path == 0 ? 0 : 1, carkit->second});
    return loss != phone.carkitCableLossDb.end() ? loss->second : 0.0;
}

// There are three outcomes: nothing when the car kit has no port of its own, -60 dB when that port
// is not connected, and otherwise compensation less true loss. With 2.0 dB configured against a
// true 2.5 dB the link is -0.5 dB.
std::optional<double> CarkitPortLinkDb(Bench& bench, int handle, std::uint16_t route, int path,
                                       double frequencyMHz) {
    const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
    const auto carkit = phone.lteRouteCarkits.find({route, path});
    const auto band = phone.lteRouteBands.find({route, path});
    if (carkit == phone.lteRouteCarkits.end() || band == phone.lteRouteBands.end()) {
        return std::nullopt;
    }
    // The instrument library names an LTE band's ports by band number less one.
    const int index = band->second - 1;
    SimulatedRfPorts& ports = bench.RfPorts();
    int port = ports.Port(handle, SimRat::kLte, index, carkit->second, path);
    // A diversity car kit without a diversity port falls back to its main Rx port.
    if (port == 0 && path == 2) {
        port = ports.Port(handle, SimRat::kLte, index, carkit->second, 1);
    }
    if (port == 0) {
        return std::nullopt;
    }
    // The loss tables are asked in tenths of a MHz: 1842.5 MHz becomes 18425.
    const auto frequency = static_cast<std::uint32_t>(std::lround(frequencyMHz * 10.0));
    int direction = 0;
    std::size_t slot = 0;
    bool connected = false;
    if (path == 0) {
        connected = ports.SwitchedPort(handle, SimRat::kLte, 0) == port;
    } else {
        // Several Rx ports can be in force at once, each with its own compensation, so the port's
        // position in the connection is kept as the slot to read it from.
        const SimulatedRfPorts::RxConnection rx = ports.RxPortsInForce(handle, SimRat::kLte);
        const auto at = std::find(rx.ports.begin(), rx.ports.end(), port);
        connected = at != rx.ports.end();
        direction = rx.direction;
        slot = connected ? static_cast<std::size_t>(at - rx.ports.begin()) : 0;
    }
    if (!connected) {
        return -kCarkitSwitchIsolationDb;
    }
    return ports.ConfiguredLossDb(handle, SimRat::kLte, direction, frequency, slot) -
           bench.Rf().TrueLossDb(handle, port, path, frequency);
}

double RouteConnectionLossDb(Bench& bench, int handle, std::uint16_t route, int path,
                             double frequencyMHz) {
    const double cableDb = RouteCarkitLossDb(handle, route, path);
    const std::optional<double> link = CarkitPortLinkDb(bench, handle, route, path, frequencyMHz);
    if (!link) {
        return cableDb;
    }
    // The switched port's link is added so that it cancels when the caller applies it. With a 1 dB
    // cable, a switched link of -0.5 dB and a car-kit port left out (-60 dB), the result is 1 -
    // 0.5 + 60 = 60.5 dB.
    return cableDb + LinkGainDb(bench, handle, SimRat::kLte, path, frequencyMHz) - *link;
}

std::optional<double> RouteAntennaDbm(Bench& bench, int handle, std::uint16_t route, int path,
                                      double frequencyMHz, std::optional<double> portLevel) {
    const std::optional<double> link = CarkitPortLinkDb(bench, handle, route, path, frequencyMHz);
    if (!link) {
        return portLevel;
    }
    // The generator's level less the link of the port switched for the direction.
    const std::optional<double> viaPort =
        AntennaLevelDbm(bench, handle, SimRat::kLte, path - 1, frequencyMHz);
    if (!viaPort) {
        return std::nullopt;
    }
    // Taking the switched port's link back out recovers the generator's level before the car kit's
    // link goes in: -85.5 dBm heard over a -0.5 dB link means -85 dBm sent, and -145 dBm through a
    // port left out at -60 dB.
    return *viaPort - LinkGainDb(bench, handle, SimRat::kLte, path, frequencyMHz) + *link;
}

}  // namespace lte_v5
}  // namespace quorsim
