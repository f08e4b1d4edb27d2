/*
 * Plays a V7 fast-hopping round between a simulated instrument and a simulated phone, and keeps
 * the calibration tables written to that phone. ConfigureFhcV7 flattens the instrument's band
 * blocks into a round, RunFhcV7Request runs the phone's entries against it and records a verdict,
 * and FetchFhcV7Results turns the phone's outputs into instrument readings; they must run in that
 * order for one handle. The steps share nothing but MmrfFhcV7State, a mutex-guarded singleton with
 * one record per handle. HoldTrxSetting and HoldRxSetting store Tx blocks and Rx loss rows there,
 * which the functions of mmrf_fhc_v7 read back. A round does not use those stored tables: Tx steps
 * use the block carried in the request, and Rx readings are raw.
 */
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/rf_model.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace {

using namespace QUORCalibrationLibrary;  // the exchange's records

// How far the instrument's carrier may lie from the phone's and still be the same.
constexpr std::int64_t kSameCarrierKhz = 200;
// The value AnswerPaPdTemperature puts first in every step it fills, whatever the phone's
// temperature in the truth.
constexpr std::uint16_t kReportedTemperature = 2048;

// Both values are widened to signed 64 bits first, since an unsigned difference would wrap when b
// is the larger. The limit is inclusive: 1950000 and 1950200 kHz are the same carrier, 1950000 and
// 1950201 are not.
bool SameCarrier(std::uint32_t a, std::uint32_t b) {
    return std::llabs(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b)) <=
           kSameCarrierKhz;
}

// Any value but 1 counts as LTE.
SimRat SimRatOf(int rat) {
    return rat == 1 ? SimRat::kNr : SimRat::kLte;
}

// The PA control step the phone takes for a requested power: the nearest Prf among the used
// steps, the lower one on a tie; -1 when the block has none.
int PaStepOf(const MmrfTxTpcBlockV7& block, std::int16_t power) {
    int best = -1;
    // The block's own step count is capped at the array size, so a larger number in the request
    // cannot lead the loop past paStep.
    const int used = std::min<int>(block.paSectionNumber, kFhcV7PowerSteps);
    for (int step = 0; step < used; ++step) {
        // The strict comparison is what keeps the lower step on a tie: with Prf 640 and 704 and a
        // power of 672, both lie 32 away and step 0 stays.
        if (best < 0 ||
            std::abs(block.paStep[step].prf - power) < std::abs(block.paStep[best].prf - power)) {
            best = step;
        }
    }
    return best;
}

// Adds the 8-bit counts in 32 bits, so a total above 255 is kept whole.
std::uint32_t Sum(const std::uint8_t* counts, std::size_t n) {
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += counts[i];
    }
    return total;
}

}  // namespace

// The state is built on the first call and then shared by the whole process, which is how the
// instrument side, the phone side and the mmrf_fhc_v7 functions see the same round.
MmrfFhcV7State& MmrfFhcV7State::Instance() {
    static MmrfFhcV7State state;
    return state;
}

// Puts every handle back to a default record under a single lock, so no reader meets a
// half-cleared set. Settings, logs, held tables and the V8 refusal go together with the round.
void MmrfFhcV7State::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Dut& dut : m_duts) {
        dut = Dut{};
    }
}

// Hands out a copy, so the lock is not held while a round is worked on. Changes count only once
// they are put back with SetRound. An invalid handle gets a default round.
FhcV7Round MmrfFhcV7State::Round(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].round : FhcV7Round{};
}

// Replaces the whole round, including any verdict and phone outputs of the one before; an invalid
// handle is ignored.
void MmrfFhcV7State::SetRound(int handle, FhcV7Round round) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].round = std::move(round);
    }
}

// An invalid handle gets default settings, so ConfigureFhcV7 still has limits to compare with.
mmrf_fhc_v7::InstrumentSettings MmrfFhcV7State::Settings(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].settings : mmrf_fhc_v7::InstrumentSettings{};
}

void MmrfFhcV7State::SetSettings(int handle, const mmrf_fhc_v7::InstrumentSettings& settings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].settings = settings;
    }
}

// The records of the handle in the order the rounds ran, collected until Reset.
std::vector<mmrf_fhc_v7::RoundRecord> MmrfFhcV7State::Records(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].records : std::vector<mmrf_fhc_v7::RoundRecord>{};
}

void MmrfFhcV7State::AddRecord(int handle, mmrf_fhc_v7::RoundRecord record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].records.push_back(std::move(record));
    }
}

std::vector<std::uint16_t> MmrfFhcV7State::TemperatureQueries(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].temperatureQueries : std::vector<std::uint16_t>{};
}

// Keeps the requested count as it came, before any range check by the caller.
void MmrfFhcV7State::AddTemperatureQuery(int handle, std::uint16_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].temperatureQueries.push_back(count);
    }
}

// Looks the key up without creating it. An empty answer means an invalid handle, a key never
// written, or a write that carried no blocks for it.
std::vector<MmrfTxTpcBlockV7> MmrfFhcV7State::HeldTxBlocks(int handle,
                                                           const TxBlockKey& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return {};
    }
    const auto found = m_duts[handle].heldTx.find(key);
    return found != m_duts[handle].heldTx.end() ? found->second : std::vector<MmrfTxTpcBlockV7>{};
}

// A new write replaces all blocks held under the key; it does not add to them.
void MmrfFhcV7State::HoldTxBlocks(int handle, const TxBlockKey& key,
                                  std::vector<MmrfTxTpcBlockV7> blocks) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].heldTx[key] = std::move(blocks);
    }
}

std::vector<mmrf_fhc_v7::TrxSettingWrite> MmrfFhcV7State::TrxSettingWrites(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].trxWrites : std::vector<mmrf_fhc_v7::TrxSettingWrite>{};
}

