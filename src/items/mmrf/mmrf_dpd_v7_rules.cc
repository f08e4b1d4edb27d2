/*
 * Converts between the byte records exchanged with the phone, the INI texts and the structs the
 * DPD item works on, and plans how bandwidths are split over commands. Each record layout sits in
 * one Walk function that runs with a writer or a reader, so encoding and decoding share their
 * offsets. The data path is capability to selected bandwidths, INI values to partial blocks and
 * prepared commands, start rounds, then result confirms to the keys of a section. The free
 * functions keep no state between calls; `DpdV7PreparedCommands` alone does, and its places and
 * voltage patches are valid only after a successful `Prepare`.
 */
#include "items/mmrf/mmrf_dpd_v7_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "foundation/common/dc2dc_level.h"
#include "foundation/common/number_parsing.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "items/mmrf/mmrf_dpd_v7_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The records are little-endian, as the host is; copying keeps unaligned offsets safe.
template <typename T>
void Put(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T Get(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Converting a double outside the 16-bit range, or a NaN, to an integer is undefined in C++, so
// NaN becomes 0 and the rest is held at the ends first: 40000 gives 32767. A fraction is cut
// toward zero, -1.9 to -1.
int16_t HeldToShort(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double lo = std::numeric_limits<int16_t>::min();
    const double hi = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(std::min(hi, std::max(lo, value)));
}

// A partial request's bandwidth record has 8 bytes of head (RAT at 0, count at 4), then its
// 16-byte entries.
constexpr size_t kBwRecordHead = 8;
constexpr size_t kBwEntrySize = 16;
constexpr size_t kStartEntrySize = 16;

// One writer and one reader of fields, so each record's layout is written once, in a walk.
struct PutField {
    // The width written comes from the member's type, not from the Walk function. Changing a
    // struct member from 16 to 32 bits therefore changes the record and can overwrite the next
    // field.
    template <typename T>
    void operator()(uint8_t* at, const T& value) const {
        Put(at, value);
    }
};
struct GetField {
    template <typename T>
    void operator()(const uint8_t* at, T& value) const {
        value = Get<T>(at);
    }
};

// `Byte` and `Entry` swap constness with the direction: writing takes mutable bytes and a const
// entry, reading the reverse. With four bandwidths the block counts fill bytes 6 to 13, the
// boundaries start at 16 and the valid words at 32; bytes 14 and 15 belong to no field.
template <typename Byte, typename Entry, typename Field>
void WalkCapabilityEntry(Byte* at, Entry& entry, Field field) {
    field(at, entry.band);
    field(at + 2, entry.compRoute);
    field(at + 4, entry.bwCount);
    for (size_t i = 0; i < kDpdV7MostBwPerRoute; ++i) {
        field(at + 6 + 2 * i, entry.blkNum[i]);
        field(at + 16 + 4 * i, entry.bwBoundaryKhz[i]);
        field(at + 32 + 4 * i, entry.valid[i]);
    }
}

// This one 16-byte entry serves both the partial request and the result confirm, so a changed
// offset here moves both. The boundary in bytes 12 to 15 ends it.
template <typename Byte, typename Entry, typename Field>
void WalkBwEntry(Byte* at, Entry& entry, Field field) {
    field(at, entry.paSectionNumber);
    field(at + 2, entry.dpdModeThreshold);
    field(at + 4, entry.band);
    field(at + 6, entry.compRoute);
    field(at + 8, entry.blkNum);
    field(at + 10, entry.calDone);
    field(at + 12, entry.bwBoundaryKhz);
}

// The PA levels and the two compensations: the first 84 bytes of a partial or result block.
template <typename Byte, typename Block, typename Field>
void WalkBlockHead(Byte* at, Block& block, Field field) {
    // Six levels of 6 bytes fill bytes 0 to 35. The level's supply byte comes first and is
    // followed by prf and gain at +2 and +4; `SetVoltage` patches that first byte directly and
    // depends on this spacing.
    for (size_t i = 0; i < kDpdV7PaLevels; ++i) {
        field(at + 6 * i, block.dc2dcLevel[i]);
        field(at + 6 * i + 2, block.prf[i]);
        field(at + 6 * i + 4, block.paGain[i]);
    }
    for (size_t i = 0; i < 16; ++i) {
        field(at + 36 + 2 * i, block.txCompPaGain[i]);
    }
    for (size_t i = 0; i < 8; ++i) {
        field(at + 68 + 2 * i, block.txCompPaGainPa0Temperature[i]);
    }
}

// The TR values follow the 84-byte head up to byte 99. The three edge pairs take 4 bytes each from
// 100 on, so the block ends at 112.
template <typename Byte, typename Block, typename Field>
void WalkPartialBlock(Byte* at, Block& block, Field field) {
    WalkBlockHead(at, block, field);
    for (size_t i = 0; i < 8; ++i) {
        field(at + 84 + 2 * i, block.trValue[i]);
    }
    for (size_t k = 0; k < 3; ++k) {
        for (size_t e = 0; e < 2; ++e) {
            field(at + 100 + 4 * k + 2 * e, block.trEdge[k][e]);
        }
    }
}

// The layout of one 16-byte entry of the start request; the two 32-bit frequencies lie at 8 and
// 12, after the four 16-bit words.
template <typename Byte, typename Entry, typename Field>
void WalkStartEntry(Byte* at, Entry& entry, Field field) {
    field(at, entry.band);
    field(at + 2, entry.compRoute);
    field(at + 4, entry.blkNum);
    field(at + 6, entry.tpcWantedPowerOffset);
    field(at + 8, entry.bwBoundaryKhz);
    field(at + 12, entry.dpdCalFrequencyKhz);
}

// The start confirm's words after its status text.
template <typename Byte, typename Confirm, typename Field>
void WalkStartConfirm(Byte* at, Confirm& confirm, Field field) {
    field(at + 36, confirm.currBandNum);
    field(at + 38, confirm.currRoute);
    field(at + 40, confirm.currBlkNum);
    field(at + 42, confirm.currBwNum);
    field(at + 44, confirm.paGain);
    field(at + 48, confirm.currSubbandIdx);
    field(at + 52, confirm.currGainIdx);
}

}  // namespace

// A record too short for its head gives an empty list, not an error.
std::vector<DpdV7CapabilityEntry> DecodeDpdV7Capability(const uint8_t* record, size_t size,
                                                        size_t mostEntries) {
    std::vector<DpdV7CapabilityEntry> entries;
    if (record == nullptr || size < kDpdV7CapabilityHeadSize) {
        return entries;
    }
    const size_t room = (size - kDpdV7CapabilityHeadSize) / kDpdV7CapabilityEntrySize;
    // The phone's own count is held to the entries that fit the buffer and to the caller's limit,
    // so a count larger than the record never leads to a read past its end.
    const size_t count = std::min<size_t>({Get<uint16_t>(record), room, mostEntries});
    for (size_t e = 0; e < count; ++e) {
        const uint8_t* at = record + kDpdV7CapabilityHeadSize + e * kDpdV7CapabilityEntrySize;
        DpdV7CapabilityEntry entry;
        WalkCapabilityEntry(at, entry, GetField());
        entries.push_back(entry);
    }
    return entries;
}

// The reverse of `DecodeDpdV7Capability`. Entries beyond the room are dropped and the count
// written is that of the kept ones, so the record always agrees with itself.
void EncodeDpdV7Capability(const std::vector<DpdV7CapabilityEntry>& entries, uint8_t* record,
                           size_t size) {
    if (record == nullptr || size < kDpdV7CapabilityHeadSize) {
        return;
    }
    // Zeroing comes before the fields because the gaps between them are never written otherwise.
    std::memset(record, 0, size);
    const size_t room = (size - kDpdV7CapabilityHeadSize) / kDpdV7CapabilityEntrySize;
    const size_t count = std::min(entries.size(), room);
    Put<uint16_t>(record, static_cast<uint16_t>(count));
    for (size_t e = 0; e < count; ++e) {
        uint8_t* at = record + kDpdV7CapabilityHeadSize + e * kDpdV7CapabilityEntrySize;
        WalkCapabilityEntry(at, entries[e], PutField());
    }
}

// With the map in force a bandwidth passes only if its index has a list and the route is in it. A
// missing list and an empty one both refuse, with different texts in `why`, which may be null.
bool DpdV7RouteAllows(const DpdV7RouteMap& map, uint16_t compRoute, uint32_t bwIdx,
                      std::string* why) {
    if (!map.enabled) {
        return true;
    }
    const auto list = map.routesByBw.find(bwIdx);
    if (list == map.routesByBw.end()) {
        if (why != nullptr) {
            *why = "Can't find BW" + std::to_string(bwIdx) + "_ETK_ROUTE in DPD enabled map";
        }
        return false;
    }
    if (std::find(list->second.begin(), list->second.end(), compRoute) != list->second.end()) {
        return true;
    }
    if (why != nullptr) {
        *why = "Can't find comp route: " + std::to_string(compRoute) + " in DPD enabled map";
    }
    return false;
}

// The selection itself is the shared template; what is handed in here is the limit of bandwidths
// per route and the route map's verdict. The lambda holds `map` by reference, which is enough as
// it is used during this call.
DpdV7Selection SelectDpdV7Bandwidths(const std::vector<DpdV7CapabilityEntry>& entries,
                                     const std::vector<uint8_t>& userBands,
                                     const DpdV7RouteMap& map) {
    return SelectDpdBandwidths<kDpdV7MostBwPerRoute>(
        entries, userBands, "DPD capability",
        [&](uint16_t compRoute, uint32_t bwIdx, std::string* why) {
            return DpdV7RouteAllows(map, compRoute, bwIdx, why);
        });
}

DpdV7RouteMap BuildDpdV7RouteMap(const std::function<std::string(const char* key)>& read,
                                 const char* section, std::vector<std::string>* lines) {
    constexpr size_t kMostRoutes = 500;
    DpdV7RouteMap map;
    // The map is in force even if no key is found. A configuration without a single route list
    // then lets nothing through, rather than everything.
    map.enabled = true;
    for (uint32_t bw = 0; bw < kDpdV7MostBwPerRoute; ++bw) {
        const std::string key = "BW" + std::to_string(bw) + "_DPDK_ROUTE";
        const std::string value = read(key.c_str());
        // An empty key leaves no list for this bandwidth, and `DpdV7RouteAllows` then refuses each
        // route of it. The line added here is how the user learns of it.
        if (value.empty()) {
            lines->push_back("Can't find " + key + " in [" + section + "] in cfg.");
            continue;
        }
        lines->push_back("User configure route: " + key + " = " + value + " @[" + section + "]");
        std::vector<uint16_t>& routes = map.routesByBw[bw];
        for (double route : DpdV7NumberList(value, kMostRoutes)) {
            // Holding the number to 0 to 65535 before the cast keeps a larger one from wrapping
            // onto another route: 65537 becomes 65535, not 1.
            routes.push_back(static_cast<uint16_t>(std::min(65535.0, std::max(0.0, route))));
        }
    }
    return map;
}

namespace {

// "<band part><CA part>BW<n><tail>" with the RAT's band and CA spellings.
std::string TpcName(const DpdV7BwInfo& info, const char* band, const char* ca, const char* tail) {
    // Index 0 stands for a route without carrier aggregation, so the printed CA number is one less
    // than the stored one. The tail's first character picks the separator before BW: band 1, route
    // index 2, bandwidth 0 gives "BAND1_Route_CA1_BW0_TPC_WANTED_P_OFFSET" as a key and "LTE BAND1
    // CA1 BW0 TPC" as a section.
    std::string name = band + std::to_string(info.band);
    if (info.routeIdxInBand > 0) {
        name += ca + std::to_string(info.routeIdxInBand - 1);
    }
    return name + (tail[0] == ' ' ? " BW" : "_BW") + std::to_string(info.bwIdxInRoute) + tail;
}

}  // namespace

std::string DpdV7TpcOffsetKey(bool lte, const DpdV7BwInfo& info) {
    return TpcName(info, lte ? "BAND" : "n", "_Route_CA", "_TPC_WANTED_P_OFFSET");
}

std::string DpdV7TpcSectionName(bool lte, const DpdV7BwInfo& info) {
    return TpcName(info, lte ? "LTE BAND" : "NR n", " CA", " TPC");
}

// Fills batches greedily in list order, so each is an unbroken run that `first` and `count`
// describe. With a limit of 17 and bandwidths of 8, 8 and 4 blocks, the first batch holds two (16
// blocks); 16 + 4 = 20 is too many, so the third opens a new one. An empty list succeeds with no
// batch.
bool PlanDpdV7Batches(const std::vector<DpdV7BwInfo>& bwInfos, uint32_t mostBlocks,
                      uint32_t mostEntries, std::vector<DpdV7Batch>* out) {
    out->clear();
    DpdV7Batch current;
    for (size_t i = 0; i < bwInfos.size(); ++i) {
        const uint32_t blk = bwInfos[i].blkNum;
        // A bandwidth is never split over two batches, so one larger than the limit fits nowhere.
        // The whole plan is withdrawn then, leaving the caller no partial one.
        if (blk > mostBlocks) {
            out->clear();
            return false;
        }
        // Asking for a count above 0 keeps an empty batch from being pushed.
        if (current.count > 0 &&
            (current.blocks + blk > mostBlocks || current.count >= mostEntries)) {
            out->push_back(current);
            current = DpdV7Batch();
        }
        if (current.count == 0) {
            current.first = i;
        }
        current.blocks += blk;
        ++current.count;
    }
    if (current.count > 0) {
        out->push_back(current);
    }
    // The flag can be set only now, since inside the loop it is not yet known which batch ends the
    // list.
    if (!out->empty()) {
        out->back().last = true;
    }
    return true;
}

// Start rounds are limited by the number of bandwidths alone, not by blocks, so `blocks` is not
// filled in. For 200 bandwidths the rounds hold 90, 90 and 20 and only the third is flagged last;
// for none there is no round at all.
std::vector<DpdV7Batch> PlanDpdV7StartRounds(size_t bwCount) {
    std::vector<DpdV7Batch> rounds;
    for (size_t first = 0; first < bwCount; first += kDpdV7StartMostBw) {
        DpdV7Batch round;
        round.first = first;
        round.count = std::min<size_t>(kDpdV7StartMostBw, bwCount - first);
        round.last = first + round.count == bwCount;
        rounds.push_back(round);
    }
    return rounds;
}

int16_t DpdV7Q5(double db) {
    return HeldToShort(static_cast<double>(CMmrfDpdPaAndDpdClass::DbToQ5Of(db)));
}

// Rounds to the nearest 1/32 dB, halves away from zero, where the INI lists go through `DpdV7Q5`:
// 0.99 dB is 31.68 steps and gives 32. Values past the field stop at its end, so 1024 dB gives
// 32767 and not the wrapped -32768.
int16_t DpdV7RoundedQ5(double db) {
    return HeldToShort(std::round(db * 32.0));
}

// Picks the listed frequency nearest to the middle of the first and last one. The list ends at its
// first 0, and an empty one gives 0. For 1920000, 1940000, 1960000, 1980000, 0 the middle is
// 1950000; the second and third are both 10000 away and the earlier wins, giving 1940000.
uint32_t DpdV7MidRuleFrequency(const std::vector<uint32_t>& values) {
    size_t count = 0;
    while (count < values.size() && values[count] != 0) {
        ++count;
    }
    if (count == 0) {
        return 0;
    }
    // Two frequencies in kHz can together exceed 32 bits, hence the sum in 64 bits. First and last
    // are taken by position, not by size.
    const uint32_t mid =
        static_cast<uint32_t>((static_cast<uint64_t>(values[0]) + values[count - 1]) / 2);
    uint32_t best = values[0];
    uint64_t bestDistance = std::numeric_limits<uint64_t>::max();
    for (size_t i = 0; i < count; ++i) {
        // The larger value is put first because the values are unsigned: a plain difference would
        // wrap to a huge distance for entries below the middle.
        const uint64_t distance = values[i] > mid ? values[i] - mid : mid - values[i];
        // The strict comparison is what lets the earlier of two equally near entries win.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = values[i];
        }
    }
    return best;
}

