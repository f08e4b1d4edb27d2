/*
 * Turns the phone's ET capability and the INI settings of each bandwidth into the records of the
 * start command, and judges the confirm that comes back. The function bitmap selects a generation,
 * whose row of sizes and offsets steers the encoding. Decoded capability entries become a list of
 * bandwidths; their settings fill start blocks, which are packed with their data entries into
 * request pairs and then encoded for the phone. The functions keep no state between calls, and
 * record numbers are little-endian. Input that cannot be packed yields an empty list.
 */
#include "items/mmrf/mmrf_et_v7_rules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

namespace {

// Fills the offset of a field that a generation does not send. Since 0 is also the real offset of
// the PA control, the encoder has to test the `sends...` flags and not the offset.
constexpr size_t kNotSent = 0;

// Assembled byte by byte, so `at` needs no alignment and the host's byte order does not matter: 34
// 12 (hex) reads as 0x1234.
uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t ReadU32(const uint8_t* at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void WriteU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void WriteU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The four generations, as rows.
const EtV7Generation kV7{"QUOR_MMRf_StartEtCalibration_V7_r",
                         1248,
                         false,
                         true,
                         false,
                         false,
                         8,
                         40,
                         56,
                         64,
                         80,
                         1168,
                         kNotSent,
                         1184,
                         1216,
                         kNotSent,
                         kNotSent};
// The layout of kV7 with the TR values appended: 8 words at 1248 and 6 edge words at 1264, which
// end at 1276, the entry size.
const EtV7Generation kV7Ext{"QUOR_MMRf_StartEtCalibration_V7_Ext_r",
                            1276,
                            false,
                            true,
                            false,
                            true,
                            8,
                            40,
                            56,
                            64,
                            80,
                            1168,
                            kNotSent,
                            1184,
                            1216,
                            1248,
                            1264};
// 16 detrough words (32 bytes) stand at 1168 where kV7Ext has 16 gain index bytes, so each later
// offset and the entry size grow by 16: 1184 becomes 1200, 1276 becomes 1292.
const EtV7Generation kV7_2{"QUOR_MMRf_StartEtCalibration_V7_2_r",
                           1292,
                           false,
                           false,
                           true,
                           true,
                           8,
                           40,
                           56,
                           64,
                           80,
                           kNotSent,
                           1168,
                           1200,
                           1232,
                           1264,
                           1280};
// The Tx compensation is sent per LUT, 32 words instead of 16. Its field grows from 32 to 64
// bytes, which moves each offset behind it by 32 compared with kV7_2: 40 becomes 72, and the size
// 1292 becomes 1324.
const EtV7Generation kV7_3{"QUOR_MMRf_StartEtCalibration_V7_3_r",
                           1324,
                           true,
                           false,
                           true,
                           true,
                           8,
                           72,
                           88,
                           96,
                           112,
                           kNotSent,
                           1200,
                           1232,
                           1264,
                           1296,
                           1312};

// Little-endian copies of a field's values in their index order.
template <typename T>
void PutValues(uint8_t* out, const T* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // The element type alone decides the width on the wire, so changing a field's type in
        // EtV7StartData shifts its bytes against the offset table. Negative values keep their
        // two's complement bits: a 16-bit -32 is written as E0 FF.
        if constexpr (sizeof(T) == 1) {
            out[i] = static_cast<uint8_t>(values[i]);
        } else if constexpr (sizeof(T) == 2) {
            WriteU16(out + 2 * i, static_cast<uint16_t>(values[i]));
        } else {
            WriteU32(out + 4 * i, static_cast<uint32_t>(values[i]));
        }
    }
}

}  // namespace