void MmrfFhcV7State::AddTrxSettingWrite(int handle, const mmrf_fhc_v7::TrxSettingWrite& write) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].trxWrites.push_back(write);
    }
}

// The row holds the pairs of antenna 0 followed by those of antenna 1, in the V8 order that RowOf
// builds; it is empty when nothing is held under the key.
std::vector<MmrfRxLossPair> MmrfFhcV7State::HeldRxLosses(int handle, const RxLossKey& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return {};
    }
    const auto found = m_duts[handle].heldRx.find(key);
    return found != m_duts[handle].heldRx.end() ? found->second : std::vector<MmrfRxLossPair>{};
}

void MmrfFhcV7State::HoldRxLosses(int handle, const RxLossKey& key,
                                  std::vector<MmrfRxLossPair> pairs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].heldRx[key] = std::move(pairs);
    }
}

// The frequency is the last part of the key, so the frequencies of a route are found by walking
// all held rows and matching RAT, Rx type and route.
std::vector<std::uint32_t> MmrfFhcV7State::HeldRxFrequencies(int handle, int rat, int rxType,
                                                             std::uint16_t route) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint32_t> frequencies;
    if (!Valid(handle)) {
        return frequencies;
    }
    for (const auto& [key, pairs] : m_duts[handle].heldRx) {
        if (std::get<0>(key) == rat && std::get<1>(key) == rxType && std::get<2>(key) == route &&
            !pairs.empty()) {
            frequencies.push_back(std::get<3>(key));
        }
    }
    return frequencies;
}

// A per-handle switch that is only stored here; an invalid handle reads as not refused.
bool MmrfFhcV7State::TrxSettingV8Refused(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) && m_duts[handle].v8Refused;
}

void MmrfFhcV7State::SetTrxSettingV8Refused(int handle, bool refused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[handle].v8Refused = refused;
    }
}

// Works out one Tx step from the truth and the calibration block in use. The output is the
// requested power plus the route's real gain and temperature drift, less the gains the block
// claims, and then compressed. Powers and gains are in 1/32 dB: a power of 736 asks for 23 dBm,
// and with a real gain of 30 dB, a stored gain of 928 (29 dB), no drift and no sub-band gain, 24
// dBm goes into the compression. A block that matches the truth therefore gives the requested
// power.
FhcV7TxStep TxStepOf(const MmrfTxRouteTruth& route, const MmrfTxTpcBlockV7& block,
                     std::int16_t power, std::size_t channel, std::uint32_t frequencyKhz,
                     std::uint32_t bandwidthKhz, double temperatureC) {
    // A channel past the end takes the sub-band values of the last one.
    const std::size_t c = std::min<std::size_t>(channel, kFhcV7Channels - 1);
    const int step = PaStepOf(block, power);
    // A block without used steps still gives an answer: gain level 0, PA mode 0 and the route's
    // nominal PA gain in place of a stored one.
    const int level = step < 0 ? 0 : step;
    const double storedGain = step < 0 ? route.nominalPaGainDb : block.paStep[step].paGain / 32.0;
    // The mode comes from the block's data and indexes the per-mode tables below, so it is capped
    // at the last mode.
    const int mode = step < 0 ? 0 : std::min<int>(block.paStep[step].paModeMap, kMmrfPaModes - 1);
    FhcV7TxStep answer;
    answer.outputDbm = mmrf_truth::CompressedTxDbm(
        route, power / 32.0 + mmrf_truth::TxGainDb(route, level, bandwidthKhz, frequencyKhz) +
                   mmrf_truth::TxTemperatureDriftDb(route, temperatureC) - storedGain -
                   block.paMode[mode].subbandPaGain[c] / 32.0);
    // The detector sees the output through the real coupler and takes off the stored losses, all
    // in 1/32 dB. With 24 dBm out, a coupler term of 20 dB, a stored loss of 640 and no sub-band
    // loss, it reads 32 * 44 - 640 = 768, which is 32 * 24. An error in the stored loss shows
    // directly in the reading.
    answer.detector = 32.0 * (answer.outputDbm + mmrf_truth::CouplerDb(route, mode, frequencyKhz)) -
                      block.couplerLoss[mode] - block.paMode[mode].subbandCouplerLoss[c];
    return answer;
}

// Splits a write's packed Tx blocks among its table entries and stores them per route and
// bandwidth. Both size checks come before the first store, so a refused write changes nothing and
// is not logged.
QUOR_RESULT HoldTrxSetting(int handle, std::uint32_t rat, std::uint8_t lastRequest,
                           std::uint16_t count, const MmrfTrxSettingTxEntry* table,
                           const MmrfTxTpcBlockV7* blocks, bool v8Form, std::uint16_t rxType1Routes,
                           std::uint16_t rxType2Routes) {
    if (count > kTrxSettingTxEntries) {
        return kQuorInvalidArgument;
    }
    // The blocks of all entries share one array, so their sum must fit it, not just each count by
    // itself.
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += table[i].blockCount;
    }
    if (total > kTrxSettingTxEntries) {
        return kQuorInvalidArgument;
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each entry owns the blocks that follow those of the entry before: counts of 2, 1 and 3
        // start at blocks 0, 2 and 3. An entry with a count of 0 stores an empty list, which
        // clears what its key held.
        std::vector<MmrfTxTpcBlockV7> held(blocks + next, blocks + next + table[i].blockCount);
        next += table[i].blockCount;
        MmrfFhcV7State::Instance().HoldTxBlocks(
            handle, {static_cast<int>(rat), table[i].route, table[i].bandwidthKhz},
            std::move(held));
    }
    // The log entry keeps the form and the counts of the write. The two Rx route counts are only
    // noted here; the Rx tables themselves go through HoldRxSetting.
    mmrf_fhc_v7::TrxSettingWrite write;
    write.v8Form = v8Form;
    write.rat = rat;
    write.lastRequest = lastRequest;
    write.txEntries = count;
    write.txBlocks = static_cast<std::uint16_t>(total);
    write.rxType1Routes = rxType1Routes;
    write.rxType2Routes = rxType2Routes;
    MmrfFhcV7State::Instance().AddTrxSettingWrite(handle, write);
    return kQuorOk;
}

