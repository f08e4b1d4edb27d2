/*
 * Works out the frequency error the instrument reports in the GSM crystal sweep. The preset,
 * channel and offset of each handle sit in one process-wide store, which ResetCrystalSweeps
 * clears. A measurement needs both the preset and the channel first, then compares the phone's
 * carrier with where the instrument looks.
 */
#include "bench/crystal/crystal_sweep_state.h"

#include <cmath>

#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/crystal_sweep.h"

namespace quorsim {

namespace {

// How far from where it looks the instrument still finds the burst.
constexpr double kCaptureHalfSpanMHz = 0.5;

}  // namespace

PerHandleStore<CrystalSweepState>& CrystalSweepStates() {
    static PerHandleStore<CrystalSweepState> states;
    return states;
}

void ResetCrystalSweeps() {
    CrystalSweepStates().Reset();
}

std::optional<double> MeasureGsmSweepErrorHz(Bench& bench, int handle) {
    const CrystalSweepState state = CrystalSweepStates().Get(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!state.preset || !state.channelSet || phone == nullptr) {
        return std::nullopt;
    }
    const PhoneRfState rf = phone->Rf();
    const std::optional<double> instrumentMHz = GsmUplinkMHz(state.band, state.arfcn);
    if (rf.rat != SimRat::kGsm || !instrumentMHz) {
        return std::nullopt;
    }
    const std::optional<double> error = MeasureFrequencyErrorHz(bench, handle);
    if (!error) {
        return std::nullopt;
    }
    // The burst is where its carrier and the crystal's error put it.
    const double looksAtMHz = *instrumentMHz + state.offsetHz / 1e6;
    // A burst exactly at the half span is still found, as only a larger distance is refused.
    if (std::fabs(rf.frequencyMHz + *error / 1e6 - looksAtMHz) > kCaptureHalfSpanMHz) {
        return std::nullopt;
    }
    // Restates the error against the point looked at. With an error of 100 Hz, a carrier 0.067 MHz
    // above the channel and an offset of 67000 Hz, the result is 100 + 67000 - 67000 = 100 Hz.
    return *error + (rf.frequencyMHz - *instrumentMHz) * 1e6 - state.offsetHz;
}

namespace crystal_sweep {

void SetLteToneOffsetKhz(int handle, int khz) {
    CrystalSweepStates().Update(handle, [khz](CrystalSweepState& s) { s.lteToneOffsetKhz = khz; });
}

int LteToneOffsetKhz(int handle) {
    return CrystalSweepStates().Get(handle).lteToneOffsetKhz;
}

}  // namespace crystal_sweep
}  // namespace quorsim
