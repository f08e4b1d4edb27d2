/*
 * Simulates how a phone measures and stores its W coefficients, one real and image pair per path
 * and point. A measurement or a finished downlink sequence names a band and channel, which is
 * mapped to a point of the phone's layout; the point then receives the phone's expected pair, or
 * the invalid marker when the signal was not heard or the channel is marked bad. The state is
 * shared by all phones under one mutex, and methods ending in Locked expect the caller to hold it.
 * The gsm_w functions are the control side's way in.
 */
#include "bench/gsm/gsm_w_coef_state.h"

#include <cmath>
#include <cstdlib>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"

namespace quorsim {

namespace {

// Read together with the channel table below, entry by entry. The band is needed to tell points
// apart because bands 3 and 4 share channel numbers: 586 is point 3 in band 3 and point 11 in band
// 4.
constexpr int kPointBand[16] = {1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
constexpr std::uint32_t kPointArfcn[16] = {204, 40,  536, 586, 636, 685, 736, 786,
                                           836, 874, 536, 586, 645, 686, 736, 786};
// Indexed by band number; entry 0 only fills the place before band 1.
constexpr std::uint32_t kNegativeIfArfcn[5] = {0, 203, 39, 684, 644};
constexpr int kNegativeIfPoint = 17;
constexpr int kNearestWindow = 3;
// The drawn quantity of a phone's coefficient spread, apart from those of its other truths.
constexpr std::uint64_t kWCoefficientQuantity = 0x57;
constexpr double kSpread = 150.0;

constexpr std::uint32_t kLegacyMidArfcn[5] = {0, 189, 36, 698, 661};
constexpr std::uint32_t kLegacyNegativeIfArfcn[5] = {0, 203, 38, 684, 677};

// The legacy layout: one point per band and a negative-IF point, placed by the RF chip.
int LegacyPointOf(int band, std::uint32_t arfcn, int ifFlag, std::uint32_t chip) {
    static constexpr int kChipA[5] = {-1, 0, 1, 3, 5};
    static constexpr int kChipB[5] = {-1, 0, 1, 2, 3};
    static constexpr int kOther[5] = {-1, 0, 1, 0, 0};
    const bool chipA = chip == 0x1000000A;
    const bool chipB = chip == 0x10000009 || chip == 0x1000000F;
    // Tested before the normal points because the two can overlap: in band 2 channel 38 lies
    // within the window around 36. With flag 0 it is the negative-IF point, with flag 1 the normal
    // one.
    if (ifFlag == 2 || (ifFlag == 0 && arfcn == kLegacyNegativeIfArfcn[band])) {
        // Chips of neither kind have no negative-IF point, so such a measurement stores nothing.
        return chipA ? 8 : chipB ? 4 : -1;
    }
    // The channels are unsigned, so they are made signed before subtracting; otherwise a channel
    // below the middle one would wrap to a huge distance.
    if (std::labs(static_cast<long>(arfcn) - static_cast<long>(kLegacyMidArfcn[band])) >
        kNearestWindow) {
        return -1;
    }
    return chipA ? kChipA[band] : chipB ? kChipB[band] : kOther[band];
}

// The point a measurement names; -1 for none.
int PointOf(int band, std::uint32_t arfcn, int ifFlag, const gsm_w::WTruth& truth) {
    // Must come first, since the tables by band are indexed without a further check.
    if (!IsGsmBand(band)) {
        return -1;
    }
    if (truth.legacyLayout) {
        return LegacyPointOf(band, arfcn, ifFlag, truth.rfChipId);
    }
    // Comes before the nearest-point search because each of these channels lies one below a normal
    // point. Channel 684 in band 3 gives point 17 with flag 0, but with flag 1 it falls through to
    // point 5 at channel 685.
    if (ifFlag == 2 || (ifFlag == 0 && arfcn == kNegativeIfArfcn[band])) {
        return kNegativeIfPoint;
    }
    int best = -1;
    // One more than the window, so that the strict comparison below accepts a distance of exactly
    // 3. In band 3, channel 638 is 2 away from 636 and gives point 4, while 640 gives none.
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

// Takes no lock of this state, so it can be called while the mutex is held, as SetPointLocked
// does. Before the spread, path 0, point 0 and channel 204 give a real part of 1000 + 19 = 1019
// and an image part of -200 - 20 = -220.
GsmWCoefPair Expected(int handle, int path, int point, std::uint32_t arfcn) {
    // The phone's own spread of each point, drawn from its seed: no two phones share their
    // coefficients.
    const std::uint64_t seed = Bench::Instance().Rf().PhoneSeed(handle);
    // Path and point occupy separate bits of the key, so each pair has its own draw. The channel
    // is left out: it shifts the coefficients only through the remainders below.
    const std::uint64_t key = (static_cast<std::uint64_t>(kWCoefficientQuantity) << 24) |
                              (static_cast<std::uint64_t>(path) << 8) |
                              static_cast<std::uint64_t>(point);
    const int realSpread = static_cast<int>(std::lround(kSpread * SignedUnit(seed, key)));
    // Bit 16 sets the image draw apart from the real one, which would otherwise have the same
    // spread.
    const int imageSpread =
        static_cast<int>(std::lround(kSpread * SignedUnit(seed, key | 1u << 16)));
    GsmWCoefPair pair{};
    pair.real = static_cast<std::int16_t>(1000 + 40 * point + static_cast<int>(arfcn % 37) +
                                          500 * path + realSpread);
    pair.image = static_cast<std::int16_t>(-200 - 30 * point - static_cast<int>(arfcn % 23) -
                                           400 * path + imageSpread);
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
std::vector<Sequence> Sequences(int handle) {
    return GsmWCoefState::Instance().Sequences(handle);
}
// This setting is kept by the sequence state, not by GsmWCoefState, though Blank there restores
// its default.
void SetSequenceRunningQueries(int handle, int queries) {
    DtsSequenceState::Instance().SetRunningQueries(handle, queries);
}

}  // namespace gsm_w

GsmWCoefState& GsmWCoefState::Instance() {
    static GsmWCoefState state;
    return state;
}

GsmWCoefState::GsmWCoefState() {
    Reset();
}

// Drops the truth, the store and the recorded sequences, then marks each point as unmeasured. The
// marker sits in the image part, the same pair that a failed measurement writes.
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Valid(handle)) {
            BlankLocked(m_duts[handle]);
        }
    }
    // Called after the lock is released, so the other state is not entered with this mutex held.
    DtsSequenceState::Instance().SetRunningQueries(handle, DtsSequenceState::kRunningQueries);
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

// Replaces all 19 points of one path and leaves the other path alone. A bad handle or path changes
// nothing.
void GsmWCoefState::SetPath(int handle, int path, const GsmWCoefPair (&points)[19]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle) && (path == 0 || path == 1)) {
        for (int i = 0; i < 19; ++i) {
            m_duts[handle].store.path[path][i] = points[i];
        }
    }
}

