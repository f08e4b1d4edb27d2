/*
 * Simulates both ends of an NR FR1 non-signalling test, with the phone's and the instrument's
 * records per handle in NsftState as the meeting point. On the uplink, starting a PUSCH turns the
 * request into an antenna output through power limits, held tables and faults, and stores it as
 * the on-air record that the measurement later reads. On the downlink, the cell must be set first,
 * because sync status, antenna level and the mixed Rx report are all worked out from that stored
 * downlink. Stopping clears the on-air record and the Rx session, after which a measurement or
 * report finds nothing to work on.
 */
#include "bench/nsft/nr_nsft_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/nsft/nr_rx_held_loss.h"
#include "bench/nsft/nr_rx_ports.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/power_limits_tx.h"
#include "bench/nsft/tas_state.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/nsft_power.h"

namespace quorsim {

using QUORCalibrationLibrary::NrMixRxV7Report;
using QUORCalibrationLibrary::NrNsftTxStepReport;
using QUORCalibrationLibrary::NrPuschNsftRequest;
using QUORCalibrationLibrary::NrTradNsftTxMeasure;

namespace {

constexpr int kNrRat = 1;  // the multi-mode truth's RAT index of NR
constexpr double kNotMeasured = 999.0;
// Starting margin of an Rx path, kept when the path is masked off, has no route or hears nothing,
// so that it weighs as a signal far below sensitivity.
constexpr double kNoSignalMarginDb = -200.0;
// Two carriers exactly this far apart still count as the same one; the sync check refuses only a
// larger distance.
constexpr std::uint32_t kSameCarrierKhz = 100;

// One row pairs a band with its duplex distance. The distance is signed because some bands have
// their downlink below the uplink.
struct Duplex {
    int band;
    int dlMinusUlMHz;  // 0: TDD
};
// The NR FR1 bands the phone knows, with the distance of their downlink above the uplink.
constexpr Duplex kDuplex[] = {{1, 190},  {2, 80},   {3, 95},  {5, 45},  {7, 120}, {8, 45},
                              {12, 30},  {20, -41}, {25, 80}, {28, 55}, {30, 45}, {66, 400},
                              {71, -46}, {34, 0},   {38, 0},  {39, 0},  {40, 0},  {41, 0},
                              {48, 0},   {77, 0},   {78, 0},  {79, 0}};

// The mode's modulation order in the KPI row: BPSK and QPSK, 16QAM, 64QAM and above.
int ModulationOfMode(int mcsMode) {
    // Modes 0 to 2 give 0, modes 3 and 4 give 1, and mode 5 upwards gives 2.
    return mcsMode <= 2 ? 0 : mcsMode <= 4 ? 1 : 2;
}

// Finds the route under the NR RAT index, then requires the same band and an uplink inside the
// route's range, both ends included. A route number that exists on another band therefore gives
// nothing.
std::optional<MmrfTxRouteTruth> NrTxRoute(Bench& bench, int handle, std::uint16_t route, int band,
                                          std::uint32_t ulKhz) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({kNrRat, route});
    if (found == truth.mmrf.tx.end() || found->second.band != band ||
        ulKhz < found->second.lowKhz || ulKhz > found->second.highKhz) {
        return std::nullopt;
    }
    return found->second;
}

// The Rx counterpart of NrTxRoute: the range is checked against the downlink frequency, so callers
// must pass the downlink and not the uplink they started from.
std::optional<MmrfRxRouteTruth> NrRxRoute(Bench& bench, int handle, std::uint16_t route, int band,
                                          std::uint32_t dlKhz) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const auto found = truth.mmrf.rx.find({kNrRat, route});
    if (found == truth.mmrf.rx.end() || found->second.band != band ||
        dlKhz < found->second.lowKhz || dlKhz > found->second.highKhz) {
        return std::nullopt;
    }
    return found->second;
}

// Converts to a signed 16-bit value in steps of 1/128, so -85.5 becomes -10944. The clamp comes
// before the cast: 300 would scale to 38400, which does not fit, and is held at 32767.
std::int16_t Q7(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(128.0 * value), -32768L, 32767L));
}

}  // namespace