namespace {

// Rows of `Pairs` pairs of a V7 block in the V8 order: type-1 slots 0..7, or partial-on
// [path][slot 0..7] and GBG eLNA 0..6; the rest stays 0.
template <typename Block>
std::vector<MmrfRxLossPair> RowOf(const Block& block, std::size_t k) {
    // The form of the block is told from its pair count alone: a count that fits the type-1 slots
    // is type 1, a larger one is type 2. Both V7 and V8 blocks come out in one layout, so readers
    // of held rows need not know which form wrote them.
    constexpr std::size_t pairs = Block::kPairs;
    const bool type1 = pairs <= kMmrfRxType1Slots;
    const std::size_t v8Pairs = type1 ? kMmrfRxType1Slots : kMmrfRxType2Pairs;
    // Two halves of equal length, one per antenna, start at zero, so slots that a shorter V7 block
    // lacks read as zero loss pairs.
    std::vector<MmrfRxLossPair> row(2 * v8Pairs, MmrfRxLossPair{0, 0});
    for (std::size_t a = 0; a < 2; ++a) {
        MmrfRxLossPair* into = row.data() + a * v8Pairs;
        const MmrfRxLossPair* from = block.loss[k][a];
        // Type-1 pairs start at slot 0 in both forms, and a type-2 block of full V8 width is
        // already in order, so both are copied straight.
        if (type1 || pairs == kMmrfRxType2Pairs) {
            std::copy(from, from + pairs, into);
            continue;
        }
        // A V7 type-2 block packs its two paths back to back with fewer slots each. A plain copy
        // would put the second path into the free slots of the first, so each path is copied to
        // its own start in the V8 row.
        std::copy(from, from + kMmrfRxType1SlotsV7, into + PartialOnPair(0, 0));
        std::copy(from + kMmrfRxType1SlotsV7, from + 2 * kMmrfRxType1SlotsV7,
                  into + PartialOnPair(1, 0));
        // The GBG eLNA pairs follow the partial-on pairs in both forms, but from a later position
        // in the V8 row.
        std::copy(from + kMmrfRxPartialOnPairsV7, from + pairs, into + kMmrfRxPartialOnPairs);
    }
    return row;
}

// Stores a block as one row per downlink frequency. A frequency of 0 marks an unused column and is
// skipped; a later write of the same frequency replaces only that row.
template <typename Block>
void HoldBlock(int handle, int rat, int rxType, std::uint16_t route, const Block& block) {
    for (std::size_t k = 0; k < kMmrfRxBlockFrequencies; ++k) {
        if (block.dlFrequencyKhz[k] != 0) {
            MmrfFhcV7State::Instance().HoldRxLosses(
                handle, {rat, rxType, route, block.dlFrequencyKhz[k]}, RowOf(block, k));
        }
    }
}

// Walks the type-1 and then the type-2 table of a write and stores the blocks each entry owns.
// Entries are checked as they are reached, so a refusal part-way leaves the blocks of earlier
// entries held.
template <typename Type1, typename Type2, typename Request>
QUOR_RESULT HoldRxBlocks(int handle, const Request& request) {
    // The room is taken from the sizes of the request's own arrays, so the same code bounds the V7
    // and the V8 form.
    constexpr std::size_t type1Room = sizeof request.rxType1Blocks / sizeof(Type1);
    constexpr std::size_t type2Room = sizeof request.rxType2Blocks / sizeof(Type2);
    constexpr std::size_t type1Entries =
        sizeof request.rxType1Table / sizeof(MmrfRxType1TableEntry);
    constexpr std::size_t type2Entries =
        sizeof request.rxType2Table / sizeof(MmrfRxType2TableEntry);
    if (request.rxType1Count > type1Entries || request.rxType2Count > type2Entries) {
        return kQuorInvalidArgument;
    }
    // Only the lowest bit selects the RAT, which gives the 0 or 1 that the held rows are keyed by.
    const int rat = static_cast<int>(request.rat & 1u);
    std::size_t next = 0;
    for (std::size_t i = 0; i < request.rxType1Count; ++i) {
        // The tables and blocks lie in the request as plain bytes, so each record is copied out
        // before its fields are read; this needs no alignment of the source.
        MmrfRxType1TableEntry entry;
        std::memcpy(&entry, request.rxType1Table + i * sizeof entry, sizeof entry);
        // An entry may own at most four blocks, and the running position over all entries must
        // stay inside the block array.
        if (entry.blockCount > 4 || next + entry.blockCount > type1Room) {
            return kQuorInvalidArgument;
        }
        for (std::size_t b = 0; b < entry.blockCount; ++b, ++next) {
            Type1 block;
            std::memcpy(&block, request.rxType1Blocks + next * sizeof block, sizeof block);
            HoldBlock(handle, rat, 1, entry.route, block);
        }
    }
    // Type-2 blocks have an array of their own, so the position starts again at 0.
    next = 0;
    for (std::size_t i = 0; i < request.rxType2Count; ++i) {
        MmrfRxType2TableEntry entry;
        std::memcpy(&entry, request.rxType2Table + i * sizeof entry, sizeof entry);
        if (entry.blocksPresent > 4 || next + entry.blocksPresent > type2Room) {
            return kQuorInvalidArgument;
        }
        for (std::size_t b = 0; b < entry.blocksPresent; ++b, ++next) {
            // An entry may send only some of its blocks and names the index of each. With a
            // blockCount of 3, two blocks with indices 0 and 2 are accepted, while index 3 is
            // refused. The index is checked but not stored; rows are found by frequency.
            if (entry.blockIndex[b] >= entry.blockCount) {
                return kQuorInvalidArgument;
            }
            auto block = std::make_unique<Type2>();
            std::memcpy(block.get(), request.rxType2Blocks + next * sizeof(Type2), sizeof(Type2));
            HoldBlock(handle, rat, 2, entry.route, *block);
        }
    }
    return kQuorOk;
}

}  // namespace

