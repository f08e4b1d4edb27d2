/*
 * Plays an uplink sequence in which the phone transmits a list of steps and the instrument listens
 * to its own list. Both lists are kept per phone under one mutex, and the measurement pairs them
 * by position. Prepare empties the instrument's list, so it has to come before SetInstrumentSteps.
 * A phone step that cannot be sent empties the phone's list, and a pair that does not match voids
 * the whole measurement, so a caller gets powers for the full sequence or nothing.
 */
#include "bench/gsm/uts_sequence.h"

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_epsk_pa_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/simulated_phone.h"

namespace quorsim {

namespace {

// The instrument finds a step's burst when it listens within this of the burst's carrier.
constexpr double kCarrierToleranceMHz = 0.1;
// The sweep kind of a step whose slot values are gain-RF steps (1: APC DACs, 0: PCLs).
constexpr std::uint8_t kGainRfSteps = 2;

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

}  // namespace

UtsSequenceState& UtsSequenceState::Instance() {
    static UtsSequenceState state;
    return state;
}

void UtsSequenceState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Dut& dut : m_duts) {
        dut = Dut{};
    }
    for (double& db : m_epskUnderReadDb) {
        db = instrument::kDefaultUtsEpskUnderReadDb;
    }
}

void UtsSequenceState::SetEpskUnderReadDb(int band, double db) {
    // Guards the index into the table by band.
    if (!IsGsmBand(band)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_epskUnderReadDb[band] = db;
}

double UtsSequenceState::EpskUnderReadDb(int band) const {
    if (!IsGsmBand(band)) {
        // A band outside GSM reads 0 dB, which takes nothing off a measured power.
        return 0.0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_epskUnderReadDb[band];
}

// The phone's own step list is kept; only the instrument's is cleared.
void UtsSequenceState::Prepare(int handle) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[handle].prepared = true;
    m_duts[handle].instrument.clear();
}

bool UtsSequenceState::Prepared(int handle) const {
    if (!ValidHandle(handle)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[handle].prepared;
}

// Builds the list without the lock and stores it in one go, so a reader sees the old list or the
// complete new one. With a count of zero it stores an empty list and still succeeds, and a
// measurement then finds nothing.
bool UtsSequenceState::SetPhoneSteps(int handle, const SimulatedPhone& phone,
                                     const QUORCalibrationLibrary::USS* steps, std::size_t count) {
    if (!ValidHandle(handle)) {
        return false;
    }
    // Read once, so every step carries the low-power mode the phone had before the sequence.
    const PhoneRfState before = phone.Rf();
    std::vector<UtsPhoneStep> list;
    for (std::size_t i = 0; i < count; ++i) {
        const QUORCalibrationLibrary::USS& step = steps[i];
        const int band = static_cast<int>(step.band);
        const std::optional<double> uplink = GsmUplinkMHz(band, step.arfcn);
        if (!uplink) {
            // Emptying the list keeps a refused request from leaving the previous sequence to be
            // measured.
            SetPhoneList(handle, {});
            return false;
        }
        UtsPhoneStep kept;
        kept.state.rat = SimRat::kGsm;
        kept.state.band = band;
        kept.state.channel = step.arfcn;
        kept.state.frequencyMHz = *uplink;
        kept.state.transmitting = true;
        // Bit 15 is masked off, leaving a DAC value of 0 to 32767.
        kept.state.afcDac = step.afcDac & 0x7FFF;
        kept.state.lowPowerMode = before.lowPowerMode;
        // Keeps the loop within four slots: a count of 0 still sends one burst, and 6 sends four.
        const int slots = std::clamp<int>(step.slots, 1, 4);
        for (int t = 0; t < slots; ++t) {
            TxCommand command;
            command.epsk = step.modulationCode[t] == QUORCalibrationLibrary::kUtsModulationCodeEpsk;
            const int value = step.apc_dac_pcl_value[t];
            // The sweep kind decides what the slot value means. Kind 2 is handled first, since the
            // next test takes any other nonzero kind as an APC DAC code. What remains is a PCL,
            // for which EPSK tries the PA control level first and falls back to the ramp table
            // when none is set.
            if (step.dacSweep == kGainRfSteps) {
                // The slot value is the gain-RF step, sent at the phone's own gain-RF PA gain.
                if (!SetGainRfTarget(phone, static_cast<std::uint32_t>(value),
                                     phone.Profile().gainRfPaGain, &command)) {
                    SetPhoneList(handle, {});
                    return false;
                }
            } else if (step.dacSweep != 0) {
                command.code = value;
            } else if (command.epsk &&
                       SetEightLevelPaTarget(handle, phone, band, step.arfcn, value, &command)) {
                // The PA control level serving the PCL sets the burst's power.
            } else {
                // A PCL the band does not have sends nothing the instrument could find.
                const std::optional<int> code = phone.RampCode(band, value, command.epsk);
                // Tests for a missing code, so a ramp code of 0 is still accepted.
                if (!code) {
                    SetPhoneList(handle, {});
                    return false;
                }
                command.code = *code;
            }
            kept.state.slots.push_back(command);
        }
        list.push_back(kept);
    }
    SetPhoneList(handle, std::move(list));
    return true;
}

// Takes the lock itself, so it must not be called with the mutex held. The handle is not checked
// here; SetPhoneSteps has done so.
void UtsSequenceState::SetPhoneList(int handle, std::vector<UtsPhoneStep> list) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[handle].phone = std::move(list);
}

void UtsSequenceState::SetInstrumentSteps(int handle, std::vector<UtsInstrumentStep> steps) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[handle].instrument = std::move(steps);
}

