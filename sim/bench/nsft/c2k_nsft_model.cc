/*
 * Simulates the C2K step test between an instrument, which sends a forward link and measures, and
 * a phone, which counts frames and transmits. SetC2kNsftCase puts the generator on a channel,
 * PowerUpC2kNsft sets the phone's level against its sensitivity and counts frames, TransmitC2kNsft
 * then starts the reverse link, and MeasureC2kNsft reads it if it lies on the case's uplink. The
 * two sides meet through the bench's RF state and the per-handle stores, so a call made out of
 * order finds nothing to work on and says so in its return value.
 */
#include "bench/nsft/c2k_nsft_model.h"

#include <algorithm>
#include <cmath>

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/nsft.h"

namespace quorsim {

using QUORCalibrationLibrary::C2kNsftRssiReport;
using QUORCalibrationLibrary::C2kNsftTestCase;

namespace {

constexpr int kMainPath = 0;
// The spurious levels of a linear output, below the ACLR of the KPI row; their limits.
constexpr double kAdjacentBelowAclrDb = 20.0;
constexpr double kAlternateBelowAdjacentDb = 10.0;
constexpr double kAdjacentLimitDbc = -42.0;
constexpr double kAlternateLimitDbc = -54.0;
// How far a phone's timing runs ahead per ppm its crystal runs fast while it tracks the pilot.
constexpr double kTimeErrorUsPerPpm = 1.0;

std::optional<double> PathLevelDbm(Bench& bench, int handle, unsigned int bandClass,
                                   unsigned int channel, int path) {
    const auto downlink = C2kDownlinkMHz(static_cast<int>(bandClass), channel);
    // The port check comes first because a level counts only when a wired port carries it; ports
    // are numbered one above paths.
    if (!downlink || !NsftPortReachesPhone(bench, handle, SimRat::kC2k, path + 1)) {
        return std::nullopt;
    }
    return AntennaLevelDbm(bench, handle, SimRat::kC2k, path, *downlink);
}

}  // namespace

PerHandleStore<C2kNsftPhone>& C2kNsftPhones() {
    static auto* store = new PerHandleStore<C2kNsftPhone>;
    return *store;
}

// Holds the step test's case and cell level together with the list mode's plan and result, so
// callers should change single fields through Update rather than put back an old copy.
PerHandleStore<C2kNsftInstrument>& C2kNsftInstruments() {
    static auto* store = new PerHandleStore<C2kNsftInstrument>;
    return *store;
}

// Derives the figures without noise from the true output power. EVM and adjacent leakage each
// start at a fixed figure and grow with the excess over their own knee, which is set back from
// saturation.
C2kNsftQuality C2kNsftQualityOf(const NsftKpiRow& row, double outputDbm, double saturationDbm) {
    C2kNsftQuality q;
    q.evmPct = row.evm0Pct[0] +
               row.evmPctPerDb * ExcessOverKneeDb(outputDbm, saturationDbm - row.evmKneeBelowSatDb);
    // An EVM of 10 % gives 1 / (1 + 0.01), a rho of about 0.990.
    q.rho = 1.0 / (1.0 + (q.evmPct / 100.0) * (q.evmPct / 100.0));
    q.adjacentDbc =
        row.aclrDb - kAdjacentBelowAclrDb +
        row.aclrDbPerDb * ExcessOverKneeDb(outputDbm, saturationDbm - row.aclrKneeBelowSatDb);
    q.alternateDbc = q.adjacentDbc - kAlternateBelowAdjacentDb;
    // With the alternate level fixed 10 dB below the adjacent one, the alternate limit decides:
    // -43 dBc adjacent meets -42, but -53 alternate misses -54. A pass takes -44 dBc adjacent or
    // lower.
    q.spurPassed = q.adjacentDbc <= kAdjacentLimitDbc && q.alternateDbc <= kAlternateLimitDbc;
    return q;
}

int C2kNsftPaModeFor(double targetDbm) {
    // Each threshold belongs to the mode above it: 10.0 gives 0, 9.9 and -10.0 give 1, -10.1 gives
    // 2.
    return targetDbm >= 10.0 ? 0 : targetDbm >= -10.0 ? 1 : 2;
}

void SetC2kNsftCase(Bench& bench, int handle, const C2kNsftTestCase& testCase) {
    C2kNsftInstruments().Update(handle, [&](C2kNsftInstrument& instrument) {
        instrument.testCase = testCase;
        instrument.cellDbm = testCase.cellSearchPowerDbm;
    });
    // The case must be stored before this call, which reads the channel and cable loss back from
    // the store.
    SetC2kNsftCellPower(bench, handle, testCase.cellSearchPowerDbm);
}

// Without a test case the level is only remembered and the generator is left alone.
void SetC2kNsftCellPower(Bench& bench, int handle, double cellDbm) {
    const C2kNsftInstrument instrument = C2kNsftInstruments().Get(handle);
    C2kNsftInstruments().Update(handle, [&](C2kNsftInstrument& held) { held.cellDbm = cellDbm; });
    if (!instrument.testCase) {
        return;
    }
    const auto downlink = C2kDownlinkMHz(static_cast<int>(instrument.testCase->bandClass),
                                         instrument.testCase->channel);
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    // A channel with no downlink frequency turns the generator off instead of leaving it on the
    // previous one.
    generator.on = downlink.has_value();
    generator.band = static_cast<int>(instrument.testCase->bandClass);
    generator.channel = instrument.testCase->channel;
    generator.frequencyMHz = downlink.value_or(0.0);
    // The cable loss is added so that the wanted level is left after the cable: -75 dBm with 2 dB
    // of loss is sent at -73.
    generator.levelDbm = cellDbm + instrument.testCase->cableLossOutputDb;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

// Needs testMode set. Bad arguments and a missing or weak downlink are turned away before anything
// is written, so the earlier state and counts stay as they were.
int PowerUpC2kNsft(Bench& bench, int handle, unsigned int bandClass, unsigned int channel,
                   unsigned int frames) {
    const C2kNsftPhone held = C2kNsftPhones().Get(handle);
    const auto row = KpiRowOf(SimRat::kC2k);
    if (!held.testMode || !C2kDownlinkMHz(static_cast<int>(bandClass), channel) || !row) {
        return kQuorInvalidArgument;
    }
    const auto level = PathLevelDbm(bench, handle, bandClass, channel, kMainPath);
    if (!level || !NsftLevelSyncs(handle, SimRat::kC2k, static_cast<int>(bandClass), *level)) {
        return kQuorNoDownlink;
    }
    // Synchronised on the main path, the frames are counted on the one it listens on.
    const int path = held.list.listeningPath;
    // A listening path that hears nothing does not fail the power-up, as sync has been found on
    // the main path; it only lowers the margin used for the frame count.
    const double heard =
        path == kMainPath
            ? *level
            : PathLevelDbm(bench, handle, bandClass, channel, path).value_or(kSilentDbm);
    const double sensitivity =
        nsft::SensitivityDbm(handle, SimRat::kC2k, static_cast<int>(bandClass), path);
    C2kReceiverState().Update(handle, [&](C2kReceiver& receiver) {
        receiver.on = true;
        receiver.pathMask = 3;
        receiver.bandClass = static_cast<int>(bandClass);
        receiver.channel = channel;
    });
    C2kPhoneState().Update(handle, [&](C2kRadio& radio) {
        radio.bandClass = static_cast<int>(bandClass);
        radio.channel = channel;
    });
    // Noise is averaged over at least one frame, so a call with 0 frames can still power up; it
    // then reports 0 of 0.
    const double margin = heard - sensitivity +
                          AveragedNoise(bench, handle, NoiseQuantity::kRxLevel,
                                        std::max(1u, frames), CallKind::kPhoneCommand);
    C2kNsftPhones().Update(handle, [&](C2kNsftPhone& phone) {
        phone.poweredUp = true;
        // The total is set first because the bad count below is taken from it: with the
        // noFramesCounted fault both are 0, though the call still returns kQuorOk.
        phone.totalFrames = phone.faults.noFramesCounted ? 0 : frames;
        phone.badFrames = static_cast<std::uint32_t>(
            std::lround(phone.totalFrames * BlockErrorFraction(*row, margin)));
    });
    return kQuorOk;
}

// Takes no channel: the radio keeps the band class and channel stored at power-up. A target that
// is not finite is refused before it is stored.
bool TransmitC2kNsft(Bench& bench, int handle, double targetDbm) {
    if (!C2kNsftPhones().Get(handle).poweredUp || !std::isfinite(targetDbm)) {
        return false;
    }
    C2kPhoneState().Update(handle, [&](C2kRadio& radio) {
        radio.transmitter = true;
        radio.cdma = true;
        radio.tone = false;
        // The multi-mode transmit sets this flag in the same radio state, so it has to be cleared
        // here.
        radio.multiModeAgc = false;
        radio.wantedDbm = targetDbm;
        radio.paGainDb = 0.0;
        radio.paMode = C2kNsftPaModeFor(targetDbm);
    });
    ApplyC2kRadio(bench, handle);
    if (SimulatedPhone* phone = bench.Phone(handle)) {
        // Done after ApplyC2kRadio, so the held shift acts on the phone as just set up.
        ApplyHeldTxShift(*phone, handle);
    }
    return true;
}

void ExitC2kNsft(Bench& bench, int handle) {
    C2kNsftPhones().Update(handle, [](C2kNsftPhone& phone) {
        phone.testMode = false;
        phone.poweredUp = false;
    });
    C2kReceiverState().Update(handle, [](C2kReceiver& receiver) { receiver.on = false; });
    C2kPhoneState().Update(handle, [](C2kRadio& radio) { radio.transmitter = false; });
    // Applied after the stored transmitter flag is cleared, so that the phone follows it.
    ApplyC2kRadio(bench, handle);
}

std::optional<C2kNsftMeasurement> MeasureC2kNsft(Bench& bench, int handle) {
    const C2kNsftInstrument instrument = C2kNsftInstruments().Get(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    const auto row = KpiRowOf(SimRat::kC2k);
    if (!instrument.testCase || phone == nullptr || !row) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    const auto uplink = C2kUplinkMHz(static_cast<int>(instrument.testCase->bandClass),
                                     instrument.testCase->channel);
    // The phone must be sending C2K within 0.1 MHz of the case's uplink. In a list run this leaves
    // a segment unmeasured while the phone is still on another step's channel.
    if (!uplink || !state.transmitting || state.rat != SimRat::kC2k || state.slots.empty() ||
        std::fabs(state.frequencyMHz - *uplink) > 0.1) {
        return std::nullopt;
    }
    const auto powers = MeasureSlotPowersDbm(bench, handle);
    const auto frequency = MeasureFrequencyErrorHz(bench, handle);
    if (!powers || !frequency) {
        return std::nullopt;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    // Quality is worked out from the phone's true output and saturation, not from the power the
    // instrument reads.
    const double output =
        TxOutputDbm(truth, SimRat::kC2k, state.band, state.slots.front(), state.frequencyMHz);
    const double saturation = TxChainOf(truth, SimRat::kC2k, state.band).saturationDbm;
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    const double wantedDbm = C2kPhoneState().Get(handle).wantedDbm;
    C2kNsftPhones().Update(handle, [&](C2kNsftPhone& held) {
        // The key is the wanted power in thousandths of a dBm, as whole numbers compare exactly:
        // 23.5 dBm becomes 23500. A repeat at the same target replaces the earlier value.
        held.trueOutputDbm[static_cast<int>(std::lround(wantedDbm * 1000.0))] = output;
    });
    C2kNsftMeasurement m;
    // Adds back the cable loss on the way in: 20 dBm read through 2 dB of loss is reported as 22.
    m.powerDbm = powers->front() + instrument.testCase->cableLossInputDb;
    m.frequencyErrorHz = *frequency;
    // The timing follows the crystal's own error, not what the instrument's reading adds.
    m.timeErrorUs = kTimeErrorUsPerPpm *
                    FrequencyErrorPpb(truth, state.afcDac, phone->CapId(truth.crystal.defaultCapId),
                                      state.lowPowerMode) /
                    1000.0;
    m.iqOriginOffsetDb =
        IqFiguresOf(truth, phone->Iq()).carrierLeakageDbc + noise(NoiseQuantity::kIq);
    m.quality = C2kNsftQualityOf(*row, output, saturation);
    // Noise could push a small EVM below zero, so it is held at 0.
    m.quality.evmPct = std::max(0.0, m.quality.evmPct + noise(NoiseQuantity::kIq));
    // Worked out again from the noisy EVM so that the two reported figures agree.
    m.quality.rho = 1.0 / (1.0 + (m.quality.evmPct / 100.0) * (m.quality.evmPct / 100.0));
    // The two levels get separate noise, so in a reading they need not lie exactly 10 dB apart.
    m.quality.adjacentDbc += noise(NoiseQuantity::kPower);
    m.quality.alternateDbc += noise(NoiseQuantity::kPower);
    return m;
}

C2kNsftRssiReport C2kNsftRssi(Bench& bench, int handle, unsigned int bandClass,
                              unsigned int channel) {
    C2kNsftRssiReport report{};
    const C2kNsftPhone held = C2kNsftPhones().Get(handle);
    const C2kReceiver receiver = C2kReceiverState().Get(handle);
    // The receiver must still be on the band class and channel asked for. It is checked apart from
    // poweredUp because its state is shared with the multi-mode model, which can retune it or turn
    // it off.
    if (!held.poweredUp || held.faults.rssiInvalid || !receiver.on ||
        receiver.bandClass != static_cast<int>(bandClass) || receiver.channel != channel) {
        return report;
    }
    double* values[] = {&report.mainDbm, &report.diversityDbm};
    for (int path : {0, 1}) {
        // Only what reaches the phone through a wired port is heard.
        const bool reaches = NsftPortReachesPhone(bench, handle, SimRat::kC2k, path + 1);
        const auto level = reaches ? C2kReportedRssiDbm(bench, handle, path) : std::nullopt;
        // A path that hears nothing gets -200 dBm and no stored correction.
        if (!level) {
            *values[path] = -200.0;
            continue;
        }
        // The phone adds its own stored correction to the level, taken from the store of its kind,
        // so a wrong calibration shows up in the RSSI.
        const double stored =
            IsC2kQuassaPhone(handle)
                ? C2kQuassaRxLossDb(handle, receiver.bandClass, path, receiver.powerMode[path],
                                    receiver.lnaMode[path], receiver.channel)
                : C2kLegacyRxCompensationDb(handle, receiver.bandClass, path,
                                            receiver.lnaMode[path], receiver.channel);
        *values[path] = *level + stored;
        // Only the main path makes the report valid; a diversity level alone is filled in but
        // leaves valid at 0.
        report.valid = path == kMainPath ? 1 : report.valid;
    }
    return report;
}

namespace c2k_nsft {

void SetFaults(int handle, const C2kNsftFaults& faults) {
    // Replaces the whole set of faults and leaves the phone's mode and counts as they are.
    C2kNsftPhones().Update(handle, [&](C2kNsftPhone& phone) { phone.faults = faults; });
}

C2kNsftFaults Faults(int handle) {
    return C2kNsftPhones().Get(handle).faults;
}

}  // namespace c2k_nsft
}  // namespace quorsim
