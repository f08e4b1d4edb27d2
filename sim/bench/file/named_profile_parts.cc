/*
 * Edits the bench's tester ports and a phone's truth on behalf of the named profiles.
 */
#include "bench/file/named_profile_parts.h"

#include "bench/model/bench.h"

namespace quorsim {

namespace {
constexpr int kAnyCarkit = 14;
}  // namespace

void WireProfilePort(Bench& bench, SimRat rat, int band, int carkit, int portType, int port) {
    SimulatedRfPorts& ports = bench.RfPorts();
    ports.SetBandCarkit(rat, band, portType, carkit);
    ports.SetPort(rat, band, carkit, portType, port, kAnyHandle);
    ports.SetPort(rat, band, kAnyCarkit, portType, port, kAnyHandle);
}

void SetProfilePa(Bench& bench, int handle, std::optional<double> saturationDbm) {
    // Read, changed and written back, so the rest of the truth stays; an empty saturation clears
    // the fault.
    PhoneTruth truth = bench.Rf().Truth(handle);
    truth.faults.paSaturationDbm = saturationDbm;
    bench.Rf().SetTruth(handle, truth);
}

}  // namespace quorsim
