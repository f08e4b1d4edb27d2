/*
 * Simulates how a phone measures the instrument's downlink step list, and keeps the state of that
 * exchange per DUT handle. The instrument side stores steps and starts the run, the phone side
 * stores a request, and Query joins the two once enough queries have passed. MeasureDtsSequence
 * first requires synchronisation on the first step, then runs the requested parts against the
 * phone's truth data. The finished results stay cached until a new start, request, preset or
 * reset. One mutex guards the state of all handles.
 */
#include "bench/gsm/dts_sequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_w_coef_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "quorsim/gsm_dts.h"

namespace quorsim {

namespace {

// The phone needs this much at its antenna to find the synchronisation bursts.
constexpr double kSyncSensitivityDbm = -102.0;
// A step is heard when the instrument sends on the carrier the phone listens to.
constexpr double kCarrierToleranceMHz = 0.1;

// A ppb is a thousandth of a Hz per MHz, so 100 ppb at 900 MHz gives 90 Hz.
double HzOf(double ppb, double frequencyMHz) {
    return ppb * frequencyMHz / 1000.0;
}

// The antenna level a path sees while the instrument sends a step.
double AntennaDbm(Bench& bench, int handle, int path, const DtsInstrumentStep& step) {
    // Paths count from 0 here, while the link gain takes 1 for the main path and 2 for the other.
    return step.powerDbm +
           LinkGainDb(bench, handle, SimRat::kGsm, path == 0 ? 1 : 2, step.frequencyMHz);
}

// Only the first step decides: it must be a sync step (type 0 or 1) on the requested sync carrier
// and strong enough on path 0, even when the request measures only the diversity path. An empty
// step list fails here, which lets the caller use steps.front() afterwards.
bool Synchronises(Bench& bench, int handle, const DtsPhoneRequest& request,
                  const std::vector<DtsInstrumentStep>& steps) {
    const std::optional<double> carrier = GsmDownlinkMHz(request.syncBand, request.syncArfcn);
    if (!carrier || steps.empty() || steps.front().type > 1) {
        return false;
    }
    const DtsInstrumentStep& first = steps.front();
    return std::fabs(first.frequencyMHz - *carrier) <= kCarrierToleranceMHz &&
           AntennaDbm(bench, handle, 0, first) >= kSyncSensitivityDbm;
}

// Fills power and LNA state per path, indexed like the request's steps. Entries that were not
// heard, and those of a path not requested, stay 0, so pathLossOk is what tells a complete
// measurement from one with gaps. A path not requested does not clear it.
void MeasurePathLoss(Bench& bench, int handle, const PhoneTruth& truth,
                     const DtsPhoneRequest& request, const std::vector<DtsInstrumentStep>& steps,
                     DtsResults& results, std::vector<DtsMeasuredChannel>* measured) {
    const std::size_t count = request.steps.size();
    for (auto& power : results.power) {
        power.assign(count, 0);
    }
    for (auto& lna : results.lnaState) {
        lna.assign(count, 0);
    }
    bool allHeard = true;
    std::size_t next = 0;  // the instrument's measurement steps pair with the phone's in order
    for (std::size_t k = 0; k < count; ++k) {
        const DtsPhoneStep& phoneStep = request.steps[k];
        // Sync steps may stand between measurement steps; they are passed over without using up a
        // phone step.
        while (next < steps.size() && steps[next].type != 2) {
            ++next;
        }
        const std::optional<double> carrier = GsmDownlinkMHz(phoneStep.band, phoneStep.arfcn);
        // GSM carriers lie 0.2 MHz apart, so the 0.1 MHz tolerance rejects a neighbouring ARFCN.
        if (next >= steps.size() || !carrier ||
            std::fabs(steps[next].frequencyMHz - *carrier) > kCarrierToleranceMHz ||
            steps[next].band != phoneStep.band) {
            allHeard = false;
            // The mismatched instrument step is used up as well, so one wrong pair does not shift
            // the later ones: if phone step 2 fails against measurement step 2, phone step 3 still
            // meets measurement step 3.
            ++next;
            continue;
        }
        const DtsInstrumentStep& step = steps[next++];
        // A state named by the request wins over the one derived from the expected gain; a path's
        // own state, if not negative, then wins over both.
        const int stepLna = phoneStep.lnaState.value_or(LnaStateForGain(phoneStep.gain));
        for (int path = 0; path < 2; ++path) {
            if (!(path == 0 ? request.mainPath : request.diversityPath)) {
                continue;
            }
            const int lna =
                phoneStep.pathLnaState[path] >= 0 ? phoneStep.pathLnaState[path] : stepLna;
            const std::optional<double> raw =
                RxRawLevelDbm(truth, SimRat::kGsm, phoneStep.band, path, lna,
                              AntennaDbm(bench, handle, path, step), *carrier);
            if (!raw) {
                allHeard = false;
                continue;
            }
            // Noise is added before quantisation, so the report still falls on the phone's own
            // reporting steps. The step's frame count goes into the averaging.
            const double reported =
                QuantisedReportDbm(truth, SimRat::kGsm, phoneStep.band, path,
                                   *raw + AveragedNoise(bench, handle, NoiseQuantity::kRxLevel,
                                                        step.frames, CallKind::kPhoneCommand));
            // Stored in 1/8 dBm: -60.25 dBm becomes -482.
            results.power[path][k] = static_cast<std::int32_t>(std::lround(reported * 8.0));
            results.lnaState[path][k] = static_cast<std::uint16_t>(lna);
            if (measured != nullptr) {
                measured->push_back({phoneStep.band, phoneStep.arfcn, path, lna});
            }
        }
    }
    results.pathLossOk = allHeard;
}

// A straight line through the downlink errors the phone sees at the listed DACs (minus its
// crystal's error, so they fall as the DAC rises): the DAC where the error crosses zero and
// the inverse slope, 4096 over the Hz a step takes the error down.
void MeasureAfc(Bench& bench, int handle, const PhoneTruth& truth, const DtsPhoneRequest& request,
                int capId, bool lowPower, double carrierMHz, DtsResults& results) {
    std::vector<std::pair<double, double>> points;
    for (std::uint16_t dac : request.afcDacs) {
        // The sign is turned so that the fitted line falls with rising DAC, which makes the
        // inverse slope below positive.
        const double hz = -HzOf(FrequencyErrorPpb(truth, dac, capId, lowPower), carrierMHz) +
                          bench.Rf().Noise(handle, NoiseQuantity::kFrequency);
        points.emplace_back(dac, hz);
    }
    // Set before the early returns, so a failed fit still reports how many points it had.
    results.afcPoints = static_cast<int>(points.size());
    if (points.size() < 2) {
        return;
    }
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(points.size());
    const double denominator = n * sxx - sx * sx;
    // Zero when all listed DACs are equal; no line can be fitted and the division would fail.
    if (denominator == 0.0) {
        return;
    }
    const double slope = (n * sxy - sx * sy) / denominator;  // Hz per DAC step
    const double intercept = (sy - slope * sx) / n;
    if (slope == 0.0) {
        return;
    }
    const double zero = -intercept / slope;
    // The DAC range is taken as twice the centre value: a centre of 4096, also the fallback when
    // none is set, allows 0 to 8191.
    const int maxDac = 2 * (truth.crystal.centreDac > 0 ? truth.crystal.centreDac : 4096) - 1;
    if (!(zero >= 0.0 && zero <= maxDac)) {
        return;  // the crystal cannot be pulled to the carrier
    }
    // The fraction is cut off, not rounded: a crossing at 4100.7 gives DAC 4100.
    results.initDac = static_cast<std::uint16_t>(zero);
    // A fitted slope of -2 Hz per DAC step gives 2048.
    results.slopeInv = static_cast<std::int32_t>(4096.0 / -slope);
    // Taken from the truth at the stored whole-number DAC, without noise and with the error's own
    // sign, so it includes what cutting off the fraction left over.
    results.residualHz = static_cast<std::int32_t>(
        std::lround(HzOf(FrequencyErrorPpb(truth, results.initDac, capId, lowPower), carrierMHz)));
    results.afcOk = true;
}

// The CAP ID of the searched range whose error at the first listed DAC is smallest.
void SearchCapId(const PhoneTruth& truth, const DtsPhoneRequest& request, bool lowPower,
                 double carrierMHz, DtsResults& results) {
    // The requested range is clipped to the CAP IDs the crystal has. If nothing remains, capIdOk
    // stays false and capIdTried stays 0.
    const int low = std::max(request.capIdMin, 0);
    const int high = std::min(request.capIdMax, truth.crystal.maxCapId);
    if (request.afcDacs.empty() || low > high) {
        return;
    }
    double best = std::numeric_limits<double>::infinity();
    for (int c = low; c <= high; ++c) {
        const double hz =
            HzOf(FrequencyErrorPpb(truth, request.afcDacs.front(), c, lowPower), carrierMHz);
        ++results.capIdTried;
        // Compares magnitudes but keeps the signed error for the residual. On a tie the lower CAP
        // ID stays, as the comparison is strict.
        if (std::fabs(hz) < std::fabs(best)) {
            best = hz;
            results.capId = c;
        }
    }
    results.capIdResidualHz = static_cast<std::int32_t>(std::lround(best));
    results.capIdOk = true;
}

}  // namespace

// The codes do not map to states by a fixed offset: 1 gives 0, but 3 gives 3 and 6 gives 4. Code 4
// has no state and falls to the default.
std::optional<int> LnaStateOfModeCode(std::uint32_t code) {
    switch (code) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 3;
        case 5:
            return kLnaStateMiddleSawless;
        case 6:
            return 4;
        case 7:
            return 5;
        default:
            return std::nullopt;
    }
}

