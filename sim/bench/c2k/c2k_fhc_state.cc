/*
 * Runs a fast-hopping sweep on the simulated phone and its instrument together. It walks the armed
 * band plans frequency by frequency and power by power, with one running index that pairs each
 * plan step with the request's Rx and Tx steps at the same position. Rx steps set the generator
 * from the plan and the receiver from the request and read RSSI; Tx steps key the transmitter from
 * the held Tx record and read detector and slot power. Afterwards transmitter, receiver and
 * generator are switched off and the run is logged. The plan must be in the per-handle store
 * before the sweep starts.
 */
#include "bench/c2k/c2k_fhc_state.h"

#include <cmath>
#include <cstdlib>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/c2k/c2k_tx_state.h"
#include "bench/model/rf_measurement.h"

namespace quorsim {

using QUORCalibrationLibrary::kMmC2kFhcSteps;
using QUORCalibrationLibrary::MmC2kFhcConfirm;
using QUORCalibrationLibrary::MmC2kFhcRequest;
using QUORCalibrationLibrary::MmC2kFhcRxStep;
using QUORCalibrationLibrary::MmC2kFhcTxStep;
using QUORCalibrationLibrary::S_VANTIX_C2K_FHC_BAND_PLAN_T;
using QUORCalibrationLibrary::S_VANTIX_C2K_FHC_RESULT_T;

PerHandleStore<C2kFhcRun>& C2kFhcRuns() {
    static PerHandleStore<C2kFhcRun> runs;
    return runs;
}

namespace {

// The held record's PA oct level for a power: the first whose Prf is it, else the nearest.
int LevelOfPower(const QUORCalibrationLibrary::MmC2kTxCalibrationData& record, double powerDbm) {
    // The record's own count is capped at the table size, so a larger one cannot lead the loop
    // past the levels.
    const unsigned int levels =
        std::min<unsigned int>(record.sectionCount, QUORCalibrationLibrary::kMmC2kPaLevelCount);
    int best = 0;
    double bestDistance = 1e9;
    for (unsigned int level = 0; level < levels; ++level) {
        const double distance = std::fabs(record.level[level].prfDbm - powerDbm);
        // The strict comparison keeps the lower index on a tie: with Prf values 10 and 14, a
        // wanted 12 dBm picks level 0. A record with no sections also gives level 0, which the
        // caller can still index.
        if (distance < bestDistance) {
            best = static_cast<int>(level);
            bestDistance = distance;
        }
    }
    return best;
}

// The generator follows the instrument's plan while the receiver follows the phone's request; the
// two are not compared here. Returns the main path's RSSI and passes the diversity RSSI out
// through the pointer.
double RxStep(Bench& bench, int handle, const S_VANTIX_C2K_FHC_BAND_PLAN_T& plan, unsigned int f,
              unsigned int p, const MmC2kFhcRxStep& step, double* diversityDbm) {
    GeneratorState generator;
    const std::uint32_t channel =
        f < QUORCalibrationLibrary::kC2kFhcRxFrequencies ? plan.rx[f].channel : 0;
    const std::optional<double> downlink =
        C2kDownlinkMHz(static_cast<int>(plan.bandClass), channel);
    // A channel without a downlink or a power index past the plan's table leaves the generator off
    // at the silent level, and the table is then not read.
    generator.on = downlink.has_value() && p < QUORCalibrationLibrary::kC2kFhcPowerSteps;
    generator.levelDbm = generator.on ? plan.downlinkDbm[p] : kSilentDbm;
    generator.frequencyMHz = downlink.value_or(0.0);
    generator.band = static_cast<int>(plan.bandClass);
    generator.channel = channel;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    C2kReceiverState().Update(handle, [&](C2kReceiver& receiver) {
        receiver.on = true;
        receiver.pathMask = step.pathMask;
        receiver.bandClass = step.bandClass;
        receiver.channel = step.channel;
        for (int path = 0; path < kC2kRxPathCount; ++path) {
            // Paths outside the mask keep the power and LNA modes of an earlier step.
            if ((step.pathMask & (1u << path)) != 0) {
                receiver.powerMode[path] = step.powerMode;
                receiver.lnaMode[path] = step.lnaMode;
            }
        }
    });
    // Bit 0 of the mask is the main path, bits 1 and 2 the diversity paths 1 and 2, with path 1
    // preferred. Mask 5 reads paths 0 and 2, mask 7 reads 0 and 1; with no diversity bit set the
    // diversity reading is silent.
    const int diversityPath = (step.pathMask & 2u) != 0 ? 1 : ((step.pathMask & 4u) != 0 ? 2 : -1);
    *diversityDbm = diversityPath > 0
                        ? C2kReportedRssiDbm(bench, handle, diversityPath).value_or(kSilentDbm)
                        : kSilentDbm;
    return (step.pathMask & 1u) != 0 ? C2kReportedRssiDbm(bench, handle, 0).value_or(kSilentDbm)
                                     : kSilentDbm;
}

double TxStep(Bench& bench, int handle, const S_VANTIX_C2K_FHC_BAND_PLAN_T& plan, unsigned int f,
              const MmC2kFhcTxStep& step, double* pdDbm) {
    const C2kTxStore store = C2kTxState().Get(handle);
    // A band class and RF mode without a record transmits from a default record at level 0, so the
    // step still runs on an uncalibrated phone.
    const auto held = store.records.find({step.bandClass, step.rfMode});
    const QUORCalibrationLibrary::MmC2kTxCalibrationData record =
        held != store.records.end() ? held->second
                                    : QUORCalibrationLibrary::MmC2kTxCalibrationData{};
    const int level = LevelOfPower(record, step.powerDbm);
    C2kPhoneState().Update(handle, [&](C2kRadio& radio) {
        radio.transmitter = true;
        radio.tone = true;
        radio.toneHz = 0;
        radio.bandClass = step.bandClass;
        radio.channel = step.channel;
        radio.rfMode = step.rfMode;
        radio.multiModeAgc = true;
        radio.paOctLevel = level;
        // The remainder brings the mode into 0 to 2, and the coupler loss below is indexed with
        // this stored mode, so it has to be set first.
        radio.paMode = record.level[level].paMode % 3;
        radio.paGainDb = record.level[level].paGainDb;
        radio.wantedDbm = step.powerDbm;
        radio.couplerLossDb = record.couplerLossDb[radio.paMode];
    });
    // The new radio state must be applied before the detector and the slot power are read, or they
    // would belong to the previous step.
    ApplyC2kRadio(bench, handle);
    *pdDbm = C2kDetectorReadingDbm(bench, handle);
    // The phone transmits and its detector is read in any case, but the instrument gives a power
    // only where its plan expects this band class and channel. The test on f comes first because
    // it guards the index into the plan.
    const bool measured = f < QUORCalibrationLibrary::kC2kFhcTxFrequencies &&
                          plan.bandClass == step.bandClass && plan.tx[f].channel == step.channel;
    if (!measured) {
        return kSilentDbm;
    }
    const auto powers = MeasureSlotPowersDbm(bench, handle);
    return powers && !powers->empty() ? powers->front() : kSilentDbm;
}

}  // namespace

void RunC2kFhcSweep(Bench& bench, int handle, const MmC2kFhcRequest& request,
                    MmC2kFhcConfirm* confirm) {
    const C2kFhcRun run = C2kFhcRuns().Get(handle);
    confirm->txStepCount = request.txStepCount;
    confirm->rxStepCount = request.rxStepCount;
    // Every slot is preset, so steps that no plan covers are reported as silent rather than with
    // whatever the caller's buffer held.
    for (unsigned int i = 0; i < kMmC2kFhcSteps; ++i) {
        confirm->pdDbm[i] = 0.0;
        confirm->mainRssiDbm[i] = kSilentDbm;
        confirm->diversityRssiDbm[i] = kSilentDbm;
    }
    c2k_fhc::Sweep sweep;
    sweep.txSteps = request.txStepCount;
    sweep.rxSteps = request.rxStepCount;
    std::vector<S_VANTIX_C2K_FHC_RESULT_T> results;
    // Without an armed plan no step runs: the confirm keeps its preset values and the sweep is
    // logged with no band classes.
    if (run.plan) {
        const unsigned int listed = run.plan->bandPlanCount;
        const unsigned int plans = std::min(listed, QUORCalibrationLibrary::kC2kFhcBandPlans);
        unsigned int first = 0;
        for (unsigned int k = 0; k < plans; ++k) {
            const S_VANTIX_C2K_FHC_BAND_PLAN_T& plan = run.plan->bandPlan[k];
            const std::uint32_t bandClass = plan.bandClass;
            sweep.bandClasses.push_back(bandClass);
            S_VANTIX_C2K_FHC_RESULT_T result{};
            const unsigned int powers = plan.powerStepCount;
            const unsigned int steps = plan.frequencyStepCount * powers;
            // Powers vary fastest. With 3 frequencies of 4 powers there are 12 steps, and s = 7 is
            // frequency 1, power 3. A plan with no powers has no steps, so the division by it is
            // not reached.
            for (unsigned int s = 0; s < steps; ++s) {
                const unsigned int f = s / powers;
                const unsigned int p = s % powers;
                // The position runs on over the plans: after a first plan of 12 steps, step 0 of
                // the second uses entry 12 of the request.
                const unsigned int at = first + s;
                if (at < request.rxStepCount && at < kMmC2kFhcSteps) {
                    confirm->mainRssiDbm[at] = RxStep(bench, handle, plan, f, p, request.rx[at],
                                                      &confirm->diversityRssiDbm[at]);
                }
                if (at < request.txStepCount && at < kMmC2kFhcSteps) {
                    const double measured =
                        TxStep(bench, handle, plan, f, request.tx[at], &confirm->pdDbm[at]);
                    // Steps past the result table still run on the phone and fill the confirm;
                    // only the instrument's reading is dropped.
                    if (s < QUORCalibrationLibrary::kC2kFhcResultTxSteps) {
                        result.txDbm[s] = measured;
                    }
                }
            }
            first += steps;
            results.push_back(result);
        }
    }
    C2kPhoneState().Update(handle, [](C2kRadio& radio) {
        radio.transmitter = false;
        radio.multiModeAgc = false;
    });
    // Applied again so that the bench sees the transmitter go off, not just the stored radio
    // state.
    ApplyC2kRadio(bench, handle);
    C2kReceiverState().Update(handle, [](C2kReceiver& receiver) { receiver.on = false; });
    // Read back and changed in one field, which keeps the last level, frequency and channel on the
    // generator.
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = false;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    C2kFhcRuns().Update(handle, [&](C2kFhcRun& held) {
        held.sweeps.push_back(sweep);
        // A sweep without a plan leaves the results of the previous one available for fetching.
        if (held.plan) {
            held.results = results;
        }
    });
}

namespace c2k_fhc {

void SetSpecificSettings(int handle, const SpecificSettings& settings) {
    C2kFhcRuns().Update(handle, [&settings](C2kFhcRun& run) { run.settings = settings; });
}

std::vector<Sweep> Sweeps(int handle) {
    return C2kFhcRuns().Get(handle).sweeps;
}

}  // namespace c2k_fhc
}  // namespace quorsim