// Overwrites the point in either case: a failed measurement replaces an earlier good pair with the
// invalid marker.
void GsmWCoefState::SetPointLocked(int handle, Dut& dut, int path, int point, std::uint32_t arfcn,
                                   bool heard) {
    GsmWCoefPair value{0, QUORCalibrationLibrary::kGsmWInvalid};
    if (heard && dut.truth.badArfcns.count(arfcn) == 0) {
        value = gsm_w::Expected(handle, path, point, arfcn);
    }
    dut.store.path[path][point] = value;
}

void GsmWCoefState::Measure(Bench& bench, int handle, int band, std::uint32_t arfcn, int ifFlag,
                            unsigned int paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return;
    }
    Dut& dut = m_duts[handle];
    const int point = PointOf(band, arfcn, ifFlag, dut.truth);
    const std::optional<double> frequency = GsmDownlinkMHz(band, arfcn);
    // A channel that names no point or has no downlink frequency leaves the store untouched.
    if (point < 0 || !frequency) {
        return;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    for (int path = 0; path < 2; ++path) {
        const auto chain = truth.rx.find({SimRat::kGsm, band, path});
        const bool present = chain != truth.rx.end() && chain->second.present &&
                             !(path == 1 && truth.faults.noDiversityPath);
        if ((paths >> path & 1u) == 0 || !present) {
            // A path that is not asked for or not fitted keeps its old pair, unlike a fitted path
            // that hears too little, which is marked invalid.
            continue;
        }
        const std::optional<double> level =
            AntennaLevelDbm(bench, handle, SimRat::kGsm, path, *frequency);
        // A missing level counts as not heard, and a level equal to the sensitivity as heard.
        SetPointLocked(handle, dut, path, point, arfcn,
                       level && *level >= dut.truth.sensitivityDbm);
    }
}

void GsmWCoefState::SequenceRan(int handle, const DtsPhoneRequest& request,
                                const std::vector<DtsInstrumentStep>& steps,
                                const std::vector<DtsMeasuredChannel>& measured) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return;
    }
    Dut& dut = m_duts[handle];
    for (const DtsMeasuredChannel& channel : measured) {
        // The channels carry no retry flag, so 0 is passed and a negative-IF channel is recognised
        // by its number.
        const int point = PointOf(channel.band, channel.arfcn, 0, dut.truth);
        if (point >= 0 && (channel.path == 0 || channel.path == 1)) {
            // Channels listed as measured count as heard, so only the phone's bad channels turn
            // into invalid points here.
            SetPointLocked(handle, dut, channel.path, point, channel.arfcn, true);
        }
    }
    gsm_w::Sequence sequence;
    sequence.pathLoss = request.pathLoss;
    sequence.syncBand = request.syncBand;
    sequence.syncArfcn = request.syncArfcn;
    sequence.afcDacs = request.afcDacs;
    for (const DtsPhoneStep& step : request.steps) {
        sequence.steps.push_back({step.band, step.arfcn, step.gain});
    }
    for (const DtsInstrumentStep& step : steps) {
        sequence.instrument.push_back(
            {step.type, step.frequencyMHz, step.frames, step.powerDbm, step.band});
    }
    // Recorded even if no channel matched a point. The list grows in running order until the phone
    // is blanked or the state reset.
    dut.sequences.push_back(std::move(sequence));
}

std::vector<gsm_w::Sequence> GsmWCoefState::Sequences(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].sequences : std::vector<gsm_w::Sequence>{};
}

}  // namespace quorsim