// Splits at commas, trims blanks and tabs and leaves out empty words, so "1, ,2," gives two words.
// Reading stops after `most` words; callers that must detect an overlong list ask for one more
// than they want.
std::vector<std::string> DpdV7TextList(const std::string& text, size_t most) {
    std::vector<std::string> words;
    size_t start = 0;
    // `start` may equal the length, which is the empty word after a closing comma or an empty
    // text; `substr` accepts that position. After the last word `start` is one past the length and
    // the loop ends.
    while (start <= text.size() && words.size() < most) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        std::string word = text.substr(start, comma - start);
        const size_t b = word.find_first_not_of(" \t");
        const size_t e = word.find_last_not_of(" \t");
        word = b == std::string::npos ? std::string() : word.substr(b, e - b + 1);
        if (!word.empty()) {
            words.push_back(word);
        }
        start = comma + 1;
    }
    return words;
}

// Yields one number per word kept by `DpdV7TextList`, so a left-out value shows up as a short
// count instead of as a 0 in its place.
std::vector<double> DpdV7NumberList(const std::string& text, size_t most) {
    std::vector<double> values;
    for (const std::string& word : DpdV7TextList(text, most)) {
        double value = 0.0;
        StrToDouble(&value, word.c_str(), nullptr);
        values.push_back(value);
    }
    return values;
}

