#pragma once
// What the bench holds of the crystal AFC sweeps (quorsim/crystal_sweep.h): per DUT the GSM
// sweep's presetting and channel at the instrument, and where the phone puts its LTE tone.

#include <cstdint>
#include <optional>

#include "bench/model/per_handle_store.h"

namespace quorsim {

class Bench;

struct CrystalSweepState {
    bool preset = false;
    int band = 0;
    double offsetHz = 0.0;
    bool channelSet = false;
    std::uint32_t arfcn = 0;
    int lteToneOffsetKhz = 0;
};
PerHandleStore<CrystalSweepState>& CrystalSweepStates();
void ResetCrystalSweeps();

// F of the GSM sweep's measurement; nothing when the instrument finds no burst.
std::optional<double> MeasureGsmSweepErrorHz(Bench& bench, int handle);

}  // namespace quorsim
