/*
 * Replays a stored WCDMA sweep on the bench's model when its result is asked for. The SweptEntryOf
 * overloads bring the request layouts to one common WcdmaFhcSweptEntry, and the per-handle run
 * behind WcdmaFhcRuns holds such entries beside the instrument's plans. AnswerEntry plays one
 * entry, at each frequency step first the Tx steps with their detector readings and then the Rx
 * points; PhoneResult and LnaModeResult copy its answer into the record of the interface.
 * WcdmaFhcTesterPowers plays the same Tx steps for the instrument's side. A handle whose run has
 * no entries gets nullopt.
 */
#include "bench/wcdma/wcdma_fhc_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_gain_step_report.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_rx_v3_report.h"
#include "bench/wcdma/wcdma_truth.h"
#include "bench/wcdma/wcdma_tx_model.h"
#include "quorsim/wcdma_rx_v3.h"

namespace quorsim {

using QUORCalibrationLibrary::kWcdmaFhcFrequencySteps;
using QUORCalibrationLibrary::kWcdmaFhcV3LpmColumn;
using QUORCalibrationLibrary::kWcdmaFhcV3RxColumns;
using QUORCalibrationLibrary::kWcdmaFhcV5LpmColumn;
using QUORCalibrationLibrary::kWcdmaFhcV5RxColumns;
using QUORCalibrationLibrary::WcdmaFhcTesterPlan;
using QUORCalibrationLibrary::WcdmaFhcTesterResult;
using QUORCalibrationLibrary::WcdmaFhcV3RequestEntry;
using QUORCalibrationLibrary::WcdmaFhcV3Result;
using QUORCalibrationLibrary::WcdmaFhcV5RequestEntry;
using QUORCalibrationLibrary::WcdmaFhcV5Result;

// The places of a V5 calibration-information entry the sweep reads: each LPM point's gain
// on the main and the diversity path.
constexpr std::size_t kV5RxmLpmGain = 160;
constexpr std::size_t kV5RxdLpmGain = 174;

namespace {

// The phone's answer of one entry: per frequency step each PA mode's detector report, and
// per path, frequency step and column the received power.
struct SweptAnswer {
    // Indexed by frequency step and PA mode. A mode with no qualifying step keeps 0, and the
    // detector word is stored with its bits reinterpreted as signed.
    std::int16_t detector[kWcdmaFhcFrequencySteps][3] = {};
    // The last index is the result column, not the point number, so gaps between the power modes'
    // columns stay 0.
    std::int16_t rx[2][kWcdmaFhcFrequencySteps][QUORCalibrationLibrary::kWcdmaFhcV5RxColumns] = {};
    // The oldest interfaces: per path the report of each LNA mode's point.
    QUORCalibrationLibrary::WcdmaFhcRxReport lnaRx[2][QUORCalibrationLibrary::kWcdmaFhcRxReports] =
        {};
    // A phone with one PA gain per PA mode: the detector word of each frequency step.
    std::uint16_t stepDetector[kWcdmaFhcFrequencySteps] = {};
};

// An LNA mode's point of the oldest interfaces on a path: the level the phone hears in the
// mode, quarter dBm, with the path-loss entry it holds; nothing on a path it lacks.
std::optional<QUORCalibrationLibrary::WcdmaFhcRxReport> LnaModeReport(Bench& bench, int handle,
                                                                      int band, int path, int mode,
                                                                      std::uint16_t uarfcn,
                                                                      double downlinkMHz,
                                                                      double antennaDbm) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> raw =
        RxRawLevelDbm(truth, SimRat::kWcdma, band, path, mode, antennaDbm, downlinkMHz);
    // Leaving here means that no noise is drawn and the phone's LNA mode stays as it was.
    if (!raw) {
        return std::nullopt;
    }
    const double level = *raw + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
    WcdmaPhoneState& phone = WcdmaPhoneState::Instance();
    // The mode must be set before ReportedLnaMode is read below, because the report carries the
    // mode the phone state gives back and not the argument.
    phone.SetLnaMode(handle, path, mode);
    // The level is rounded to quarter dB before the integer table offset is added: -60.3 dBm gives
    // -241.2, rounded to -241, and an offset of 6 makes it -235.
    const int quarterDbm =
        static_cast<int>(std::lround(4.0 * level)) +
        phone.RxOffsetQuarterDb(handle, band, path, uarfcn, mode, WcdmaTemperatureIndex(handle));
    return QUORCalibrationLibrary::WcdmaFhcRxReport{
        static_cast<std::uint8_t>(phone.ReportedLnaMode(handle, path)),
        static_cast<std::int16_t>(quarterDbm)};
}

// A Tx step of an entry on the frequency step's channel.
void TransmitStep(Bench& bench, int handle, const WcdmaFhcSweptEntry& entry, std::size_t f,
                  std::size_t s) {
    const std::uint16_t uarfcn = entry.txUarfcn[f];
    // A channel without an uplink frequency in this band goes on as 0.0 MHz and does not end the
    // sweep.
    const double uplink = WcdmaUplinkMHz(entry.band, uarfcn).value_or(0.0);
    double pathDb = 0.0;
    const int fixGain = entry.fixGainIndex[s];
    // The phone's truth is looked up only when a PGA path or the back-off can change the level;
    // otherwise the path term stays 0.
    if (fixGain == 1 || fixGain == 2 || entry.basebandBackoff) {
        const PhoneTruth truth = bench.Rf().Truth(handle);
        const auto own = truth.wcdma.bands.find(entry.band);
        if (own != truth.wcdma.bands.end()) {
            // Both terms can apply at once: a path of 3.0 dB with a back-off of 2.0 dB leaves 1.0
            // dB. An index other than 1 or 2 selects no path, which also keeps the array access in
            // range.
            pathDb = fixGain == 1 || fixGain == 2 ? own->second.fixGainPathDb[fixGain] : 0.0;
            pathDb -= entry.basebandBackoff ? own->second.fhcBasebandBackoffDb : 0.0;
        }
    }
    // The AFC DAC value comes from the phone's RF state at this moment, so a sweep follows
    // whatever was last set there.
    WcdmaTransmitCode(bench, handle, entry.band, uarfcn, uplink, entry.paMode[s], entry.paGain[s],
                      pathDb, bench.Phone(handle)->Rf().afcDac);
}

// Plays one entry and leaves the phone in the state of its last step; the callers stop the RF once
// they have finished. Without a plan the Tx side is unchanged and the Rx points are measured at
// the silent level.
SweptAnswer AnswerEntry(Bench& bench, int handle, const WcdmaFhcSweptEntry& entry,
                        const std::optional<WcdmaFhcTesterPlan>& plan) {
    SweptAnswer result{};
    // The second bound protects the result arrays, since the entry's frequencySteps is copied from
    // the request without a limit.
    for (std::size_t f = 0; f < entry.frequencySteps && f < kWcdmaFhcFrequencySteps; ++f) {
        // Each PA mode's coupler-loss step is its first step outside the PGA paths.
        bool read[3] = {};
        for (std::size_t s = 0; s < entry.powerSteps; ++s) {
            const int mode = entry.paMode[s];
            // With PA modes 0, 0, 1 and fix gain indexes 1, 0, 0, step 0 is passed over, step 1
            // serves mode 0 and step 2 serves mode 1, while mode 2 keeps 0. The mode > 2 test must
            // come first because it guards the index into read.
            if (mode > 2 || read[mode] || entry.fixGainIndex[s] != 0) {
                continue;
            }
            read[mode] = true;
            // The step is transmitted before the reading, as the detector report is given the
            // phone's RF state that stands afterwards.
            TransmitStep(bench, handle, entry, f, s);
            const int report = WcdmaDetectorReport(bench, handle, bench.Phone(handle)->Rf(), mode);
            const std::uint16_t word = WcdmaDetectorWord(handle, report);
            result.detector[f][mode] = static_cast<std::int16_t>(word);
        }
        // This reading is separate from the per-mode ones above and uses the frequency step's own
        // detector gain. A detector step past the power steps leaves the word 0.
        if (entry.detectorAtStep && entry.detectorStep < entry.powerSteps) {
            TransmitStep(bench, handle, entry, f, entry.detectorStep);
            const int report =
                WcdmaDetectorReport(bench, handle, bench.Phone(handle)->Rf(),
                                    entry.paMode[entry.detectorStep], entry.detectorGain[f]);
            result.stepDetector[f] = WcdmaDetectorWord(handle, report);
        }
        const std::uint16_t uarfcn = entry.rxUarfcn[f];
        // An unknown channel becomes 0.0 MHz, which no plan frequency at a real carrier matches,
        // so its points are measured as silence.
        const double downlink = WcdmaDownlinkMHz(entry.band, uarfcn).value_or(0.0);
        // The phone receives the instrument's downlink when the plan sends this channel.
        const bool sent = plan && f < plan->frequencySteps &&
                          std::fabs(plan->rx[f].frequencyMHz - downlink) < 0.1;
        // Chooses between the two loops below, which read lnaMode differently: as a combined power
        // mode and gain step, or as a plain LNA mode. Entries without lnaModeRx skip both.
        const bool gainSteps = bench.Rf().Truth(handle).wcdma.gainStepReceiver;
        for (std::size_t s = 0; entry.lnaModeRx && gainSteps && s < entry.powerSteps; ++s) {
            // The gain-step receiver measures in the power mode and gain step the point
            // names, and reports power step s at f * (power steps) + s.
            const int code = entry.lnaMode[s];
            // With 4 power steps, frequency step 2 and power step 1 give k = 2 * 4 + 1 = 9, so the
            // layout follows the request's step count and has no gaps.
            const std::size_t k = f * entry.powerSteps + s;
            // Codes beyond the two power modes are passed over, and so are places past the report
            // array.
            if (code >= 2 * QUORCalibrationLibrary::kWcdmaFhcGainStepsPerMode ||
                k >= QUORCalibrationLibrary::kWcdmaFhcRxReports) {
                continue;
            }
            // With N gain steps per mode, code N + 1 splits into power mode 1 and gain step 1.
            const int powerMode = code / QUORCalibrationLibrary::kWcdmaFhcGainStepsPerMode;
            const int step = code % QUORCalibrationLibrary::kWcdmaFhcGainStepsPerMode;
            for (int path = 0; path < 2; ++path) {
                // The level at the antenna is the plan's downlink level for this step plus the
                // gain of the path's own link. Paths count from 0 here but from 1 in LinkGainDb.
                const double antenna =
                    sent ? plan->rxDownlinkDbm[s] +
                               LinkGainDb(bench, handle, SimRat::kWcdma, path + 1, downlink)
                         : kSilentDbm;
                if (const auto report = WcdmaGainStepReport(bench, handle, entry.band, path, uarfcn,
                                                            downlink, powerMode, step, antenna)) {
                    // Gain steps count from 0 and the reported mode from 1, the same number
                    // WcdmaGainStepReport has just set as the phone's LNA mode.
                    result.lnaRx[path][k] = QUORCalibrationLibrary::WcdmaFhcRxReport{
                        static_cast<std::uint8_t>(step + 1), static_cast<std::int16_t>(*report)};
                }
            }
        }
        // Here the place in the answer comes from the mode and not from the power step. If two
        // steps name the same mode, the later one overwrites the earlier.
        for (std::size_t s = 0; entry.lnaModeRx && !gainSteps && s < entry.powerSteps; ++s) {
            const int mode = entry.lnaMode[s];
            // Keeps the mode inside the frequency step's own block of reports; a larger one would
            // land in the next block.
            if (mode >= static_cast<int>(QUORCalibrationLibrary::kWcdmaFhcRxPointsPerFrequency)) {
                continue;
            }
            for (int path = 0; path < 2; ++path) {
                const double antenna =
                    sent ? plan->rxDownlinkDbm[s] +
                               LinkGainDb(bench, handle, SimRat::kWcdma, path + 1, downlink)
                         : kSilentDbm;
                if (const auto report = LnaModeReport(bench, handle, entry.band, path, mode, uarfcn,
                                                      downlink, antenna)) {
                    result.lnaRx[path][f * QUORCalibrationLibrary::kWcdmaFhcRxPointsPerFrequency +
                                       mode] = *report;
                }
            }
        }
        // Points are also held to powerSteps because point s is heard at the downlink level of
        // power step s.
        for (std::size_t s = 0; s < entry.points && s < entry.powerSteps; ++s) {
            for (int path = 0; path < 2; ++path) {
                wcdma_rx_v3::GainStep gains;
                gains.powerMode = entry.lpm[s];
                // Both places get the gain of the path being measured, since each path is reported
                // by a call of its own.
                gains.step[0] = entry.gainStep[path][s];
                gains.step[1] = entry.gainStep[path][s];
                const double antenna =
                    sent ? plan->rxDownlinkDbm[s] +
                               LinkGainDb(bench, handle, SimRat::kWcdma, path + 1, downlink)
                         : kSilentDbm;
                // The last argument is false for a raw entry and true for the others.
                const std::optional<int> report =
                    WcdmaV3RssiReport(bench, handle, entry.band, path, uarfcn, downlink, gains,
                                      antenna, !entry.rawRx);
                if (report) {
                    // A path the phone gives no report for leaves its columns at 0.
                    result.rx[path][f][entry.column[s]] = static_cast<std::int16_t>(*report);
                }
            }
        }
    }
    return result;
}

// The answers of the run's entries into the generation's result entries, `columns` a
// frequency step; values past an entry's end are not reported.
template <typename Result>
std::optional<Result> PhoneResult(Bench& bench, int handle, std::size_t columns) {
    const WcdmaFhcRun run = WcdmaFhcRuns().Get(handle);
    // An empty run returns before anything is transmitted, so the RF state is left alone.
    if (run.entries.empty()) {
        return std::nullopt;
    }
    Result result{};
    for (std::size_t e = 0; e < run.entries.size() && e < std::size(result.entries); ++e) {
        // Plans are keyed by band index from 0 and entries hold the band number from 1, so band 1
        // looks up key 0. The unsigned 1 makes band 0 wrap to the largest key instead of going
        // negative.
        const auto found = run.plans.find(run.entries[e].band - 1u);
        const std::optional<WcdmaFhcTesterPlan> plan =
            found == run.plans.end() ? std::nullopt : std::optional(found->second);
        const SweptAnswer answer = AnswerEntry(bench, handle, run.entries[e], plan);
        auto& entry = result.entries[e];
        // Copies the full array whatever the entry's step count; the steps it did not sweep arrive
        // as zeros.
        for (std::size_t f = 0; f < kWcdmaFhcFrequencySteps; ++f) {
            for (std::size_t m = 0; m < 3; ++m) {
                entry.detector[f].report[m] = answer.detector[f][m];
            }
            for (std::size_t path = 0; path < 2; ++path) {
                for (std::size_t c = 0; c < columns; ++c) {
                    // The flat order is path, then frequency step, then column. With 12 columns,
                    // path 0, step 1 and column 3 give index 15, and path 1 begins after
                    // kWcdmaFhcFrequencySteps * 12 values.
                    const std::size_t index = (path * kWcdmaFhcFrequencySteps + f) * columns + c;
                    if (index < std::size(entry.rx)) {
                        entry.rx[index] = answer.rx[path][f][c];
                    }
                }
            }
        }
    }
    // Ends the transmission that the last played step left on, once after all entries.
    bench.Phone(handle)->StopRf();
    return result;
}

// The oldest interfaces' answer of the run's one entry.
template <typename Result>
std::optional<Result> LnaModeResult(Bench& bench, int handle) {
    const WcdmaFhcRun run = WcdmaFhcRuns().Get(handle);
    // These interfaces sweep a single band, so a run with more entries, or one stored by a newer
    // generation, yields nothing.
    if (run.entries.size() != 1 || !run.entries[0].lnaModeRx) {
        return std::nullopt;
    }
    const WcdmaFhcSweptEntry& entry = run.entries[0];
    const auto found = run.plans.find(entry.band - 1u);
    const std::optional<WcdmaFhcTesterPlan> plan =
        found == run.plans.end() ? std::nullopt : std::optional(found->second);
    const SweptAnswer answer = AnswerEntry(bench, handle, entry, plan);
    Result result{};
    result.frequencySteps = entry.frequencySteps;
    result.powerSteps = entry.powerSteps;
    // Unlike the loops in PhoneResult, the whole array is copied, so rxm and rxd must be at least
    // as long as lnaRx. Reports not measured are copied as zeros.
    std::copy(std::begin(answer.lnaRx[0]), std::end(answer.lnaRx[0]), std::begin(result.rxm));
    std::copy(std::begin(answer.lnaRx[1]), std::end(answer.lnaRx[1]), std::begin(result.rxd));
    // The choice is made at compile time because the result types differ in their fields: the
    // detector is a table by PA mode here and a single word per frequency step in the general
    // result.
    if constexpr (std::is_same_v<Result, QUORCalibrationLibrary::WcdmaFhcExtendedResult>) {
        for (std::size_t f = 0; f < kWcdmaFhcFrequencySteps; ++f) {
            for (std::size_t m = 0; m < 3; ++m) {
                result.detector[f][m] = answer.detector[f][m];
            }
        }
        const PhoneTruth truth = bench.Rf().Truth(handle);
        const auto own = truth.wcdma.bands.find(entry.band);
        const double backoffDb = entry.basebandBackoff && own != truth.wcdma.bands.end()
                                     ? own->second.fhcBasebandBackoffDb
                                     : 0.0;
        // Steps are laid out without gaps, so 3 frequency steps of 5 power steps fill the first 15
        // places and the rest stay 0.
        const std::size_t measured = std::size_t{entry.frequencySteps} * entry.powerSteps;
        for (std::size_t k = 0; k < measured && k < std::size(result.basebandGain); ++k) {
            // The value is in 1/32 dB and is the same for each measured step: a back-off of 1.5 dB
            // is reported as 48.
            result.basebandGain[k] = static_cast<std::int16_t>(std::lround(32.0 * backoffDb));
        }
    } else if constexpr (std::is_same_v<Result, QUORCalibrationLibrary::WcdmaFhcGeneralResult>) {
        // Without detectorAtStep the loop does not run and the detector words stay 0.
        for (std::size_t f = 0; entry.detectorAtStep && f < kWcdmaFhcFrequencySteps; ++f) {
            result.detector[f] = answer.stepDetector[f];
        }
    }
    bench.Phone(handle)->StopRf();
    return result;
}

// Does the part that V3 and V5 entries share. The result columns are left at 0 and must be filled
// by the caller, or the points would all report in column 0.
template <typename Entry>
WcdmaFhcSweptEntry TxStepsOf(const Entry& entry) {
    WcdmaFhcSweptEntry swept;
    swept.band = entry.band;
    swept.frequencySteps = entry.frequencySteps;
    swept.powerSteps =
        static_cast<std::uint8_t>(std::min<std::size_t>(entry.powerSteps, std::size(entry.paMode)));
    // The sum is formed and limited before it is narrowed; 200 + 100 would otherwise wrap to 44 in
    // a byte.
    swept.points = static_cast<std::uint8_t>(std::min<std::size_t>(
        std::size_t{entry.hpmPoints} + entry.lpmPoints, std::size(entry.paMode)));
    for (std::size_t s = 0; s < std::size(entry.paMode); ++s) {
        swept.paMode[s] = entry.paMode[s];
        swept.paGain[s] = entry.paGain[s];
        // Any nonzero flag counts as low power, so lpm holds just 0 or 1 here.
        swept.lpm[s] = entry.lpmStep[s] != 0 ? 1 : 0;
        swept.gainStep[0][s] = entry.rxCalSequence[s];
        swept.gainStep[1][s] = entry.rxCalSequence[s];
    }
    std::copy(std::begin(entry.rxUarfcn), std::end(entry.rxUarfcn), swept.rxUarfcn.begin());
    std::copy(std::begin(entry.txUarfcn), std::end(entry.txUarfcn), swept.txUarfcn.begin());
    return swept;
}

}  // namespace