void EncodeDpdV7BwEntry(const DpdV7BwEntry& entry, uint8_t* out16) {
    std::memset(out16, 0, kBwEntrySize);
    WalkBwEntry(out16, entry, PutField());
}

DpdV7BwEntry DecodeDpdV7BwEntry(const uint8_t* in16) {
    DpdV7BwEntry entry;
    WalkBwEntry(in16, entry, GetField());
    return entry;
}

void EncodeDpdV7Block(const DpdV7Block& block, uint8_t* out112) {
    std::memset(out112, 0, kDpdV7BlockSize);
    WalkPartialBlock(out112, block, PutField());
}

DpdV7Block DecodeDpdV7Block(const uint8_t* in112) {
    DpdV7Block block;
    WalkPartialBlock(in112, block, GetField());
    return block;
}

// Zeroing the records also resets the number of bandwidths, because the request keeps no counter
// apart from the one in its bytes.
void DpdV7PartialRequest::Clear() {
    std::memset(bwRecord, 0, sizeof bwRecord);
    std::memset(blockRecord, 0, sizeof blockRecord);
}

uint16_t DpdV7PartialRequest::BwCount() const {
    return Get<uint16_t>(bwRecord + 4);
}

// Appends a bandwidth and places its blocks at `firstBlock`. The request does not track used
// blocks: the caller passes the running sum, and a wrong one overwrites the blocks of another
// bandwidth.
bool DpdV7PartialRequest::Add(uint16_t rat, const DpdV7BwEntry& entry,
                              const std::vector<DpdV7Block>& blocks, uint32_t firstBlock) {
    const uint16_t count = BwCount();
    // All conditions are checked before the first write, so a refused bandwidth leaves the request
    // as it was. The block list must have exactly the number the entry announces, or the following
    // blocks would be read against the wrong bandwidth.
    if (count >= kDpdV7PartialMostBw || blocks.size() != entry.blkNum ||
        firstBlock + blocks.size() > kDpdV7PartialMostBlocks) {
        return false;
    }
    Put<uint16_t>(bwRecord, rat);
    // The new entry goes into the slot numbered by the old count; the count is raised afterwards.
    EncodeDpdV7BwEntry(entry, bwRecord + kBwRecordHead + count * kBwEntrySize);
    Put<uint16_t>(bwRecord + 4, static_cast<uint16_t>(count + 1));
    for (size_t b = 0; b < blocks.size(); ++b) {
        EncodeDpdV7Block(blocks[b], blockRecord + (firstBlock + b) * kDpdV7BlockSize);
    }
    return true;
}

// The shorter block form: 3360 bytes over 40 blocks leave 84 each, which is the part
// `WalkBlockHead` lays out. TR values and edges start at byte 84 and so fall away. Unused block
// slots are copied too.
void DpdV7PartialRequest::PlainBlocks(uint8_t* out3360) const {
    for (size_t b = 0; b < kDpdV7PartialMostBlocks; ++b) {
        std::memcpy(out3360 + b * kDpdV7PlainBlockSize, blockRecord + b * kDpdV7BlockSize,
                    kDpdV7PlainBlockSize);
    }
}

// Writes 8 bytes of head (RAT at 0, last flag at 4, count at 6) and then the entries. A refusal
// returns before `out` is touched. `PlanDpdV7StartRounds` makes rounds that stay within the entry
// limit checked here.
bool EncodeDpdV7StartRequest(uint16_t rat, bool last, const std::vector<DpdV7StartEntry>& entries,
                             bool ext, uint16_t performanceCheck, uint8_t* out, size_t size) {
    const size_t need = ext ? kDpdV7StartRequestExtSize : kDpdV7StartRequestSize;
    if (entries.size() > kDpdV7StartMostBw || size < need) {
        return false;
    }
    std::memset(out, 0, need);
    Put<uint16_t>(out, rat);
    out[4] = last ? 1 : 0;
    Put<uint16_t>(out + 6, static_cast<uint16_t>(entries.size()));
    for (size_t j = 0; j < entries.size(); ++j) {
        WalkStartEntry(out + 8 + j * kStartEntrySize, entries[j], PutField());
    }
    // The extended form is the plain request with one more part behind it, so the plain size is
    // also the offset of the performance check word.
    if (ext) {
        Put<uint16_t>(out + kDpdV7StartRequestSize, performanceCheck);
    }
    return true;
}