// Bit 0 governs the rest: while it is clear, the defaults are returned whatever the other bits
// say. 0x15 has bits 0, 2 and 4 set and turns on the calibration log and the TR values; 0x14 lacks
// bit 0 and turns on nothing beyond the defaults.
EtV7Functions EtV7Functions::FromBitmap(uint32_t bitmap) {
    EtV7Functions functions;
    if ((bitmap & 1u) == 0) {
        return functions;
    }
    functions.getCalibrationLog = (bitmap & (1u << 2)) != 0;
    functions.enableByRoute = (bitmap & (1u << 3)) != 0;
    functions.trValue = (bitmap & (1u << 4)) != 0;
    functions.v2Detrough = (bitmap & (1u << 5)) != 0;
    functions.v2Capability = (bitmap & (1u << 6)) != 0;
    functions.v7_3 = (bitmap & (1u << 7)) != 0;
    return functions;
}

namespace {
constexpr size_t kLteEtFunctionItem = 48;
constexpr size_t kNrEtFunctionItem = 8;
// Ties the item index to its byte position in the capability structure. If a member is added or
// resized ahead of the items, the build stops here instead of a different word being read as the
// bitmap.
static_assert(offsetof(S_LTE_UE_CAPABILITY, calibrationItems) + 4 * kLteEtFunctionItem == 260,
              "LTE ET special functions");
static_assert(offsetof(S_NR_UE_CAPABILITY, calibrationItems) + 4 * kNrEtFunctionItem == 44,
              "NR ET special functions");
}  // namespace

EtV7Functions EtV7Functions::Of(const S_LTE_UE_CAPABILITY& lte) {
    return FromBitmap(lte.calibrationItems[kLteEtFunctionItem]);
}

EtV7Functions EtV7Functions::Of(const S_NR_UE_CAPABILITY& nr) {
    return FromBitmap(nr.calibrationItems[kNrEtFunctionItem]);
}

// The record has a fixed number of entry slots, so its size depends on the generation alone and
// not on how many entries a pair uses.
size_t EtV7Generation::PeerRecordSize() const {
    return peerEntrySize * kEtV7StartEntries;
}

// Tests run from the highest generation down and the first match wins, so their order matters. A
// phone with both v2Detrough and trValue gets kV7_2, whose layout carries the TR values as well;
// testing trValue first would lose the detrough. The returned reference is to a constant of this
// file and stays valid.
const EtV7Generation& ChooseEtV7Generation(const EtV7Functions& functions) {
    if (functions.v7_3) {
        return kV7_3;
    }
    if (functions.v2Detrough) {
        return kV7_2;
    }
    if (functions.trValue) {
        return kV7Ext;
    }
    return kV7;
}

// Writes one data entry at the generation's offsets; `out` needs `peerEntrySize` bytes. A field
// the generation does not send is not touched, so the caller has to clear the buffer beforehand.
// Nested arrays go out flat, with the last index running fastest.
void EncodeEtV7PeerEntry(const EtV7Generation& g, const EtV7StartData& data, uint8_t* out) {
    PutValues(out, &data.paControl[0][0], 4);
    // Both forms start at the same offset but differ in length, which is why the offsets behind
    // them come from the generation's row.
    if (g.sendsLutTxCompensation) {
        PutValues(out + g.txCompensationAt, &data.lutTxCompensation[0][0], 32);
    } else {
        PutValues(out + g.txCompensationAt, data.txCompensation, 16);
    }
    PutValues(out + g.temperatureAt, data.temperatureCompensation, 8);
    PutValues(out + g.rgLaZeroBwAt, data.rgLaZeroBw, 8);
    PutValues(out + g.gainCompensationAt, &data.gainCompensation[0][0], 16);
    // 544 words take 1088 bytes, which is the gap from 80 to 1168 in the kV7 row.
    PutValues(out + g.groupDelayAt, &data.groupDelay[0][0][0], 8 * 2 * 34);
    if (g.sendsTxRfGainIndex) {
        PutValues(out + g.txRfGainIndexAt, &data.txRfGainIndex[0][0], 16);
    }
    if (g.sendsDetrough) {
        PutValues(out + g.detroughAt, &data.detrough[0][0], 16);
    }
    PutValues(out + g.algorithmParameter0At, data.algorithmParameter0, 8);
    PutValues(out + g.algorithmParameter1At, data.algorithmParameter1, 8);
    if (g.sendsTrValues) {
        PutValues(out + g.trValueAt, data.trValue, 8);
        PutValues(out + g.trValueEdgeAt, &data.trValueEdge[0][0], 6);
    }
}

