/*
 * Stores the calibration records written to each phone and answers reads from them. Records arrive
 * as a packed buffer of units (Write), as typed requests (WriteTrxV9, WriteTrxV9r, WriteTas) or
 * through direct setters, and land in per-phone maps keyed by RAT, calibration index and what else
 * tells them apart. Writes are checked in full before anything is stored, and a running sequence
 * number tells which of two units is newer when they sit in different places. One mutex guards the
 * phones and the sequence. Some per-phone settings alter the counts that answers claim, and the
 * mmrf_caldata functions at the end forward to the single instance.
 */
#include "bench/mmrf/mmrf_caldata_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "bench/model/text_format.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::GetTasSettingV9Confirm;
using QUORCalibrationLibrary::GetTasSettingV9rConfirm;
using QUORCalibrationLibrary::GetTrxSettingV9Confirm;
using QUORCalibrationLibrary::GetTrxSettingV9rConfirm;
using QUORCalibrationLibrary::GetTrxSettingV9Request;
using QUORCalibrationLibrary::GetTrxSettingV9rRequest;
using QUORCalibrationLibrary::GetTrxV9RxEntry;
using QUORCalibrationLibrary::GetTrxV9TxEntry;
using QUORCalibrationLibrary::kGetTrxV9rRxBaseBlocks;
using QUORCalibrationLibrary::kGetTrxV9rTxBlocks;
using QUORCalibrationLibrary::kMmrfPeerBufferBytes;
using QUORCalibrationLibrary::kSetTrxV9Cb;
using QUORCalibrationLibrary::kSetTrxV9Lmhb;
using QUORCalibrationLibrary::kSetTrxV9rRxBase;
using QUORCalibrationLibrary::kSetTrxV9rTx;
using QUORCalibrationLibrary::kSetTrxV9RxBase;
using QUORCalibrationLibrary::kSetTrxV9Tx;
using QUORCalibrationLibrary::MultiTrxBlockBytes;
using QUORCalibrationLibrary::MultiTrxCalDataHeader;
using QUORCalibrationLibrary::MultiTrxRxUnitHeader;
using QUORCalibrationLibrary::MultiTrxTxUnitHeader;
using QUORCalibrationLibrary::SetTasSettingV9Request;
using QUORCalibrationLibrary::SetTasSettingV9rRequest;
using QUORCalibrationLibrary::SetTrxSettingV9Request;
using QUORCalibrationLibrary::SetTrxSettingV9rRequest;
using QUORCalibrationLibrary::SetTrxV9RxEntry;
using QUORCalibrationLibrary::SetTrxV9TxEntry;
using QUORCalibrationLibrary::TasSettingV9Info;
using QUORCalibrationLibrary::TasSettingV9rInfo;

// Tx and Rx unit headers have one size, so a buffer can be walked in steps that do not depend on
// the family.
constexpr std::size_t kUnitHeaderBytes = sizeof(MultiTrxTxUnitHeader);
constexpr std::uint32_t kVersionV9 = 100;
constexpr std::uint32_t kVersionLmhb = 101;
constexpr std::uint32_t kVersionCb = 102;
// The same number as kVersionLmhb, but Tx and Rx units live in separate maps, so their keys cannot
// collide.
constexpr std::uint32_t kVersionV9r = 101;  // of the Tx family
// The per-command TAS records of the two forms are kept apart under these versions.
constexpr std::uint32_t kTasFormV9 = 0;
constexpr std::uint32_t kTasFormV9r = 103;

// Copies the blocks out of the request, so the unit does not depend on the request's lifetime. The
// sequence stays 0 until the unit is put into a phone's store under the lock.
template <typename Block>
StoredCalUnit UnitOf(std::uint32_t version, std::uint16_t count, const Block* first) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(first);
    return StoredCalUnit{version, count,
                         std::vector<std::uint8_t>(bytes, bytes + count * sizeof(Block)), 0};
}

// The units of entries whose blocks follow one another in entry order, keyed by `keyOf`; false
// with the reason when an entry's run of blocks passes the array.
template <typename Key, typename Entry, typename Block, typename KeyOf>
bool CollectUnits(const char* kind, const Entry* entries, std::size_t count, const Block* blocks,
                  std::size_t capacity, std::uint32_t version, KeyOf keyOf,
                  std::map<Key, StoredCalUnit>* units, std::string* reason) {
    // Index of the first block not yet taken by an entry; entries carry a block count but no
    // offset, so the position follows from the entries before.
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        // With room for 8 blocks and entries of 5 and 4, the first takes blocks 0 to 4 and the
        // second fails, as 5 + 4 = 9. Units collected before the failure stay in *units, so
        // callers pass a local map and drop it on false.
        if (next + entry.blockCount > capacity) {
            *reason = Format("%s entry %zu: blocks past the array", kind, i);
            return false;
        }
        (*units)[keyOf(entry)] = UnitOf(version, entry.blockCount, &blocks[next]);
        // An entry that repeats a key replaces the earlier unit but still uses up its own blocks.
        next += entry.blockCount;
    }
    return true;
}

// Copies up to `wanted` blocks of a unit into an array from `*next` on; the count copied.
template <typename Block>
std::size_t CopyBlocks(const StoredCalUnit* unit, std::size_t wanted, Block* array,
                       std::size_t capacity, std::size_t* next) {
    // A missing unit leaves *next where it is, so the next entry's blocks follow without a gap.
    if (unit == nullptr) {
        return 0;
    }
    const std::size_t held = unit->blocks.size() / sizeof(Block);
    // Taking the smaller of capacity and *next keeps the unsigned subtraction from wrapping. With
    // 6 blocks held, 4 wanted, a capacity of 8 and *next at 5, min(6, 4, 3) copies 3, and an entry
    // after that gets 0.
    const std::size_t count = std::min({held, wanted, capacity - std::min(capacity, *next)});
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(array + *next, unit->blocks.data(), count * sizeof(Block));
    }
    *next += count;
    return count;
}
// Write and Read go through Rx headers with the Tx header type as well, which would misplace each
// following unit if the sizes differed.
static_assert(sizeof(MultiTrxRxUnitHeader) == kUnitHeaderBytes, "unit headers share a size");