std::vector<DpdV7StartEntry> DecodeDpdV7StartEntries(const uint8_t* request, size_t size) {
    std::vector<DpdV7StartEntry> entries;
    // Testing for the plain size lets the same code read both request forms; the extended one only
    // has more bytes behind the entries.
    if (size < kDpdV7StartRequestSize) {
        return entries;
    }
    const size_t count = std::min<size_t>(Get<uint16_t>(request + 6), kDpdV7StartMostBw);
    for (size_t j = 0; j < count; ++j) {
        DpdV7StartEntry entry;
        WalkStartEntry(request + 8 + j * kStartEntrySize, entry, GetField());
        entries.push_back(entry);
    }
    return entries;
}

// The text may fill its field with no terminator, so the search is bounded and the whole field is
// taken if no zero is found. Using it as a C string would run on into the words behind it.
std::string DpdV7StatusText(const uint8_t* in32) {
    const void* end = std::memchr(in32, 0, kDpdV7StatusSize);
    const size_t length = end == nullptr
                              ? kDpdV7StatusSize
                              : static_cast<size_t>(static_cast<const uint8_t*>(end) - in32);
    return std::string(reinterpret_cast<const char*>(in32), length);
}

void PutDpdV7StatusText(const char* text, uint8_t* out32) {
    std::memset(out32, 0, kDpdV7StatusSize);
    // At most size - 1 characters are copied into the zeroed field, so a long text is cut but
    // keeps its terminator.
    std::memcpy(out32, text, std::min(std::strlen(text), kDpdV7StatusSize - 1));
}

// The status text lies at byte 4 and ends where the numeric words begin, at 36. The text is taken
// apart from the walk because it needs its own end handling.
DpdV7StartConfirm DecodeDpdV7StartConfirm(const uint8_t* in56) {
    DpdV7StartConfirm confirm;
    confirm.statusMsg = DpdV7StatusText(in56 + 4);
    WalkStartConfirm(in56, confirm, GetField());
    return confirm;
}

void EncodeDpdV7StartConfirm(const DpdV7StartConfirm& confirm, uint8_t* out56) {
    std::memset(out56, 0, kDpdV7StartConfirmSize);
    PutDpdV7StatusText(confirm.statusMsg.c_str(), out56 + 4);
    WalkStartConfirm(out56, confirm, PutField());
}

// The confirm's numbers are printed as they arrived, without scaling; `pa_gain` is not turned into
// dB here.
std::string DpdV7StartErrorText(const DpdV7StartConfirm& c) {
    return "Start DPD with error. status_msg: " + c.statusMsg +
           ", curr_band_num: " + std::to_string(c.currBandNum) +
           ", curr_route: " + std::to_string(c.currRoute) +
           ", curr_blk_num: " + std::to_string(c.currBlkNum) +
           ", curr_bw_num: " + std::to_string(c.currBwNum) +
           ", curr_subband_idx: " + std::to_string(c.currSubbandIdx) +
           ", curr_gain_idx: " + std::to_string(c.currGainIdx) +
           ", pa_gain: " + std::to_string(c.paGain);
}

namespace {

// The code every refusal of `BuildDpdV7Blocks` carries, as they all go through `Refuse`.
constexpr int32_t kIniInvalidValue = 2002;
// Supply texts are cut to this many characters before the level lookup.
constexpr size_t kSupplyTextMost = 9;

// Fills the fault and always returns false, so a check can refuse and leave in one statement.
bool Refuse(DpdV7IniFault* fault, const std::string& log, const char* section, const char* key,
            const std::string& value) {
    fault->code = kIniInvalidValue;
    fault->log = log;
    fault->detail = ErrorDetailSectionKeywordValue(section, key, value);
    return false;
}

// The format must hold two "%s", key first and section second: without one, `find` gives npos and
// `replace` throws. The inserted key must not hold "%s" either, as the second search would find
// it.
std::string CountText(const char* format, const char* a, const char* section) {
    std::string text(format);
    text.replace(text.find("%s"), 2, a);
    text.replace(text.find("%s"), 2, section);
    return text;
}

// Every value a number inside its row: a NaN or a value past the phone's 16-bit field would
// otherwise be written as 0 or as the field's end, a table the phone never had.
bool InRow(const std::vector<double>& values, const ConfigRow& row) {
    // Both ends are allowed. The dB rows run from -1024 to 1023, which x 32 is -32768 to 32736 and
    // so fits 16 bits, while 1024 would already be 32768.
    return std::all_of(values.begin(), values.end(), [&row](double value) {
        return std::isfinite(value) && value >= row.min && value <= row.max;
    });
}

// Names the allowed range from the row itself, so the message follows a change of the row. For a
// dB list it reads "... outside [-1024, 1023] dB @ [section]"; rows without a unit leave that word
// out.
bool RefuseOutOfRow(DpdV7IniFault* fault, const ConfigRow& row, const char* section,
                    const char* key, const std::string& text) {
    char range[96];
    std::snprintf(range, sizeof range, "[%g, %g]", row.min, row.max);
    std::string log = std::string(key) + " holds a value outside " + range;
    if (row.unit[0] != '\0') {
        log += std::string(" ") + row.unit;
    }
    return Refuse(fault, log + " @ [" + section + "]", section, key, text);
}

// A list of exactly `want` numbers, each cut toward zero in 1/32 dB.
bool ReadQ5List(const DpdV7KeyReader& read, const char* section, const ConfigRow& row, size_t want,
                const char* countFormat, int16_t* out, DpdV7IniFault* fault) {
    const std::string text = read(row.key, row.defaultText);
    // Asking for one more than wanted makes a surplus value visible: a list of seven comes back as
    // seven and fails the count instead of passing as its first six.
    const std::vector<double> values = DpdV7NumberList(text, want + 1);
    if (values.size() != want) {
        return Refuse(fault, CountText(countFormat, row.key, section), section, row.key, text);
    }
    if (!InRow(values, row)) {
        return RefuseOutOfRow(fault, row, section, row.key, text);
    }
    // `out` is written only after the count and every value have passed, so a refused list leaves
    // it unchanged.
    for (size_t i = 0; i < want; ++i) {
        out[i] = DpdV7Q5(values[i]);
    }
    return true;
}

// A per-block list: `perBlock` x blk_num values, of which at most `most` are read.
bool ReadPerBlockList(const DpdV7KeyReader& read, const char* key, size_t perBlock, size_t most,
                      uint16_t blkNum, std::vector<double>* values, std::string* text) {
    *text = read(key, "");
    *values = DpdV7NumberList(*text, most);
    // The product is the exact count needed, so a shorter list is refused instead of being filled
    // up.
    return values->size() == perBlock * blkNum;
}

std::string AlignedText(const char* key, size_t count, const char* section) {
    return std::string(key) + " number not aligned. Please fill with " + std::to_string(count) +
           " items @ [" + section + "]";
}

}  // namespace

