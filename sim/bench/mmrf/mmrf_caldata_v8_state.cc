/*
 * Keeps, per phone handle, what calibration set requests bring and answers read-backs from it. The
 * Hold methods file payloads under keys of RAT, type and calibration index and append a summary of
 * the request to a history that grows until Reset; the Answer methods look up the same keys and
 * cut the block counts to what is held, asked for and has room. Tx blocks are not kept here:
 * read-backs fetch them from MmrfFhcV7State, and CorruptRxLoss changes both stores so they agree.
 * One mutex guards all handles, and it is not held during calls into MmrfFhcV7State. The functions
 * in mmrf_caldata_v8 forward to the single instance.
 */
#include "bench/mmrf/mmrf_caldata_v8_state.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "bench/mmrf/mmrf_fhc_v7_exchange.h"

namespace quorsim {

using namespace QUORCalibrationLibrary;

namespace {

// Copies the object's memory byte for byte, padding included, so records of different types can
// share one container. The record must be trivially copyable for these bytes to stand for it.
template <typename Record>
std::vector<std::uint8_t> BytesOf(const Record& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof record);
}

// The sum is formed as int and then clamped, so a large shift stops at the end of the 16-bit range
// instead of wrapping: 32760 moved by 100 gives 32767.
std::int16_t Moved(std::int16_t value, int delta) {
    return static_cast<std::int16_t>(std::clamp(value + delta, -32768, 32767));
}

// Moves the half of a pair at a DL frequency of a held block of the layout `Block`; false when
// the block does not list the frequency.
template <typename Block>
bool MoveInBlock(std::vector<std::uint8_t>* bytes, std::uint32_t frequencyKhz, int antenna,
                 int powerMode, std::size_t pair, int delta) {
    // The size must match exactly because the bytes are about to be read as a Block; the pair and
    // antenna bounds guard the array indexes used below.
    if (bytes->size() != sizeof(Block) || pair >= Block::kPairs || antenna < 0 || antenna > 1) {
        return false;
    }
    // Edits a typed copy rather than casting the byte buffer, which is not a Block object.
    auto block = std::make_unique<Block>();
    std::memcpy(block.get(), bytes->data(), sizeof(Block));
    for (std::size_t f = 0; f < kMmrfRxBlockFrequencies; ++f) {
        // A frequency of 0 matches no slot, so a zero entry in the block's list cannot be picked.
        // The first slot that matches ends the search.
        if (block->dlFrequencyKhz[f] == frequencyKhz && frequencyKhz != 0) {
            std::int16_t& half =
                PairHalf(block->loss[f][antenna][pair], static_cast<std::uint32_t>(powerMode));
            half = Moved(half, delta);
            // The half refers into the copy, so the held bytes change only through this
            // write-back.
            std::memcpy(bytes->data(), block.get(), sizeof(Block));
            return true;
        }
    }
    return false;
}

}  // namespace

// Built on the first call; the language makes that initialisation happen once even when threads
// race for it.
MmrfCalDataV8State& MmrfCalDataV8State::Instance() {
    static MmrfCalDataV8State state;
    return state;
}

// Drops the held data and request histories of every handle at once. What MmrfFhcV7State holds is
// untouched.
void MmrfCalDataV8State::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts = {};
}

