// The port and cable-loss control functions of quorsim/control.h over the bench's
// instrument connections.

#include "bench/model/bench.h"
#include "quorsim/control.h"

namespace quorsim {
namespace ports {
namespace {

// All the functions below act on this one object, so the port, loss and switch records share its
// state.
SimulatedRfPorts& P() {
    return Bench::Instance().RfPorts();
}

}  // namespace

void SetCarkitMode(bool enabled) {
    P().SetCarkitMode(enabled);
}
void SetCarkitLossAlways(bool always) {
    P().SetCarkitLossAlways(always);
}
void SetCarkitHasLoss(int carkit, bool hasLoss) {
    P().SetCarkitHasLoss(carkit, hasLoss);
}
// The port type comes before the carkit here but after it in SetPort. Both are ints, so swapped
// arguments still compile.
void SetBandCarkit(SimRat rat, int band, int portType, int carkit) {
    P().SetBandCarkit(rat, band, portType, carkit);
}
void SetPort(SimRat rat, int band, int carkit, int portType, int port, int handle) {
    P().SetPort(rat, band, carkit, portType, port, handle);
}
void SetBandLoss(SimRat rat, int band, int direction, int carkit,
                 const std::vector<LossPoint>& table, int handle) {
    P().SetBandLoss(rat, band, direction, carkit, table, handle);
}
// Keyed by direction and carkit alone, so a table cannot be limited to one RAT, band or handle;
// SetBandLoss takes those as well.
void SetCarkitLoss(int direction, int carkit, const std::vector<LossPoint>& table) {
    P().SetCarkitLoss(direction, carkit, table);
}
double BandLossDb(SimRat rat, int band, int direction, int carkit, std::uint32_t frequency,
                  int handle) {
    return P().BandLossDb(rat, band, direction, carkit, frequency, handle);
}
double CarkitLossDb(int direction, int carkit, std::uint32_t frequency) {
    return P().CarkitLossDb(direction, carkit, frequency);
}
void SetSharingHandles(const std::vector<std::uint32_t>& handles) {
    P().SetSharingHandles(handles);
}
// An empty optional means that there is no switch to show; LastMultiRxSwitch below has only an
// empty vector for that.
std::optional<PortSwitch> LastSwitch(int handle, SimRat rat) {
    return P().LastSwitch(handle, rat);
}
std::vector<int> LastMultiRxSwitch(int handle, SimRat rat) {
    return P().LastMultiRxSwitch(handle, rat);
}
std::optional<AppliedLoss> Applied(int handle, SimRat rat, int direction) {
    return P().Applied(handle, rat, direction);
}

}  // namespace ports
}  // namespace quorsim
