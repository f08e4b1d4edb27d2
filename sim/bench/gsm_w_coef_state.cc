/*
 * Keeps, for each handle, a two-path table of coefficient pairs and simulates the measurements
 * that fill it. A measurement is mapped to a table point by band and ARFCN, then judged heard or
 * not, either by the antenna level (Measure) or by the instrument's running downlink list
 * (PollSequence), and the pair or an invalid mark is stored. For a sequence to be heard, a list
 * must have been set and then started by the time the completing poll runs. One mutex guards the
 * state of all handles, and functions ending in Locked expect it to be held.
 */
#include "bench/gsm_w_coef_state.h"

#include <cmath>
#include <cstdlib>

#include "bench/bench.h"
#include "bench/gsm_bands.h"
#include "bench/rf_measurement.h"

namespace quorsim {

namespace {

// Parallel to kPointArfcn: the index is the point number. An ARFCN alone does not identify a
// point, as 536 is point 2 in band 3 and point 10 in band 4.
constexpr int kPointBand[16] = {1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
constexpr std::uint32_t kPointArfcn[16] = {204, 40,  536, 586, 636, 685, 736, 786,
                                           836, 874, 536, 586, 645, 686, 736, 786};
// Indexed by band, with slot 0 as filler. Each entry lies one below a normal point of its band
// (203 beside 204, 684 beside 685), so PointOf has to test it before the nearest-point search.
constexpr std::uint32_t kNegativeIfArfcn[5] = {0, 203, 39, 684, 644};
constexpr int kNegativeIfPoint = 17;
constexpr int kNearestWindow = 3;
constexpr double kSameCarrierMHz = 0.01;

constexpr std::uint32_t kLegacyMidArfcn[5] = {0, 189, 36, 698, 661};
constexpr std::uint32_t kLegacyNegativeIfArfcn[5] = {0, 203, 38, 684, 677};

// The legacy layout: one point per band and a negative-IF point, placed by the RF chip.
int LegacyPointOf(int band, std::uint32_t arfcn, int ifFlag, std::uint32_t chip) {
    static constexpr int kChipA[5] = {-1, 0, 1, 3, 5};
    static constexpr int kChipB[5] = {-1, 0, 1, 2, 3};
    static constexpr int kOther[5] = {-1, 0, 1, 0, 0};
    const bool chipA = chip == 0x1000000A;
    const bool chipB = chip == 0x10000009 || chip == 0x1000000F;
    // With ifFlag 1 this test is skipped, so band 2 ARFCN 38 falls through to the middle point, 2
    // away from 36; with ifFlag 0 it is the negative-IF point. A chip outside both groups has no
    // such point.
    if (ifFlag == 2 || (ifFlag == 0 && arfcn == kLegacyNegativeIfArfcn[band])) {
        return chipA ? 8 : chipB ? 4 : -1;
    }
    if (std::labs(static_cast<long>(arfcn) - static_cast<long>(kLegacyMidArfcn[band])) >
        kNearestWindow) {
        return -1;
    }
    return chipA ? kChipA[band] : chipB ? kChipB[band] : kOther[band];
}

// The point a measurement names; -1 for none.
int PointOf(int band, std::uint32_t arfcn, int ifFlag, const gsm_w::WTruth& truth) {
    if (!IsGsmBand(band)) {
        return -1;
    }
    if (truth.legacyLayout) {
        return LegacyPointOf(band, arfcn, ifFlag, truth.rfChipId);
    }
    if (ifFlag == 2 || (ifFlag == 0 && arfcn == kNegativeIfArfcn[band])) {
        return kNegativeIfPoint;
    }
    int best = -1;
    // Starting one beyond the window makes the strict comparison accept a distance of up to 3: in
    // band 3, ARFCN 583 gives point 3 (586), while 582 gives -1.
    long bestDistance = kNearestWindow + 1;
    for (int point = 0; point < 16; ++point) {
        const long distance =
            std::labs(static_cast<long>(arfcn) - static_cast<long>(kPointArfcn[point]));
        if (kPointBand[point] == band && distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

namespace gsm_w {

// Repeatable values that depend on path, point and ARFCN: path 1, point 3, ARFCN 586 gives real
// 1000 + 120 + 31 + 500 = 1651 and image -200 - 90 - 11 - 400 = -701.
GsmWCoefPair Expected(int path, int point, std::uint32_t arfcn) {
    GsmWCoefPair pair{};
    pair.real =
        static_cast<std::int16_t>(1000 + 40 * point + static_cast<int>(arfcn % 37) + 500 * path);
    pair.image =
        static_cast<std::int16_t>(-200 - 30 * point - static_cast<int>(arfcn % 23) - 400 * path);
    return pair;
}

void Blank(int handle) {
    GsmWCoefState::Instance().Blank(handle);
}
WTruth Truth(int handle) {
    return GsmWCoefState::Instance().Truth(handle);
}
void SetTruth(int handle, const WTruth& truth) {
    GsmWCoefState::Instance().SetTruth(handle, truth);
}
WCoefPathStore Store(int handle) {
    return GsmWCoefState::Instance().Store(handle);
}
void SetStore(int handle, const WCoefPathStore& store) {
    GsmWCoefState::Instance().SetStore(handle, store);
}
std::vector<RF_DTS_REQ> DtsRequests(int handle) {
    return GsmWCoefState::Instance().Requests(handle);
}
std::vector<Iteration> DtsIterations(int handle) {
    return GsmWCoefState::Instance().Iterations(handle);
}

}  // namespace gsm_w

GsmWCoefState& GsmWCoefState::Instance() {
    static GsmWCoefState state;
    return state;
}

GsmWCoefState::GsmWCoefState() {
    Reset();
}

// Forgets more than the coefficients: truth, requests, iterations and any started sequence go back
// to defaults too. An unmeasured point is marked by kGsmWInvalid in image, with real 0.
void GsmWCoefState::BlankLocked(Dut& dut) {
    dut = Dut{};
    for (auto& path : dut.store.path) {
        for (GsmWCoefPair& point : path) {
            point.real = 0;
            point.image = QUORCalibrationLibrary::kGsmWInvalid;
        }
    }
}

void GsmWCoefState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Dut& dut : m_duts) {
        BlankLocked(dut);
    }
}

void GsmWCoefState::Blank(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        BlankLocked(m_duts[handle]);
    }
}

gsm_w::WTruth GsmWCoefState::Truth(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].truth : gsm_w::WTruth{};
}

void GsmWCoefState::SetTruth(int handle, const gsm_w::WTruth& truth) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].truth = truth;
    }
}