std::optional<std::uint32_t> NrDownlinkKhz(int band, std::uint32_t ulFrequencyKhz) {
    for (const Duplex& d : kDuplex) {
        if (d.band == band) {
            // The sum is done in signed 64 bits as the distance may be negative: on band 20 an
            // uplink of 847000 kHz gives 847000 - 41000 = 806000 kHz. A TDD band gets its uplink
            // back unchanged.
            return static_cast<std::uint32_t>(static_cast<std::int64_t>(ulFrequencyKhz) +
                                              1000LL * d.dlMinusUlMHz);
        }
    }
    return std::nullopt;
}

// Writes the downlink twice, to the instrument's NR record and to the generator. Both must agree,
// since NrNsftAntennaDbm takes the band from the record but, with ports opened one by one, the
// level and frequency from the generator.
void SetNrNsftDownlink(Bench& bench, int handle, const NrNsftDownlink& downlink) {
    NsftState::Instance().Instruments().Update(
        handle, [&](NsftInstrument& instrument) { instrument.nr.downlink = downlink; });
    PutNsftDownlinkOnGenerator(bench, handle, downlink.band, downlink.dlFrequencyKhz / 1000.0,
                               downlink.dlFrequencyKhz, downlink.powerDbm);
}

std::optional<MmrfRxRouteTruth> NrNsftRxRoute(Bench& bench, int handle, std::uint16_t route,
                                              int band, std::uint32_t dlKhz) {
    return NrRxRoute(bench, handle, route, band, dlKhz);
}

std::optional<double> NrNsftAntennaDbm(Bench& bench, int handle, int band,
                                       std::uint32_t dlFrequencyKhz, int path) {
    // These refusals hold for both ways of using the ports: no downlink set, a downlink on another
    // band, or a diversity path that the phone's faults take away.
    const auto downlink = NsftState::Instance().Instruments().Get(handle).nr.downlink;
    if (!downlink || downlink->band != band ||
        (path == 1 && bench.Rf().Truth(handle).faults.noDiversityPath)) {
        return std::nullopt;
    }
    // With ports opened one by one, the level is the generator's own plus the link gain through
    // the open ports. It counts only while the generator is on and within 0.1 MHz of the frequency
    // the phone listens on.
    if (NrRxByOpenedPorts(handle)) {
        const GeneratorState generator = bench.InstrumentRfState().Generator(handle);
        const auto gain = NrOpenedPortLinkGainDb(bench, handle, band, path, dlFrequencyKhz);
        if (!gain || !generator.on ||
            std::fabs(generator.frequencyMHz - dlFrequencyKhz / 1000.0) > 0.1) {
            return std::nullopt;
        }
        return generator.levelDbm + *gain;
    }
    // Paths count from 0 here but from 1 in this call, so main asks for 1 and diversity for 2.
    if (!NsftPortReachesPhone(bench, handle, SimRat::kNr, path + 1)) {
        return std::nullopt;
    }
    return AntennaLevelDbm(bench, handle, SimRat::kNr, path, dlFrequencyKhz / 1000.0);
}

std::uint32_t NrMixRxRbs(std::uint32_t spacing, std::uint32_t bandwidth) {
    // A value such as 20000 is read as 20 MHz and looked up at the spacing. A value that is not a
    // whole thousand, such as 51, or that matches no channel, falls through and is returned as the
    // RB count itself; zero also comes back as zero, so callers that divide or take a logarithm
    // must guard against it.
    if (bandwidth % 1000 == 0 && bandwidth > 0) {
        if (const auto rbs =
                NrChannelRbs(static_cast<int>(spacing), static_cast<int>(bandwidth / 1000))) {
            return static_cast<std::uint32_t>(*rbs);
        }
    }
    return bandwidth;
}

std::optional<std::uint32_t> NrChannelRbsOfKhz(std::uint32_t spacing, std::uint32_t khz) {
    // Stricter than NrMixRxRbs: nothing is passed through as an RB count, so a caller can tell a
    // bandwidth in kHz from the older form by whether this gives a value.
    if (khz == 0 || khz % 1000 != 0) {
        return std::nullopt;
    }
    const auto rbs = NrChannelRbs(static_cast<int>(spacing), static_cast<int>(khz / 1000));
    if (!rbs) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*rbs);
}