// Without a phone or synchronisation the results keep their defaults, with every ok flag false and
// empty power lists. The measured list is appended to, not cleared, so the caller must empty it
// first; it may be null.
DtsResults MeasureDtsSequence(Bench& bench, int handle, const DtsPhoneRequest& request,
                              const std::vector<DtsInstrumentStep>& steps,
                              std::vector<DtsMeasuredChannel>* measured) {
    DtsResults results;
    SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr || !Synchronises(bench, handle, request, steps)) {
        return results;
    }
    results.synchronised = true;
    const PhoneTruth truth = bench.Rf().Truth(handle);
    // The AFC fit uses the CAP ID the phone holds now. A CAP ID found by the search below goes
    // only into the results and does not affect the fit.
    const int capId = phone->CapId(truth.crystal.defaultCapId);
    const bool lowPower = phone->Rf().lowPowerMode;
    const double carrier = steps.front().frequencyMHz;
    if (request.pathLoss) {
        MeasurePathLoss(bench, handle, truth, request, steps, results, measured);
    }
    if (request.afc) {
        MeasureAfc(bench, handle, truth, request, capId, lowPower, carrier, results);
    }
    if (request.capIdSearch) {
        SearchCapId(truth, request, lowPower, carrier, results);
    }
    if (request.lowPowerSyncBursts > 0) {
        results.lowPowerOffsetHz = static_cast<std::int32_t>(
            std::lround(HzOf(truth.crystal.lowPowerOffsetPpb, carrier) +
                        bench.Rf().Noise(handle, NoiseQuantity::kFrequency)));
        results.lowPowerOk = true;
    }
    return results;
}