WCoefPathStore GsmWCoefState::Store(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].store : WCoefPathStore{};
}

void GsmWCoefState::SetStore(int handle, const WCoefPathStore& store) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].store = store;
    }
}

void GsmWCoefState::SetPath(int handle, int path, const GsmWCoefPair (&points)[19]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle) && (path == 0 || path == 1)) {
        for (int i = 0; i < 19; ++i) {
            m_duts[handle].store.path[path][i] = points[i];
        }
    }
}

// The caller holds m_mutex, which is not recursive, so nothing reached from here may call a public
// method of this class that locks it. An unknown point or frequency leaves the store as it was.
void GsmWCoefState::MeasureLocked(Bench& bench, int handle, Dut& dut, int band, std::uint32_t arfcn,
                                  int ifFlag, unsigned int paths, bool fromSequence) {
    const int point = PointOf(band, arfcn, ifFlag, dut.truth);
    const std::optional<double> frequency = GsmDownlinkMHz(band, arfcn);
    if (point < 0 || !frequency) {
        return;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    for (int path = 0; path < 2; ++path) {
        if ((paths >> path & 1u) == 0) {
            continue;
        }
        const auto chain = truth.rx.find({SimRat::kGsm, band, path});
        // A missing path keeps its old value, unlike a present path that hears nothing, whose
        // value is overwritten as invalid.
        const bool present = chain != truth.rx.end() && chain->second.present &&
                             !(path == 1 && truth.faults.noDiversityPath);
        if (!present) {
            continue;
        }
        bool heard = false;
        if (fromSequence) {
            heard = HeardByIterationLocked(dut, band, *frequency);
        } else {
            const std::optional<double> level =
                AntennaLevelDbm(bench, handle, SimRat::kGsm, path, *frequency);
            heard = level && *level >= dut.truth.sensitivityDbm;
        }
        // Stays invalid for a listed bad ARFCN, even at a good level.
        GsmWCoefPair value{0, QUORCalibrationLibrary::kGsmWInvalid};
        if (heard && dut.truth.badArfcns.count(arfcn) == 0) {
            value = gsm_w::Expected(path, point, arfcn);
        }
        dut.store.path[path][point] = value;
    }
}

void GsmWCoefState::Measure(Bench& bench, int handle, int band, std::uint32_t arfcn, int ifFlag,
                            unsigned int paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        MeasureLocked(bench, handle, m_duts[handle], band, arfcn, ifFlag, paths, false);
    }
}