// Three values come from the INI file. The rest is copied from `info`, so the entry names the same
// band, route, boundary and block count that the later request uses and that `DpdV7ResultMismatch`
// compares with the answer.
DpdV7BwEntry BuildDpdV7BwEntry(const DpdV7KeyReader& read, const DpdV7BwInfo& info) {
    auto integer = [&read](const ConfigRow& row) {
        int32_t value = 0;
        StrToLong(&value, read(row.key, row.defaultText).c_str(), nullptr, 10);
        return value;
    };
    DpdV7BwEntry entry;
    entry.paSectionNumber = static_cast<uint8_t>(integer(dpd_v7_rows::kPaSectionNumber));
    entry.dpdModeThreshold = static_cast<uint16_t>(integer(dpd_v7_rows::kModeThreshold));
    entry.calDone = static_cast<uint16_t>(integer(dpd_v7_rows::kCalDone));
    entry.band = info.band;
    entry.compRoute = info.compRoute;
    entry.blkNum = info.blkNum;
    entry.bwBoundaryKhz = info.bwBoundaryKhz;
    return entry;
}

// Fills the shared values into the first block, copies it to the others, then spreads the
// per-block lists. The checks stop at the first fault, which is the one reported. On false the
// blocks may be partly filled and must not be used.
bool BuildDpdV7Blocks(const DpdV7KeyReader& read, const char* section, uint16_t blkNum,
                      std::vector<DpdV7Block>* blocks, DpdV7IniFault* fault) {
    blocks->assign(blkNum, DpdV7Block());
    // Without blocks there is nothing to read, and `front()` below would be invalid.
    if (blkNum == 0) {
        return true;
    }
    // The reference stays valid to the end because the vector is not resized after `assign`.
    DpdV7Block& first = blocks->front();
    static const char* const kSixCount = "Number of %s is not equal to 6 @ [%s]";
    if (!ReadQ5List(read, section, dpd_v7_rows::kPrf, kDpdV7PaLevels, kSixCount, first.prf,
                    fault) ||
        !ReadQ5List(read, section, dpd_v7_rows::kPaGain, kDpdV7PaLevels, kSixCount, first.paGain,
                    fault)) {
        return false;
    }
    const char* supplyKey = dpd_v7_rows::kSupply.key;
    const std::string supplyText = read(supplyKey, dpd_v7_rows::kSupply.defaultText);
    // One more supply than needed is asked for here as well, so a seventh text is refused, not
    // ignored.
    const std::vector<std::string> supplies = DpdV7TextList(supplyText, kDpdV7PaLevels + 1);
    if (supplies.size() != kDpdV7PaLevels) {
        return Refuse(fault, CountText(kSixCount, supplyKey, section), section, supplyKey,
                      supplyText);
    }
    for (size_t i = 0; i < kDpdV7PaLevels; ++i) {
        const std::string level = supplies[i].substr(0, kSupplyTextMost);
        // The lookup reports a text it does not know by throwing. The handler turns that into an
        // ordinary fault with the section, key and full list, so this function's caller has a
        // single way of handling bad values.
        try {
            first.dc2dcLevel[i] = static_cast<uint8_t>(
                GetDc2dcLevelValueByOptions(level.c_str(), PackDc2dcLevelOptions(false, false, 0)));
        } catch (const CQuorErrorStatus&) {
            // The level table refuses texts outside its searched range; that is an INI value
            // the item cannot use, not a calibration failure.
            return Refuse(fault,
                          "[" + std::string(section) + "] " + supplyKey +
                              " value format is error (should be like 1.0V, can't be 1.0 or 1V) "
                              "or not between 0.1V ~ 5.2V",
                          section, supplyKey, supplyText);
        }
    }
    if (!ReadQ5List(read, section, dpd_v7_rows::kCompensationPa0Temperature, 8,
                    "Number of %s is not equal to 8 @ [%s]", first.txCompPaGainPa0Temperature,
                    fault)) {
        return false;
    }
    // The copy must stand here: after all shared values are in the first block, and before the
    // per-block lists, which it would overwrite in the other blocks.
    for (size_t b = 1; b < blkNum; ++b) {
        (*blocks)[b] = first;
    }

    std::vector<double> values;
    std::string text;
    const char* compKey = dpd_v7_rows::kCompensation.key;
    // 64 is 16 values for four blocks, as 32 and 12 are for the TR lists below. A bandwidth of
    // more than four blocks cannot pass: five would need 80 values and at most 64 are read.
    if (!ReadPerBlockList(read, compKey, 16, 64, blkNum, &values, &text)) {
        return Refuse(fault,
                      "Pa gain compensation number not aligned. Please fill with " +
                          std::to_string(16 * blkNum) + "(16*blk) items @ [" + section + "]",
                      section, compKey, text);
    }
    if (!InRow(values, dpd_v7_rows::kCompensation)) {
        return RefuseOutOfRow(fault, dpd_v7_rows::kCompensation, section, compKey, text);
    }
    // The list holds one block after the other: with two blocks, entry 18 is value 2 of block 1.
    for (size_t b = 0; b < blkNum; ++b) {
        for (size_t i = 0; i < 16; ++i) {
            (*blocks)[b].txCompPaGain[i] = DpdV7Q5(values[16 * b + i]);
        }
    }
    const char* trKey = dpd_v7_rows::kTrValue.key;
    if (!ReadPerBlockList(read, trKey, 8, 32, blkNum, &values, &text)) {
        return Refuse(fault, AlignedText(trKey, 8u * blkNum, section), section, trKey, text);
    }
    if (!InRow(values, dpd_v7_rows::kTrValue)) {
        return RefuseOutOfRow(fault, dpd_v7_rows::kTrValue, section, trKey, text);
    }
    // TR values are taken over as plain integers, without the x 32 of the dB lists.
    for (size_t b = 0; b < blkNum; ++b) {
        for (size_t i = 0; i < 8; ++i) {
            (*blocks)[b].trValue[i] = HeldToShort(values[8 * b + i]);
        }
    }
    // Each edge has its own key with three values per block, while the block stores edges
    // innermost. Entry 7 of "Tr Value Edge1" is therefore block 2, `trEdge[1][1]`.
    // `DpdV7ResultSectionKeys` writes these keys in the same order, and the two must change
    // together.
    for (size_t e = 0; e < 2; ++e) {
        const std::string edgeKey = "Tr Value Edge" + std::to_string(e);
        if (!ReadPerBlockList(read, edgeKey.c_str(), 3, 12, blkNum, &values, &text)) {
            return Refuse(fault, AlignedText(edgeKey.c_str(), 3u * blkNum, section), section,
                          edgeKey.c_str(), text);
        }
        if (!InRow(values, dpd_v7_rows::kTrEdge)) {
            return RefuseOutOfRow(fault, dpd_v7_rows::kTrEdge, section, edgeKey.c_str(), text);
        }
        for (size_t b = 0; b < blkNum; ++b) {
            for (size_t k = 0; k < 3; ++k) {
                (*blocks)[b].trEdge[k][e] = HeldToShort(values[3 * b + k]);
            }
        }
    }
    return true;
}