DtsSequenceState& DtsSequenceState::Instance() {
    static DtsSequenceState state;
    return state;
}

// Also restores the default running-query count and drops pending missed sequences, which
// InstrumentPreset leaves alone.
void DtsSequenceState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Dut& dut : m_duts) {
        dut = Dut{};
    }
}

// Callers must hold m_mutex while they use the pointer. A handle out of range gives null, which
// makes the setters do nothing.
DtsSequenceState::Dut* DtsSequenceState::Find(int handle) {
    return handle >= 0 && handle < kHandleCount ? &m_duts[handle] : nullptr;
}

const DtsSequenceState::Dut* DtsSequenceState::Find(int handle) const {
    return handle >= 0 && handle < kHandleCount ? &m_duts[handle] : nullptr;
}

// Clears the instrument's side and the cached results; the phone's request and the last measured
// channels remain.
void DtsSequenceState::InstrumentPreset(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->steps.clear();
        dut->running = false;
        dut->queries = 0;
        dut->results.reset();
    }
}

// Does not drop cached results: new steps take effect only after a start or a new request.
void DtsSequenceState::SetInstrumentSteps(int handle, std::vector<DtsInstrumentStep> steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->steps = std::move(steps);
    }
}

void DtsSequenceState::StartInstrument(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->running = true;
        dut->queries = 0;
        dut->results.reset();
    }
}

// Results already cached can still be queried; a sequence stopped before they were produced yields
// nothing until it is started again.
void DtsSequenceState::StopInstrument(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->running = false;
    }
}

// The running flag is kept, so a request given during a run restarts the query count and is
// measured against the same steps.
void DtsSequenceState::SetPhoneRequest(int handle, DtsPhoneRequest request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->request = std::move(request);
        dut->results.reset();
        dut->queries = 0;
    }
}

// The measurement happens here, on the first query past the running count, not when the instrument
// starts. The lock is held throughout, and the mutex is not recursive, so nothing called from here
// may call back into this object.
std::optional<DtsResults> DtsSequenceState::Query(Bench& bench, int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Dut* dut = Find(handle);
    if (dut == nullptr || !dut->request) {
        return std::nullopt;
    }
    // Repeated queries get the same values instead of a new measurement with new noise.
    if (dut->results) {
        return dut->results;
    }
    // With the default of 2, the first two queries return nothing and the third measures. Queries
    // made while the instrument is not running are not counted.
    if (!dut->running || ++dut->queries <= dut->runningQueries) {
        return std::nullopt;
    }
    dut->measured.clear();
    // A missed sequence counts as finished: it returns results with synchronised false and no
    // measured channels, and the W coefficient state is not told of it.
    if (dut->missedSequences > 0) {
        --dut->missedSequences;
        dut->results = DtsResults{};
        return dut->results;
    }
    dut->results = MeasureDtsSequence(bench, handle, *dut->request, dut->steps, &dut->measured);
    GsmWCoefState::Instance().SequenceRan(handle, *dut->request, dut->steps, dut->measured);
    return dut->results;
}

void DtsSequenceState::SetRunningQueries(int handle, int queries) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->runningQueries = queries;
    }
}

void DtsSequenceState::MissNextSequences(int handle, int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dut* dut = Find(handle)) {
        dut->missedSequences = count;
    }
}

namespace dts {
void MissNextSequences(int handle, int count) {
    DtsSequenceState::Instance().MissNextSequences(handle, count);
}
}  // namespace dts

std::optional<DtsPhoneRequest> DtsSequenceState::Request(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Dut* dut = Find(handle);
    return dut != nullptr ? dut->request : std::nullopt;
}

std::vector<DtsMeasuredChannel> DtsSequenceState::MeasuredChannels(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Dut* dut = Find(handle);
    return dut != nullptr ? dut->measured : std::vector<DtsMeasuredChannel>{};
}

}  // namespace quorsim
