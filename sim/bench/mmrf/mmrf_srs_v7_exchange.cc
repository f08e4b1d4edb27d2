/*
 * Simulates the SRS transmit calibration of a phone together with the instrument that measures it.
 * AnswerSrsTxCalInfo lists the phone's SRS routes, RunSrsV7Request computes what the phone sends
 * and stores it in the handle's round, and FetchSrsV7Results compares that run with the
 * instrument's plan before it fills in measured powers. A fetch needs a round that is both started
 * and run by the phone. Compensation records are kept apart from the round, by RAT and route, and
 * HeldSrsOutputDbm applies them to predict the corrected output. The per-handle state sits in one
 * singleton behind a mutex.
 */
#include "bench/mmrf/mmrf_srs_v7_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/rf_model.h"
#include "bench/model/text_format.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

using namespace QUORCalibrationLibrary;  // the exchange's records

SimRat SimRatOf(std::uint32_t rat) {
    return rat == 1 ? SimRat::kNr : SimRat::kLte;
}

// What the phone sends for an SRS at `prfDbm` through a carkit of the route, before any held
// compensation.
double SrsOutputDbm(const MmrfTxRouteTruth& route, std::uint8_t carkit, std::uint32_t frequencyKhz,
                    double prfDbm) {
    // A hard cap with no soft knee: 20 dBm asked with a 3 dB offset and 22 dBm saturation gives
    // 22, not 23.
    return std::min(prfDbm + mmrf_truth::SrsOffsetDb(route, carkit, frequencyKhz),
                    route.saturationDbm);
}

// Compares a plan block with what the phone ran and stops at the first difference, which it
// describes in `mismatch`; on a match `mismatch` is left as it was.
bool SameEntry(const FhcSrsV7BandBlock& block, const MmrfSrsTxCalEntry& entry,
               std::string* mismatch) {
    if (block.band != entry.band) {
        *mismatch = Format("band %u, the phone's %u", block.band, entry.band);
        return false;
    }
    // The counts must agree before the lists are compared, because the loops below run to the
    // phone's counts on both sides.
    if (block.frequencyCount != entry.frequencyCount || block.carkitCount != entry.carkitCount) {
        *mismatch =
            Format("%u frequencies and %u carkits, the phone's %u and %u", block.frequencyCount,
                   block.carkitCount, entry.frequencyCount, entry.carkitCount);
        return false;
    }
    for (std::size_t s = 0; s < entry.frequencyCount; ++s) {
        if (block.frequency[s] != entry.frequency[s]) {
            *mismatch =
                Format("frequency %u kHz, the phone's %u", block.frequency[s], entry.frequency[s]);
            return false;
        }
    }
    for (std::size_t c = 0; c < entry.carkitCount; ++c) {
        if (block.carkit[c] != entry.carkit[c]) {
            *mismatch = Format("carkit %u, the phone's %u", block.carkit[c], entry.carkit[c]);
            return false;
        }
    }
    // The phone's Prf is in 1/32 dBm while the plan is in dBm, so a Prf of 640 matches an expected
    // power of 20.0.
    if (std::fabs(block.expectedPower - entry.prf / 32.0) > 1e-9) {
        *mismatch = Format("expected power %.3f dBm, the phone's Prf %.3f", block.expectedPower,
                           entry.prf / 32.0);
        return false;
    }
    return true;
}

}  // namespace

MmrfSrsV7State& MmrfSrsV7State::Instance() {
    static MmrfSrsV7State state;
    return state;
}

void MmrfSrsV7State::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Dut& dut : m_duts) {
        dut = Dut{};
    }
}

SrsV7Round MmrfSrsV7State::Round(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].round : SrsV7Round{};
}

// Replaces the whole round, plan and started flag included, so a caller that changes one part must
// start from the copy Round returns.
void MmrfSrsV7State::SetRound(int handle, SrsV7Round round) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].round = std::move(round);
    }
}

std::vector<mmrf_srs_v7::RoundRecord> MmrfSrsV7State::Records(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].records : std::vector<mmrf_srs_v7::RoundRecord>{};
}

void MmrfSrsV7State::AddRecord(int handle, mmrf_srs_v7::RoundRecord record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].records.push_back(std::move(record));
    }
}

// Merges the records into those already held: a route named again is overwritten, the last
// duplicate in one call wins, and routes not named keep their record.
void MmrfSrsV7State::Hold(int handle, std::uint32_t rat,
                          const std::vector<SrsTxCompRecord>& records) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return;
    }
    for (const SrsTxCompRecord& record : records) {
        m_duts[handle].held[{static_cast<int>(rat), record.route}] = record;
    }
    // Logs the number of records passed, not of distinct routes, so an empty write is logged as 0
    // and duplicates are counted.
    m_duts[handle].writes.push_back(static_cast<std::uint16_t>(records.size()));
}

// Copies the record out under the lock. On false, `out` is not touched.
bool MmrfSrsV7State::Held(int handle, const RecordKey& key, SrsTxCompRecord* out) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return false;
    }
    const auto found = m_duts[handle].held.find(key);
    if (found == m_duts[handle].held.end()) {
        return false;
    }
    *out = found->second;
    return true;
}

