/*
 * Replays the phone's last fast-hopping sweep on the bench's model, seen from two sides. Tx steps
 * go on air through TransmitStep; WcdmaFhcV3PhoneResult then reads the phone's own detector and
 * adds its Rx reports, while WcdmaFhcTesterPowers measures the steps as the instrument does. Both
 * work on a copy of the run held for the handle, so the stored sweep and plans stay as they were.
 * Both stop the phone's RF after a replay, and neither needs the other to have run first.
 */
#include "bench/wcdma_fhc_state.h"

#include <cmath>

#include "bench/phone_truth.h"
#include "bench/rf_measurement.h"
#include "bench/wcdma_bands.h"
#include "bench/wcdma_rx_v3_report.h"
#include "bench/wcdma_tx_model.h"

namespace quorsim {

using QUORCalibrationLibrary::kWcdmaFhcFrequencySteps;
using QUORCalibrationLibrary::kWcdmaFhcV3Bands;
using QUORCalibrationLibrary::kWcdmaFhcV3LpmColumn;
using QUORCalibrationLibrary::kWcdmaFhcV3RxColumns;
using QUORCalibrationLibrary::WcdmaFhcTesterPlan;
using QUORCalibrationLibrary::WcdmaFhcTesterResult;
using QUORCalibrationLibrary::WcdmaFhcV3RequestEntry;
using QUORCalibrationLibrary::WcdmaFhcV3Result;
using QUORCalibrationLibrary::WcdmaFhcV3ResultEntry;

namespace {

// A Tx step of an entry on the frequency step's channel.
void TransmitStep(Bench& bench, int handle, const WcdmaFhcV3RequestEntry& entry, std::size_t f,
                  std::size_t s) {
    const std::uint16_t uarfcn = entry.txUarfcn[f];
    // A channel without an uplink frequency doesn't end the step: it is still transmitted, with 0
    // MHz passed on.
    const double uplink = WcdmaUplinkMHz(entry.band, uarfcn).value_or(0.0);
    double pathDb = 0.0;
    const int fixGain = entry.fixGainIndex[s];
    // Only 1 and 2 select a PGA path; with another index, or a band the truth lacks, the path adds
    // 0 dB.
    if (fixGain == 1 || fixGain == 2) {
        const PhoneTruth truth = bench.Rf().Truth(handle);
        const auto own = truth.wcdma.bands.find(entry.band);
        if (own != truth.wcdma.bands.end()) {
            pathDb = own->second.fixGainPathDb[fixGain];
        }
    }
    WcdmaTransmitCode(bench, handle, entry.band, uarfcn, uplink, entry.paMode[s], entry.paGain[s],
                      pathDb, bench.Phone(handle)->Rf().afcDac);
}

// The result column of Rx point s: HPM point s in column s, LPM point s in 7 + (s - HPM).
std::optional<std::size_t> RxColumn(const WcdmaFhcV3RequestEntry& entry, std::size_t s) {
    // With 5 HPM points, s = 6 is the second LPM point and goes to column 7 + 1 = 8, leaving
    // columns 5 and 6 empty.
    const std::size_t column =
        s < entry.hpmPoints ? s : kWcdmaFhcV3LpmColumn + (s - entry.hpmPoints);
    // A column past the row would land in the next frequency step's results, so the point is
    // dropped.
    if (column >= kWcdmaFhcV3RxColumns) {
        return std::nullopt;
    }
    return column;
}

// Each frequency step takes its detector readings first and its Rx points after them. Whatever is
// skipped keeps the zero the result starts with.
WcdmaFhcV3ResultEntry AnswerEntry(Bench& bench, int handle, const WcdmaFhcV3RequestEntry& entry,
                                  const std::optional<WcdmaFhcTesterPlan>& plan) {
    WcdmaFhcV3ResultEntry result{};
    const std::size_t points = std::size_t{entry.hpmPoints} + entry.lpmPoints;
    for (std::size_t f = 0; f < entry.frequencySteps && f < kWcdmaFhcFrequencySteps; ++f) {
        // Each PA mode's coupler-loss step is its first step outside the PGA paths.
        bool read[3] = {};
        for (std::size_t s = 0; s < entry.powerSteps; ++s) {
            const int mode = entry.paMode[s];
            // The mode test comes first because it keeps the index into read in range. With modes
            // 0, 0, 1 and fix gains 1, 0, 0, step 1 serves mode 0 and step 2 serves mode 1.
            if (mode > 2 || read[mode] || entry.fixGainIndex[s] != 0) {
                continue;
            }
            read[mode] = true;
            // The detector reads what is on air, so the step has to be transmitted before the
            // report is taken.
            TransmitStep(bench, handle, entry, f, s);
            const int report = WcdmaDetectorReport(bench, handle, bench.Phone(handle)->Rf(), mode);
            const std::uint16_t word = WcdmaDetectorWord(handle, report);
            // The cast keeps the 16 bits: an unsigned word of 40000 is stored as -25536.
            result.detector[f].report[mode] = static_cast<std::int16_t>(word);
        }
        const std::uint16_t uarfcn = entry.rxUarfcn[f];
        const double downlink = WcdmaDownlinkMHz(entry.band, uarfcn).value_or(0.0);
        // The phone receives the instrument's downlink when the plan sends this channel.
        const bool sent = plan && f < plan->frequencySteps &&
                          std::fabs(plan->rx[f].frequencyMHz - downlink) < 0.1;
        for (std::size_t s = 0; s < points && s < entry.powerSteps; ++s) {
            const std::optional<std::size_t> column = RxColumn(entry, s);
            if (!column) {
                continue;
            }
            wcdma_rx_v3::GainStep gains;
            gains.powerMode = entry.lpmStep[s] != 0 ? 1 : 0;
            gains.step[0] = entry.rxCalSequence[s];
            gains.step[1] = entry.rxCalSequence[s];
            for (int path = 0; path < 2; ++path) {
                // Without a matching downlink the point is still reported, at the silent level.
                // The link gain takes the path counted from 1, the report takes it from 0.
                const double antenna =
                    sent ? plan->rxDownlinkDbm[s] +
                               LinkGainDb(bench, handle, SimRat::kWcdma, path + 1, downlink)
                         : kSilentDbm;
                const std::optional<int> report = WcdmaV3RssiReport(
                    bench, handle, entry.band, path, uarfcn, downlink, gains, antenna);
                // Results are laid out by path, then frequency step, then column: path 1, step 2,
                // column 3 is (kWcdmaFhcFrequencySteps + 2) * kWcdmaFhcV3RxColumns + 3.
                const std::size_t index =
                    (path * kWcdmaFhcFrequencySteps + f) * kWcdmaFhcV3RxColumns + *column;
                if (report && index < std::size(result.rx)) {
                    result.rx[index] = static_cast<std::int16_t>(*report);
                }
            }
        }
    }
    return result;
}

}  // namespace

PerHandleStore<WcdmaFhcRun>& WcdmaFhcRuns() {
    static PerHandleStore<WcdmaFhcRun> runs;
    return runs;
}

std::optional<WcdmaFhcV3Result> WcdmaFhcV3PhoneResult(Bench& bench, int handle) {
    const WcdmaFhcRun run = WcdmaFhcRuns().Get(handle);
    if (run.entries.empty()) {
        return std::nullopt;
    }
    WcdmaFhcV3Result result{};
    for (std::size_t e = 0; e < run.entries.size() && e < kWcdmaFhcV3Bands; ++e) {
        // Plans are keyed by band index, one below the entry's band number: band 5 looks up plan
        // 4. A band without a plan is still answered, with silent Rx points.
        const auto found = run.plans.find(run.entries[e].band - 1u);
        const std::optional<WcdmaFhcTesterPlan> plan =
            found == run.plans.end() ? std::nullopt : std::optional(found->second);
        result.entries[e] = AnswerEntry(bench, handle, run.entries[e], plan);
    }
    // The last step transmitted is still on air here.
    bench.Phone(handle)->StopRf();
    return result;
}

std::optional<WcdmaFhcTesterResult> WcdmaFhcTesterPowers(Bench& bench, int handle,
                                                         const WcdmaFhcTesterPlan& plan) {
    const WcdmaFhcRun run = WcdmaFhcRuns().Get(handle);
    const WcdmaFhcV3RequestEntry* swept = nullptr;
    // The loop runs to the end, so the last entry of the band wins when the sweep holds several.
    for (const WcdmaFhcV3RequestEntry& entry : run.entries) {
        if (entry.band == plan.bandIndex + 1u) {
            swept = &entry;
        }
    }
    // The result below is indexed with the plan's step counts while the loops use the entry's, so
    // the two must agree.
    if (swept == nullptr || swept->frequencySteps != plan.frequencySteps ||
        swept->powerSteps != plan.powerSteps) {
        return std::nullopt;
    }
    // The channels must match in order too; a mismatch is found before anything goes on air.
    for (std::size_t f = 0; f < swept->frequencySteps; ++f) {
        if (swept->txUarfcn[f] != plan.tx[f].uarfcn) {
            return std::nullopt;
        }
    }
    WcdmaFhcTesterResult result{};
    for (std::size_t f = 0; f < swept->frequencySteps; ++f) {
        for (std::size_t s = 0; s < swept->powerSteps; ++s) {
            TransmitStep(bench, handle, *swept, f, s);
            const auto measured = MeasureSlotPowersDbm(bench, handle);
            // Only the first slot counts, and a failed or empty measurement reads as silence. With
            // 20 power steps, f = 2 and s = 3 fill element 43.
            result.txDbm[f * plan.powerSteps + s] =
                measured && !measured->empty() ? measured->front() : kSilentDbm;
        }
    }
    bench.Phone(handle)->StopRf();
    return result;
}

}  // namespace quorsim