// Reads as many entries as the record's head announces, but no more than fit completely in `size`.
// A null or too short record gives an empty list. `bwCount` is passed on as the phone sent it;
// BuildEtV7BwList limits it to the slots of an entry.
std::vector<EtV7CapabilityEntry> DecodeEtV7Capability(const uint8_t* record, size_t size) {
    std::vector<EtV7CapabilityEntry> entries;
    if (record == nullptr || size < kEtV7CapabilityHeadSize) {
        return entries;
    }
    const size_t room = (size - kEtV7CapabilityHeadSize) / kEtV7CapabilityEntrySize;
    const size_t count = std::min<size_t>(ReadU16(record), room);
    for (size_t e = 0; e < count; ++e) {
        const uint8_t* at = record + kEtV7CapabilityHeadSize + e * kEtV7CapabilityEntrySize;
        EtV7CapabilityEntry entry;
        entry.band = ReadU16(at);
        entry.compRoute = ReadU16(at + 2);
        entry.bwCount = ReadU16(at + 8);
        // Each slot is read whatever `bwCount` says; choosing the used ones is left to
        // BuildEtV7BwList.
        for (size_t j = 0; j < kEtV7MostBwPerRoute; ++j) {
            entry.blkNum[j] = ReadU16(at + 10 + 2 * j);
            entry.bwBoundaryKhz[j] = ReadU32(at + 20 + 4 * j);
            entry.calibrate[j] = ReadU32(at + 36 + 4 * j);
        }
        entries.push_back(entry);
    }
    return entries;
}

// Inverse of DecodeEtV7Capability, using the same offsets, so the two have to change together.
// `size` must cover at least the head. Entries beyond the room are dropped, and the count in the
// head is that of the entries written. Entry bytes 4 to 7 stay 0.
void EncodeEtV7Capability(const std::vector<EtV7CapabilityEntry>& entries, uint8_t* record,
                          size_t size) {
    std::memset(record, 0, size);
    const size_t room = (size - kEtV7CapabilityHeadSize) / kEtV7CapabilityEntrySize;
    const size_t count = std::min(entries.size(), room);
    WriteU16(record, static_cast<uint16_t>(count));
    for (size_t e = 0; e < count; ++e) {
        uint8_t* at = record + kEtV7CapabilityHeadSize + e * kEtV7CapabilityEntrySize;
        const EtV7CapabilityEntry& entry = entries[e];
        WriteU16(at, entry.band);
        WriteU16(at + 2, entry.compRoute);
        WriteU16(at + 8, entry.bwCount);
        for (size_t j = 0; j < kEtV7MostBwPerRoute; ++j) {
            WriteU16(at + 10 + 2 * j, entry.blkNum[j]);
            WriteU32(at + 20 + 4 * j, entry.bwBoundaryKhz[j]);
            WriteU32(at + 36 + 4 * j, entry.calibrate[j]);
        }
    }
}