// Checks the route number, the band and the held loss, but takes no frequency, so a true result
// does not say that the route covers a given downlink.
bool NrNsftRxCalibrated(Bench& bench, int handle, std::uint16_t route, int band) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const auto found = truth.mmrf.rx.find({kNrRat, route});
    return found != truth.mmrf.rx.end() && found->second.band == band &&
           NrHoldsRxLoss(handle, found->second);
}

double NrNsftSensitivityDbm(int handle, int band, int path, std::uint32_t rbs) {
    const auto row = KpiRowOf(SimRat::kNr);
    // An RB count of zero falls back to the reference bandwidth, which makes the correction 0 dB
    // and keeps the logarithm defined. Twice the reference bandwidth raises the sensitivity level
    // by about 3 dB.
    const double units = rbs > 0 ? rbs : row->referenceBandwidthUnits;
    return nsft::SensitivityDbm(handle, SimRat::kNr, band, path) +
           10.0 * std::log10(units / row->referenceBandwidthUnits);
}

std::uint32_t NrNsftSyncStatus(Bench& bench, int handle, int band, std::uint32_t dlFrequencyKhz,
                               std::uint32_t rbs) {
    const auto downlink = NsftState::Instance().Instruments().Get(handle).nr.downlink;
    int path = 0;
    auto level = NrNsftAntennaDbm(bench, handle, band, dlFrequencyKhz, 0);
    // With the car kits' ports opened one at a time, the phone syncs on the diversity path
    // when only its port is open.
    if (!level && NrRxByOpenedPorts(handle)) {
        // The path moves together with the level, so that the comparison below uses the
        // sensitivity of the path that actually heard the cell.
        path = 1;
        level = NrNsftAntennaDbm(bench, handle, band, dlFrequencyKhz, 1);
    }
    // The larger minus the smaller frequency gives the distance without wrapping, as both are
    // unsigned. A missing level is tested here too, before it is dereferenced below.
    if (!downlink || !level ||
        std::max(downlink->dlFrequencyKhz, dlFrequencyKhz) -
                std::min(downlink->dlFrequencyKhz, dlFrequencyKhz) >
            kSameCarrierKhz) {
        return QUORCalibrationLibrary::kLteNsftStatusCellNotExist;
    }
    // Sync holds down to 3 dB under the sensitivity: with a sensitivity of -90 dBm, a level of -93
    // dBm still syncs and -93.5 dBm does not.
    if (*level < NrNsftSensitivityDbm(handle, band, path, rbs) - 3.0) {
        return QUORCalibrationLibrary::kLteNsftStatusDlSyncError;
    }
    return 0;
}

