#include "bench/nsft/nr_rx_ports.h"

#include <cmath>

#include "bench/model/bench.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/nsft_nr.h"

namespace quorsim {

namespace {

constexpr int kMainDirection = 1;
constexpr int kDiversityDirection = 2;

// The antenna slots (main, diversity) the open ports fill: each port the antenna its cable
// reaches, a slot without an open port 0.
std::vector<int> Slots(Bench& bench, int handle, const std::set<int>& open) {
    std::vector<int> slots(2, 0);
    for (const int port : open) {
        const bool diversity = bench.Rf().HasTrueLoss(handle, port, kDiversityDirection);
        slots[diversity ? 1 : 0] = port;
    }
    return slots;
}

void Reconnect(Bench& bench, int handle, const std::set<int>& open) {
    bench.RfPorts().SetMultiRxPorts(handle, SimRat::kNr, Slots(bench, handle, open));
}

std::uint32_t In100kHz(std::uint32_t khz) {
    return (khz + 50) / 100;
}

// The compensation the instrument applies on a port: the Rx table of the car kit configured
// for it, by band or else per car kit.
double CompensationDb(Bench& bench, int handle, int band, int port, std::uint32_t frequency) {
    SimulatedRfPorts& ports = bench.RfPorts();
    for (const SimRat rat : {SimRat::kNr, SimRat::kNone}) {
        const auto applied = ports.Applied(handle, rat, kMainDirection);
        if (!applied) {
            continue;
        }
        for (const int carkit : applied->carkits) {
            if (carkit >= 0 &&
                ports.Port(handle, SimRat::kNr, band, carkit, kMainDirection) == port) {
                return rat == SimRat::kNr ? ports.BandLossDb(SimRat::kNr, band, kMainDirection,
                                                             carkit, frequency, handle)
                                          : ports.CarkitLossDb(kMainDirection, carkit, frequency);
            }
        }
    }
    return 0.0;
}

}  // namespace

void OpenNrRxPorts(Bench& bench, int handle, const std::vector<int>& ports) {
    std::set<int> open;
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& instrument) {
        std::set<int>& held =
            instrument.nr.openRxPorts.emplace(instrument.nr.openRxPorts.value_or(std::set<int>{}));
        held.insert(ports.begin(), ports.end());
        open = held;
    });
    Reconnect(bench, handle, open);
}

void CloseNrRxPorts(Bench& bench, int handle, const std::vector<int>& ports) {
    std::set<int> open;
    NsftState::Instance().Instruments().Update(handle, [&](NsftInstrument& instrument) {
        std::set<int>& held =
            instrument.nr.openRxPorts.emplace(instrument.nr.openRxPorts.value_or(std::set<int>{}));
        for (const int port : ports) {
            held.erase(port);
        }
        open = held;
    });
    Reconnect(bench, handle, open);
}

namespace nsft {

std::vector<int> NrRxPortsOpen(int handle) {
    const auto open = NsftState::Instance().Instruments().Get(handle).nr.openRxPorts;
    return open ? std::vector<int>(open->begin(), open->end()) : std::vector<int>{};
}

}  // namespace nsft

bool NrRxByOpenedPorts(int handle) {
    const auto open = NsftState::Instance().Instruments().Get(handle).nr.openRxPorts;
    return open && !open->empty();
}

std::optional<double> NrOpenedPortLinkGainDb(Bench& bench, int handle, int band, int path,
                                             std::uint32_t dlKhz) {
    const auto open = NsftState::Instance().Instruments().Get(handle).nr.openRxPorts;
    if (!open) {
        return std::nullopt;
    }
    // Every open port whose cable reaches the antenna feeds it; their powers add.
    const std::uint32_t frequency = In100kHz(dlKhz);
    const int direction = path == 0 ? kMainDirection : kDiversityDirection;
    double linear = 0.0;
    for (const int port : *open) {
        const bool diversity = bench.Rf().HasTrueLoss(handle, port, kDiversityDirection);
        if (diversity != (direction == kDiversityDirection)) {
            continue;
        }
        const double gain = CompensationDb(bench, handle, band, port, frequency) -
                            bench.Rf().TrueLossDb(handle, port, direction, frequency);
        linear += std::pow(10.0, gain / 10.0);
    }
    if (linear <= 0.0) {
        return std::nullopt;
    }
    return 10.0 * std::log10(linear);
}

}  // namespace quorsim