// HPM point s in column s, LPM point s in 7 + (s - HPM); a point past the 12 columns is not
// reported.
WcdmaFhcSweptEntry SweptEntryOf(const WcdmaFhcV3RequestEntry& entry) {
    WcdmaFhcSweptEntry swept = TxStepsOf(entry);
    for (std::size_t s = 0; s < std::size(entry.fixGainIndex); ++s) {
        swept.fixGainIndex[s] = entry.fixGainIndex[s];
        // With 5 HPM points, points 0 to 4 take columns 0 to 4, point 5 takes column 7 and point 9
        // takes column 11.
        const std::size_t column =
            s < entry.hpmPoints ? s : kWcdmaFhcV3LpmColumn + (s - entry.hpmPoints);
        // In the same example point 10 would fall in column 12, so points becomes 10. The first
        // point that does not fit sets the end, and later ones then fail the s < points test.
        if (s < swept.points && column >= kWcdmaFhcV3RxColumns) {
            swept.points = static_cast<std::uint8_t>(s);
        }
        swept.column[s] = static_cast<std::uint8_t>(column);
    }
    return swept;
}

WcdmaFhcSweptEntry SweptEntryOf(int handle, const WcdmaFhcV5RequestEntry& entry) {
    WcdmaFhcSweptEntry swept = TxStepsOf(entry);
    // When the phone has no calibration information for the band, the LPM points keep the gain
    // steps of the request that TxStepsOf filled in.
    const std::optional<wcdma_rx_v3::CalInfoEntryV5> info =
        wcdma_rx_v3::CalInfoEntryV5Of(handle, entry.band);
    for (std::size_t s = 0; s < swept.points; ++s) {
        if (s < entry.hpmPoints) {
            swept.column[s] = static_cast<std::uint8_t>(s);
            continue;
        }
        swept.column[s] = static_cast<std::uint8_t>(kWcdmaFhcV5LpmColumn + (s - entry.hpmPoints));
        if (info) {
            // The offset is the point's place in the whole sequence, HPM points included, while
            // the column above counts from the first LPM point. With 4 HPM points, point 5 reads
            // places 165 and 179 and reports in the second LPM column.
            swept.gainStep[0][s] = (*info)[kV5RxmLpmGain + s];
            swept.gainStep[1][s] = (*info)[kV5RxdLpmGain + s];
        }
    }
    return swept;
}

WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcV7RequestEntry& entry) {
    // TxStepsOf does not fit this layout, which has a third point count and names a power mode per
    // point. fixGainIndex stays 0, so each step may serve as its PA mode's detector step.
    WcdmaFhcSweptEntry swept;
    swept.band = entry.band;
    swept.frequencySteps = entry.frequencySteps;
    swept.powerSteps =
        static_cast<std::uint8_t>(std::min<std::size_t>(entry.powerSteps, std::size(entry.paMode)));
    swept.points = static_cast<std::uint8_t>(std::min<std::size_t>(
        std::size_t{entry.hpmPoints} + entry.lpmPoints + entry.tkmPoints, std::size(entry.paMode)));
    const std::size_t first[3] = {0, QUORCalibrationLibrary::kWcdmaFhcV7LpmColumn,
                                  QUORCalibrationLibrary::kWcdmaFhcV7TkmColumn};
    // A running count per power mode, so points of different modes may be mixed in any order and
    // still fill their own columns from the start.
    std::size_t ordinal[3] = {};
    for (std::size_t s = 0; s < std::size(entry.paMode); ++s) {
        swept.paMode[s] = entry.paMode[s];
        swept.paGain[s] = entry.paGain[s];
        // Modes above 2 are taken as 2, which also keeps the indexes into first and ordinal in
        // range.
        const std::uint8_t mode = std::min<std::uint8_t>(entry.rxPowerMode[s], 2);
        swept.lpm[s] = mode;
        swept.gainStep[0][s] = entry.rxCalSequence[s];
        swept.gainStep[1][s] = entry.rxCalSequence[s];
        if (s < swept.points) {
            // Modes 0, 1, 0, 2, 1 give columns 0, 8, 1, 13, 9. Steps past the last point are not
            // counted.
            swept.column[s] = static_cast<std::uint8_t>(first[mode] + ordinal[mode]++);
        }
    }
    std::copy(std::begin(entry.rxUarfcn), std::end(entry.rxUarfcn), swept.rxUarfcn.begin());
    std::copy(std::begin(entry.txUarfcn), std::end(entry.txUarfcn), swept.txUarfcn.begin());
    swept.rawRx = true;
    return swept;
}