// Copies the header instead of casting the pointer, because a unit can start at an offset that is
// not aligned for the header type.
template <typename Header>
Header HeaderAt(const std::uint8_t* at) {
    Header header{};
    std::memcpy(&header, at, sizeof header);
    return header;
}

}  // namespace

// The store is allocated once and not deleted, so it remains usable by code that runs while static
// objects are being destroyed.
MmrfCalDataStore& MmrfCalDataStore::Instance() {
    static MmrfCalDataStore* store = new MmrfCalDataStore;
    return *store;
}

// Clears the phones but leaves m_sequence running, so units stored afterwards still get higher
// numbers than any handed out before.
void MmrfCalDataStore::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (PhoneStore& phone : m_phones) {
        phone = PhoneStore{};
    }
}

// Takes a buffer of units, each a header followed by its blocks, with the Tx units first and the
// Rx units after them. Returns the claimed unit counts and the bytes consumed, or nullopt with the
// reason set.
std::optional<CalDataExchange> MmrfCalDataStore::Write(int handle,
                                                       const MultiTrxCalDataHeader& header,
                                                       const std::uint8_t* buffer, std::size_t size,
                                                       std::string* reason) {
    // The RAT must be 0 or 1, since it later indexes the phone's marks.
    if (!Valid(handle) || header.rat > 1) {
        *reason = "invalid handle or RAT";
        return std::nullopt;
    }
    // An empty buffer may be null; that works for a header that announces no units.
    if (size > kMmrfPeerBufferBytes || (size > 0 && buffer == nullptr)) {
        *reason = Format("buffer of %zu bytes", size);
        return std::nullopt;
    }
    const int rat = static_cast<int>(header.rat);
    // Parse the whole buffer first: a write is stored whole or not at all.
    std::map<TxKey, StoredCalUnit> tx;
    std::map<RxKey, StoredCalUnit> rx;
    std::size_t at = 0;
    // Added up in a wider type, so that the sum of the two counts does not wrap.
    const unsigned int units = static_cast<unsigned int>(header.txUnitCount) + header.rxUnitCount;
    for (unsigned int i = 0; i < units; ++i) {
        const bool txFamily = i < header.txUnitCount;
        // at does not pass size, because both steps forward are checked first; the subtraction
        // therefore cannot wrap.
        if (size - at < kUnitHeaderBytes) {
            *reason = Format("unit %u: header past the buffer", i);
            return std::nullopt;
        }
        const MultiTrxTxUnitHeader unit = HeaderAt<MultiTrxTxUnitHeader>(buffer + at);
        // The block size depends on family and version, and without it the start of the next unit
        // is unknown. An unknown version therefore refuses the whole buffer.
        const std::size_t blockBytes = MultiTrxBlockBytes(txFamily, unit.version);
        if (blockBytes == 0) {
            *reason = Format("unit %u: version %u has no record", i, unit.version);
            return std::nullopt;
        }
        at += kUnitHeaderBytes;
        // A block count of 0 is accepted: it stores an empty unit, which replaces the one held
        // under that key.
        const std::size_t bytes = blockBytes * unit.blockCount;
        if (size - at < bytes) {
            *reason = Format("unit %u: %u blocks past the buffer", i, unit.blockCount);
            return std::nullopt;
        }
        StoredCalUnit stored{unit.version, unit.blockCount,
                             std::vector<std::uint8_t>(buffer + at, buffer + at + bytes)};
        if (txFamily) {
            // When a buffer names the same key twice, the later unit wins.
            tx[TxKey{rat, unit.version, unit.calIndex, unit.bandwidthIndex, unit.txCarkit}] =
                std::move(stored);
        } else {
            rx[RxKey{rat, unit.version, unit.calIndex}] = std::move(stored);
        }
        at += bytes;
    }
    // The lock is taken after parsing and held until the whole write is in, so a reader sees the
    // phone before or after the write, not halfway.
    std::lock_guard<std::mutex> lock(m_mutex);
    PhoneStore& phone = m_phones[handle];
    for (auto& [key, unit] : tx) {
        // Numbers are handed out here, under the lock, so they follow the order in which writes
        // reach the store.
        unit.sequence = ++m_sequence;
        phone.tx[key] = std::move(unit);
    }
    for (auto& [key, unit] : rx) {
        unit.sequence = ++m_sequence;
        phone.rx[key] = std::move(unit);
    }
    // Op modes 1 and 3 also count a mark for the RAT, which LastDataMarks returns; with other
    // modes the units are stored without a mark.
    if (header.opMode == 1 || header.opMode == 3) {
        ++phone.marks[rat];
    }
    // The setting raises the claimed Rx count without adding any bytes, and a transfer without
    // units claims no extra. The sum is capped at 16 bits: 65530 units and an extra of 10 give
    // 65535 instead of wrapping to 4.
    const std::uint32_t rxClaimed = static_cast<std::uint32_t>(header.rxUnitCount) +
                                    (units != 0 ? phone.multiReadExtraRecords : 0);
    return CalDataExchange{header.txUnitCount,
                           static_cast<std::uint16_t>(std::min<std::uint32_t>(rxClaimed, 0xFFFF)),
                           at};
}