// Flattens the routes into one list of the bandwidths to calibrate. Only kept bandwidths are
// numbered: with `bwCount` 3 and calibrate flags 1, 0, 1, slot 0 becomes BW0 and slot 2 becomes
// BW1. These numbers end up in the section names, so the order of the entries decides which INI
// section a bandwidth reads.
EtV7BwList BuildEtV7BwList(const std::vector<EtV7CapabilityEntry>& entries) {
    EtV7BwList list;
    std::map<uint16_t, uint32_t> routesOfBand;
    for (const EtV7CapabilityEntry& entry : entries) {
        // Counts each entry of the band, even one that yields no bandwidth, so a route without
        // calibration still uses up a route number.
        const uint32_t routeIdx = routesOfBand[entry.band]++;
        const size_t slots = std::min<size_t>(entry.bwCount, kEtV7MostBwPerRoute);
        uint32_t placed = 0;
        for (size_t j = 0; j < slots; ++j) {
            if (entry.calibrate[j] == 0) {
                continue;
            }
            // A bandwidth with too many blocks takes no number and is handed back in `refused` for
            // the caller to deal with.
            if (entry.blkNum[j] > kEtV7MostBlocksPerBw) {
                list.refused.push_back({entry.band, entry.compRoute, entry.blkNum[j]});
                continue;
            }
            EtV7BwInfo info;
            info.band = entry.band;
            info.compRoute = entry.compRoute;
            info.blkNum = entry.blkNum[j];
            info.bwBoundaryKhz = entry.bwBoundaryKhz[j];
            info.routeIdxInBand = routeIdx;
            info.bwIdxInRoute = placed++;
            list.infos.push_back(info);
        }
    }
    return list;
}

// The first route of a band has no CA part, and the CA number starts at 0 with the second route.
// LTE band 3, route 2, bandwidth 1 gives "LTE BAND3 CA1 BW1 ET"; the same on route 0 gives "LTE
// BAND3 BW1 ET".
std::string EtV7SectionName(bool lte, const EtV7BwInfo& info) {
    char name[128];
    const int band = info.band;
    const int bw = static_cast<int>(info.bwIdxInRoute);
    int written;
    if (info.routeIdxInBand == 0) {
        written = lte ? std::snprintf(name, sizeof name, "LTE BAND%d BW%d ET", band, bw)
                      : std::snprintf(name, sizeof name, "NR n%d BW%d ET", band, bw);
    } else {
        const int ca = static_cast<int>(info.routeIdxInBand - 1);
        written = lte ? std::snprintf(name, sizeof name, "LTE BAND%d CA%d BW%d ET", band, ca, bw)
                      : std::snprintf(name, sizeof name, "NR n%d CA%d BW%d ET", band, ca, bw);
    }
    return written < 0 ? std::string() : std::string(name);
}

// Packs bandwidths in their given order and opens a new group when the next one would pass either
// limit. With at most 44 blocks, counts of 20, 20 and 10 give a group of 40 and a second group of
// 10 that starts at data index 0 again. Empty input yields one empty group.
std::vector<EtV7Group> SplitEtV7Groups(const std::vector<uint16_t>& blkNums, size_t mostBandwidths,
                                       size_t mostBlocks) {
    std::vector<EtV7Group> groups(1);
    for (size_t i = 0; i < blkNums.size(); ++i) {
        const size_t blocks = blkNums[i];
        // A bandwidth is not divided between groups, so one that exceeds the limit by itself
        // cannot be placed. The empty result marks this, as success returns at least one group.
        if (blocks > mostBlocks || mostBandwidths == 0) {
            return {};
        }
        EtV7Group* current = &groups.back();
        if (current->blockSum + blocks > mostBlocks ||
            current->placements.size() + 1 > mostBandwidths) {
            groups.emplace_back();
            // Adding a group may move the whole vector, so the pointer is taken again.
            current = &groups.back();
        }
        // `blockSum` still excludes this bandwidth here, which makes it the index of its first
        // data entry; adding the blocks first would shift it.
        current->placements.push_back({i, current->blockSum, current->placements.size()});
        current->blockSum += blocks;
    }
    return groups;
}

// One limit serves for both bandwidths and blocks. The last batch is dropped when it has no
// blocks, so an empty input plans no fetch rather than the single empty group of SplitEtV7Groups.
std::vector<EtV7Group> PlanEtV7ResultBatches(const std::vector<uint16_t>& blkNums, size_t limit) {
    std::vector<EtV7Group> batches = SplitEtV7Groups(blkNums, limit, limit);
    if (!batches.empty() && batches.back().blockSum == 0) {
        batches.pop_back();
    }
    return batches;
}