void MmrfCalDataV8State::HoldTrxSetting(int handle, const MmrfTrxSettingV8Request& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A handle out of range is ignored silently, as the method has no result to report it with.
    if (!Valid(handle)) {
        return;
    }
    Dut& dut = m_duts[handle];
    // Keys use only the low bit of the RAT, so 2 files under 0 and 3 under 1, while the recorded
    // request keeps the value as sent.
    const int rat = static_cast<int>(request.rat & 1u);
    mmrf_caldata_v8::TrxSettingRequest seen;
    seen.rat = request.rat;
    seen.opMode = request.opMode;
    // Only the Tx block counts are noted for the history, for at most kTrxSettingTxEntries
    // entries.
    for (std::size_t i = 0; i < request.txCount && i < kTrxSettingTxEntries; ++i) {
        seen.txBlockCounts.push_back(request.tx[i].blockCount);
    }
    // The Tx/Rx store took the request, so its counts fit its room.
    std::size_t next = 0;
    // The blocks of all entries lie packed in one array, so the running index carries over from
    // entry to entry: after an entry with 2 blocks, the next one starts at block 2.
    for (std::size_t i = 0; i < request.rxType1Count; ++i) {
        MmrfRxType1TableEntry entry;
        // The tables are addressed as raw bytes, and copying an entry out avoids relying on its
        // alignment there.
        std::memcpy(&entry, request.rxType1Table + i * sizeof entry, sizeof entry);
        seen.rxType1BlockCounts.push_back(entry.blockCount);
        auto& blocks = dut.rxBlocks[{rat, 1, entry.route}];
        // A type 1 entry replaces everything held for its route, so a block count of 0 leaves the
        // route with no blocks. Blocks are numbered from 0 in the order they arrive.
        blocks.clear();
        for (std::uint16_t b = 0; b < entry.blockCount; ++b, ++next) {
            const std::uint8_t* from = request.rxType1Blocks + next * sizeof(MmrfRxType1BlockV8);
            blocks[b].assign(from, from + sizeof(MmrfRxType1BlockV8));
        }
    }
    next = 0;
    for (std::size_t i = 0; i < request.rxType2Count; ++i) {
        MmrfRxType2TableEntry entry;
        std::memcpy(&entry, request.rxType2Table + i * sizeof entry, sizeof entry);
        mmrf_caldata_v8::RxType2Entry table{entry.route, entry.blockCount, {}};
        // Unlike type 1, the route's held blocks are not cleared: each block goes in under the
        // index the entry names, so a route can be filled over several requests and a repeated
        // index overwrites the earlier block.
        auto& blocks = dut.rxBlocks[{rat, 2, entry.route}];
        // The loop follows blocksPresent, the number of blocks this request carries for the entry;
        // blockCount is only recorded.
        for (std::uint16_t b = 0; b < entry.blocksPresent; ++b, ++next) {
            table.blockIndexes.push_back(entry.blockIndex[b]);
            const std::uint8_t* from = request.rxType2Blocks + next * sizeof(MmrfRxType2BlockV8);
            blocks[entry.blockIndex[b]].assign(from, from + sizeof(MmrfRxType2BlockV8));
        }
        seen.rxType2.push_back(std::move(table));
    }
    dut.trxRequests.push_back(std::move(seen));
}

