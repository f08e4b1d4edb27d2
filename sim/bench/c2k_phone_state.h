#pragma once
// What each simulated phone's legacy C2K radio is set to: the transmitter (band class,
// channel), CDMA and the tone on it, the tone's offset, the AFC DAC and the Tx AGC set-up. The
// phone is on air while its transmitter is on with CDMA or the tone; each command puts what it
// set on air at once.

#include <cstdint>
#include <optional>

#include "bench/per_handle_store.h"

namespace quorsim {

class Bench;

struct C2kRadio {
    bool transmitter = false;
    int bandClass = 0;
    std::uint32_t channel = 0;
    bool cdma = false;
    bool tone = false;
    int toneHz = 0;
    std::optional<int> afcDac;  // the crystal's centre DAC until set
    double wantedDbm = 0.0;
    double paGainDb = 0.0;
    int paMode = 0;
};

PerHandleStore<C2kRadio>& C2kPhoneState();
// Puts the radio's transmission on air, or takes the phone's C2K transmission off it.
void ApplyC2kRadio(Bench& bench, int handle);

}  // namespace quorsim