// Answers the requested unit headers in order, each followed by the blocks held for it. A unit
// that is not held is no error: its header comes back with a block count of 0. After a failure,
// out may already contain the units before the failing one.
std::optional<CalDataExchange> MmrfCalDataStore::Read(int handle,
                                                      const MultiTrxCalDataHeader& header,
                                                      const std::uint8_t* unitHeaders,
                                                      std::size_t size, std::uint8_t* out,
                                                      std::size_t outSize, std::string* reason) {
    const std::size_t units = static_cast<std::size_t>(header.txUnitCount) + header.rxUnitCount;
    // Unlike Write, this refuses null pointers even when no units are asked for.
    if (!Valid(handle) || header.rat > 1 || unitHeaders == nullptr || out == nullptr ||
        size < units * kUnitHeaderBytes) {
        *reason = "invalid handle, RAT or unit headers";
        return std::nullopt;
    }
    const int rat = static_cast<int>(header.rat);
    // Held to the end, because stored points into the phone's maps while its blocks are copied.
    std::lock_guard<std::mutex> lock(m_mutex);
    const PhoneStore& phone = m_phones[handle];
    std::size_t at = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const bool txFamily = i < header.txUnitCount;
        MultiTrxTxUnitHeader unit =
            HeaderAt<MultiTrxTxUnitHeader>(unitHeaders + i * kUnitHeaderBytes);
        const StoredCalUnit* stored = nullptr;
        if (txFamily) {
            const auto found = phone.tx.find(
                TxKey{rat, unit.version, unit.calIndex, unit.bandwidthIndex, unit.txCarkit});
            stored = found != phone.tx.end() ? &found->second : nullptr;
        } else {
            const auto found = phone.rx.find(RxKey{rat, unit.version, unit.calIndex});
            stored = found != phone.rx.end() ? &found->second : nullptr;
        }
        // The block count in the request is ignored; the answer gives what the phone holds.
        unit.blockCount = stored != nullptr ? stored->blockCount : 0;
        const std::size_t bytes = stored != nullptr ? stored->blocks.size() : 0;
        // at stays within outSize, as each unit is checked in full, header and blocks together,
        // before any of it is written.
        if (outSize - at < kUnitHeaderBytes + bytes) {
            *reason = Format("answer of unit %zu past %zu bytes", i, outSize);
            return std::nullopt;
        }
        // The header goes back byte for byte and just the count is patched in place. An Rx header
        // keeps its own bytes this way, although it was read through the Tx type.
        std::memcpy(out + at, unitHeaders + i * kUnitHeaderBytes, kUnitHeaderBytes);
        std::memcpy(out + at + offsetof(MultiTrxTxUnitHeader, blockCount), &unit.blockCount,
                    sizeof unit.blockCount);
        at += kUnitHeaderBytes;
        if (bytes > 0) {
            std::memcpy(out + at, stored->blocks.data(), bytes);
            at += bytes;
        }
    }
    const std::uint32_t rxClaimed = static_cast<std::uint32_t>(header.rxUnitCount) +
                                    (units != 0 ? phone.multiReadExtraRecords : 0);
    return CalDataExchange{header.txUnitCount,
                           static_cast<std::uint16_t>(std::min<std::uint32_t>(rxClaimed, 0xFFFF)),
                           at};
}

// Finds the newest version 100 Tx unit across two tables: units filed by bandwidth index and units
// that WriteTrxV9 files by bandwidth in kHz. The caller has to pass both forms of the same
// bandwidth.
std::optional<StoredCalUnit> MmrfCalDataStore::TxBaseUnit(int handle, int rat,
                                                          std::uint16_t calIndex,
                                                          std::uint8_t bandwidthIndex,
                                                          std::uint32_t bandwidthKhz) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    // Called before the lock is taken, because TxUnit locks m_mutex itself and a std::mutex cannot
    // be locked twice by one thread.
    std::optional<StoredCalUnit> newest = TxUnit(handle, rat, kVersionV9, calIndex, bandwidthIndex);
    std::lock_guard<std::mutex> lock(m_mutex);
    const PhoneStore& phone = m_phones[handle];
    const auto byBandwidth = phone.txByBandwidth.find(TxBandwidthKey{rat, calIndex, bandwidthKhz});
    // Sequence numbers are comparable across the tables, as they come from one counter: an indexed
    // unit with 7 loses to a unit by bandwidth with 9.
    if (byBandwidth != phone.txByBandwidth.end() &&
        (!newest || byBandwidth->second.sequence > newest->sequence)) {
        newest = byBandwidth->second;
    }
    return newest;
}

// Returns the newest unit for the index and bandwidth, whatever its carkit. With carkit 0 stored
// at sequence 4 and carkit 1 at 6, the answer is the unit of carkit 1.
std::optional<StoredCalUnit> MmrfCalDataStore::TxUnit(int handle, int rat, std::uint32_t version,
                                                      std::uint16_t calIndex,
                                                      std::uint8_t bandwidthIndex) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<StoredCalUnit> newest;
    // Scans the map instead of using find, because the carkit is part of the key and the caller
    // does not give one.
    for (const auto& [key, unit] : m_phones[handle].tx) {
        if (std::get<0>(key) == rat && std::get<1>(key) == version &&
            std::get<2>(key) == calIndex && std::get<3>(key) == bandwidthIndex &&
            (!newest || unit.sequence > newest->sequence)) {
            newest = unit;
        }
    }
    return newest;
}

void MmrfCalDataStore::SetTxUnit(int handle, int rat, std::uint32_t version, std::uint16_t calIndex,
                                 std::uint8_t bandwidthIndex, std::uint8_t carkit,
                                 const std::vector<std::uint8_t>& blocks, std::size_t blockBytes) {
    // A block size of 0 would divide by zero below.
    if (!Valid(handle) || blockBytes == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    StoredCalUnit& unit =
        m_phones[handle].tx[TxKey{rat, version, calIndex, bandwidthIndex, carkit}];
    unit.version = version;
    // Rounds down: 250 bytes with a block size of 100 count as 2 blocks, while the 250 bytes are
    // kept as given.
    unit.blockCount = static_cast<std::uint16_t>(blocks.size() / blockBytes);
    unit.blocks = blocks;
    unit.sequence = ++m_sequence;
}

// Moves the collected units of a typed write into the phone. The caller has already checked handle
// and rat, which index arrays here without another check. txStore selects the Tx table, so the V9
// and V9r writes share this code but not their Tx records.
void MmrfCalDataStore::Keep(int handle, int rat, std::uint8_t opMode,
                            std::map<RxKey, StoredCalUnit>* rx,
                            std::map<TxBandwidthKey, StoredCalUnit>* tx,
                            std::map<TxBandwidthKey, StoredCalUnit> PhoneStore::*txStore) {
    // One lock covers the Rx units, the Tx units and the mark, so a read cannot see part of a
    // request.
    std::lock_guard<std::mutex> lock(m_mutex);
    PhoneStore& phone = m_phones[handle];
    for (auto& [key, unit] : *rx) {
        unit.sequence = ++m_sequence;
        phone.rx[key] = std::move(unit);
    }
    for (auto& [key, unit] : *tx) {
        unit.sequence = ++m_sequence;
        (phone.*txStore)[key] = std::move(unit);
    }
    // The same op modes count a mark here as in Write.
    if (opMode == 1 || opMode == 3) {
        ++phone.marks[rat];
    }
}

// Keeps a byte copy of the request under its command name, up to the latest kKeptRequests per
// command.
void MmrfCalDataStore::KeepRequest(int handle, const std::string& command, const void* request,
                                   std::size_t size) {
    if (!Valid(handle) || request == nullptr) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(request);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& kept = m_phones[handle].requests[command];
    // One request is added per call, so the size reaches the limit exactly and does not jump past
    // it. Dropping the first element drops the oldest.
    if (kept.size() == kKeptRequests) {
        kept.erase(kept.begin());
    }
    kept.emplace_back(bytes, bytes + size);
}

// Returns copies, oldest first, and an empty list for an invalid handle or a command with no kept
// requests.
std::vector<std::vector<std::uint8_t>> MmrfCalDataStore::RequestsAsSent(
    int handle, const std::string& command) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& requests = m_phones[handle].requests;
    const auto found = requests.find(command);
    return found != requests.end() ? found->second : std::vector<std::vector<std::uint8_t>>{};
}

