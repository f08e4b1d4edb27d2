#pragma once
// The single tone of the AFC commands: the phone's crystal at the tone's CAP ID (which stays
// in force) and AFC DAC, on air at the uplink carrier.

#include <cstdint>

#include "bench/model/simulated_phone.h"

namespace quorsim {

struct AfcTone {
    SimRat rat = SimRat::kLte;
    int band = 0;
    std::uint32_t channel = 0;
    double frequencyMHz = 0.0;
    int capId = 0;
    int afcDac = 0;
    double powerDbm = 0.0;
};

inline void PutAfcToneOnAir(SimulatedPhone* phone, const AfcTone& tone) {
    phone->SetCapId(tone.capId);
    PhoneRfState state = phone->Rf();
    state.rat = tone.rat;
    state.band = tone.band;
    state.channel = tone.channel;
    state.frequencyMHz = tone.frequencyMHz;
    state.transmitting = true;
    state.afcDac = tone.afcDac;
    TxCommand command;
    command.targetDbm = tone.powerDbm;
    state.slots = {command};
    phone->SetRf(state);
}

}  // namespace quorsim