// Checks the route and bandwidth before changing anything, so a false result leaves the phone's
// earlier state and on-air record as they were. The output is then built in order: limited power,
// held tables, drift, glitch, and last the TAS path.
bool StartNrNsftPusch(Bench& bench, int handle, const NrPuschNsftRequest& request) {
    const auto route =
        NrTxRoute(bench, handle, request.txRoute, request.band, request.ulFrequencyKhz);
    const int spacing = static_cast<int>(request.spacing);
    const auto bandwidthMHz = NrBandwidthMHzOfRbs(spacing, static_cast<int>(request.bandwidthRbs));
    if (!route || !bandwidthMHz) {
        return false;
    }
    NsftTxPowerStep limits;
    limits.rat = SimRat::kNr;
    limits.band = request.band;
    limits.route = request.txRoute;
    limits.bandwidthKhz = static_cast<std::uint32_t>(1000 * *bandwidthMHz);
    limits.mprDb = NrMprDb(request.mcs, request.rbOffset, request.rbLength,
                           static_cast<int>(request.bandwidthRbs));
    // The request carries a disable flag, so its sense is inverted here: zero means the power
    // reduction applies.
    limits.mprApplied = request.mprDisabled == 0;
    // The request holds power in steps of 1/256 dBm, so 5888 means 23 dBm.
    limits.requestedDbm = request.powerX256 / 256.0;
    const double powerDbm = NsftTxPowerOf(handle, limits).expectedDbm;
    MmrfHeldTone tone = MmrfHeldToneOf(handle, kNrRat, *route, limits.bandwidthKhz,
                                       request.ulFrequencyKhz, powerDbm);
    // A phone holding the multi-mode Tx blocks of the named route (the V7 Tx setting) sends
    // by them; held tables that drifted after calibration move what it sends.
    if (const auto held = mmrf_fhc_v7::HeldTxOutputDbm(
            handle, kNrRat, request.txRoute, limits.bandwidthKhz, request.ulFrequencyKhz,
            static_cast<std::int16_t>(std::lround(32.0 * powerDbm)))) {
        tone.outputDbm = *held;
    }
    tone.outputDbm += nsft::TxPowerTruthOf(handle).heldTxShiftDb;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& held) {
        NrNsftFaults::PuschGlitch& glitch = held.nr.faults.puschGlitch;
        // A glitch is bound to one Tx route and a number of transmissions. Each start on that
        // route uses one up, and the count is lowered inside the update so that the stored fault
        // runs out.
        if (glitch.transmissions > 0 && glitch.txRoute == request.txRoute) {
            tone.outputDbm += glitch.offsetDb;
            --glitch.transmissions;
        }
    });
    SimulatedPhone* phone = bench.Phone(handle);
    // Starts from a copy of the current RF state, so fields not set here carry over; the AFC value
    // among them is read below for the on-air record.
    PhoneRfState state = phone->Rf();
    state.rat = SimRat::kNr;
    state.band = request.band;
    state.channel = request.ulFrequencyKhz;
    state.frequencyMHz = request.ulFrequencyKhz / 1000.0;
    state.transmitting = true;
    TxCommand command;
    // The RF state gets the output before the TAS path, while the on-air record below gets it with
    // that path added.
    command.targetDbm = tone.outputDbm;
    state.slots = {command};
    phone->SetRf(state);
    NrNsftOnAir onAir;
    onAir.request = request;
    // Under a forced TAS state the output reaches the antenna through that state's path.
    onAir.outputDbm = tone.outputDbm + TasPathDb(bench, handle, SimRat::kNr, request.band, 0);
    onAir.saturationDbm = route->saturationDbm;
    onAir.rippleDb = route->rippleDb;
    onAir.ripplePeriodMHz = route->ripplePeriodMHz;
    onAir.afcDac = static_cast<std::int16_t>(state.afcDac);
    // The true output is filed under the requested power, not the limited one, so a step asked at
    // 23 dBm is found under 23000 even when the limits lowered it. Repeating a step overwrites its
    // entry.
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& held) {
        held.nr.tx = onAir;
        held.nr.trueTxDbm[{request.band, request.ulFrequencyKhz,
                           static_cast<std::int32_t>(std::lround(1000.0 * limits.requestedDbm))}] =
            onAir.outputDbm;
    });
    return true;
}

std::optional<bool> NrNsftTxCalibrated(Bench& bench, int handle,
                                       const NrPuschNsftRequest& request) {
    const auto route =
        NrTxRoute(bench, handle, request.txRoute, request.band, request.ulFrequencyKhz);
    const auto bandwidthMHz = NrBandwidthMHzOfRbs(static_cast<int>(request.spacing),
                                                  static_cast<int>(request.bandwidthRbs));
    if (!route || !bandwidthMHz) {
        return std::nullopt;
    }
    // Only the flag telling whether the tone came from tables is used, so the 0 dBm passed here is
    // just a placeholder. Nothing is sent and no state changes.
    return MmrfHeldToneOf(handle, kNrRat, *route, static_cast<std::uint32_t>(1000 * *bandwidthMHz),
                          request.ulFrequencyKhz, 0.0)
        .fromTables;
}

void StopNrNsft(Bench& bench, int handle) {
    // Noted before the records are reset, because afterwards it could no longer be told whether an
    // NR session was running. The RF state is silenced only if one was and the phone is still on
    // NR, which leaves a transmission on another RAT alone. The truth maps are kept.
    bool held = false;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        held = phone.nr.tx.has_value() || phone.nr.mixRx.has_value();
        phone.nr.tx.reset();
        phone.nr.mixRx.reset();
    });
    SimulatedPhone* phone = bench.Phone(handle);
    if (held && phone != nullptr && phone->Rf().rat == SimRat::kNr) {
        PhoneRfState state = phone->Rf();
        state.transmitting = false;
        state.slots.clear();
        phone->SetRf(state);
    }
}