// Files a typed V9 request: Rx base, LMHB and CB groups go to the Rx map under their own versions,
// Tx units to the table by bandwidth. Everything is collected in local maps, and Keep runs last,
// so a refused request changes nothing.
bool MmrfCalDataStore::WriteTrxV9(int handle, const SetTrxSettingV9Request& request,
                                  std::string* reason) {
    // These limits also bound the loops below that index the request's arrays.
    if (!Valid(handle) || request.rat > 1 || request.rxBaseCount > kSetTrxV9RxBase ||
        request.lmhbCount > kSetTrxV9Lmhb || request.cbCount > kSetTrxV9Cb ||
        request.txCount > kSetTrxV9Tx) {
        *reason = "invalid RAT or entry counts";
        return false;
    }
    const int rat = static_cast<int>(request.rat);
    // Each kind's blocks follow one another in entry order.
    std::map<RxKey, StoredCalUnit> rx;
    if (!CollectUnits(
            "Rx base", request.rxBase, request.rxBaseCount, request.rxBaseBlocks, kSetTrxV9RxBase,
            kVersionV9,
            [&](const auto& e) {
                return RxKey{rat, kVersionV9, e.calIndex};
            },
            &rx, reason)) {
        return false;
    }
    // An LMHB entry has exactly one group at its own index, so no running offset is needed and the
    // block count is 1.
    for (std::size_t i = 0; i < request.lmhbCount; ++i) {
        rx[RxKey{rat, kVersionLmhb, request.lmhb[i].calIndex}] =
            UnitOf(kVersionLmhb, 1, &request.lmhbGroups[i]);
    }
    // The version in the key keeps a CB group apart from an LMHB group or a base unit with the
    // same calibration index.
    for (std::size_t i = 0; i < request.cbCount; ++i) {
        rx[RxKey{rat, kVersionCb, request.cb[i].calIndex}] =
            UnitOf(kVersionCb, 1, &request.cbGroups[i]);
    }
    // The request gives Tx bandwidth in kHz and not as an index, hence a table apart from the one
    // Write fills; TxBaseUnit brings the two together.
    std::map<TxBandwidthKey, StoredCalUnit> tx;
    if (!CollectUnits(
            "Tx", request.tx, request.txCount, request.txBlocks, kSetTrxV9Tx, kVersionV9,
            [&](const auto& e) {
                return TxBandwidthKey{rat, e.calIndex, e.aggregatedBandwidthKhz};
            },
            &tx, reason)) {
        // The Rx units collected so far are dropped with the local map.
        return false;
    }
    Keep(handle, rat, request.opMode, &rx, &tx, &PhoneStore::txByBandwidth);
    return true;
}

// Works like WriteTrxV9 without the LMHB and CB groups, and with its own limits and Tx table.
bool MmrfCalDataStore::WriteTrxV9r(int handle, const SetTrxSettingV9rRequest& request,
                                   std::string* reason) {
    if (!Valid(handle) || request.rat > 1 || request.rxBaseCount > kSetTrxV9rRxBase ||
        request.txCount > kSetTrxV9rTx) {
        *reason = "invalid RAT or entry counts";
        return false;
    }
    const int rat = static_cast<int>(request.rat);
    std::map<RxKey, StoredCalUnit> rx;
    // The Rx base goes in under version 100, as in WriteTrxV9, so the two forms overwrite each
    // other's Rx base units for the same RAT and index.
    if (!CollectUnits(
            "Rx base", request.rxBase, request.rxBaseCount, request.rxBaseBlocks, kSetTrxV9rRxBase,
            kVersionV9,
            [&](const auto& e) {
                return RxKey{rat, kVersionV9, e.calIndex};
            },
            &rx, reason)) {
        return false;
    }
    std::map<TxBandwidthKey, StoredCalUnit> tx;
    if (!CollectUnits(
            "Tx", request.tx, request.txCount, request.txBlocks, kSetTrxV9rTx, kVersionV9r,
            [&](const auto& e) {
                return TxBandwidthKey{rat, e.calIndex, e.aggregatedBandwidthKhz};
            },
            &tx, reason)) {
        return false;
    }
    // The V9r Tx units get a table of their own, so a V9 write of the same index and bandwidth
    // leaves them in place.
    Keep(handle, rat, request.opMode, &rx, &tx, &PhoneStore::txV9rByBandwidth);
    return true;
}