namespace {

constexpr size_t kResultStatusAt = 4;
constexpr size_t kResultCountAt = 36;
constexpr size_t kResultBwAt = 40;
// 40 + 17 x 16 = 312, the offset the assertion below holds fast. The blocks start there however
// many bandwidths are filled.
constexpr size_t kResultBlocksAt = kResultBwAt + kDpdV7ResultMostBw * kBwEntrySize;
constexpr size_t kEdgeRowAt = 1924;
// An edge row is 24 bytes of norms, 432 of LUT gains (2 x 6 x 9 values of 4 bytes) and 4 of TR
// edges, 460 in all.
constexpr size_t kEdgeRowSize = 460;
static_assert(kResultBlocksAt == 312, "result blocks follow the bandwidth results");
static_assert(kResultBlocksAt + kDpdV7ResultMostBlocks * kDpdV7ResultBlockSize ==
                  kDpdV7ResultConfirmSize,
              "17 result blocks fill the confirm");
static_assert(kEdgeRowAt + 3 * kEdgeRowSize == kDpdV7ResultBlockSize, "three edge rows end it");

// Both directions of one block walk the same fields at the same offsets.
template <typename Byte, typename Block, typename Field>
void WalkResultBlock(Byte* at, Block& block, Field field) {
    // The parts join without a gap: head to 84, norms to 180, LUT gains to 1908, TR values to
    // 1924, then the edge rows. The TR values are visited early, which makes no difference because
    // each offset is counted from the block's start.
    WalkBlockHead(at, block, field);
    for (size_t i = 0; i < 8; ++i) {
        field(at + 1908 + 2 * i, block.trValue[i]);
    }
    for (size_t j = 0; j < 8; ++j) {
        for (size_t n = 0; n < kDpdV7PaLevels; ++n) {
            field(at + 84 + 12 * j + 2 * n, block.norm[j][n]);
            for (size_t d = 0; d < 3; ++d) {
                for (size_t c = 0; c < 3; ++c) {
                    // One `j` spans 216 bytes, a PA level 36, a depth 12 and a value 4.
                    // `lutGain[1][2][0][1]` lies at 180 + 216 + 72 + 0 + 4 = 472.
                    field(at + 180 + 216 * j + 36 * n + 12 * d + 4 * c, block.lutGain[j][n][d][c]);
                }
            }
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        Byte* row = at + kEdgeRowAt + kEdgeRowSize * k;
        for (size_t e = 0; e < 2; ++e) {
            // Within a row the norms of both edges come first, the LUT gains start at 24 and the
            // TR edges close it at 456.
            field(row + 456 + 2 * e, block.edge[k].trEdge[e]);
            for (size_t n = 0; n < kDpdV7PaLevels; ++n) {
                field(row + 12 * e + 2 * n, block.edge[k].norm[e][n]);
                for (size_t d = 0; d < 3; ++d) {
                    for (size_t c = 0; c < 3; ++c) {
                        field(row + 24 + 216 * e + 36 * n + 12 * d + 4 * c,
                              block.edge[k].lutGain[e][n][d][c]);
                    }
                }
            }
        }
    }
}

template <typename T>
std::string JoinList(const std::vector<T>& values, bool real) {
    std::string text;
    char buffer[64];
    for (size_t i = 0; i < values.size(); ++i) {
        if (real) {
            // One step is 1/32 = 0.03125, so five decimals show each stored value exactly: 33
            // becomes 1.03125.
            std::snprintf(buffer, sizeof buffer, "%.5lf", static_cast<double>(values[i]) / 32.0);
        } else {
            // The wide type takes the unsigned 32-bit LUT gains as well as the signed 16-bit
            // values, so a gain above 2147483647 is not printed as negative.
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(values[i]));
        }
        if (i > 0) {
            text += ',';
        }
        text += buffer;
    }
    return text;
}

}  // namespace

void EncodeDpdV7ResultBlock(const DpdV7ResultBlock& block, uint8_t* out3304) {
    std::memset(out3304, 0, kDpdV7ResultBlockSize);
    WalkResultBlock(out3304, block, PutField());
}

DpdV7ResultBlock DecodeDpdV7ResultBlock(const uint8_t* in3304) {
    DpdV7ResultBlock block;
    WalkResultBlock(in3304, block, GetField());
    return block;
}

// Writes the RAT at 0, the count at 4 and from 8 on one 8-byte ask per bandwidth. Slots beyond the
// count stay zero, and a refused call does not touch `out`.
bool EncodeDpdV7ResultRequest(uint16_t rat, const std::vector<DpdV7ResultAsk>& asks, uint8_t* out,
                              size_t size) {
    if (asks.size() > kDpdV7ResultMostBw || size < kDpdV7ResultRequestSize) {
        return false;
    }
    std::memset(out, 0, kDpdV7ResultRequestSize);
    Put<uint16_t>(out, rat);
    Put<uint16_t>(out + 4, static_cast<uint16_t>(asks.size()));
    for (size_t j = 0; j < asks.size(); ++j) {
        Put<uint16_t>(out + 8 + 8 * j, asks[j].band);
        Put<uint16_t>(out + 10 + 8 * j, asks[j].compRoute);
        Put<uint32_t>(out + 12 + 8 * j, asks[j].bwBoundaryKhz);
    }
    return true;
}

std::vector<DpdV7ResultAsk> DecodeDpdV7ResultRequest(const uint8_t* in, size_t size) {
    std::vector<DpdV7ResultAsk> asks;
    if (size < kDpdV7ResultRequestSize) {
        return asks;
    }
    // The count is held to the slots the request has, so a wrong one cannot lead past its end.
    const size_t count = std::min<size_t>(Get<uint16_t>(in + 4), kDpdV7ResultMostBw);
    for (size_t j = 0; j < count; ++j) {
        DpdV7ResultAsk ask;
        ask.band = Get<uint16_t>(in + 8 + 8 * j);
        ask.compRoute = Get<uint16_t>(in + 10 + 8 * j);
        ask.bwBoundaryKhz = Get<uint32_t>(in + 12 + 8 * j);
        asks.push_back(ask);
    }
    return asks;
}

// Reads status and bandwidth entries but not the blocks. A confirm that is too short gives a head
// without bandwidths.
DpdV7ResultHead DecodeDpdV7ResultHead(const uint8_t* confirm, size_t size) {
    DpdV7ResultHead head;
    if (size < kDpdV7ResultConfirmSize) {
        return head;
    }
    head.statusMsg = DpdV7StatusText(confirm + kResultStatusAt);
    // The count is kept as received while the entries read are held to the 17 slots. The two can
    // differ, so a loop over `bandwidths` must use the list's own size.
    head.bwCount = Get<uint16_t>(confirm + kResultCountAt);
    const size_t count = std::min<size_t>(head.bwCount, kDpdV7ResultMostBw);
    for (size_t j = 0; j < count; ++j) {
        head.bandwidths.push_back(DecodeDpdV7BwEntry(confirm + kResultBwAt + kBwEntrySize * j));
    }
    return head;
}