namespace {

// Works for request types with the same field names, which is why the step counts are passed in by
// the caller. Just the first band of the request is swept.
template <typename Request>
WcdmaFhcSweptEntry LnaModeEntryOf(const Request& request, std::uint8_t frequencySteps,
                                  std::uint8_t powerSteps) {
    WcdmaFhcSweptEntry swept;
    swept.band = request.band[0];
    swept.frequencySteps = frequencySteps;
    // Limited to the arrays' size, as the loop below indexes the request and the entry with it.
    // frequencySteps is passed on as it is, and AnswerEntry bounds it.
    swept.powerSteps = static_cast<std::uint8_t>(
        std::min<std::size_t>(powerSteps, QUORCalibrationLibrary::kWcdmaFhcRequestSteps));
    swept.lnaModeRx = true;
    for (std::size_t s = 0; s < swept.powerSteps; ++s) {
        swept.paMode[s] = request.paMode[s];
        std::uint16_t gain = 0;
        // Copying bytes reads the gain without needing the field to be aligned for 16-bit access.
        // Step 3 is taken from bytes 6 and 7.
        std::memcpy(&gain, reinterpret_cast<const std::uint8_t*>(&request.paGain) + 2 * s,
                    sizeof gain);
        swept.paGain[s] = gain;
        swept.lnaMode[s] = request.rxLnaMode[s];
    }
    // Copies the channels for the full array, including those past frequencySteps, which the sweep
    // does not visit.
    for (std::size_t f = 0; f < kWcdmaFhcFrequencySteps; ++f) {
        std::uint16_t rx = 0;
        std::uint16_t tx = 0;
        std::memcpy(&rx, reinterpret_cast<const std::uint8_t*>(&request.rxUarfcn) + 2 * f,
                    sizeof rx);
        std::memcpy(&tx, reinterpret_cast<const std::uint8_t*>(&request.txUarfcn) + 2 * f,
                    sizeof tx);
        swept.rxUarfcn[f] = rx;
        swept.txUarfcn[f] = tx;
    }
    return swept;
}

}  // namespace

WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcGeneralRequest& request) {
    return LnaModeEntryOf(request, request.frequencySteps, request.powerSteps);
}

WcdmaFhcSweptEntry SweptEntryOf(int handle,
                                const QUORCalibrationLibrary::WcdmaFhcGeneralRequest& request) {
    WcdmaFhcSweptEntry swept = SweptEntryOf(request);
    // A phone with PA control levels takes the request's values unchanged and has no separate
    // detector step.
    if (WcdmaHasPaControlLevels(handle)) {
        return swept;
    }
    // The model's gain codes are 1/32 dB.
    for (std::size_t s = 0; s < swept.powerSteps; ++s) {
        // Doubling turns 1/16 dB into 1/32 dB: 480, which is 30 dB, becomes 960. The product is an
        // int, so 40000 reaches 80000 and is then held at 65535 instead of wrapping.
        swept.paGain[s] = static_cast<std::uint16_t>(std::min(2 * swept.paGain[s], 65535));
    }
    swept.detectorAtStep = true;
    swept.detectorStep = request.detectorStep;
    // Takes one gain per frequency step, which AnswerEntry hands to the detector report in place
    // of the default.
    std::copy_n(std::begin(request.detectorGain), kWcdmaFhcFrequencySteps,
                swept.detectorGain.begin());
    return swept;
}