std::optional<NrNsftTxStepReport> MeasureNrNsftTx(Bench& bench, int handle,
                                                  const NrTradNsftTxMeasure& setup) {
    const auto onAir = NsftState::Instance().Phones().Get(handle).nr.tx;
    const SimulatedPhone* phone = bench.Phone(handle);
    // The on-air record alone is not enough: the RF state must also still be transmitting NR, as
    // another command may have changed it since. Band and uplink must match the set-up exactly,
    // with no tolerance.
    if (!onAir || phone == nullptr || !phone->Rf().transmitting || phone->Rf().rat != SimRat::kNr ||
        onAir->request.band != setup.band ||
        onAir->request.ulFrequencyKhz != setup.ulFrequencyKhz) {
        return std::nullopt;
    }
    return MeasureNrNsftOnAir(bench, handle, *onAir, setup);
}

// Takes output, ripple and AFC from the record passed in, so a step can be measured after the
// phone has moved on. The crystal and I/Q state are still read from the phone, which must exist
// for the handle.
NrNsftTxStepReport MeasureNrNsftOnAir(Bench& bench, int handle, const NrNsftOnAir& air,
                                      const NrTradNsftTxMeasure& setup) {
    const NrNsftOnAir* onAir = &air;
    const SimulatedPhone* phone = bench.Phone(handle);
    const auto row = KpiRowOf(SimRat::kNr);
    const double ulMHz = setup.ulFrequencyKhz / 1000.0;
    NsftTxConditions conditions;
    conditions.outputDbm = onAir->outputDbm;
    conditions.saturationDbm = onAir->saturationDbm;
    conditions.bandwidthMHz = setup.bandwidthMHz;
    conditions.modulation = ModulationOfMode(onAir->request.mcs);
    conditions.routeRippleDb = onAir->rippleDb;
    conditions.ripplePeriodMHz = onAir->ripplePeriodMHz;
    const NsftTxQuality quality = TxQualityOf(*row, conditions);
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    const PhoneTruth truth = bench.Rf().Truth(handle);

    NrNsftTxStepReport report{};
    // The value is an ordinary argument, so it is worked out even when the figure is not asked
    // for. The noise draws are thus the same in number and order whichever tests the set-up
    // enables.
    const auto measured = [&](bool asked, double value) { return asked ? value : kNotMeasured; };
    report.txPowerDbm = measured(
        setup.powerTest != 0, onAir->outputDbm + LinkGainDb(bench, handle, SimRat::kNr, 0, ulMHz) +
                                  noise(NoiseQuantity::kPower));
    const bool evm = setup.evmTest != 0;
    // Noise could push a small figure below zero, which an error magnitude cannot be, hence the
    // floor here and on the magnitude and phase errors.
    report.modulation[0] = measured(evm, std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq)));
    // An error in Hz divided by the carrier in MHz gives ppm: 350 Hz at 3500 MHz is 0.1.
    report.modulation[1] =
        measured(evm, CrystalToneErrorHz(bench, handle, onAir->afcDac,
                                         phone->CapId(truth.crystal.defaultCapId), ulMHz) /
                          ulMHz);
    report.modulation[2] =
        measured(setup.gainErrorTest != 0,
                 std::max(0.0, quality.magnitudeErrorPct + noise(NoiseQuantity::kIq)));
    report.modulation[3] =
        measured(setup.phaseErrorTest != 0,
                 std::max(0.0, quality.phaseErrorDeg + noise(NoiseQuantity::kIq)));
    // Drawn once and used for both leakage figures, so the two agree when both tests are asked
    // for.
    const double leakage =
        IqFiguresOf(truth, phone->Iq()).carrierLeakageDbc + noise(NoiseQuantity::kIq);
    report.modulation[4] = measured(evm, leakage);
    report.carrierLeakageDb = measured(setup.carrierLeakageTest != 0, leakage);
    for (std::size_t k = 0; k < 4; ++k) {
        const bool flatness = setup.flatnessTest != 0;
        report.rippleFlags[k] =
            static_cast<std::int8_t>(flatness ? (quality.rippleFailed[k] ? 1 : 0) : -1);
        report.ripple[k] = measured(flatness, quality.rippleDb[k]);
    }
    const bool aclr = setup.aclrTest != 0;
    // The first entry is 0 when the test is asked for, and the six ratios follow from index 1. The
    // spectrum mask array below starts the same way.
    report.aclr[0] = measured(aclr, 0.0);
    for (std::size_t k = 0; k < 6; ++k) {
        report.aclr[k + 1] = measured(aclr, quality.aclrDb[k] + noise(NoiseQuantity::kPower));
    }
    const bool sem = setup.semTest != 0;
    report.sem[0] = measured(sem, 0.0);
    for (std::size_t k = 0; k < 4; ++k) {
        // One draw per side serves both the peak and the delta, so they move together. Entries 1
        // to 4 hold the lower peaks, 5 to 8 the upper peaks, 9 to 12 the lower deltas and 13 to 16
        // the upper deltas.
        const double lower = noise(NoiseQuantity::kPower);
        const double upper = noise(NoiseQuantity::kPower);
        report.sem[1 + k] = measured(sem, quality.semPeakDbm[k] + lower);
        report.sem[5 + k] = measured(sem, quality.semPeakDbm[k] + upper);
        report.sem[9 + k] = measured(sem, quality.semDeltaDb[k] + lower);
        report.sem[13 + k] = measured(sem, quality.semDeltaDb[k] + upper);
    }
    report.obwMHz = measured(setup.obwTest != 0, quality.obwMHz);
    return report;
}