QUOR_RESULT HoldRxSetting(int handle, const MmrfTrxSettingV8Request& request) {
    return HoldRxBlocks<MmrfRxType1BlockV8, MmrfRxType2BlockV8>(handle, request);
}

// V7 blocks end up in the same V8-ordered rows as the overload above.
QUOR_RESULT HoldRxSetting(int handle, const MmrfTrxSettingV7Request& request) {
    return HoldRxBlocks<MmrfRxType1BlockV7, MmrfRxType2BlockV7>(handle, request);
}

// Checks the band form and turns it into a round of absolute carriers and levels. The round is
// built locally and stored only after the last check, so a refused instruction leaves the handle's
// earlier round in place.
bool ConfigureFhcV7(Bench& bench, int handle, const FhcBandFormInstruction& instruction,
                    std::string* reason) {
    (void)bench;
    if (instruction.num_of_band > kFhcBandFormBands) {
        *reason = Format("%u band blocks exceed %zu", instruction.num_of_band, kFhcBandFormBands);
        return false;
    }
    const mmrf_fhc_v7::InstrumentSettings limits = MmrfFhcV7State::Instance().Settings(handle);
    FhcV7Round round;
    round.configured = true;
    round.rat = instruction.ratIdx;
    round.rxmCarkit = instruction.rxmCarkit;
    round.txCarkit = instruction.txCarkit;
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
    for (std::size_t b = 0; b < instruction.num_of_band; ++b) {
        const FhcTrxBandParam& param = instruction.sTRxBandParam[b];
        // The counts are signed in the instruction, so negative ones are refused along with those
        // above the array size; both would break the loops below.
        if (param.iNumberOfTxFrequencySteps < 0 ||
            param.iNumberOfTxFrequencySteps > static_cast<int>(kFhcBandFormFrequencySteps) ||
            param.iNumberOfRxFrequencySteps < 0 ||
            param.iNumberOfRxFrequencySteps > static_cast<int>(kFhcBandFormFrequencySteps)) {
            *reason = Format("band block %zu: frequency step counts out of range", b);
            return false;
        }
        FhcV7BandBlock block;
        block.band = param.rfBand;
        for (int s = 0; s < param.iNumberOfTxFrequencySteps; ++s) {
            const FhcBandTxFrequencyStep& step = param.sTxFreqSteps[s];
            if (step.totalTxBlkCount > kFhcBandFormTxBlocks) {
                *reason =
                    Format("band block %zu Tx step %d: %u blocks", b, s, step.totalTxBlkCount);
                return false;
            }
            for (std::size_t c = 0; c < step.totalTxBlkCount; ++c) {
                const FhcBandTxBlock& tx = step.txBlock[c];
                // The band's offset is added here once, so later comparisons with the phone's
                // carriers need no knowledge of it.
                block.tx[s].push_back({tx.frequency + param.txFreqOffset, tx.pwrStepNum});
                // The limit counts power steps, not blocks: two blocks of 15 and 10 steps add 25.
                txSteps += tx.pwrStepNum;
            }
        }
        for (int s = 0; s < param.iNumberOfRxFrequencySteps; ++s) {
            const FhcBandRxFrequencyStep& step = param.sRxFreqSteps[s];
            if (step.totalRxScBlkCount > kFhcBandFormRxScBlocks ||
                step.totalRxGbgBlkCount > kFhcBandFormRxGbgBlocks) {
                *reason = Format("band block %zu Rx step %d: %u SC and %u GBG blocks", b, s,
                                 step.totalRxScBlkCount, step.totalRxGbgBlkCount);
                return false;
            }
            for (std::size_t c = 0; c < step.totalRxScBlkCount; ++c) {
                const FhcBandRxScBlock& sc = step.rxScBlk[c];
                FhcV7RxBlock rx;
                rx.frequencyKhz = sc.frequency + param.rxScFreqOffset;
                // The level count is capped at the array size, and it is this capped count that
                // the phone's entry must match later.
                rx.levelCount = static_cast<std::uint8_t>(
                    std::min<std::size_t>(sc.pwrStepNum, kFhcBandFormRxScPowers));
                std::copy(sc.powerSteps, sc.powerSteps + rx.levelCount, rx.levelDbm);
                rxSteps += rx.levelCount;
                block.rx[s].push_back(rx);
            }
            for (std::size_t c = 0; c < step.totalRxGbgBlkCount; ++c) {
                const FhcBandRxGbgBlock& played = step.rxGbgBlk[c];
                FhcV7GbgBlock gbg;
                gbg.frequencyKhz = played.frequency + param.rxGbgFreqOffset;
                const std::size_t groups =
                    std::min<std::size_t>(played.hpmPwrStepNum, kFhcBandFormRxGbgPowers);
                // Each high-power group is one level held for a number of steps, and it is written
                // out step by step so that index k is the k-th level the phone meets. Durations 3
                // and 2 at -60 and -70 dBm give five levels: -60, -60, -60, -70, -70.
                for (std::size_t g = 0; g < groups; ++g) {
                    gbg.hpmDbm.insert(gbg.hpmDbm.end(), played.hpmPwrStepDuration[g],
                                      played.hpmPowerSteps[g]);
                }
                // Low-power levels carry no duration and count once each.
                const std::size_t lpm =
                    std::min<std::size_t>(played.lpmPwrStepNum, kFhcBandFormRxGbgPowers);
                gbg.lpmDbm.assign(played.lpmPowerSteps, played.lpmPowerSteps + lpm);
                // The Rx total takes a high-power group as one step however long it lasts; the
                // example above adds 2, not 5.
                rxSteps += static_cast<std::uint32_t>(groups + lpm);
                block.gbg[s].push_back(std::move(gbg));
            }
            block.gbgBlocks += step.totalRxGbgBlkCount;
        }
        round.bands.push_back(std::move(block));
    }
    // The totals run over all bands, so they can be judged only here. A total equal to its limit
    // is accepted.
    if (txSteps > limits.maxTxSteps || rxSteps > limits.maxRxSteps) {
        *reason = Format("%u Tx and %u Rx steps exceed the limits of %u and %u", txSteps, rxSteps,
                         limits.maxTxSteps, limits.maxRxSteps);
        return false;
    }
    MmrfFhcV7State::Instance().SetRound(handle, std::move(round));
    return true;
}