// Builds on the plain general conversion, so the gains are not doubled and no detector step is
// set.
WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcExtendedRequest& request) {
    WcdmaFhcSweptEntry swept = SweptEntryOf(request.general);
    for (std::size_t s = 0; s < swept.powerSteps; ++s) {
        swept.fixGainIndex[s] = request.fixGainIndex[s];
    }
    // Makes TransmitStep lower each step by the band's back-off, the same amount LnaModeResult
    // then reports as baseband gain.
    swept.basebandBackoff = true;
    return swept;
}

WcdmaFhcSweptEntry SweptEntryOf(const QUORCalibrationLibrary::WcdmaFhcElnaRequest& request) {
    return LnaModeEntryOf(request, request.frequencySteps, request.powerSteps);
}

std::optional<QUORCalibrationLibrary::WcdmaFhcGeneralResult> WcdmaFhcGeneralPhoneResult(
    Bench& bench, int handle) {
    return LnaModeResult<QUORCalibrationLibrary::WcdmaFhcGeneralResult>(bench, handle);
}

std::optional<QUORCalibrationLibrary::WcdmaFhcExtendedResult> WcdmaFhcExtendedPhoneResult(
    Bench& bench, int handle) {
    return LnaModeResult<QUORCalibrationLibrary::WcdmaFhcExtendedResult>(bench, handle);
}