// Answers a V9r request entry by entry from the Rx map and the V9r Tx table. The confirm's entries
// match the request's in number and order, and each block count tells how many blocks were really
// copied.
bool MmrfCalDataStore::ReadTrxV9r(int handle, const GetTrxSettingV9rRequest& request,
                                  GetTrxSettingV9rConfirm* confirm, std::string* reason) {
    if (!Valid(handle) || request.rat > 1 || request.rxBaseCount > kSetTrxV9rRxBase ||
        request.txCount > kSetTrxV9rTx) {
        *reason = "invalid RAT or entry counts";
        return false;
    }
    const int rat = static_cast<int>(request.rat);
    // Held through both loops, since CopyBlocks reads straight from the stored units.
    std::lock_guard<std::mutex> lock(m_mutex);
    const PhoneStore& phone = m_phones[handle];
    // The confirm has room for fewer Rx blocks than the request may ask: the rest are cut.
    std::size_t next = 0;
    for (std::size_t i = 0; i < request.rxBaseCount; ++i) {
        auto entry = request.rxBase[i];
        const auto found = phone.rx.find(RxKey{rat, kVersionV9, entry.calIndex});
        // The count asked for is replaced by the count copied. Once the array is full, the
        // remaining entries answer 0, like entries the phone does not hold.
        entry.blockCount = static_cast<std::uint16_t>(
            CopyBlocks(found != phone.rx.end() ? &found->second : nullptr, entry.blockCount,
                       confirm->rxBaseBlocks, kGetTrxV9rRxBaseBlocks, &next));
        confirm->rxBase[i] = entry;
    }
    // The Tx blocks fill an array of their own, so the position starts again at 0.
    next = 0;
    for (std::size_t i = 0; i < request.txCount; ++i) {
        auto entry = request.tx[i];
        const auto found = phone.txV9rByBandwidth.find(
            TxBandwidthKey{rat, entry.calIndex, entry.aggregatedBandwidthKhz});
        entry.blockCount = static_cast<std::uint16_t>(
            CopyBlocks(found != phone.txV9rByBandwidth.end() ? &found->second : nullptr,
                       entry.blockCount, confirm->txBlocks, kGetTrxV9rTxBlocks, &next));
        confirm->tx[i] = entry;
    }
    // The entry counts are echoed unchanged; a missing unit shows in its block count and not in
    // the number of entries.
    confirm->rxBaseCount = request.rxBaseCount;
    confirm->txCount = request.txCount;
    return true;
}