// Each pair gets the start blocks and, at the planned positions, the data entries that belong to
// them. The result is empty when an entry count disagrees with its block or a bandwidth is too
// large for one pair. Without any bandwidths there is still one pair, with block count 0 and the
// `last` flag set.
std::vector<EtV7StartPair> BuildEtV7StartPairs(const EtV7StartHeader& header,
                                               const std::vector<EtV7StartBandwidth>& bandwidths) {
    std::vector<uint16_t> blkNums;
    for (const EtV7StartBandwidth& bw : bandwidths) {
        // Positions are planned from `blkNum` but the copy below runs over `entries`; if the two
        // differed, a bandwidth would overwrite its neighbour's entries or leave a gap.
        if (bw.entries.size() != bw.block.blkNum) {
            return {};
        }
        blkNums.push_back(bw.block.blkNum);
    }
    const std::vector<EtV7Group> groups =
        SplitEtV7Groups(blkNums, kEtV7StartBlocks, kEtV7StartEntries);
    std::vector<EtV7StartPair> pairs(groups.size());
    EtV7StartData zero;
    std::memset(&zero, 0, sizeof zero);
    for (size_t p = 0; p < groups.size(); ++p) {
        EtV7StartPair& pair = pairs[p];
        std::memset(&pair.local, 0, sizeof pair.local);
        // The vector gets its full length at once, so the copies below write into existing
        // elements and unused slots stay zero.
        pair.entries.assign(kEtV7StartEntries, zero);
        for (const EtV7Placement& place : groups[p].placements) {
            const EtV7StartBandwidth& bw = bandwidths[place.bwIndex];
            pair.local.blocks[place.blockIndex] = bw.block;
            std::copy(bw.entries.begin(), bw.entries.end(),
                      pair.entries.begin() + static_cast<std::ptrdiff_t>(place.dataIndex));
            // Stores the caller's own `bwIndex`, not the position in `bandwidths`, so that results
            // can be traced back even if the caller left some out.
            pair.placements.push_back({bw.bwIndex, place.dataIndex, place.blockIndex});
        }
        pair.local.rat = header.rat;
        pair.local.blockCount = static_cast<uint16_t>(groups[p].placements.size());
        // Only the final pair carries 1; three pairs send 0, 0, 1.
        pair.local.last = p + 1 == groups.size() ? 1 : 0;
        pair.local.performanceCheck = header.performanceCheck;
        pair.local.calibrationType = header.calibrationType;
    }
    return pairs;
}

// `out` must hold PeerRecordSize() bytes. Clearing it first sets the unused slots, and the fields
// an entry skips, to 0.
void EncodeEtV7Peer(const EtV7Generation& generation, const EtV7StartPair& pair, uint8_t* out) {
    std::memset(out, 0, generation.PeerRecordSize());
    for (size_t e = 0; e < pair.entries.size() && e < kEtV7StartEntries; ++e) {
        EncodeEtV7PeerEntry(generation, pair.entries[e], out + e * generation.peerEntrySize);
    }
}

// If a 'V' occurs anywhere, the final character is cut, which expects the unit at the end.
// Conversion stops at the first character that is not part of the number: "3.3V" gives 3.3,
// "3.3V,3.4V" gives 3.3, and text without a leading number gives 0.
double ParseVoltageText(const std::string& text) {
    std::string number = text;
    if (number.find('V') != std::string::npos) {
        number.pop_back();
    }
    return std::strtod(number.c_str(), nullptr);
}