// Runs the phone's side of the round: first all Tx entries, then Rx SC, then Rx GBG. A request
// that does not fit the instrument's blocks does not fail the call. It returns kQuorOk with the
// unmatched results left unfilled, and the mismatch is kept as the round's verdict, which
// FetchFhcV7Results reports.
QUOR_RESULT RunFhcV7Request(Bench& bench, int handle, const MmrfFhcV7Request& request,
                            MmrfFhcV7Confirm* confirm, bool wideForm) {
    const std::uint32_t txEntries = Sum(request.tx.count, request.tx.routeCount);
    const std::uint32_t scEntries = Sum(request.rxSc.count, request.rxSc.routeCount);
    const std::uint32_t gbgEntries = Sum(request.rxGbg.count, request.rxGbg.routeCount);
    if (request.tx.routeCount > kFhcV7Counts || request.rxSc.routeCount > kFhcV7Counts ||
        request.rxGbg.routeCount > kFhcV7Counts || txEntries > kFhcV7TxEntries ||
        scEntries > kFhcV7RxScEntries || gbgEntries > kFhcV7RxGbgEntries) {
        return kQuorInvalidArgument;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    // The confirm repeats the request's route and count tables, which tell how its result arrays
    // are divided.
    confirm->tx = request.tx;
    confirm->rxSc = request.rxSc;
    confirm->rxGbg = request.rxGbg;
    // A simulated phone fault: the confirm names one Tx route fewer, while the detector results of
    // every entry are still written below.
    if (truth.mmrf.faults.v7ConfirmDropsTxRoute && confirm->tx.routeCount > 0) {
        --confirm->tx.routeCount;
    }

    FhcV7Round round = MmrfFhcV7State::Instance().Round(handle);
    const int rat = static_cast<int>(request.ratAndMode & 1u);
    // The verdict starts fresh on each run, so a configured round can be run again without keeping
    // the earlier reason or Tx outputs.
    round.phoneRan = true;
    round.aligned = true;
    round.reason.clear();
    round.txEntries.clear();
    // Only the first mismatch is kept as the reason; later ones are often just its consequence.
    auto fail = [&round](const std::string& why) {
        if (round.aligned) {
            round.aligned = false;
            round.reason = why;
        }
    };
    // A wrong RAT spoils the verdict but does not stop the run, so the phone still answers with
    // its Tx detector values.
    if (!round.configured || round.rat != rat) {
        fail("no instrument instruction for the RAT");
    }

    // Tx entries are answered from the phone's truth alone. Whether they match the instrument's Tx
    // blocks is judged later, in FetchFhcV7Results.
    for (std::uint32_t e = 0; e < txEntries; ++e) {
        const MmrfFhcV7TxEntry& entry = request.txEntry[e];
        MmrfTxTpcBlockV7 block;
        std::memcpy(&block, entry.txCalibration, sizeof block);
        const auto route = truth.mmrf.tx.find({rat, entry.compensationRoute});
        std::vector<FhcV7TxChannel> channels;
        const std::size_t channelCount = std::min<std::size_t>(entry.channelCount, kFhcV7Channels);
        for (std::size_t c = 0; c < channelCount; ++c) {
            FhcV7TxChannel channel;
            channel.frequencyKhz = entry.channelKhz[c];
            channel.powerCount = static_cast<std::uint8_t>(
                std::min<std::size_t>(entry.powerStepCount[c], kFhcV7PowerSteps));
            for (std::size_t k = 0; k < channel.powerCount; ++k) {
                // On an unknown route the channel is still kept, with its outputs empty. That
                // holds the entry's place in the sequence, and the fetch then reports no signal
                // there.
                if (route == truth.mmrf.tx.end()) {
                    continue;
                }
                const FhcV7TxStep answer =
                    TxStepOf(route->second, block, entry.power[c][k], c, channel.frequencyKhz,
                             entry.bandwidth, PhoneTemperatureC(truth));
                channel.outputDbm[k] = answer.outputDbm;
                // Results lie in rows of kFhcV7Channels per entry, so entry 2, channel 1 is at 2 *
                // kFhcV7Channels + 1. The detector value is rounded to the nearest whole 1/32 dB.
                confirm->txResult[e * kFhcV7Channels + c].detector[k] =
                    static_cast<std::int16_t>(std::lround(answer.detector));
            }
            channels.push_back(channel);
        }
        // Exactly one list is added per entry, empty or not, because the fetch walks them in
        // request order.
        round.txEntries.push_back(std::move(channels));
    }

    // Rx SC: frequency f of each entry meets the next SC block of the instrument's step f.
    std::size_t band[kFhcBandFormFrequencySteps] = {};
    std::size_t position[kFhcBandFormFrequencySteps] = {};
    for (std::uint32_t i = 0; i < scEntries; ++i) {
        const MmrfFhcV7RxScEntry& entry = request.rxScEntry[i];
        const auto route = truth.mmrf.rx.find({rat, entry.compensationRoute});
        if (route == truth.mmrf.rx.end()) {
            fail(Format("Rx SC entry %u: no route %u", i, entry.compensationRoute));
            continue;
        }
        const std::size_t frequencies = std::min<std::size_t>(entry.frequencyCount, kFhcV7Channels);
        for (std::size_t f = 0; f < frequencies; ++f) {
            // Every frequency step has its own place in the band list and moves past bands whose
            // blocks on that step are used up. If band 0 has two blocks on step 0 and band 1 has
            // one, three entries take band 0 block 0, band 0 block 1, then band 1 block 0.
            while (band[f] < round.bands.size() &&
                   position[f] >= round.bands[band[f]].rx[f].size()) {
                ++band[f];
                position[f] = 0;
            }
            if (band[f] >= round.bands.size()) {
                fail(Format("Rx SC entry %u frequency %zu: no instrument block", i, f));
                continue;
            }
            // The block is taken before it is compared, so one mismatch does not shift the pairing
            // of the entries after it.
            const FhcV7RxBlock& played = round.bands[band[f]].rx[f][position[f]++];
            const std::size_t hpm = std::min<std::size_t>(entry.hpmStepCount, kFhcV7ScSteps);
            const std::size_t lpm = std::min<std::size_t>(entry.lpmStepCount, kFhcV7ScSteps);
            if (!SameCarrier(played.frequencyKhz, entry.dlFrequencyKhz[f]) ||
                played.levelCount != hpm + lpm) {
                fail(
                    Format("Rx SC entry %u frequency %zu: the instrument plays %u kHz with %u "
                           "levels",
                           i, f, played.frequencyKhz, played.levelCount));
                continue;
            }
            MmrfFhcV7RxScResult& result = confirm->rxScResult[i * kFhcV7Channels + f];
            // A fast-hopping reading is raw: none of the Rx rows the phone holds applies.
            for (int path = 0; path < 2; ++path) {
                for (std::size_t k = 0; k < hpm + lpm; ++k) {
                    // The instrument plays one list of levels: the first hpm belong to power mode
                    // 0, the rest to mode 1, whose index starts again from 2. With hpm 2 and lpm
                    // 1, k = 0, 1, 2 gives 0, 1, 2; with hpm 1 and lpm 1, k = 0, 1 gives 0, 2.
                    const int mode = k < hpm ? 0 : 1;
                    const int nv = static_cast<int>(k < hpm ? k : k - hpm + 2);
                    std::optional<double> antenna;
                    // The second path gets a signal only on a route with diversity. Otherwise the
                    // level stays empty, and a report is still made from it.
                    if (path == 0 || route->second.diversity) {
                        // Adds the link gain of Rx port 1 or 2 to the played level, with the
                        // carrier given in MHz.
                        antenna = played.levelDbm[k] + LinkGainDb(bench, handle, SimRatOf(rat),
                                                                  path == 0 ? 1 : 2,
                                                                  entry.dlFrequencyKhz[f] / 1000.0);
                    }
                    result.level[path][mode][k < hpm ? k : k - hpm] = MmrfRxReport(
                        route->second, antenna, path, mode, nv, entry.dlFrequencyKhz[f],
                        PhoneTemperatureC(truth),
                        [&bench, handle] {
                            return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
                        },
                        0);
                }
            }
        }
    }

    // Rx GBG: frequency f of each entry meets the next GBG block of the instrument's step f.
    std::size_t gbgBand[kFhcBandFormFrequencySteps] = {};
    // GBG blocks are paired in the same way as SC blocks but with their own places, since the two
    // kinds are listed separately in each step.
    std::size_t gbgPosition[kFhcBandFormFrequencySteps] = {};
    for (std::uint32_t i = 0; i < gbgEntries; ++i) {
        const MmrfFhcV7RxGbgEntry& entry = request.rxGbgEntry[i];
        const auto route = truth.mmrf.rx.find({rat, entry.compensationRoute});
        if (route == truth.mmrf.rx.end()) {
            fail(Format("Rx GBG entry %u: no route %u", i, entry.compensationRoute));
            continue;
        }
        const std::vector<MmrfGbgStepTruth>* steps = truth.mmrf.gbgSteps[rat];
        // Readings stop at the shortest of the requested steps, the confirm's room and the steps
        // the truth knows. Steps beyond that are left unfilled without spoiling the verdict.
        const std::size_t counts[2] = {
            std::min<std::size_t>({entry.hpmStepCount, kFhcV7GbgSteps, steps[0].size()}),
            std::min<std::size_t>({entry.lpmStepCount, kFhcV7GbgSteps, steps[1].size()})};
        const std::size_t frequencies = std::min<std::size_t>(entry.frequencyCount, kFhcV7Channels);
        for (std::size_t f = 0; f < frequencies; ++f) {
            while (gbgBand[f] < round.bands.size() &&
                   gbgPosition[f] >= round.bands[gbgBand[f]].gbg[f].size()) {
                ++gbgBand[f];
                gbgPosition[f] = 0;
            }
            if (gbgBand[f] >= round.bands.size()) {
                fail(Format("Rx GBG entry %u frequency %zu: no instrument block", i, f));
                continue;
            }
            const FhcV7GbgBlock& played = round.bands[gbgBand[f]].gbg[f][gbgPosition[f]++];
            // The list lengths must equal the entry's full step counts, which also keeps levels[k]
            // below within its list.
            if (!SameCarrier(played.frequencyKhz, entry.dlFrequencyKhz[f]) ||
                played.hpmDbm.size() != entry.hpmStepCount ||
                played.lpmDbm.size() != entry.lpmStepCount) {
                fail(
                    Format("Rx GBG entry %u frequency %zu: the instrument plays %u kHz with %zu "
                           "and %zu levels",
                           i, f, played.frequencyKhz, played.hpmDbm.size(), played.lpmDbm.size()));
                continue;
            }
            MmrfFhcV7RxGbgResult& result = confirm->rxGbgResult[i * kFhcV7Channels + f];
            for (int path = 0; path < 2; ++path) {
                // The link gain is the same for all steps of a path, so it is found once; it stays
                // empty for the second path of a route without diversity.
                std::optional<double> link;
                if (path == 0 || route->second.diversity) {
                    link = LinkGainDb(bench, handle, SimRatOf(rat), path == 0 ? 1 : 2,
                                      entry.dlFrequencyKhz[f] / 1000.0);
                }
                for (int mode = 0; mode < 2; ++mode) {
                    const std::vector<double>& levels = mode == 0 ? played.hpmDbm : played.lpmDbm;
                    // Both carriers hear the same played level; only the loss taken from the truth
                    // depends on the carrier.
                    for (int carrier = 0; carrier < 2; ++carrier) {
                        for (std::size_t k = 0; k < counts[mode]; ++k) {
                            const MmrfGbgStepTruth& step = steps[mode][k];
                            std::optional<double> antenna;
                            if (link) {
                                antenna = levels[k] + *link;
                            }
                            result.level[path][mode][carrier][k] = MmrfRxReportOfLoss(
                                route->second, antenna, path,
                                mmrf_truth::RxGbgLossDb(route->second, path, mode, step, carrier,
                                                        entry.dlFrequencyKhz[f]),
                                entry.dlFrequencyKhz[f], PhoneTemperatureC(truth),
                                [&bench, handle] {
                                    return bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
                                },
                                0);
                        }
                    }
                }
            }
        }
    }

    // Each request that passed the size check leaves a record, aligned or not. The fields are
    // copied from the round before the round itself is moved into the state.
    mmrf_fhc_v7::RoundRecord record;
    record.wideForm = wideForm;
    record.ratAndMode = request.ratAndMode;
    record.txRoutes = request.tx.routeCount;
    record.txEntries = txEntries;
    record.rxScEntries = scEntries;
    record.rxGbgEntries = gbgEntries;
    record.instrumentBands = static_cast<std::uint32_t>(round.bands.size());
    record.rxmCarkit = round.rxmCarkit;
    record.txCarkit = round.txCarkit;
    record.aligned = round.aligned;
    record.reason = round.reason;
    MmrfFhcV7State::Instance().AddRecord(handle, std::move(record));
    MmrfFhcV7State::Instance().SetRound(handle, std::move(round));
    return kQuorOk;
}

// Every query is logged, even one whose count is then refused.
QUOR_RESULT AnswerPaPdTemperature(int handle, std::uint16_t count,
                                  MmrfFhcV7PaPdTemperatureConfirm* confirm) {
    MmrfFhcV7State::Instance().AddTemperatureQuery(handle, count);
    if (count > kFhcV7TxEntries) {
        return kQuorInvalidArgument;
    }
    // Only the first count records are filled; the others keep what the caller had in them.
    for (std::size_t e = 0; e < count; ++e) {
        for (auto& channel : confirm->record[e].step) {
            for (MmrfFhcV7PaPdTemperatureStep& step : channel) {
                step = {kReportedTemperature, 0, 0};
            }
        }
    }
    return kQuorOk;
}

// Reads the Tx steps of a finished round as the instrument would. Instrument blocks are paired
// with the phone's entries in order, step by step, and the first mismatch ends the fetch with its
// reason. Values written before that stay in the result.
int FetchFhcV7Results(Bench& bench, int handle, FhcBandFormResult* result, std::string* reason) {
    const FhcV7Round round = MmrfFhcV7State::Instance().Round(handle);
    if (!round.configured) {
        *reason = "no instruction configured";
        return kInstrumentInvalidArgument;
    }
    // A missing run and a failed verdict return the same code; the reason tells them apart.
    if (!round.phoneRan || !round.aligned) {
        *reason = round.phoneRan ? "round verdict failed: " + round.reason
                                 : std::string("the phone has not run the round");
        return kInstrumentNoSignal;
    }
    // Per Tx step s: the next phone entry with a channel s, and the result position of the run.
    std::size_t entry[kFhcBandFormFrequencySteps] = {};
    // The place in the phone's entries runs on through the whole round, while the place in the
    // result starts again with each band run.
    std::size_t position[kFhcBandFormFrequencySteps] = {};
    int run = -1;
    std::uint16_t runBand = 0;
    for (std::size_t b = 0; b < round.bands.size(); ++b) {
        const FhcV7BandBlock& block = round.bands[b];
        // Neighbouring blocks of the same band share one result band. Bands 1, 1, 3, 1 fill runs
        // 0, 0, 1, 2: a band that comes back later opens a new run. The test for a negative run
        // opens the first one whatever its band number is.
        if (run < 0 || block.band != runBand) {
            ++run;
            runBand = block.band;
            std::fill(std::begin(position), std::end(position), 0);
        }
        for (std::size_t s = 0; s < kFhcBandFormFrequencySteps; ++s) {
            for (const FhcV7TxBlock& tx : block.tx[s]) {
                // Tx step s is the phone's channel s, so entries with too few channels are passed
                // over: one with two channels serves steps 0 and 1 and is skipped for step 2.
                while (entry[s] < round.txEntries.size() && round.txEntries[entry[s]].size() <= s) {
                    ++entry[s];
                }
                if (entry[s] >= round.txEntries.size()) {
                    *reason = Format(
                        "round verdict failed: band block %zu Tx step %zu has no "
                        "phone entry",
                        b, s);
                    return kInstrumentNoSignal;
                }
                const FhcV7TxChannel& channel = round.txEntries[entry[s]++][s];
                if (!SameCarrier(tx.frequencyKhz, channel.frequencyKhz) ||
                    tx.powerCount != channel.powerCount) {
                    *reason = Format(
                        "round verdict failed: band block %zu Tx step %zu plays %u kHz "
                        "with %u steps, the phone %u kHz with %u",
                        b, s, tx.frequencyKhz, tx.powerCount, channel.frequencyKhz,
                        channel.powerCount);
                    return kInstrumentNoSignal;
                }
                // Merged band blocks can together hold more blocks than one result slot has room
                // for, so the position is checked before it is used.
                if (position[s] >= kFhcBandFormTxBlocks) {
                    *reason = Format("band run %d Tx step %zu: more than 100 blocks", run, s);
                    return kInstrumentInvalidArgument;
                }
                FhcBandMeasurementBlock& out = result->band[run].slot[s].block[position[s]++];
                for (std::size_t k = 0; k < channel.powerCount; ++k) {
                    // An empty output means the phone's truth had no such route when the request
                    // ran.
                    if (!channel.outputDbm[k]) {
                        *reason = Format(
                            "round verdict failed: no signal at band block %zu Tx "
                            "step %zu",
                            b, s);
                        return kInstrumentNoSignal;
                    }
                    // The reading is the antenna output plus the link gain of port 0 and power
                    // noise. With 23 dBm and a link of -10 dB it is 13 dBm before noise.
                    out.value[k] = *channel.outputDbm[k] +
                                   LinkGainDb(bench, handle, SimRatOf(round.rat), 0,
                                              channel.frequencyKhz / 1000.0) +
                                   bench.Rf().Noise(handle, NoiseQuantity::kPower);
                }
            }
        }
    }
    return kInstrumentOk;
}

namespace mmrf_fhc_v7 {

void SetInstrumentSettings(int handle, const InstrumentSettings& settings) {
    MmrfFhcV7State::Instance().SetSettings(handle, settings);
}

InstrumentSettings Settings(int handle) {
    return MmrfFhcV7State::Instance().Settings(handle);
}

std::vector<RoundRecord> Rounds(int handle) {
    return MmrfFhcV7State::Instance().Records(handle);
}

std::vector<std::uint16_t> TemperatureQueries(int handle) {
    return MmrfFhcV7State::Instance().TemperatureQueries(handle);
}

std::vector<TrxSettingWrite> TrxSettingWrites(int handle) {
    return MmrfFhcV7State::Instance().TrxSettingWrites(handle);
}

// Gives each held block as a byte copy of the whole record, so a caller can compare it with what
// was sent without knowing the record type.
std::vector<std::vector<std::uint8_t>> HeldTxBlocks(int handle, int rat, std::uint16_t route,
                                                    std::uint32_t bandwidthKhz) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const MmrfTxTpcBlockV7& block :
         MmrfFhcV7State::Instance().HeldTxBlocks(handle, {rat, route, bandwidthKhz})) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
        out.emplace_back(bytes, bytes + sizeof block);
    }
    return out;
}