// Puts V9r Tx blocks straight into the store, past the request checks. It takes a new sequence
// number but counts no mark.
void MmrfCalDataStore::SetTxV9rUnit(int handle, int rat, std::uint16_t calIndex,
                                    std::uint32_t bandwidthKhz,
                                    const std::vector<std::uint8_t>& blocks,
                                    std::size_t blockBytes) {
    if (!Valid(handle) || blockBytes == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    StoredCalUnit& unit =
        m_phones[handle].txV9rByBandwidth[TxBandwidthKey{rat, calIndex, bandwidthKhz}];
    unit.blockCount = static_cast<std::uint16_t>(blocks.size() / blockBytes);
    unit.blocks = blocks;
    unit.sequence = ++m_sequence;
}

// The bandwidth must match in kHz exactly; no nearest one is looked for.
std::optional<StoredCalUnit> MmrfCalDataStore::TxV9rUnit(int handle, int rat,
                                                         std::uint16_t calIndex,
                                                         std::uint32_t bandwidthKhz) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& units = m_phones[handle].txV9rByBandwidth;
    const auto found = units.find(TxBandwidthKey{rat, calIndex, bandwidthKhz});
    if (found == units.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Stores the TAS records of either form; the form takes the version's place in the key. The counts
// are checked before anything is stored, so a refused request leaves the records as they were.
template <typename Request>
bool MmrfCalDataStore::WriteTas(int handle, const Request& request, std::uint32_t form,
                                std::string* reason) {
    const auto& info = request.info;
    // std::size takes the limits from the request's own arrays, so they follow each form's layout.
    if (!Valid(handle) || info.rat > 1 || info.txCount > std::size(info.tx) ||
        info.rxCount > std::size(info.rx)) {
        *reason = "invalid RAT or entry counts";
        return false;
    }
    const int rat = static_cast<int>(info.rat);
    // The records are fixed-size arrays inside the request, so sizeof gives the record length; if
    // they became pointers it would give the pointer's size.
    constexpr std::size_t txBytes = sizeof request.txRecords[0];
    constexpr std::size_t rxBytes = sizeof request.rxRecords[0];
    std::lock_guard<std::mutex> lock(m_mutex);
    PhoneStore& phone = m_phones[handle];
    for (std::size_t i = 0; i < info.txCount; ++i) {
        const auto& entry = info.tx[i];
        // Assigning replaces a record already held under the key.
        phone.tasTx[TxKey{rat, form, entry.calIndex, entry.bandwidthIndex, entry.txCarkit}] =
            std::vector<std::uint8_t>(request.txRecords[i], request.txRecords[i] + txBytes);
    }
    for (std::size_t i = 0; i < info.rxCount; ++i) {
        phone.tasRx[RxKey{rat, form, info.rx[i].calIndex}] =
            std::vector<std::uint8_t>(request.rxRecords[i], request.rxRecords[i] + rxBytes);
    }
    return true;
}

// Copies the held records into the confirm at the index of their request entry. A missing record
// is no failure: its place keeps whatever the caller put there, so a caller that needs to tell the
// difference has to initialise the confirm.
template <typename Info, typename Confirm>
bool MmrfCalDataStore::ReadTas(int handle, const Info& request, std::uint32_t form,
                               Confirm* confirm, std::string* reason) {
    if (!Valid(handle) || request.rat > 1 || request.txCount > std::size(request.tx) ||
        request.rxCount > std::size(request.rx)) {
        *reason = "invalid RAT or entry counts";
        return false;
    }
    const int rat = static_cast<int>(request.rat);
    std::lock_guard<std::mutex> lock(m_mutex);
    const PhoneStore& phone = m_phones[handle];
    for (std::size_t i = 0; i < request.txCount; ++i) {
        const auto& entry = request.tx[i];
        const auto found = phone.tasTx.find(
            TxKey{rat, form, entry.calIndex, entry.bandwidthIndex, entry.txCarkit});
        if (found != phone.tasTx.end()) {
            // Copies the length of the confirm's record, so the stored one must be at least that
            // long. It has the length of the set request's record of the same form, and the two
            // have to stay in step.
            std::memcpy(confirm->txRecords[i], found->second.data(), sizeof confirm->txRecords[i]);
        }
    }
    for (std::size_t i = 0; i < request.rxCount; ++i) {
        const auto found = phone.tasRx.find(RxKey{rat, form, request.rx[i].calIndex});
        if (found != phone.tasRx.end()) {
            std::memcpy(confirm->rxRecords[i], found->second.data(), sizeof confirm->rxRecords[i]);
        }
    }
    return true;
}

bool MmrfCalDataStore::WriteTasV9(int handle, const SetTasSettingV9Request& request,
                                  std::string* reason) {
    return WriteTas(handle, request, kTasFormV9, reason);
}

bool MmrfCalDataStore::ReadTasV9(int handle, const TasSettingV9Info& request,
                                 GetTasSettingV9Confirm* confirm, std::string* reason) {
    return ReadTas(handle, request, kTasFormV9, confirm, reason);
}

// The V9 and V9r pairs differ in request type and form alone; a record written by one form is not
// found by the other.
bool MmrfCalDataStore::WriteTasV9r(int handle, const SetTasSettingV9rRequest& request,
                                   std::string* reason) {
    return WriteTas(handle, request, kTasFormV9r, reason);
}

bool MmrfCalDataStore::ReadTasV9r(int handle, const TasSettingV9rInfo& request,
                                  GetTasSettingV9rConfirm* confirm, std::string* reason) {
    return ReadTas(handle, request, kTasFormV9r, confirm, reason);
}

// Looks up one record by its full key. The carkit has to match here, while TxUnit takes the newest
// of any carkit.
std::optional<std::vector<std::uint8_t>> MmrfCalDataStore::TasTxRecord(int handle, int rat,
                                                                       std::uint16_t calIndex,
                                                                       std::uint8_t bandwidthIndex,
                                                                       std::uint8_t carkit,
                                                                       bool v9r) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& records = m_phones[handle].tasTx;
    const auto found =
        records.find(TxKey{rat, v9r ? kTasFormV9r : kTasFormV9, calIndex, bandwidthIndex, carkit});
    if (found == records.end()) {
        return std::nullopt;
    }
    return found->second;
}

// v9r must name the form the record was written in; the other form may hold a different record for
// the same index.
std::optional<std::vector<std::uint8_t>> MmrfCalDataStore::TasRxRecord(int handle, int rat,
                                                                       std::uint16_t calIndex,
                                                                       bool v9r) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& records = m_phones[handle].tasRx;
    const auto found = records.find(RxKey{rat, v9r ? kTasFormV9r : kTasFormV9, calIndex});
    if (found == records.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Answers a V9 request from the Rx map and the Tx table by bandwidth. Base and Tx blocks are
// packed one entry after another, while LMHB and CB groups stay at the index of their entry. Units
// that are not held answer a block count of 0.
bool MmrfCalDataStore::ReadTrxV9(int handle, const GetTrxSettingV9Request& request,
                                 GetTrxSettingV9Confirm* confirm, std::string* reason) {
    if (!Valid(handle) || request.rat > 1 || request.rxBaseCount > kSetTrxV9RxBase ||
        request.lmhbCount > kSetTrxV9Lmhb || request.cbCount > kSetTrxV9Cb ||
        request.txCount > kSetTrxV9Tx) {
        *reason = "invalid RAT or entry counts";
        return false;
    }
    const int rat = static_cast<int>(request.rat);
    std::lock_guard<std::mutex> lock(m_mutex);
    const PhoneStore& phone = m_phones[handle];
    // The pointer leads into the phone's map and is valid while the lock above is held.
    const auto rxUnit = [&](std::uint32_t version, std::uint16_t calIndex) -> const StoredCalUnit* {
        const auto found = phone.rx.find(RxKey{rat, version, calIndex});
        return found != phone.rx.end() ? &found->second : nullptr;
    };
    // A unit answers the blocks it holds, at most those asked for and those the array has
    // room for.
    std::size_t next = 0;
    for (std::size_t i = 0; i < request.rxBaseCount; ++i) {
        GetTrxV9RxEntry entry = request.rxBase[i];
        const std::size_t count = CopyBlocks(rxUnit(kVersionV9, entry.calIndex), entry.blockCount,
                                             confirm->rxBaseBlocks, kSetTrxV9RxBase, &next);
        // The count copied is at most the count asked for.
        entry.blockCount = static_cast<std::uint8_t>(count);
        confirm->rxBase[i] = entry;
    }
    for (std::size_t i = 0; i < request.lmhbCount; ++i) {
        GetTrxV9RxEntry entry = request.lmhb[i];
        // at starts at the entry's own index, so a missing group leaves its place untouched and
        // the groups after it do not move up.
        std::size_t at = i;
        entry.blockCount = static_cast<std::uint8_t>(CopyBlocks(
            rxUnit(kVersionLmhb, entry.calIndex), 1, confirm->lmhbGroups, kSetTrxV9Lmhb, &at));
        // A setting of 0 or more replaces the claimed count of a group that was found; the copied
        // data stays one group. A negative setting leaves the true count.
        if (entry.blockCount != 0 && phone.trxReadGroupBlockCount >= 0) {
            entry.blockCount = static_cast<std::uint8_t>(phone.trxReadGroupBlockCount);
        }
        confirm->lmhb[i] = entry;
    }
    for (std::size_t i = 0; i < request.cbCount; ++i) {
        GetTrxV9RxEntry entry = request.cb[i];
        std::size_t at = i;
        entry.blockCount = static_cast<std::uint8_t>(
            CopyBlocks(rxUnit(kVersionCb, entry.calIndex), 1, confirm->cbGroups, kSetTrxV9Cb, &at));
        // CB groups follow the same setting as LMHB groups, and a missing group keeps its 0 here
        // too.
        if (entry.blockCount != 0 && phone.trxReadGroupBlockCount >= 0) {
            entry.blockCount = static_cast<std::uint8_t>(phone.trxReadGroupBlockCount);
        }
        confirm->cb[i] = entry;
    }
    // The Tx blocks have their own array, so packing starts at 0 again.
    next = 0;
    for (std::size_t i = 0; i < request.txCount; ++i) {
        GetTrxV9TxEntry entry = request.tx[i];
        const auto found = phone.txByBandwidth.find(
            TxBandwidthKey{rat, entry.calIndex, entry.aggregatedBandwidthKhz});
        const StoredCalUnit* unit = found != phone.txByBandwidth.end() ? &found->second : nullptr;
        entry.blockCount = static_cast<std::uint8_t>(
            CopyBlocks(unit, entry.blockCount, confirm->txBlocks, kSetTrxV9Tx, &next));
        confirm->tx[i] = entry;
    }
    confirm->rxBaseCount = request.rxBaseCount;
    // The extra raises the claimed LMHB and CB counts without filling further entries, and a kind
    // that was not asked for stays at 0. With an extra of 2, a request for 3 LMHB and 0 CB entries
    // claims 5 and 0.
    const std::uint32_t extra = phone.trxReadExtraEntries;
    confirm->lmhbCount = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(request.lmhbCount + (request.lmhbCount != 0 ? extra : 0), 0xFFFF));
    confirm->cbCount = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(request.cbCount + (request.cbCount != 0 ? extra : 0), 0xFFFF));
    confirm->txCount = request.txCount;
    return true;
}