// Cuts instead of rounding: 3.39 V becomes 33. The range test is written as a negation so that a
// NaN, which fails every comparison, also returns 0.
uint8_t VoltageTenths(double volts) {
    const double tenths = std::trunc(volts * 10.0);
    // Out of the range of a whole number the text cannot mean a voltage; it reads as 0.
    if (!(std::fabs(tenths) < 2147483648.0)) {
        return 0;
    }
    // Keeps the low byte, so 30.0 V (300 tenths) becomes 44. The step through a signed integer is
    // needed because converting a negative double straight to an unsigned byte is undefined.
    return static_cast<uint8_t>(static_cast<int32_t>(tenths) & 0xFF);
}

std::string FormatVoltageTenths(uint8_t tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1fV", tenths / 10.0);
    return text;
}

namespace {

// The two voltages of a "first,second" text; a missing one is 0.
void TwoVoltages(const std::string& text, uint8_t out[2]) {
    out[0] = out[1] = 0;
    size_t start = 0;
    // "3.3V,3.4V" gives 33 and 34, while "3.3V" gives 33 and 0. Allowing `start` to equal the size
    // handles a trailing comma: the second token is then empty and its value stays 0. Anything
    // after a second comma is ignored.
    for (int n = 0; n < 2 && start <= text.size(); ++n) {
        const size_t comma = text.find(',', start);
        const std::string token =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!token.empty()) {
            out[n] = VoltageTenths(ParseVoltageText(token));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
}

template <typename T>
T Narrow(int32_t value) {
    return static_cast<T>(value);
}

}  // namespace

// Band, route, block count and bandwidth boundary come from the phone's capability; the rest is
// read from the bandwidth's INI section through `read`, with 0 as the fallback. The key texts have
// to match the INI file. Clearing the block first leaves anything not assigned here at 0.
MmrfEtV7StartBlock FillEtV7StartBlock(const EtV7BwInfo& info, const EtV7SectionReader& read) {
    MmrfEtV7StartBlock b;
    std::memset(&b, 0, sizeof b);
    b.paTempCompensateOptimized =
        Narrow<uint8_t>(read.integer("is_et_pa_temp_compensate_optimized", 0));
    b.paSectionNumber = Narrow<uint8_t>(read.integer("PA section number", 0));
    b.etModeThreshold = Narrow<uint16_t>(read.integer("ET mode threshold", 0));
    b.band = info.band;
    b.compRoute = info.compRoute;
    b.blkNum = info.blkNum;
    b.etCalDoneFlag = Narrow<uint16_t>(read.integer("EtCalDoneFlag", 0));
    b.bwBoundaryKhz = info.bwBoundaryKhz;
    b.delayKTrial = Narrow<uint16_t>(read.integer("Delay K trial", 0));
    b.delayKStep = Narrow<uint16_t>(read.integer("Delay K step", 0));
    b.delayKCbwBitmap = Narrow<uint16_t>(read.integer("Delay K cbw bitmap", 0));
    b.algorithmControl = Narrow<uint16_t>(read.integer("Algorithm control", 0));
    TwoVoltages(read.text("etm_ldo_pavcc1", "0,0"), b.etmLdoPavcc1);
    TwoVoltages(read.text("vpa_max", "0,0"), b.vpaMax);
    TwoVoltages(read.text("vpa_min", "0,0"), b.vpaMin);
    // These four fields hold one voltage each, so only the first number of the text counts; the
    // fallback "0,0" reads as 0.
    b.vsetMax = VoltageTenths(ParseVoltageText(read.text("vset_max", "0,0")));
    b.vsetMin = VoltageTenths(ParseVoltageText(read.text("vset_min", "0,0")));
    b.vabMax = VoltageTenths(ParseVoltageText(read.text("vab_max", "0,0")));
    b.vabMin = VoltageTenths(ParseVoltageText(read.text("vab_min", "0,0")));
    return b;
}

// Returns eight values per block whatever the length of `given`: with 2 blocks and 10 numbers, the
// last 6 of 16 take the default, and surplus numbers are ignored. Fractions are cut before
// scaling, so 6.9 dB becomes 6 * 32 = 192.
std::vector<uint16_t> EtV7DetroughValues(const std::vector<double>& given, uint16_t blkNum) {
    std::vector<uint16_t> values(static_cast<size_t>(blkNum) * 8, kEtV7DefaultDetrough);
    const size_t count = std::min(given.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
        const double whole = std::trunc(given[i]);
        // 2047 * 32 = 65504 still fits into 16 bits, 2048 * 32 does not. Values outside the range,
        // and NaN, take the default.
        values[i] = std::fabs(whole) < 2048.0
                        ? static_cast<uint16_t>(static_cast<int32_t>(whole) * 32)
                        : kEtV7DefaultDetrough;
    }
    return values;
}

// The count comes from the phone, so it is limited to the entries the confirm has; the loop in
// JudgeEtV7StartConfirm relies on this.
size_t EtV7ErrorEntryCount(uint8_t errNum) {
    return std::min<size_t>(errNum, kEtV7ConfirmErrorEntries);
}

// Reads the RAT at byte 0, the pass flag at 2, the status text at 4, the error count at 20 and
// 24-byte error entries from 24 on. A missing or short confirm counts as a failure with its own
// status line. A pass returns early, without any lines.
EtV7StartVerdict JudgeEtV7StartConfirm(const uint8_t* confirm, size_t size) {
    EtV7StartVerdict verdict;
    if (confirm == nullptr || size < kEtV7StartConfirmSize) {
        verdict.code = kEtV7TargetFailureCode;
        verdict.statusLine = "ET start command, confirm too short";
        return verdict;
    }
    // One byte more than the 16 copied, and zero-filled, so the text is terminated even when the
    // phone uses all 16.
    char status[17] = {};
    std::memcpy(status, confirm + 4, 16);
    const uint8_t errNum = confirm[20];
    verdict.passed = confirm[2] != 0;
    if (verdict.passed) {
        return verdict;
    }
    verdict.code = kEtV7TargetFailureCode;
    char line[256];
    std::snprintf(line, sizeof line,
                  "ET start command, status_msg: MMET_TEST_ET_CAL_%s, err_num:%d, rat_idx: %d ",
                  status, errNum, ReadU16(confirm));
    verdict.statusLine = line;
    char entryLine[512];
    for (size_t e = 0; e < EtV7ErrorEntryCount(errNum); ++e) {
        const uint8_t* at = confirm + 24 + 24 * e;
        // The four parameters are signed: 0xFFFF prints as -1, not 65535.
        std::snprintf(
            entryLine, sizeof entryLine,
            "\n\t ET calibration log:\n\t subband_idx = %d, block_idx = %d, cbw = %d, "
            "edge_loop_idx = %d, pa_lv_loop_idx =%d,\n \t rf_gain_loop_idx = %d, band = "
            "%d, comp_route = %d, oa_route = %d, parameter0 = %d,\n\t parameter1 = %d, "
            "parameter2 = %d, parameter3 = %d, agg_bw_khz = %u",
            at[0], at[1], at[2], at[3], at[4], at[5], ReadU16(at + 6), ReadU16(at + 8),
            ReadU16(at + 10), static_cast<int16_t>(ReadU16(at + 12)),
            static_cast<int16_t>(ReadU16(at + 14)), static_cast<int16_t>(ReadU16(at + 16)),
            static_cast<int16_t>(ReadU16(at + 18)), static_cast<unsigned>(ReadU32(at + 20)));
        verdict.errorLines.push_back(entryLine);
    }
    return verdict;
}

// Band 79 has its keys shifted up by one: index 0 gives key 1, whereas on other bands it gives 0.
// Storing and looking up must both use this key, or band 79 would return the neighbouring
// bandwidth's data.
uint32_t EtV7AllDataBwKey(uint16_t band, uint32_t bwIdxInRoute) {
    return band == 79 ? bwIdxInRoute + 1 : bwIdxInRoute;
}

}  // namespace QUORCalibrationLibrary
