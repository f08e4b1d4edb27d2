#pragma once
// What each simulated phone's C2K radio is set to: the transmitter (band class, channel), CDMA
// and the tone on it, the tone's offset, the AFC DAC and the Tx AGC set-up. The phone is on
// air while its transmitter is on with CDMA or the tone; each command puts what it set on air
// at once. The multi-mode C2K commands drive the same radio. Its C2K NVRAM records are kept
// by (band class, record type); the AFC record written there (or the multi-mode AFC data)
// holds the DAC the crystal runs at until an AFC command sets one, and puts its CAP ID in
// force. A multi-mode Tx AGC set-up sends its PA oct level less the PA gain compensation of
// the Tx calibration record the phone holds (quorsim/c2k_tx_truth.h), a legacy one less the
// PA sub-band compensation of its NVRAM record 3 (bench/c2k_tx_state.h).

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bench/model/per_handle_store.h"

namespace quorsim {

class Bench;

struct C2kRadio {
    bool transmitter = false;
    int bandClass = 0;
    std::uint32_t channel = 0;
    bool cdma = false;
    bool tone = false;
    int toneHz = 0;
    std::optional<int> afcDac;     // set by an AFC command
    std::optional<int> recordDac;  // of the AFC record the phone holds
    double wantedDbm = 0.0;
    double paGainDb = 0.0;
    int paMode = 0;
    // The multi-mode Tx AGC set-up: the RF mode of the transmitter and the PA oct level; and
    // of either set-up the coupler loss the power detector reads through
    // (bench/c2k_tx_state.h).
    bool multiModeAgc = false;
    int rfMode = 0;
    int paOctLevel = 0;
    double couplerLossDb = 0.0;
};

PerHandleStore<C2kRadio>& C2kPhoneState();

// The legacy C2K NVRAM of each phone: record bytes by (band class, record type).
using C2kNvram = std::map<std::pair<unsigned int, unsigned int>, std::vector<std::uint8_t>>;
PerHandleStore<C2kNvram>& C2kNvramState();
// The phone's C2K calibration session: its protocol stack, the calibration flag, whether the
// NVRAM was flushed since its last write, and the calibration NVRAM initialisations in order
// (the mode of each; -1 for the plain form); and the multi-mode DPD calibration flag.
struct C2kSession {
    bool stackOn = true;
    bool calibrationFlag = true;
    bool dpdCalibrationFlag = false;
    bool flushed = true;
    std::vector<int> nvramInits;
};
PerHandleStore<C2kSession>& C2kSessionState();

// The AFC record types: 16, and 0 on phones of RF chip 3.
bool IsC2kAfcRecordType(unsigned int recordType);
// The phone runs its crystal at the DAC and CAP ID of a written AFC record.
void HoldC2kAfcRecord(Bench& bench, int handle, int initDac, int capId);
// Puts the radio's transmission on air, or takes the phone's C2K transmission off it.
void ApplyC2kRadio(Bench& bench, int handle);

}  // namespace quorsim