// Creates or replaces an Rx unit directly, with the block count rounded down as in SetTxUnit. A
// later read of the same version and index finds it just like a written one.
void MmrfCalDataStore::SetRxUnit(int handle, int rat, std::uint32_t version, std::uint16_t calIndex,
                                 const std::vector<std::uint8_t>& blocks, std::size_t blockBytes) {
    if (!Valid(handle) || blockBytes == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    StoredCalUnit& unit = m_phones[handle].rx[RxKey{rat, version, calIndex}];
    unit.version = version;
    unit.blockCount = static_cast<std::uint16_t>(blocks.size() / blockBytes);
    unit.blocks = blocks;
    unit.sequence = ++m_sequence;
}

// The key is complete, so there is at most one match and no search for the newest as in TxUnit.
std::optional<StoredCalUnit> MmrfCalDataStore::RxUnit(int handle, int rat, std::uint32_t version,
                                                      std::uint16_t calIndex) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_phones[handle].rx.find(RxKey{rat, version, calIndex});
    if (found == m_phones[handle].rx.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Counts the writes with op mode 1 or 3 since the last Reset. The RAT is checked here because it
// indexes marks directly.
unsigned int MmrfCalDataStore::LastDataMarks(int handle, int rat) const {
    if (!Valid(handle) || rat < 0 || rat > 1) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].marks[rat];
}

// Copies kTuningRecordBytes from record without knowing its length, so the caller must supply at
// least that many bytes.
void MmrfCalDataStore::SetTuning(int handle, int rat, int trxType, std::uint16_t calIndex,
                                 const std::uint8_t* record) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].tuning[TuningKey{rat, trxType, calIndex}] =
        std::vector<std::uint8_t>(record, record + kTuningRecordBytes);
}

// Returns a copy, so the caller can use the record after the lock is released.
std::optional<std::vector<std::uint8_t>> MmrfCalDataStore::Tuning(int handle, int rat, int trxType,
                                                                  std::uint16_t calIndex) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& tuning = m_phones[handle].tuning;
    const auto found = tuning.find(TuningKey{rat, trxType, calIndex});
    if (found == tuning.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Takes the bandwidth before the index, while the key holds them the other way round; both are
// integers, so a swap would still compile.
void MmrfCalDataStore::SetTpwo(int handle, int rat, std::uint32_t bandwidthKhz,
                               std::uint16_t calIndex, std::int16_t tpwo) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].tpwo[TxBandwidthKey{rat, calIndex, bandwidthKhz}] = tpwo;
}

// nullopt tells a value that was not set from a stored 0.
std::optional<std::int16_t> MmrfCalDataStore::Tpwo(int handle, int rat, std::uint32_t bandwidthKhz,
                                                   std::uint16_t calIndex) const {
    if (!Valid(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& tpwo = m_phones[handle].tpwo;
    const auto found = tpwo.find(TxBandwidthKey{rat, calIndex, bandwidthKhz});
    if (found == tpwo.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MmrfCalDataStore::SetPcMax(int handle, int rat, std::uint16_t calIndex,
                                const PcMaxSetting& setting) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].pcMax[PcMaxKey{rat, calIndex}] = setting;
}

// Without a stored setting the answer is a default PcMaxSetting, so callers cannot tell "not set"
// from "set to the defaults".
PcMaxSetting MmrfCalDataStore::PcMax(int handle, int rat, std::uint16_t calIndex) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& pcMax = m_phones[handle].pcMax;
    const auto found = pcMax.find(PcMaxKey{rat, calIndex});
    return found != pcMax.end() ? found->second : PcMaxSetting{};
}

// The flag is just kept for TrxWriteStatusRefused to return; WriteTrxV9 and WriteTrxV9r store
// their units without looking at it.
void MmrfCalDataStore::SetTrxWriteStatusRefused(int handle, bool refused) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].trxWriteStatusRefused = refused;
}

bool MmrfCalDataStore::TrxWriteStatusRefused(int handle) const {
    if (!Valid(handle)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].trxWriteStatusRefused;
}

// Kept for callers of TuningExtraRecords; the answers of Tuning do not change with it.
void MmrfCalDataStore::SetTuningExtraRecords(int handle, std::uint16_t extra) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].tuningExtraRecords = extra;
}

// Changes the LMHB and CB counts that ReadTrxV9 claims; ReadTrxV9r does not use it.
void MmrfCalDataStore::SetTrxReadExtraEntries(int handle, std::uint16_t extra) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].trxReadExtraEntries = extra;
}

// A negative count switches the setting off. ReadTrxV9 cuts the value to 8 bits, so 256 would be
// claimed as 0.
void MmrfCalDataStore::SetTrxReadGroupBlockCount(int handle, int count) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].trxReadGroupBlockCount = count;
}