// `bwCount` is written as the head gives it and not taken from the list, so the caller sets both.
bool EncodeDpdV7ResultConfirm(const DpdV7ResultHead& head,
                              const std::vector<DpdV7ResultBlock>& blocks, uint8_t* out,
                              size_t size) {
    if (size < kDpdV7ResultConfirmSize || head.bandwidths.size() > kDpdV7ResultMostBw ||
        blocks.size() > kDpdV7ResultMostBlocks) {
        return false;
    }
    std::memset(out, 0, kDpdV7ResultConfirmSize);
    PutDpdV7StatusText(head.statusMsg.c_str(), out + kResultStatusAt);
    Put<uint16_t>(out + kResultCountAt, head.bwCount);
    for (size_t j = 0; j < head.bandwidths.size(); ++j) {
        EncodeDpdV7BwEntry(head.bandwidths[j], out + kResultBwAt + kBwEntrySize * j);
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
        EncodeDpdV7ResultBlock(blocks[b], out + kResultBlocksAt + kDpdV7ResultBlockSize * b);
    }
    return true;
}

// Compares answers with requests by position, result `j` against `asked[first + j]`, so the same
// bandwidths in another order count as a mismatch. An empty text means no mismatch among the
// results present; fewer results than asked for give no text here.
std::string DpdV7ResultMismatch(const std::vector<DpdV7BwInfo>& asked, size_t first,
                                const DpdV7ResultHead& head) {
    uint32_t blocks = 0;
    for (size_t j = 0; j < head.bandwidths.size(); ++j) {
        const DpdV7BwEntry& got = head.bandwidths[j];
        const std::string place =
            "bandwidth result " + std::to_string(j) + " (band " + std::to_string(got.band) +
            ", route " + std::to_string(got.compRoute) + ", " + std::to_string(got.bwBoundaryKhz) +
            " kHz, " + std::to_string(got.blkNum) + " blocks)";
        // Tested before `want` is bound, because a surplus result would otherwise index past the
        // list.
        if (first + j >= asked.size()) {
            return place + " was not asked for";
        }
        const DpdV7BwInfo& want = asked[first + j];
        if (got.band != want.band || got.compRoute != want.compRoute ||
            got.bwBoundaryKhz != want.bwBoundaryKhz || got.blkNum != want.blkNum) {
            return place + " does not answer band " + std::to_string(want.band) + ", route " +
                   std::to_string(want.compRoute) + ", " + std::to_string(want.bwBoundaryKhz) +
                   " kHz, " + std::to_string(want.blkNum) + " blocks";
        }
        // The blocks of the bandwidths follow each other in the confirm, so their sum must stay
        // within its 17. Results of 8, 8 and 4 blocks reach 20, and the third is the one reported.
        blocks += got.blkNum;
        if (blocks > kDpdV7ResultMostBlocks) {
            return place + " ends past the confirm's " + std::to_string(kDpdV7ResultMostBlocks) +
                   " blocks";
        }
    }
    return std::string();
}

// Builds the keys in the order they are listed in the section. Values that `BuildDpdV7Blocks`
// shares among the blocks are taken from the first block alone; the others are joined over all
// blocks, block after block.
std::vector<std::pair<std::string, std::string>> DpdV7ResultSectionKeys(
    const DpdV7BwEntry& bandwidth, const std::vector<DpdV7ResultBlock>& blocks) {
    std::vector<std::pair<std::string, std::string>> keys;
    // The key is taken by value, so the text buffer below is copied on each call and can be
    // formatted again for the next key.
    auto put = [&keys](std::string key, std::string value) {
        keys.emplace_back(std::move(key), std::move(value));
    };
    put("Comp route", std::to_string(bandwidth.compRoute));
    put("Cal done", std::to_string(bandwidth.calDone));
    put("PA section number", std::to_string(bandwidth.paSectionNumber));
    put("DPD mode threshold", std::to_string(bandwidth.dpdModeThreshold));
    // Without blocks the four bandwidth values are still returned; `front()` below needs at least
    // one block.
    if (blocks.empty()) {
        return keys;
    }
    const DpdV7ResultBlock& first = blocks.front();
    std::string supplies;
    for (size_t i = 0; i < kDpdV7PaLevels; ++i) {
        const uint8_t level = first.dc2dcLevel[i];
        supplies += (i > 0 ? "," : "");
        // The level comes from the phone, so one beyond the last searched index is shown as table
        // entry 0 instead of being used to index the table.
        supplies += level > kDc2dcLastSearchedIndex ? Dc2dcLevelTable[0] : Dc2dcLevelTable[level];
    }
    put("Pa control dc2dc level", supplies);
    put("Pa control prf", JoinList(std::vector<int16_t>(first.prf, first.prf + 6), true));
    put("Pa control pa gain", JoinList(std::vector<int16_t>(first.paGain, first.paGain + 6), true));

    std::vector<int16_t> comp;
    for (const DpdV7ResultBlock& block : blocks) {
        comp.insert(comp.end(), block.txCompPaGain, block.txCompPaGain + 16);
    }
    put("Tx compensation pa gain", JoinList(comp, true));
    put("Tx compensation pa gain pa 0 temperature",
        JoinList(std::vector<int16_t>(first.txCompPaGainPa0Temperature,
                                      first.txCompPaGainPa0Temperature + 8),
                 true));
    char key[96];
    for (size_t n = 0; n < kDpdV7PaLevels; ++n) {
        // One key per PA level, with eight values from each block: for two blocks, entry 11 is
        // block 1, `j` 3.
        std::vector<int16_t> norm;
        for (const DpdV7ResultBlock& block : blocks) {
            for (size_t j = 0; j < 8; ++j) {
                norm.push_back(block.norm[j][n]);
            }
        }
        std::snprintf(key, sizeof key, "DPD Norm Num%zu", n);
        put(key, JoinList(norm, false));
    }
    // Each of the 6 x 3 x 3 combinations gets its own key, 54 in all, and again `j` runs inside
    // the blocks.
    for (size_t n = 0; n < kDpdV7PaLevels; ++n) {
        for (size_t d = 0; d < 3; ++d) {
            for (size_t c = 0; c < 3; ++c) {
                std::vector<uint32_t> lut;
                for (const DpdV7ResultBlock& block : blocks) {
                    for (size_t j = 0; j < 8; ++j) {
                        lut.push_back(block.lutGain[j][n][d][c]);
                    }
                }
                std::snprintf(key, sizeof key, "DPD LUT Gain Num%zu Depth%zu %zu", n, d, c);
                put(key, JoinList(lut, false));
            }
        }
    }
    std::vector<int16_t> tr;
    for (const DpdV7ResultBlock& block : blocks) {
        tr.insert(tr.end(), block.trValue, block.trValue + 8);
    }
    put("Tr Value", JoinList(tr, false));
    // The edge lists have three values per block, one for each `k`, where the lists above have
    // eight. The PA level is the outer loop, so Edge0 and Edge1 of a level stand next to each
    // other.
    for (size_t n = 0; n < kDpdV7PaLevels; ++n) {
        for (size_t e = 0; e < 2; ++e) {
            std::vector<int16_t> norm;
            for (const DpdV7ResultBlock& block : blocks) {
                for (size_t k = 0; k < 3; ++k) {
                    norm.push_back(block.edge[k].norm[e][n]);
                }
            }
            std::snprintf(key, sizeof key, "DPD Norm Edge%zu Num%zu", e, n);
            put(key, JoinList(norm, false));
        }
    }
    for (size_t n = 0; n < kDpdV7PaLevels; ++n) {
        for (size_t e = 0; e < 2; ++e) {
            for (size_t d = 0; d < 3; ++d) {
                for (size_t c = 0; c < 3; ++c) {
                    std::vector<uint32_t> lut;
                    for (const DpdV7ResultBlock& block : blocks) {
                        for (size_t k = 0; k < 3; ++k) {
                            lut.push_back(block.edge[k].lutGain[e][n][d][c]);
                        }
                    }
                    std::snprintf(key, sizeof key, "DPD LUT Gain Edge%zu Num%zu Depth%zu %zu", e, n,
                                  d, c);
                    put(key, JoinList(lut, false));
                }
            }
        }
    }
    // Gathers one edge over all blocks, which undoes the spreading that `BuildDpdV7Blocks` does
    // for the same keys.
    for (size_t e = 0; e < 2; ++e) {
        std::vector<int16_t> edges;
        for (const DpdV7ResultBlock& block : blocks) {
            for (size_t k = 0; k < 3; ++k) {
                edges.push_back(block.edge[k].trEdge[e]);
            }
        }
        std::snprintf(key, sizeof key, "Tr Value Edge%zu", e);
        put(key, JoinList(edges, false));
    }
    return keys;
}