void MmrfCalDataV8State::AnswerTrxSetting(int handle, const GetTrxSettingV8Request& request,
                                          GetTrxSettingV8Confirm* confirm) const {
    confirm->status = 1;
    const int rat = static_cast<int>(request.rat & 1u);
    std::size_t next = 0;
    confirm->txCount = request.txCount;
    for (std::size_t i = 0; i < request.txCount; ++i) {
        const GetTrxV9TxEntry& asked = request.tx[i];
        // Fetched before m_mutex is taken, so this store's lock is not held while the other store
        // is called.
        const std::vector<MmrfTxTpcBlockV7> held = MmrfFhcV7State::Instance().HeldTxBlocks(
            handle, {rat, asked.calIndex, asked.aggregatedBandwidthKhz});
        // The smallest of held, asked and remaining room wins: with 3 held, 4 asked and room for
        // 2, the entry reports 2. As n never exceeds the room left, the subtraction cannot go
        // below zero.
        const std::size_t n =
            std::min<std::size_t>({held.size(), asked.blockCount, kGetTrxV8Tx - next});
        confirm->tx[i] = asked;
        confirm->tx[i].blockCount = static_cast<std::uint8_t>(n);
        for (std::size_t b = 0; b < n; ++b, ++next) {
            std::memcpy(&confirm->txBlocks[next], &held[b], sizeof held[b]);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // For a handle out of range the status is already 1 and the Rx part of the confirm stays as
    // the caller passed it.
    if (!Valid(handle)) {
        return;
    }
    const Dut& dut = m_duts[handle];
    // Copies a key's blocks from index 0 upwards and returns how many it copied. It stops at the
    // first missing index, since the answer carries no block indexes to show a gap: with blocks 0,
    // 1 and 3 held and 4 asked for, it returns 2. The position in the output is shared by all
    // entries of one type.
    const auto answer = [&](int type, std::uint16_t calIndex, std::size_t asked, std::size_t room,
                            std::size_t* used, auto* into) -> std::uint8_t {
        const auto found = dut.rxBlocks.find({rat, type, calIndex});
        std::size_t n = 0;
        for (std::size_t b = 0; found != dut.rxBlocks.end() && b < asked && *used < room; ++b) {
            const auto block = found->second.find(static_cast<std::uint16_t>(b));
            if (block == found->second.end()) {
                break;
            }
            std::memcpy(&into[(*used)++], block->second.data(), block->second.size());
            ++n;
        }
        return static_cast<std::uint8_t>(n);
    };
    next = 0;
    confirm->rxT1Count = request.rxT1Count;
    for (std::size_t i = 0; i < request.rxT1Count; ++i) {
        confirm->rxT1[i] = request.rxT1[i];
        confirm->rxT1[i].blockCount =
            answer(1, request.rxT1[i].calIndex, request.rxT1[i].blockCount, kGetTrxV8RxT1, &next,
                   confirm->rxT1Blocks);
    }
    // Type 2 blocks go to their own array with their own room, so the position starts again at 0.
    next = 0;
    confirm->rxT2Count = request.rxT2Count;
    for (std::size_t i = 0; i < request.rxT2Count; ++i) {
        confirm->rxT2[i] = request.rxT2[i];
        confirm->rxT2[i].blockCount =
            answer(2, request.rxT2[i].calIndex, request.rxT2[i].blockCount, kGetTrxV8RxT2, &next,
                   confirm->rxT2Blocks);
    }
}

// False means only that a count exceeds the request's room; a handle out of range returns true and
// stores nothing.
bool MmrfCalDataV8State::HoldAnchors(int handle, const MmrfAnchorRxSettingV8Request& request) {
    if (request.rxT1Count > kAnchorRxT1Routes || request.rxT2Count > kAnchorRxT2Routes) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return true;
    }
    Dut& dut = m_duts[handle];
    const int rat = static_cast<int>(request.rat & 1u);
    const auto hold = [&](int type, const auto* records, std::size_t count,
                          std::vector<std::uint16_t> steps) {
        // A type without records leaves no history entry, so one request adds zero, one or two.
        if (count == 0) {
            return;
        }
        mmrf_caldata_v8::AnchorRequest seen{request.rat, type, {}, std::move(steps)};
        std::set<std::uint16_t> cleared;
        for (std::size_t r = 0; r < count; ++r) {
            auto& held = dut.anchors[{rat, type, records[r].calIdx}];
            // The first record of a calibration index in this request discards what earlier
            // requests left there, and later ones append. Indexes 5, 5, 7 leave two records under
            // 5 and one under 7; indexes not named keep their old records.
            if (cleared.insert(records[r].calIdx).second) {
                held.clear();
            }
            held.push_back(BytesOf(records[r]));
            seen.calIndexes.push_back(records[r].calIdx);
        }
        dut.anchorRequests.push_back(std::move(seen));
    };
    hold(1, request.rxT1, request.rxT1Count, {request.rxT1HpmSteps, request.rxT1LpmSteps});
    // Readers of the history tell the steps apart by position: SC HPM, SC LPM, GBG HPM, GBG LPM
    // here, and HPM, LPM for type 1.
    hold(2, request.rxT2, request.rxT2Count,
         {request.rxT2ScHpmSteps, request.rxT2ScLpmSteps, request.rxT2GbgHpmSteps,
          request.rxT2GbgLpmSteps});
    return true;
}

bool MmrfCalDataV8State::HoldMultiCpl(int handle, const SetMultiCplRequest& request) {
    if (request.count > kMultiCplEntries) {
        return false;
    }
    // The entries share one block array, so their sum must fit it as well. Both checks come before
    // anything is stored, so a refused request changes nothing.
    std::size_t total = 0;
    for (std::size_t i = 0; i < request.count; ++i) {
        total += request.entry[i].blockCount;
    }
    if (total > kMultiCplEntries) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return true;
    }
    Dut& dut = m_duts[handle];
    mmrf_caldata_v8::MultiCplRequest seen{request.rat, request.lastCalData == 1, {}};
    std::size_t next = 0;
    for (std::size_t i = 0; i < request.count; ++i) {
        const SetMultiCplEntry& entry = request.entry[i];
        seen.blockCounts.push_back(entry.blockCount);
        // Assignment replaces the key's earlier blocks as a whole; an entry with no blocks leaves
        // an empty list.
        dut.multiCpl[{static_cast<int>(request.rat & 1u), entry.calIndex,
                      entry.aggregatedBandwidthKhz, entry.mrxIdx}] =
            std::vector<MmtstTxMultiCplBlock>(request.blocks + next,
                                              request.blocks + next + entry.blockCount);
        next += entry.blockCount;
    }
    dut.multiCplRequests.push_back(std::move(seen));
    return true;
}

bool MmrfCalDataV8State::AnswerMultiCpl(int handle, const GetMultiCplRequest& request,
                                        GetMultiCplConfirm* confirm) const {
    if (request.count > kMultiCplEntries) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return true;
    }
    const Dut& dut = m_duts[handle];
    std::size_t next = 0;
    for (std::size_t i = 0; i < request.count; ++i) {
        const GetMultiCplEntry& asked = request.entry[i];
        confirm->entry[i] = asked;
        const auto found = dut.multiCpl.find({static_cast<int>(request.rat & 1u), asked.calIndex,
                                              asked.aggregatedBandwidthKhz, asked.mrxIdx});
        const std::size_t held = found == dut.multiCpl.end() ? 0 : found->second.size();
        // A key that is not held counts as 0, which also keeps the loop below from touching the
        // end iterator.
        const std::size_t n =
            std::min<std::size_t>({held, asked.blockCount, kMultiCplEntries - next});
        confirm->entry[i].blockCount = static_cast<std::uint16_t>(n);
        for (std::size_t b = 0; b < n; ++b) {
            confirm->blocks[next++] = found->second[b];
        }
    }
    return true;
}