std::vector<std::uint16_t> MmrfSrsV7State::Writes(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].writes : std::vector<std::uint16_t>{};
}

QUOR_RESULT AnswerSrsTxCalInfo(Bench& bench, int handle, std::uint32_t rat,
                               MmrfSrsTxCalInfoConfirm* confirm) {
    if (rat > 1) {
        return kQuorInvalidArgument;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    std::size_t count = 0;
    for (const auto& [key, route] : truth.mmrf.tx) {
        // A route without SRS carkits is left out, so the confirm holds only routes that can be
        // calibrated this way.
        if (key.first != static_cast<int>(rat) || route.srsCarkits.empty()) {
            continue;
        }
        if (count == kSrsV7Routes) {
            break;
        }
        SrsTxCalRouteInfo& entry = confirm->entry[count++];
        entry.route = key.second;
        entry.band = route.band;
        entry.routeIndex = route.srsRouteIndex;
        // Carkits beyond the record's fixed array are cut off, and the count reported is the
        // number copied.
        const std::size_t carkits = std::min(route.srsCarkits.size(), kSrsV7Carkits);
        entry.carkitCount = static_cast<std::uint8_t>(carkits);
        for (std::size_t k = 0; k < carkits; ++k) {
            entry.carkit[k] = route.srsCarkits[k].carkit;
            entry.carkitParameter[k] = route.srsCarkits[k].parameter;
        }
    }
    confirm->count = static_cast<std::uint16_t>(count);
    // The fault settings replace only the counts, after the rows are filled, so the phone can
    // report a number that disagrees with its rows.
    if (truth.mmrf.faults.srsReportedRouteCount) {
        confirm->count = *truth.mmrf.faults.srsReportedRouteCount;
    }
    // The carkit fault applies to the first row alone and needs one to exist.
    if (truth.mmrf.faults.srsReportedCarkitCount && count > 0) {
        confirm->entry[0].carkitCount = *truth.mmrf.faults.srsReportedCarkitCount;
    }
    return kQuorOk;
}

// Works on a copy of the round and stores it only at the end, so a rejected entry leaves the
// earlier round as it was. The plan and the started flag are carried over, while the entries of a
// previous run are replaced.
QUOR_RESULT RunSrsV7Request(Bench& bench, int handle, const MmrfSrsTxCalRequest& request) {
    if (request.rat > 1 || request.entryCount > kSrsV7Routes) {
        return kQuorInvalidArgument;
    }
    MmrfSrsV7State& state = MmrfSrsV7State::Instance();
    SrsV7Round round = state.Round(handle);
    round.phoneRan = true;
    round.entries.clear();
    const PhoneTruth truth = bench.Rf().Truth(handle);
    for (std::size_t e = 0; e < request.entryCount; ++e) {
        const MmrfSrsTxCalEntry& entry = request.entry[e];
        // These limits keep the loops below inside outputDbm and the request's own arrays.
        if (entry.frequencyCount > kSrsV7Frequencies || entry.carkitCount > kSrsV7Carkits) {
            return kQuorInvalidArgument;
        }
        SrsV7Entry ran;
        // The request is kept beside its output because the fetch later checks it against the
        // plan.
        ran.request = entry;
        const auto found = truth.mmrf.tx.find({static_cast<int>(request.rat), entry.route});
        for (std::size_t s = 0; s < entry.frequencyCount; ++s) {
            for (std::size_t c = 0; c < entry.carkitCount; ++c) {
                // A route the truth lacks transmits nothing.
                ran.outputDbm[s][c] = found == truth.mmrf.tx.end()
                                          ? std::numeric_limits<double>::quiet_NaN()
                                          : SrsOutputDbm(found->second, entry.carkit[c],
                                                         entry.frequency[s], entry.prf / 32.0);
            }
        }
        round.entries.push_back(ran);
    }
    state.SetRound(handle, std::move(round));
    return kQuorOk;
}

// Judges the round as the instrument would and writes the measured powers. Once the round is known
// to have run, a call adds one RoundRecord whether it passes or fails, and fetching again adds
// another. Values are written block by block, so `result` is meaningful only when kInstrumentOk is
// returned.
int FetchSrsV7Results(Bench& bench, int handle, FhcSrsV7Result* result, std::string* reason) {
    MmrfSrsV7State& state = MmrfSrsV7State::Instance();
    const SrsV7Round round = state.Round(handle);
    // This exit adds no record, since there is no round to describe.
    if (!round.started || !round.phoneRan) {
        *reason = "no SRS round has run";
        return kInstrumentNoSignal;
    }
    const FhcSrsV7Plan& plan = round.plan;
    mmrf_srs_v7::RoundRecord record;
    record.rat = plan.rat;
    record.entries = static_cast<std::uint16_t>(round.entries.size());
    record.switchTime = plan.switchTime;
    record.instrumentBands = plan.bandCount;
    record.bandCombine = plan.bandCombine != 0;
    record.carkit = plan.carkit;
    for (const SrsV7Entry& entry : round.entries) {
        record.routes.push_back(entry.request.route);
        record.carkitCounts.push_back(entry.request.carkitCount);
    }
    // Gives the same reason to the caller and to the stored record, so a failure can be examined
    // later through Rounds.
    const auto fail = [&](int code, const std::string& why) {
        *reason = why;
        record.reason = why;
        state.AddRecord(handle, record);
        return code;
    };
    // Checked first because plan.band is indexed below; with the equality test that follows, the
    // entry index stays inside the plan.
    if (plan.bandCount > kSrsV7PlanBands) {
        return fail(kInstrumentInvalidArgument, Format("%u band blocks", plan.bandCount));
    }
    if (plan.bandCount != round.entries.size()) {
        return fail(kInstrumentNoSignal,
                    Format("round verdict failed: %u band blocks, the phone ran %zu entries",
                           plan.bandCount, round.entries.size()));
    }
    for (std::size_t i = 0; i < round.entries.size(); ++i) {
        const SrsV7Entry& entry = round.entries[i];
        std::string mismatch;
        // Blocks and entries are paired by position, so the same routes in another order fail.
        if (!SameEntry(plan.band[i], entry.request, &mismatch)) {
            return fail(kInstrumentNoSignal,
                        Format("round verdict failed: band block %zu has %s", i, mismatch.c_str()));
        }
        for (std::size_t s = 0; s < entry.request.frequencyCount; ++s) {
            for (std::size_t c = 0; c < entry.request.carkitCount; ++c) {
                // NaN marks a route the phone does not have. It must be caught here, as adding
                // gain and noise would carry it into the result.
                if (std::isnan(entry.outputDbm[s][c])) {
                    return fail(kInstrumentNoSignal,
                                Format("round verdict failed: no signal at band block %zu", i));
                }
                // The result is one flat array: band block 1, frequency 2, carkit 1 lands at one
                // band stride plus two row strides plus 1. The link gain takes MHz, so 2500000 kHz
                // is passed as 2500.0.
                result->value[kSrsV7ResultBandStride * i + kSrsV7ResultRowStride * s + c] =
                    entry.outputDbm[s][c] +
                    LinkGainDb(bench, handle, SimRatOf(plan.rat), 0,
                               entry.request.frequency[s] / 1000.0) +
                    bench.Rf().Noise(handle, NoiseQuantity::kPower);
            }
        }
    }
    // Set only after the whole plan has matched, so a failed record never carries it.
    record.aligned = true;
    state.AddRecord(handle, record);
    return kInstrumentOk;
}

namespace mmrf_srs_v7 {

std::vector<RoundRecord> Rounds(int handle) {
    return MmrfSrsV7State::Instance().Records(handle);
}

// Copies the phone's record into the public form with its compensation values unscaled; no record
// for the RAT and route gives nullopt.
std::optional<HeldRecord> Held(int handle, int rat, std::uint16_t route) {
    SrsTxCompRecord record{};
    if (!MmrfSrsV7State::Instance().Held(handle, {rat, route}, &record)) {
        return std::nullopt;
    }
    HeldRecord out;
    out.band = record.band;
    out.maxPower = record.maxPower;
    for (std::size_t f = 0; f < kSrsV7Frequencies; ++f) {
        out.frequencyKhz[f] = record.frequency[f];
    }
    for (std::size_t k = 0; k < kSrsV7Carkits; ++k) {
        for (std::size_t f = 0; f < kSrsV7ChannelSlots; ++f) {
            out.compensation[k][f] = record.compensation[k][f];
        }
    }
    return out;
}

std::vector<std::uint16_t> NvramWrites(int handle) {
    return MmrfSrsV7State::Instance().Writes(handle);
}

// Predicts the SRS power once the held compensation is applied. The compensation is added before
// the saturation cap, so it cannot lift the output above saturation. For example, 20 dBm with a
// -1.5 dB offset and a compensation of 48 (48 / 32 = 1.5 dB) comes out at 20 dBm.
std::optional<double> HeldSrsOutputDbm(int handle, int rat, std::uint16_t route,
                                       std::uint8_t carkit, std::uint32_t frequencyKhz,
                                       double prfDbm) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({rat, route});
    SrsTxCompRecord record{};
    // The carkit number is also the row index into the compensation table, hence its limit. A
    // frequency of 0 is refused because it would match a zero in the record's frequency list.
    if (found == truth.mmrf.tx.end() || carkit >= kSrsV7Carkits || frequencyKhz == 0 ||
        !MmrfSrsV7State::Instance().Held(handle, {rat, route}, &record)) {
        return std::nullopt;
    }
    for (std::size_t f = 0; f < kSrsV7Frequencies; ++f) {
        // Only an exact frequency matches; nothing is interpolated between the held ones.
        if (record.frequency[f] == frequencyKhz) {
            return std::min(prfDbm + mmrf_truth::SrsOffsetDb(found->second, carkit, frequencyKhz) +
                                record.compensation[carkit][f] / 32.0,
                            found->second.saturationDbm);
        }
    }
    return std::nullopt;
}

}  // namespace mmrf_srs_v7
}  // namespace quorsim