// Returns the index in `bwInfos` of the first bandwidth with this route and exactly the boundary
// the index names, or -1. An index beyond the boundary table also gives -1 and is tested before
// the table is read.
int DpdV7FindLabBandwidth(const std::vector<DpdV7BwInfo>& bwInfos, uint16_t compRoute,
                          uint16_t febwIdx) {
    if (febwIdx >= sizeof kDpdV7LabBoundariesKhz / sizeof kDpdV7LabBoundariesKhz[0]) {
        return -1;
    }
    for (size_t i = 0; i < bwInfos.size(); ++i) {
        if (bwInfos[i].compRoute == compRoute &&
            bwInfos[i].bwBoundaryKhz == kDpdV7LabBoundariesKhz[febwIdx]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Band 79 counts one higher: its first bandwidth gives 1, where the other bands give 0.
uint32_t DpdV7LabRouteIndex(const DpdV7BwInfo& info) {
    return info.bwIdxInRoute + (info.band == 79 ? 1u : 0u);
}

void DpdV7PreparedCommands::Reset() {
    m_commands.clear();
    m_places.clear();
}

// Packs the bandwidths that `keep` accepts into as few commands as list order allows and notes
// where each one went. Earlier commands are dropped at once and new ones are stored only at the
// end, so a false return, or an exception from `build`, leaves nothing prepared.
bool DpdV7PreparedCommands::Prepare(uint16_t rat, const std::vector<DpdV7BwInfo>& bwInfos,
                                    const Keep& keep, const Builder& build) {
    Reset();
    std::vector<std::unique_ptr<DpdV7PartialRequest>> commands;
    std::map<size_t, Place> places;
    // One command exists from the start, even if `keep` then accepts nothing; `commands.back()`
    // relies on it.
    commands.push_back(std::make_unique<DpdV7PartialRequest>());
    uint32_t blocks = 0;
    for (size_t i = 0; i < bwInfos.size(); ++i) {
        if (!keep(i)) {
            continue;
        }
        const uint16_t blk = bwInfos[i].blkNum;
        // An oversized bandwidth is refused before the split below, since a fresh command could
        // not take it either.
        if (blk > kDpdV7PartialMostBlocks) {
            return false;
        }
        DpdV7PartialRequest* current = commands.back().get();
        // With 36 blocks used, a bandwidth of 8 would reach 44 of 40, so it opens the next command
        // and block counting restarts at 0. The free places in the old command stay unused, as
        // later bandwidths never go back to it.
        if (blocks + blk > kDpdV7PartialMostBlocks || current->BwCount() >= kDpdV7PartialMostBw) {
            commands.push_back(std::make_unique<DpdV7PartialRequest>());
            current = commands.back().get();
            blocks = 0;
        }
        DpdV7BwEntry entry;
        std::vector<DpdV7Block> content;
        build(i, &entry, &content);
        Place place;
        place.cmdIdx = static_cast<uint16_t>(commands.size() - 1);
        // The count must be read before `Add` raises it; at this point it is the slot the
        // bandwidth is about to get.
        place.bwIdxInCmd = current->BwCount();
        place.firstBlock = blocks;
        // `Add` also refuses content whose number of blocks differs from the entry's, so `build`
        // has to deliver both in agreement.
        if (!current->Add(rat, entry, content, blocks)) {
            return false;
        }
        // The key is the index in `bwInfos`, not the position among the kept ones, so callers use
        // the same index for both lists.
        places[i] = place;
        blocks += blk;
    }
    // A command without bandwidths still carries the RAT, as the phone expects a head.
    for (auto& command : commands) {
        std::memcpy(command->bwRecord, &rat, sizeof rat);
    }
    m_commands = std::move(commands);
    m_places = std::move(places);
    return true;
}

// Null for a bandwidth that was not kept. The pointer leads into the map and becomes invalid with
// the next `Reset` or `Prepare`.
const DpdV7PreparedCommands::Place* DpdV7PreparedCommands::PlaceOf(size_t index) const {
    const auto found = m_places.find(index);
    return found == m_places.end() ? nullptr : &found->second;
}

// The map is ordered by index and `Prepare` fills commands in that order, so position `j` of the
// result is also the bandwidth's slot in the command.
std::vector<size_t> DpdV7PreparedCommands::BandwidthsOf(size_t cmdIdx) const {
    std::vector<size_t> indices;
    for (const auto& place : m_places) {
        if (place.second.cmdIdx == cmdIdx) {
            indices.push_back(place.first);
        }
    }
    return indices;
}

// Patches the prepared bytes in place, and only in the bandwidth's first block; the next sending
// carries the new levels. False means that the bandwidth is not prepared. A voltage the level
// table refuses throws through to the caller.
bool DpdV7PreparedCommands::SetVoltage(size_t index, const double vcc[kDpdV7PaLevels]) {
    const Place* place = PlaceOf(index);
    if (place == nullptr) {
        return false;
    }
    uint8_t levels[kDpdV7PaLevels];
    for (size_t i = 0; i < kDpdV7PaLevels; ++i) {
        char text[20];
        // Rounds to the table's one-decimal spelling, 3.4 to "3.4V". Going through float decides
        // some halves: 0.45 is just below the half as a float and prints as 0.4V, while the double
        // would print as 0.5V.
        std::snprintf(text, sizeof text, "%.1fV", static_cast<double>(static_cast<float>(vcc[i])));
        levels[i] = static_cast<uint8_t>(
            GetDc2dcLevelValueByOptions(text, PackDc2dcLevelOptions(false, false, 0)));
    }
    // Only after every text was accepted, so a refused voltage changes nothing.
    uint8_t* block = m_commands[place->cmdIdx]->blockRecord + place->firstBlock * kDpdV7BlockSize;
    // Only byte 0 of each 6-byte level changes, so prf and gain keep their prepared values. With
    // `firstBlock` 3 the block starts at byte 336 and the levels lie at 336, 342 and so on.
    for (size_t i = 0; i < kDpdV7PaLevels; ++i) {
        block[6 * i] = levels[i];
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