// The RAT is compared unmasked with keys that hold 0 or 1, so callers must pass one of those.
// False means no held block took the change, and then the exchange's row is left alone too.
bool MmrfCalDataV8State::CorruptRxLoss(int handle, int rat, int rxType, std::uint16_t calIndex,
                                       std::uint32_t frequencyKhz, int antenna, int powerMode,
                                       std::size_t pair, int delta) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!Valid(handle)) {
            return false;
        }
        const auto found = m_duts[handle].rxBlocks.find({rat, rxType, calIndex});
        if (found == m_duts[handle].rxBlocks.end()) {
            return false;
        }
        bool moved = false;
        for (auto& [index, bytes] : found->second) {
            // Testing moved first skips the call once a block has changed, so a frequency listed
            // in two blocks moves only in the one with the lower index.
            moved =
                moved || (rxType == 1 ? MoveInBlock<MmrfRxType1BlockV8>(
                                            &bytes, frequencyKhz, antenna, powerMode, pair, delta)
                                      : MoveInBlock<MmrfRxType2BlockV8>(
                                            &bytes, frequencyKhz, antenna, powerMode, pair, delta));
        }
        if (!moved) {
            return false;
        }
    }
    // The row the exchange applies is the same frequency's row of the block.
    MmrfFhcV7State& exchange = MmrfFhcV7State::Instance();
    std::vector<MmrfRxLossPair> row =
        exchange.HeldRxLosses(handle, {rat, rxType, calIndex, frequencyKhz});
    // The row holds antenna 0's pairs and then antenna 1's: in a row of 18, pair 3 of antenna 1 is
    // at 1 * 9 + 3 = 12. The antenna was already checked by MoveInBlock.
    const std::size_t pairs = row.size() / 2;
    // When the exchange holds no row, or a shorter one, only the block has changed and the result
    // is still true.
    if (pair < pairs) {
        std::int16_t& half = PairHalf(row[static_cast<std::size_t>(antenna) * pairs + pair],
                                      static_cast<std::uint32_t>(powerMode));
        half = Moved(half, delta);
        exchange.HoldRxLosses(handle, {rat, rxType, calIndex, frequencyKhz}, std::move(row));
    }
    return true;
}

std::vector<mmrf_caldata_v8::TrxSettingRequest> MmrfCalDataV8State::TrxSettingRequests(
    int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The history is copied under the lock, so the caller's list does not change with later
    // requests. An empty list means either no requests or a handle out of range.
    return Valid(handle) ? m_duts[handle].trxRequests
                         : std::vector<mmrf_caldata_v8::TrxSettingRequest>{};
}

std::vector<mmrf_caldata_v8::AnchorRequest> MmrfCalDataV8State::AnchorRequests(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].anchorRequests
                         : std::vector<mmrf_caldata_v8::AnchorRequest>{};
}

// Gives the raw bytes of each record in request order. An unknown key and a handle out of range
// both give an empty list, and find is used so that asking does not create an entry.
std::vector<std::vector<std::uint8_t>> MmrfCalDataV8State::HeldAnchorRecords(
    int handle, int rat, int type, std::uint16_t calIndex) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return {};
    }
    const auto found = m_duts[handle].anchors.find({rat, type, calIndex});
    return found == m_duts[handle].anchors.end() ? std::vector<std::vector<std::uint8_t>>{}
                                                 : found->second;
}

std::vector<mmrf_caldata_v8::MultiCplRequest> MmrfCalDataV8State::MultiCplRequests(
    int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[handle].multiCplRequests
                         : std::vector<mmrf_caldata_v8::MultiCplRequest>{};
}

namespace mmrf_caldata_v8 {

std::vector<TrxSettingRequest> TrxSettingRequests(int handle) {
    return MmrfCalDataV8State::Instance().TrxSettingRequests(handle);
}

bool CorruptHeldRxLoss(int handle, int rat, int rxType, std::uint16_t calIndex,
                       std::uint32_t frequencyKhz, int antenna, int powerMode, std::size_t pair,
                       int delta) {
    return MmrfCalDataV8State::Instance().CorruptRxLoss(handle, rat, rxType, calIndex, frequencyKhz,
                                                        antenna, powerMode, pair, delta);
}

std::vector<AnchorRequest> AnchorRequests(int handle) {
    return MmrfCalDataV8State::Instance().AnchorRequests(handle);
}

std::vector<std::vector<std::uint8_t>> HeldAnchorRecords(int handle, int rat, int type,
                                                         std::uint16_t calIndex) {
    return MmrfCalDataV8State::Instance().HeldAnchorRecords(handle, rat, type, calIndex);
}

std::vector<MultiCplRequest> MultiCplRequests(int handle) {
    return MmrfCalDataV8State::Instance().MultiCplRequests(handle);
}

}  // namespace mmrf_caldata_v8

}  // namespace quorsim