// Predicts the antenna output for a power in 1/32 dB using the tables held by the phone, through
// the same TxStepOf that a round uses. Nothing comes back when the truth lacks the route or no
// held block lists the frequency.
std::optional<double> HeldTxOutputDbm(int handle, int rat, std::uint16_t route,
                                      std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                                      std::int16_t power) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    auto found = truth.mmrf.tx.find({rat, route});
    // The generation-6 writes hold their blocks under the route's calibration index.
    for (auto it = truth.mmrf.tx.begin(); found == truth.mmrf.tx.end() && it != truth.mmrf.tx.end();
         ++it) {
        // This match is tried only when no route has the number as its key, and the loop ends at
        // the first hit. The held blocks below are still looked up under the number the caller
        // gave.
        if (it->first.first == rat && it->second.calIndex == route) {
            found = it;
        }
    }
    if (found == truth.mmrf.tx.end()) {
        return std::nullopt;
    }
    for (const MmrfTxTpcBlockV7& block :
         MmrfFhcV7State::Instance().HeldTxBlocks(handle, {rat, route, bandwidthKhz})) {
        for (std::size_t c = 0; c < kFhcV7Channels; ++c) {
            // The frequency must match exactly, and its column picks the sub-band values. A query
            // for 0 is ruled out because it would otherwise match a column that holds 0.
            if (block.frequencyKhz[c] == frequencyKhz && frequencyKhz != 0) {
                return TxStepOf(found->second, block, power, c, frequencyKhz, bandwidthKhz,
                                PhoneTemperatureC(truth))
                    .outputDbm;
            }
        }
    }
    return std::nullopt;
}

void SetTrxSettingV8Refused(int handle, bool refused) {
    MmrfFhcV7State::Instance().SetTrxSettingV8Refused(handle, refused);
}

// Reads one loss from a held row, with rxType 1 or 2 as HoldRxBlocks stored it. Nothing comes back
// for a missing row, a pair past its end or an antenna other than 0 and 1.
std::optional<int> HeldRxLoss(int handle, int rat, int rxType, std::uint16_t route,
                              std::uint32_t frequencyKhz, int antenna, int powerMode,
                              std::size_t pair) {
    const std::vector<MmrfRxLossPair> held =
        MmrfFhcV7State::Instance().HeldRxLosses(handle, {rat, rxType, route, frequencyKhz});
    // The row is two equal halves, one per antenna. A type-1 row has 16 pairs, 8 per antenna, so
    // antenna 1, pair 3 is element 11.
    const std::size_t pairs = held.size() / 2;
    if (held.empty() || pair >= pairs || antenna < 0 || antenna > 1) {
        return std::nullopt;
    }
    return PairHalf(held[static_cast<std::size_t>(antenna) * pairs + pair],
                    static_cast<std::uint32_t>(powerMode));
}

}  // namespace mmrf_fhc_v7
}  // namespace quorsim