// The one store the whole sweep state lives in, created at the first call and returned by
// reference, so changes are seen by later callers.
PerHandleStore<WcdmaFhcRun>& WcdmaFhcRuns() {
    static PerHandleStore<WcdmaFhcRun> runs;
    return runs;
}

// The test and the decrement share one Update, so the count is not taken below zero: with 2 polls
// set, the calls give true, true, then false.
bool TakeWcdmaFhcBusyPoll(int handle) {
    bool busy = false;
    WcdmaFhcRuns().Update(handle, [&busy](WcdmaFhcRun& run) {
        busy = run.busyPolls > 0;
        if (busy) {
            --run.busyPolls;
        }
    });
    return busy;
}

namespace phone {

// Replaces the remaining count and does not add to it; 0 or less means the next query is not
// answered busy.
void SetWcdmaFhcBusyPolls(int handle, int polls) {
    WcdmaFhcRuns().Update(handle, [polls](WcdmaFhcRun& run) { run.busyPolls = polls; });
}

}  // namespace phone

std::optional<WcdmaFhcV3Result> WcdmaFhcV3PhoneResult(Bench& bench, int handle) {
    return PhoneResult<WcdmaFhcV3Result>(bench, handle, kWcdmaFhcV3RxColumns);
}

std::optional<WcdmaFhcV5Result> WcdmaFhcV5PhoneResult(Bench& bench, int handle) {
    return PhoneResult<WcdmaFhcV5Result>(bench, handle, kWcdmaFhcV5RxColumns);
}

