/*
 * Keeps each phone's C2K radio settings, NVRAM and session in stores keyed by handle, and turns
 * the radio settings into what the phone transmits. ApplyC2kRadio reads the stored settings afresh
 * and either puts one complete RF state with a single transmit slot on air or stops the C2K
 * transmission. A changed setting therefore reaches the air only when ApplyC2kRadio runs after the
 * store is updated, the order HoldC2kAfcRecord follows.
 */
#include "bench/c2k/c2k_phone_state.h"

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_tx_state.h"
#include "bench/model/bench.h"

namespace quorsim {

PerHandleStore<C2kRadio>& C2kPhoneState() {
    static PerHandleStore<C2kRadio> state;
    return state;
}

PerHandleStore<C2kNvram>& C2kNvramState() {
    static PerHandleStore<C2kNvram> state;
    return state;
}

PerHandleStore<C2kSession>& C2kSessionState() {
    static PerHandleStore<C2kSession> state;
    return state;
}

bool IsC2kAfcRecordType(unsigned int recordType) {
    return recordType == 16 || recordType == 0;
}

// The DAC goes on air only while no AFC command has set afcDac, which takes precedence in
// ApplyC2kRadio.
void HoldC2kAfcRecord(Bench& bench, int handle, int initDac, int capId) {
    SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr) {
        return;
    }
    phone->SetCapId(capId);
    C2kPhoneState().Update(handle, [initDac](C2kRadio& radio) { radio.recordDac = initDac; });
    ApplyC2kRadio(bench, handle);
}

void ApplyC2kRadio(Bench& bench, int handle) {
    SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr) {
        return;
    }
    const C2kRadio radio = C2kPhoneState().Get(handle);
    const std::optional<double> uplink = C2kUplinkMHz(radio.bandClass, radio.channel);
    if (!radio.transmitter || !(radio.cdma || radio.tone) || !uplink) {
        // Only a C2K transmission is stopped; one of another RAT goes on undisturbed.
        if (phone->Rf().rat == SimRat::kC2k) {
            phone->StopRf();
        }
        return;
    }
    TxCommand command;
    command.paMode = radio.paMode;
    // Wanted 23 dBm with a PA gain of 20 dB and a compensation of 1 dB gives a target of 2 dBm.
    command.targetDbm = radio.wantedDbm - radio.paGainDb -
                        (radio.multiModeAgc ? C2kPaCompensationDb(handle, radio)
                                            : C2kLegacyPaCompensationDb(handle, radio));
    command.paLevel = radio.paMode;
    PhoneRfState state;
    state.rat = SimRat::kC2k;
    state.band = radio.bandClass;
    state.channel = radio.channel;
    state.frequencyMHz = *uplink;
    state.transmitting = true;
    state.slots = {command};
    state.afcDac = radio.afcDac.value_or(
        radio.recordDac.value_or(bench.Rf().SharedTruth(handle)->crystal.centreDac));
    // The state is built from scratch, so the low power mode has to be carried over from the
    // phone's present one.
    state.lowPowerMode = phone->Rf().lowPowerMode;
    phone->SetRf(state);
}

}  // namespace quorsim