// Applies to the Rx counts returned by both Write and Read of packed buffers.
void MmrfCalDataStore::SetMultiReadExtraRecords(int handle, std::uint16_t extra) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones[handle].multiReadExtraRecords = extra;
}

// An invalid handle answers 0, which adds no records.
std::uint16_t MmrfCalDataStore::TuningExtraRecords(int handle) const {
    if (!Valid(handle)) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_phones[handle].tuningExtraRecords;
}

namespace mmrf_caldata {

void SetTuningExtraRecords(int handle, std::uint16_t extra) {
    MmrfCalDataStore::Instance().SetTuningExtraRecords(handle, extra);
}

void SetTrxReadExtraEntries(int handle, std::uint16_t extra) {
    MmrfCalDataStore::Instance().SetTrxReadExtraEntries(handle, extra);
}

void SetTrxReadGroupBlockCount(int handle, int count) {
    MmrfCalDataStore::Instance().SetTrxReadGroupBlockCount(handle, count);
}

void SetMultiReadExtraRecords(int handle, std::uint16_t extra) {
    MmrfCalDataStore::Instance().SetMultiReadExtraRecords(handle, extra);
}

void SetPcMaxSetting(int handle, int rat, std::uint16_t calIndex, const PcMaxSetting& setting) {
    MmrfCalDataStore::Instance().SetPcMax(handle, rat, calIndex, setting);
}

std::optional<std::vector<std::uint8_t>> TuningRecord(int handle, int rat, int trxType,
                                                      std::uint16_t calIndex) {
    return MmrfCalDataStore::Instance().Tuning(handle, rat, trxType, calIndex);
}

void SetTuningRecord(int handle, int rat, int trxType, std::uint16_t calIndex,
                     const std::vector<std::uint8_t>& record) {
    std::vector<std::uint8_t> full(record);
    // Pads a short record with zeros and cuts a long one, because SetTuning copies exactly
    // kTuningRecordBytes from the pointer.
    full.resize(kTuningRecordBytes, 0);
    MmrfCalDataStore::Instance().SetTuning(handle, rat, trxType, calIndex, full.data());
}

std::optional<std::int16_t> StoredTpwo(int handle, int rat, std::uint32_t bandwidthKhz,
                                       std::uint16_t calIndex) {
    return MmrfCalDataStore::Instance().Tpwo(handle, rat, bandwidthKhz, calIndex);
}

void SetTrxWriteStatusRefused(int handle, bool refused) {
    MmrfCalDataStore::Instance().SetTrxWriteStatusRefused(handle, refused);
}

std::vector<std::vector<std::uint8_t>> TrxWriteRequests(int handle, bool v9r) {
    // The name must equal the one given to KeepRequest letter for letter; another spelling yields
    // an empty list, not an error.
    return RequestsAsSent(
        handle, v9r ? "QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r" : "QUOR_MMRf_EN_SetTRxSetting_V9_r");
}

std::vector<std::vector<std::uint8_t>> RequestsAsSent(int handle, const std::string& command) {
    return MmrfCalDataStore::Instance().RequestsAsSent(handle, command);
}

std::optional<std::vector<std::uint8_t>> StoredTasTxRecord(int handle, int rat,
                                                           std::uint16_t calIndex,
                                                           std::uint8_t bandwidthIndex,
                                                           std::uint8_t carkit) {
    return MmrfCalDataStore::Instance().TasTxRecord(handle, rat, calIndex, bandwidthIndex, carkit,
                                                    false);
}

// Reads the V9r form; StoredTasTxRecord reads the V9 form of the same key.
std::optional<std::vector<std::uint8_t>> StoredTasTxV9rRecord(int handle, int rat,
                                                              std::uint16_t calIndex,
                                                              std::uint8_t bandwidthIndex,
                                                              std::uint8_t carkit) {
    return MmrfCalDataStore::Instance().TasTxRecord(handle, rat, calIndex, bandwidthIndex, carkit,
                                                    true);
}

std::optional<std::vector<std::uint8_t>> StoredTasRxRecord(int handle, int rat,
                                                           std::uint16_t calIndex) {
    return MmrfCalDataStore::Instance().TasRxRecord(handle, rat, calIndex, false);
}

std::optional<std::vector<std::uint8_t>> StoredRxRecord(int handle, int rat, std::uint32_t version,
                                                        std::uint16_t calIndex) {
    const auto unit = MmrfCalDataStore::Instance().RxUnit(handle, rat, version, calIndex);
    if (!unit) {
        return std::nullopt;
    }
    // Hands out the bytes alone; the caller has to know the block size of the version to split
    // them.
    return unit->blocks;
}

void SetStoredRxRecord(int handle, int rat, std::uint32_t version, std::uint16_t calIndex,
                       const std::vector<std::uint8_t>& blocks, std::size_t blockBytes) {
    MmrfCalDataStore::Instance().SetRxUnit(handle, rat, version, calIndex, blocks, blockBytes);
}

void SetStoredTxV9rRecord(int handle, int rat, std::uint16_t calIndex, std::uint32_t bandwidthKhz,
                          const std::vector<std::uint8_t>& blocks) {
    // The block size is fixed by the V9r Tx record type, so blocks should be a whole number of
    // such records; a remainder is stored but not counted.
    MmrfCalDataStore::Instance().SetTxV9rUnit(handle, rat, calIndex, bandwidthKhz, blocks,
                                              sizeof(QUORCalibrationLibrary::MmtstTxTpcV9rBlock));
}

std::optional<std::vector<std::uint8_t>> StoredTxV9rRecord(int handle, int rat,
                                                           std::uint16_t calIndex,
                                                           std::uint32_t bandwidthKhz) {
    const auto unit = MmrfCalDataStore::Instance().TxV9rUnit(handle, rat, calIndex, bandwidthKhz);
    // An absent unit gives nullopt, while a unit stored without blocks gives an empty vector.
    if (!unit) {
        return std::nullopt;
    }
    return unit->blocks;
}

}  // namespace mmrf_caldata
}  // namespace quorsim
