/*
 * Keeps each DUT's run in one shared store and evaluates a finished sequence from two sides: what
 * the phone reports, and what the instrument measures of its transmissions. Both evaluations need
 * a sequence that has been polled often enough, walk its points and steps in the same order, and
 * transmit the Tx steps on the simulated phone, so they change its live RF state and stop it at
 * the end. The instrument's plan decides which downlink the phone hears and has to match the
 * sequence before Tx powers are given.
 */
#include "bench/tdscdma/tdscdma_fhc_state.h"

#include <algorithm>
#include <cmath>

#include "bench/model/rf_measurement.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_rf_model.h"
#include "quorsim/capability.h"
#include "quorsim/tdscdma_fhc.h"

namespace quorsim {

using QUORCalibrationLibrary::TdscdmaFhcPlan;
using QUORCalibrationLibrary::TdscdmaFhcResult;

namespace {

// The phone's sequence is done on its second poll.
constexpr int kPollsUntilDone = 2;
// In eighths of a dB like the reported levels, so it stands for -128 dBm.
constexpr double kInvalidRssi8 = -1024.0;

// Hands out a copy, so the evaluation that follows does not see later changes to the run. Setting
// neverDone hides even a sequence that was polled often enough.
std::optional<TdscdmaFhcSequence> FinishedSequence(int handle) {
    const TdscdmaFhcRun run = TdscdmaFhcRuns().Get(handle);
    if (!run.sequence || run.neverDone || run.sequence->polls < kPollsUntilDone) {
        return std::nullopt;
    }
    return run.sequence;
}

// The VGA DAC of a Tx step: its own, or that of its target on the closed loop.
int StepDac(int handle, int band, const TdscdmaFhcTxStep& step, std::uint32_t uarfcn) {
    return step.targetDbm ? TdscdmaTargetDac(handle, band, step.paMode, *step.targetDbm, uarfcn)
                          : step.dac;
}

// The downlink power of an Rx step in the instrument's plan: per LNA mode, the two steps of a
// mode sharing it when the plan has two steps a mode.
std::optional<double> StepDownlinkDbm(const TdscdmaFhcPlan& plan, std::size_t step) {
    // With 6 Rx steps and 3 downlink powers, steps 4 and 5 both take power 2. Without that
    // two-to-one ratio the step itself is the index, and a step past the powers has no downlink.
    const bool pairs = plan.rxStepCount == 2 * plan.downlinkCount;
    const std::size_t index = pairs ? step / 2 : step;
    if (index >= plan.downlinkCount || index >= QUORCalibrationLibrary::kTdscdmaFhcDownlinkPowers) {
        return std::nullopt;
    }
    return plan.downlinkDbm[index];
}

// Neighbouring UARFCNs are 0.2 MHz apart, so the tolerance absorbs rounding without accepting the
// next carrier. Only the plan's count is checked here; the caller keeps p within the sequence.
bool PointMatches(const TdscdmaFhcPlan& plan, const TdscdmaFhcSequence& sequence, std::size_t p) {
    return p < plan.pointCount &&
           std::fabs(plan.frequencyMHz[p] - TdscdmaFrequencyMHz(sequence.uarfcn[p])) < 0.1;
}

}  // namespace

PerHandleStore<TdscdmaFhcRun>& TdscdmaFhcRuns() {
    static PerHandleStore<TdscdmaFhcRun> runs;
    return runs;
}

// The count goes up even while neverDone is set. A new sequence gives false on its first poll and
// true from the second; a run without a sequence gives false and counts nothing.
bool PollTdscdmaFhc(int handle) {
    bool done = false;
    TdscdmaFhcRuns().Update(handle, [&done](TdscdmaFhcRun& run) {
        if (run.sequence) {
            ++run.sequence->polls;
            done = !run.neverDone && run.sequence->polls >= kPollsUntilDone;
        }
    });
    return done;
}

std::optional<TdscdmaFhcResult> TdscdmaFhcPhoneResult(Bench& bench, int handle) {
    const std::optional<TdscdmaFhcSequence> sequence = FinishedSequence(handle);
    if (!sequence || sequence->uarfcn.empty()) {
        return std::nullopt;
    }
    // The plan is optional here: without one the phone still reports, but every Rx step is
    // evaluated with a silent antenna.
    const std::optional<TdscdmaFhcPlan> plan = TdscdmaFhcRuns().Get(handle).plan;
    const bool invalid = bench.Rf().Truth(handle).faults.tdscdmaRxInvalid;
    TdscdmaFhcResult result{};
    result.pointCount = static_cast<std::uint8_t>(sequence->uarfcn.size());
    result.rxStepCount = static_cast<std::uint8_t>(sequence->rxMode.size());
    result.pdPerPoint = static_cast<std::uint8_t>(sequence->tx.size());
    SimulatedPhone& phone = *bench.Phone(handle);
    const int afcDac = phone.Rf().afcDac;
    for (std::size_t p = 0; p < sequence->uarfcn.size(); ++p) {
        const std::uint32_t uarfcn = sequence->uarfcn[p];
        const double f = TdscdmaFrequencyMHz(uarfcn);
        const int band = TdscdmaBandOfUarfcn(uarfcn).value_or(0);
        for (std::size_t i = 0; i < sequence->rxMode.size(); ++i) {
            // The phone receives the step's downlink when the instrument sends it on this
            // point's carrier, else nothing.
            std::optional<double> downlink;
            if (plan && PointMatches(*plan, *sequence, p)) {
                downlink = StepDownlinkDbm(*plan, i);
            }
            const double antenna =
                downlink ? *downlink + LinkGainDb(bench, handle, SimRat::kTdscdma, 1, f)
                         : kSilentDbm;
            const std::optional<double> level =
                TdscdmaReportedDbm(bench, handle, uarfcn, sequence->rxMode[i], antenna);
            // A level of -60.3 dBm is -482.4 eighths and is reported as -482. The clamp keeps the
            // cast within 16 bits.
            const double eighths = invalid || !level ? kInvalidRssi8 : std::round(8.0 * *level);
            result.rssi[p * sequence->rxMode.size() + i] =
                static_cast<std::int16_t>(std::clamp(eighths, -32768.0, 32767.0));
        }
        // The detector report is taken from the phone's RF state, so each step has to be
        // transmitted before its reading.
        for (std::size_t k = 0; k < sequence->tx.size(); ++k) {
            const TdscdmaFhcTxStep& step = sequence->tx[k];
            TdscdmaTransmit(phone, band, uarfcn, step.paMode, StepDac(handle, band, step, uarfcn),
                            afcDac);
            result.pd[p * sequence->tx.size() + k] =
                static_cast<std::int16_t>(TdscdmaDetectorReport(bench, handle, phone.Rf())
                                              .value_or(INT16_MIN));  // the field's floor
        }
    }
    phone.StopRf();
    return result;
}

std::optional<std::vector<double>> TdscdmaFhcTxPowers(Bench& bench, int handle,
                                                      const TdscdmaFhcPlan& plan) {
    const std::optional<TdscdmaFhcSequence> sequence = FinishedSequence(handle);
    // The plan must agree in points, steps and values per point, since the index arithmetic below
    // mixes the plan's sizes with the sequence's.
    if (!sequence || plan.pointCount != sequence->uarfcn.size() ||
        plan.txStepCount != sequence->tx.size() ||
        plan.txValuesPerPoint != 2 * sequence->tx.size()) {
        return std::nullopt;
    }
    for (std::size_t p = 0; p < sequence->uarfcn.size(); ++p) {
        if (!PointMatches(plan, *sequence, p)) {
            return std::nullopt;
        }
    }
    SimulatedPhone& phone = *bench.Phone(handle);
    // Read once before the first transmission, so all steps run on the AFC DAC the phone had on
    // entry.
    const int afcDac = phone.Rf().afcDac;
    std::vector<double> powers(plan.txValuesPerPoint * plan.pointCount, 0.0);
    for (std::size_t p = 0; p < sequence->uarfcn.size(); ++p) {
        const std::uint32_t uarfcn = sequence->uarfcn[p];
        const int band = TdscdmaBandOfUarfcn(uarfcn).value_or(0);
        for (std::size_t k = 0; k < sequence->tx.size(); ++k) {
            const TdscdmaFhcTxStep& step = sequence->tx[k];
            TdscdmaTransmit(phone, band, uarfcn, step.paMode, StepDac(handle, band, step, uarfcn),
                            afcDac);
            const auto measured = MeasureSlotPowersDbm(bench, handle);
            const double value = measured && !measured->empty() ? measured->front() : kSilentDbm;
            // Both values of a step hold the same power. With 3 steps a point has 6 values, so
            // step 2 of point 1 fills entries 10 and 11.
            powers[plan.txValuesPerPoint * p + 2 * k] = value;
            powers[plan.txValuesPerPoint * p + 2 * k + 1] = value;
        }
    }
    phone.StopRf();
    return powers;
}

namespace tdscdma_fhc {

// Polls go on counting while the flag is set, so clearing it can make a sequence count as finished
// at once.
void SetNeverDone(int handle, bool never) {
    TdscdmaFhcRuns().Update(handle, [never](TdscdmaFhcRun& run) { run.neverDone = never; });
}

// Empty as long as the run holds no sequence.
std::string StartCommand(int handle) {
    const TdscdmaFhcRun run = TdscdmaFhcRuns().Get(handle);
    return run.sequence ? run.sequence->command : std::string();
}

}  // namespace tdscdma_fhc
}  // namespace quorsim