std::vector<UtsPhoneStep> UtsSequenceState::PhoneSteps(int handle) const {
    if (!ValidHandle(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Hands out a copy made under the lock, so the caller can walk it while the state changes.
    return m_duts[handle].phone;
}

std::vector<UtsInstrumentStep> UtsSequenceState::InstrumentSteps(int handle) const {
    if (!ValidHandle(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[handle].instrument;
}

// The result is indexed by step, then by slot. Both lists are copied first, so the measurement
// runs without holding the state's lock.
std::optional<std::vector<std::vector<double>>> MeasureUtsSequence(Bench& bench, int handle) {
    const UtsSequenceState& state = UtsSequenceState::Instance();
    const std::vector<UtsPhoneStep> phone = state.PhoneSteps(handle);
    const std::vector<UtsInstrumentStep> instrument = state.InstrumentSteps(handle);
    // Steps are matched by position only, so lists of different lengths cannot be paired.
    if (phone.empty() || phone.size() != instrument.size()) {
        return std::nullopt;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    std::vector<std::vector<double>> powers;
    for (std::size_t i = 0; i < phone.size(); ++i) {
        const PhoneRfState& on = phone[i].state;
        const UtsInstrumentStep& listen = instrument[i];
        if (listen.band != on.band ||
            std::fabs(listen.uplinkMHz - on.frequencyMHz) > kCarrierToleranceMHz) {
            return std::nullopt;
        }
        const int slots = std::clamp(listen.slots, 1, 4);
        // The instrument may listen to fewer slots than the phone sends, but a slot without a
        // burst voids the sequence.
        if (static_cast<std::size_t>(slots) > on.slots.size()) {
            return std::nullopt;
        }
        // The link depends on the carrier and not on the slot, so it is taken once per step.
        const double link = LinkGainDb(bench, handle, SimRat::kGsm, 0, on.frequencyMHz);
        const double underRead = state.EpskUnderReadDb(on.band);
        std::vector<double> step;
        for (int s = 0; s < slots; ++s) {
            const TxCommand& burst = on.slots[static_cast<std::size_t>(s)];
            // Noise is drawn anew for each burst, and the under-read is taken off EPSK bursts
            // only. An output of 27 dBm over a -1 dB link with a 0.5 dB under-read gives 25.5 dBm
            // before noise.
            step.push_back(TxOutputDbm(truth, SimRat::kGsm, on.band, burst, on.frequencyMHz) +
                           link + bench.Rf().Noise(handle, NoiseQuantity::kPower) -
                           (burst.epsk ? underRead : 0.0));
        }
        powers.push_back(std::move(step));
    }
    return powers;
}

}  // namespace quorsim

namespace quorsim {
namespace instrument {

// Takes effect from the next step measured, as the value is read again for each one.
void SetUtsEpskUnderReadDb(int band, double db) {
    UtsSequenceState::Instance().SetEpskUnderReadDb(band, db);
}

double UtsEpskUnderReadDb(int band) {
    return UtsSequenceState::Instance().EpskUnderReadDb(band);
}

}  // namespace instrument
}  // namespace quorsim