NrMixRxV7Report NrNsftMixRxReport(Bench& bench, int handle) {
    NrMixRxV7Report report{};
    // Works on a copy of the phone's state, taken once, so the antenna mask, faults and request
    // stay consistent through the report. The counters are changed later through an update.
    const NsftPhone held = NsftState::Instance().Phones().Get(handle);
    if (!held.nr.mixRx) {
        return report;
    }
    const auto& request = held.nr.mixRx->request;
    const std::uint32_t dl = request.dlFrequencyKhz;
    const auto route = NrRxRoute(bench, handle, request.rxRoute, request.band, dl);
    // Keeps the sample index within 1 to 10 values per path: a request for 0 reports one, a
    // request for 25 reports ten.
    const std::uint32_t samples = std::clamp<std::uint32_t>(request.reportCount, 1, 10);
    // At least one RB, because the RSRP below takes the logarithm of this count.
    const std::uint32_t rbs =
        std::max<std::uint32_t>(1, NrMixRxRbs(request.spacing, request.bandwidthRbs));
    double margin[2] = {kNoSignalMarginDb, kNoSignalMarginDb};
    bool enabled[2] = {false, false};
    NrNsftRxTruth heard;
    for (int path = 0; path < 2; ++path) {
        // Bit 0 of the mask enables the main path and bit 1 diversity, so the default of 3 listens
        // on both. A masked path keeps zeros in the report.
        enabled[path] = (held.nr.rxAntennaMask & (1u << path)) != 0;
        if (!enabled[path] || !route) {
            continue;
        }
        // A route without diversity has no level on path 1, yet the loop still fills that path's
        // samples from a report made without a signal.
        const bool exists = path == 0 || route->diversity;
        auto antenna = exists ? NrNsftAntennaDbm(bench, handle, request.band, dl, path)
                              : std::optional<double>{};
        if (antenna) {
            // The antenna state the phone holds changes what each path hears.
            *antenna += TasPathDb(bench, handle, SimRat::kNr, request.band, path + 1);
        }
        // A path that hears nothing leaves its truth empty instead of storing a made-up level.
        if (antenna) {
            heard.levelDbm[path] = *antenna;
            heard.sensitivityDbm[path] = NrNsftSensitivityDbm(handle, request.band, path, rbs);
            margin[path] = *antenna - *heard.sensitivityDbm[path];
        }
        // The phone reports through its route in high-power mode at the LNA NV index of the
        // level it hears, adding the path loss it holds for that index.
        const int mode = LnaModeOf(antenna);
        const int stored = NrHeldRxLoss(handle, *route, dl, path, 0, mode);
        for (std::uint32_t v = 0; v < samples; ++v) {
            const std::int16_t rssi32 = MmrfRxReport(
                *route, antenna, path, 0, mode, dl, PhoneTemperatureC(bench.Rf().Truth(handle)),
                [&] { return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel); }, stored);
            const double rssi = rssi32 / 32.0;
            report.rssi[path][v] = Q7(rssi);
            // RSRP is the RSSI spread over the subcarriers, 12 per RB: at 51 RBs that is 612
            // subcarriers, or 27.9 dB below the RSSI.
            report.rsrp[path][v] = Q7(rssi - 10.0 * std::log10(12.0 * rbs));
        }
    }
    const NrNsftFaults faults = held.nr.faults;
    report.count = static_cast<std::uint8_t>(samples);
    // An empty report wins over a forced count and wipes the samples as well. The block counters
    // are written after this point, so they are filled in even then.
    if (faults.mixRxReportEmpty) {
        report = NrMixRxV7Report{};
    } else if (faults.mixRxReportCount) {
        report.count = *faults.mixRxReportCount;
    }
    // A single enabled path decides alone. With neither enabled, the second margin is taken, which
    // still holds its starting value.
    const double combined = enabled[0] && enabled[1] ? CombinedMarginDb(margin[0], margin[1])
                            : enabled[0]             ? margin[0]
                                                     : margin[1];
    const double noisy = combined + AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, samples,
                                                  CallKind::kPhoneCommand);
    // The noisy margin gives an error fraction through the NR KPI row, and rounding turns it into
    // whole blocks out of those in one report.
    const auto errors = static_cast<std::uint32_t>(
        std::lround(nsft::kBlocksPerReport * BlockErrorFraction(*KpiRowOf(SimRat::kNr), noisy)));
    const auto downlink = NsftState::Instance().Instruments().Get(handle).nr.downlink;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        if (downlink) {
            const auto cell = static_cast<std::int32_t>(std::lround(1000.0 * downlink->powerDbm));
            // Filed under the Rx route and the cell power in thousandths of a dBm, so -85 dBm is
            // found under -85000. A later report at the same cell replaces the entry.
            phone.nr.rxTruth[{request.rxRoute, cell}] = heard;
        }
        // The session is tested again because the earlier check was made on a copy. Counters add
        // up over the session's reports; while they are stuck, the report repeats the last totals.
        if (phone.nr.mixRx && !phone.nr.faults.mixRxCountsStuck) {
            phone.nr.mixRx->goodBlocks += nsft::kBlocksPerReport - errors;
            phone.nr.mixRx->errorBlocks += errors;
        }
        if (phone.nr.mixRx) {
            report.goodBlocks = phone.nr.mixRx->goodBlocks;
            report.errorBlocks = phone.nr.mixRx->errorBlocks;
        }
    });
    return report;
}

namespace nsft {

// Replaces the whole set of faults, so a caller changing one should read the current set first.
// Writing back a set read earlier also restores the glitch count it held then.
void SetNrFaults(int handle, const NrNsftFaults& faults) {
    NsftState::Instance().Phones().Update(handle,
                                          [&](NsftPhone& phone) { phone.nr.faults = faults; });
}

// Gives the faults as they stand now, including how many glitched transmissions are left after the
// starts so far.
NrNsftFaults NrFaults(int handle) {
    return NsftState::Instance().Phones().Get(handle).nr.faults;
}

// Instrument faults live in the instrument's record, apart from the phone's, so setting one side
// leaves the other unchanged.
void SetNrInstrumentFaults(int handle, const NrNsftInstrumentFaults& faults) {
    NsftState::Instance().Instruments().Update(
        handle, [&](NsftInstrument& instrument) { instrument.nr.faults = faults; });
}

NrNsftInstrumentFaults NrInstrumentFaults(int handle) {
    return NsftState::Instance().Instruments().Get(handle).nr.faults;
}

}  // namespace nsft
}  // namespace quorsim