// Uses the V5 column count, which is also the width of SweptAnswer::rx.
std::optional<QUORCalibrationLibrary::WcdmaFhcV7Result> WcdmaFhcV7PhoneResult(Bench& bench,
                                                                              int handle) {
    return PhoneResult<QUORCalibrationLibrary::WcdmaFhcV7Result>(bench, handle,
                                                                 kWcdmaFhcV5RxColumns);
}

// Unlike the phone's answers, this needs a plan that agrees with the stored sweep in band, step
// counts and Tx channels; the checks are made before the first transmission.
std::optional<WcdmaFhcTesterResult> WcdmaFhcTesterPowers(Bench& bench, int handle,
                                                         const WcdmaFhcTesterPlan& plan) {
    const WcdmaFhcRun run = WcdmaFhcRuns().Get(handle);
    const WcdmaFhcSweptEntry* swept = nullptr;
    // The search does not stop at a match, so of several entries for the band the last is used.
    // The pointer refers to the local copy of the run and is valid until the function returns.
    for (const WcdmaFhcSweptEntry& entry : run.entries) {
        if (entry.band == plan.bandIndex + 1u) {
            swept = &entry;
        }
    }
    if (swept == nullptr || swept->frequencySteps != plan.frequencySteps ||
        swept->powerSteps != plan.powerSteps) {
        return std::nullopt;
    }
    for (std::size_t f = 0; f < swept->frequencySteps; ++f) {
        if (swept->txUarfcn[f] != plan.tx[f].uarfcn) {
            return std::nullopt;
        }
    }
    WcdmaFhcTesterResult result{};
    for (std::size_t f = 0; f < swept->frequencySteps; ++f) {
        for (std::size_t s = 0; s < swept->powerSteps; ++s) {
            // The step must be on the air before the slot power is measured, as the measurement is
            // taken from what the phone sends now.
            TransmitStep(bench, handle, *swept, f, s);
            const auto measured = MeasureSlotPowersDbm(bench, handle);
            // The first slot's power stands for the step, and a step with no measurement is
            // recorded as silent. With 5 power steps, frequency step 2 and power step 3 go to
            // index 13.
            result.txDbm[f * plan.powerSteps + s] =
                measured && !measured->empty() ? measured->front() : kSilentDbm;
        }
    }
    bench.Phone(handle)->StopRf();
    return result;
}

}  // namespace quorsim