// Only the newest list counts; older ones stay as history. The bound of 100 is the limit
// SetIteration enforces, and a level equal to the sensitivity is heard. GSM carriers are 0.2 MHz
// apart, so the 0.01 MHz tolerance cannot match a neighbour.
bool GsmWCoefState::HeardByIterationLocked(const Dut& dut, int band, double frequencyMHz) const {
    if (!dut.iterating || dut.iterations.empty()) {
        return false;
    }
    const gsm_w::Iteration& current = dut.iterations.back();
    for (unsigned int step = 0; step < current.stepCount && step < 100; ++step) {
        if (current.list.band[step] == band &&
            std::fabs(current.list.freq_mhz[step] - frequencyMHz) < kSameCarrierMHz &&
            current.list.power_dbm[step] >= dut.truth.sensitivityDbm) {
            return true;
        }
    }
    return false;
}

// The poll count is taken from the truth now, so a later SetTruth does not change how many polls
// this sequence takes. Clearing sequenceDone lets a new request run after a finished one.
void GsmWCoefState::StartSequence(int handle, const RF_DTS_REQ& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return;
    }
    Dut& dut = m_duts[handle];
    dut.requests.push_back(request);
    dut.sequenceStarted = true;
    dut.sequenceDone = false;
    dut.allHeard = false;
    dut.pollsLeft = dut.truth.dtsPolls;
}

std::optional<GsmWCoefState::Poll> GsmWCoefState::PollSequence(Bench& bench, int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle) || !m_duts[handle].sequenceStarted) {
        return std::nullopt;
    }
    Dut& dut = m_duts[handle];
    if (!dut.sequenceDone) {
        // With dtsPolls 3, two polls report incomplete (3 to 2, 2 to 1) and the third does the
        // measuring; 0 or 1 completes on the first poll.
        if (dut.pollsLeft > 1) {
            --dut.pollsLeft;
            return Poll{};
        }
        const RF_DTS_REQ& request = dut.requests.back();
        // One unheard step clears the verdict for the whole sequence, and a request with no steps
        // counts as heard.
        dut.allHeard = true;
        for (unsigned int step = 0; step < request.step_cnt && step < 48; ++step) {
            const auto& dss = request.PathLossDSS[step];
            const int band = static_cast<int>(dss.band);
            const std::optional<double> frequency = GsmDownlinkMHz(band, dss.Arfcn);
            if (!frequency || !HeardByIterationLocked(dut, band, *frequency)) {
                dut.allHeard = false;
            }
            // Run even for an unheard step, so that its old coefficient becomes invalid. Only path
            // 0 is measured. A bad ARFCN stores an invalid pair but does not lower allHeard, which
            // reflects the downlink list alone.
            MeasureLocked(bench, handle, dut, band, dss.Arfcn, 0, 1u, true);
        }
        dut.sequenceDone = true;
    }
    return Poll{true, dut.allHeard};
}

std::vector<RF_DTS_REQ> GsmWCoefState::Requests(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].requests : std::vector<RF_DTS_REQ>{};
}

// Stops the run but keeps the lists, so StartIteration would play the last one again.
void GsmWCoefState::PresetIteration(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].iterating = false;
    }
}

bool GsmWCoefState::SetIteration(int handle, const DtsEqList& list, unsigned int steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle) || steps == 0 || steps > 100) {
        return false;
    }
    // A new list also stops the running one, so StartIteration has to follow before anything is
    // heard.
    m_duts[handle].iterations.push_back({list, steps});
    m_duts[handle].iterating = false;
    return true;
}

bool GsmWCoefState::StartIteration(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle) || m_duts[handle].iterations.empty()) {
        return false;
    }
    m_duts[handle].iterating = true;
    return true;
}

void GsmWCoefState::StopIteration(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].iterating = false;
    }
}

std::vector<gsm_w::Iteration> GsmWCoefState::Iterations(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].iterations : std::vector<gsm_w::Iteration>{};
}

}  // namespace quorsim
