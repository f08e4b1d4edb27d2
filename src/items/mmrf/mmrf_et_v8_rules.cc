/*
 * Maps six kinds of fixed-layout records to INI keys and to command bytes, and back again. The
 * field tables say where each key's values lie in a record, and kKinds ties a table to its bit in
 * the bitmap. EtV8KindLists is the shared store: ReadEtV8Section and UnpackEtV8Answer append
 * records to it, and PackEtV8Command and EtV8SectionKeys pick them out by a running index. That
 * index is right only while bandwidths are appended in the order of the bandwidth list. The
 * planners split that list into commands and log requests.
 */
#include "items/mmrf/mmrf_et_v8_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace QUORCalibrationLibrary {

namespace {

using F = DpdV9Form;
using C = DpdV9Cell;
using N = DpdV9Count;

// Fields: key, form, cell, offset, scale, outer count and stride, inner count and stride,
// values per block and their stride, count rule, zero default. Rows are in the order the keys
// are written and read, so the first bad key of a section is the one reported.
// clang-format off
constexpr DpdV9Field kFacCalInfo[] = {
    {"Delay K trial", F::kInteger, C::kU16, 66, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Delay K step", F::kInteger, C::kU16, 68, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Delay K cbw bitmap", F::kInteger, C::kU16, 70, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Algorithm control", F::kInteger, C::kU16, 64, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"esc_vpa_mean_target", F::kVoltage, C::kU8, 72, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"esc_vpa_swing_target", F::kVoltage, C::kU8, 75, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"Algorithm Parameter0", F::kList, C::kU32, 0, 1, 1, 0, 1, 0, 8, 4, N::kPerBlock, false},
    {"Algorithm Parameter1", F::kList, C::kU32, 32, 1, 1, 0, 1, 0, 8, 4, N::kPerBlock, false},
};
// Group delay (j, LUT x 24 + case) at 44 + 2 (72 j + 24 LUT + case); gain compensation and
// detrough (j, LUT) at 3 j + LUT cells.
constexpr DpdV9Field kControl[] = {
    {"Version", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Control", F::kInteger, C::kU32, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kBand, C::kU16, 8, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kRoute, C::kU16, 10, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"EtCalDoneFlag", F::kInteger, C::kU16, 12, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"cmeas_rf_max", F::kList, C::kI16, 1268, 1, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"cmeas_rf_min", F::kList, C::kI16, 1270, 1, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"Parameter", F::kList, C::kI16, 16, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"Parameter Edge %d", F::kList, C::kI16, 32, 1, 2, 2, 1, 0, 3, 4, N::kPerBlock, false},
    {"LUT%d_Groupdelay_case%02d", F::kList, C::kI16, 44, 1, 3, 48, 24, 2, 8, 144, N::kPerBlock, false},
    {"LUT%d_GainComp_dB", F::kList, C::kI8, 1196, 16, 3, 1, 1, 0, 8, 3, N::kPerBlock, false},
    {"LUT%d_Detrough_dB", F::kList, C::kU16, 1220, 32, 3, 2, 1, 0, 8, 6, N::kPerBlock, false},
};
// The supply row has to stay first, because ReadEtV8Section reads it alone and then goes on from
// the second row. The rows fill the record without gaps: bytes 0 to 1, 2 to 4, 5 to 7 and 8 to 10,
// which gives the 11 bytes that kEtV8KindBytes states for this kind.
constexpr DpdV9Field kEtmVpaConfig[] = {
    {"etm_ldo_pavcc1", F::kSupply, C::kU8, 0, 1, 1, 0, 1, 0, 2, 1, N::kOnce, false},
    {"etm_vcc1_set_tbl", F::kList, C::kU8, 2, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"vpa_max", F::kSupply, C::kU8, 5, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"vpa_min", F::kSupply, C::kU8, 8, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
};
// Tx compensation (row, LUT) at 12 + 2 (3 row + LUT).
constexpr DpdV9Field kTpcCalData[] = {
    {"is_et_pa_temp_compensate_optimized", F::kInteger, C::kU8, 127, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"PA section number", F::kInteger, C::kU8, 126, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"ET mode threshold", F::kInteger, C::kU16, 124, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control prf", F::kList, C::kU16, 0, 32, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"Pa control pa gain", F::kList, C::kU16, 2, 32, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"Tx compensation pa gain pa 0 temperature", F::kList, C::kI16, 108, 32, 1, 0, 1, 0, 8, 2, N::kOnce, false},
    {"LUT%d Tx compensation pa gain", F::kList, C::kI16, 12, 32, 3, 2, 1, 0, 16, 6, N::kPerBlock, false},
};
// Path delay (j, 6 LUT + CBW) at 18 j; Vin-VPA (j, 16 LUT + entry) at 144 + 48 j; Pout max
// (j, LUT) at 528 + 2 (3 j + LUT); the DPD LUT [j][LUT][depth][component] of u32 at 576, its
// edges [n][edge][LUT][depth][component] at 1440. The keys of the last two carry three and
// four indices, so each LUT (and edge) is a row of its own.
constexpr DpdV9Field kCalData[] = {
    {"LUT%d_Cbw%d_PathDelay", F::kList, C::kI8, 0, 1, 3, 6, 6, 1, 8, 18, N::kPerBlock, false},
    {"LUT%d_VinVpaLut_entry%02d", F::kList, C::kU8, 144, 1, 3, 16, 16, 1, 8, 48, N::kPerBlock, false},
    {"LUT%d_Poutmax", F::kList, C::kI16, 528, 1, 3, 2, 1, 0, 8, 6, N::kPerBlock, false},
    {"LUT0_DPD_LUT_Depth%d %d", F::kList, C::kU32, 576, 1, 3, 12, 3, 4, 8, 108, N::kPerBlock, false},
    {"LUT1_DPD_LUT_Depth%d %d", F::kList, C::kU32, 612, 1, 3, 12, 3, 4, 8, 108, N::kPerBlock, false},
    {"LUT2_DPD_LUT_Depth%d %d", F::kList, C::kU32, 648, 1, 3, 12, 3, 4, 8, 108, N::kPerBlock, false},
    {"LUT0_DPD_LUT_Edge0_Depth%d %d", F::kList, C::kU32, 1440, 1, 3, 12, 3, 4, 3, 216, N::kPerBlock, false},
    {"LUT0_DPD_LUT_Edge1_Depth%d %d", F::kList, C::kU32, 1548, 1, 3, 12, 3, 4, 3, 216, N::kPerBlock, false},
    {"LUT1_DPD_LUT_Edge0_Depth%d %d", F::kList, C::kU32, 1476, 1, 3, 12, 3, 4, 3, 216, N::kPerBlock, false},
    {"LUT1_DPD_LUT_Edge1_Depth%d %d", F::kList, C::kU32, 1584, 1, 3, 12, 3, 4, 3, 216, N::kPerBlock, false},
    {"LUT2_DPD_LUT_Edge0_Depth%d %d", F::kList, C::kU32, 1512, 1, 3, 12, 3, 4, 3, 216, N::kPerBlock, false},
    {"LUT2_DPD_LUT_Edge1_Depth%d %d", F::kList, C::kU32, 1620, 1, 3, 12, 3, 4, 3, 216, N::kPerBlock, false},
};

// Takes the field count from the array itself, so a row added to a table is picked up without a
// second number to maintain.
template <size_t Count>
constexpr DpdV9PartRow Row(unsigned bit, const char* record, const DpdV9Field (&fields)[Count]) {
    return {bit, kEtV8KindBytes[bit], record, fields, Count};
}

// A row's position must equal its bit, since the functions below index this table and
// kEtV8KindBytes with the same number. Kind 0 has no field table: its record is built from the
// bandwidth info and does not come from INI keys. The record names also appear in the fault text
// of UnpackEtV8Answer.
const DpdV9PartRow kKinds[kMmrfEtV8Kinds] = {
    {0, kEtV8KindBytes[0], "bw_info", nullptr, 0},
    Row(1, "et_fac_cal_info", kFacCalInfo),
    Row(2, "et_control", kControl),
    Row(3, "et_etm_vpa_config", kEtmVpaConfig),
    Row(4, "et_tpc_cal_data", kTpcCalData),
    Row(5, "et_cal_data", kCalData),
};
// clang-format on

bool HasKind(uint32_t bitmap, unsigned kind) {
    // The shift binds tighter than the mask, so this tests bit `kind` alone: bitmap 0x3A has kinds
    // 1, 3, 4 and 5.
    return (bitmap >> kind & 1u) != 0;
}

}  // namespace

// A bit past the last kind is clamped and gives the row of kind 5, so the table is not read beyond
// its end.
const DpdV9PartRow& EtV8Kind(unsigned bit) {
    return kKinds[std::min<unsigned>(bit, kMmrfEtV8Kinds - 1)];
}

// The shared selection does the walk. The adapter drops the callback's text argument, so a
// bandwidth that `calibrated` turns away leaves no message from here.
DpdV7Selection SelectEtV8Bandwidths(
    const std::vector<MmrfEtV8RouteInfo>& routes, const std::vector<uint8_t>& userBands,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdxInRoute)>& calibrated) {
    return SelectDpdBandwidths<kMmrfDpdV8BwPerRoute>(
        routes, userBands, "ET route info", [&](uint16_t compRoute, uint32_t bwIdx, std::string*) {
            return calibrated(compRoute, bwIdx);
        });
}

// Kind 0 counts once per bandwidth and the others once per block. With bitmap 0x3F and 4 blocks
// this is 12 + 4 x (80 + 1280 + 11 + 128 + 2088) = 14,360 bytes. The sum must agree with what
// PackEtV8Command lays down, otherwise a planned command would not fit its payload.
uint32_t EtV8BandwidthBytes(uint32_t bitmap, uint16_t blkNum) {
    uint32_t bytes = HasKind(bitmap, 0) ? kEtV8KindBytes[0] : 0;
    for (unsigned k = 1; k < kMmrfEtV8Kinds; ++k) {
        if (HasKind(bitmap, k)) {
            bytes += uint32_t{kEtV8KindBytes[k]} * blkNum;
        }
    }
    return bytes;
}

// One size goes in per bandwidth, in list order, so the `first` and `count` of a planned command
// are also positions in `bwInfos`.
std::vector<DpdV8Command> PlanEtV8Commands(const std::vector<EtV8BwInfo>& bwInfos,
                                           uint32_t bitmap) {
    std::vector<uint32_t> bytes;
    for (const EtV8BwInfo& info : bwInfos) {
        bytes.push_back(EtV8BandwidthBytes(bitmap, info.blkNum));
    }
    return PlanWholeBandwidthCommands(bytes);
}

std::string EtV8SectionName(uint16_t rat, const EtV8BwInfo& info) {
    char name[128];
    std::snprintf(name, sizeof name,
                  rat == 16 ? "LTE BAND%d CID%d BW%d ET" : "NR n%d CID%d BW%d ET",
                  static_cast<int>(info.band), static_cast<int>(info.compRoute),
                  static_cast<int>(info.bwIdxInRoute));
    return name;
}

// The record starts zeroed, so members not assigned here go out as zero. PackEtV8Command copies 12
// bytes from each element of kind 0, so the structure must not become shorter than that.
std::vector<uint8_t> EtV8BwInfoRecord(const EtV8BwInfo& info) {
    MmrfEtV8BwInfo record{};
    record.band = info.band;
    record.compRoute = info.compRoute;
    record.blkNum = info.blkNum;
    record.bwBoundaryKhz = info.bwBoundaryKhz;
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

PartListRules EtV8CalibrationListRules() {
    PartListRules rules;
    rules.longerListsCut = true;
    rules.faultNamesValue = true;
    return rules;
}

// The records are gathered in a local set and join `lists` at the very end. A refusal or a thrown
// status part-way therefore leaves the caller's lists as they were, with no kind one bandwidth
// ahead of another.
bool ReadEtV8Section(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint32_t bitmap,
                     const EtV8BwInfo& info, EtV8KindLists* lists, DpdV7IniFault* fault,
                     const PartListRules& rules) {
    // EtV8SectionKeys applies the same cap, so reading and writing a section agree on the number
    // of blocks.
    const size_t blocks = std::min<uint16_t>(info.blkNum, kDpdV9MostRecordBlocks);
    EtV8KindLists read;
    if (HasKind(bitmap, 0)) {
        read[0].push_back(EtV8BwInfoRecord(info));
    }
    for (unsigned k = 1; k < kMmrfEtV8Kinds; ++k) {
        if (!HasKind(bitmap, k)) {
            continue;
        }
        // Records start as zeros, which settles the bytes that no field row covers, such as bytes
        // 14 and 15 of et_control.
        std::vector<std::vector<uint8_t>> records(blocks, std::vector<uint8_t>(kEtV8KindBytes[k]));
        DpdV9PartRow part = kKinds[k];
        // This kind is read in two passes. With a field count of 1 the first pass takes the supply
        // levels alone, so a bad level is reported ahead of a fault in the keys that follow it.
        if (k == kEtV8EtmVpaConfig) {
            // The supply level is judged before the keys after it are read.
            part.fieldCount = 1;
            if (!ReadPartRecords(part, ini, status, section, info.band, info.compRoute, info.blkNum,
                                 false, rules, &records, fault)) {
                return false;
            }
            for (const auto& record : records) {
                // Both supply bytes are in tenths of a volt: "5.0V" is 50 and passes, while 51 is
                // refused. One bad block refuses the whole section.
                if (record[0] > kEtV8MostPaVcc1Level || record[1] > kEtV8MostPaVcc1Level) {
                    fault->code = 2002;
                    // The caller owns the fault and may have used it before, so old text is
                    // removed lest it be logged with this refusal.
                    fault->log.clear();
                    fault->detail = std::string("[") + section +
                                    "] etm_ldo_pavcc1 value format is error (should be like "
                                    "1.0V, can't be 1.0 or 1V) or not between 0.1V ~ 5.0V";
                    return false;
                }
            }
            // The second pass starts at the second row and fills the same records, whose first two
            // bytes already hold the levels checked above.
            part.fields = kEtmVpaConfig + 1;
            part.fieldCount = std::size(kEtmVpaConfig) - 1;
        }
        if (!ReadPartRecords(part, ini, status, section, info.band, info.compRoute, info.blkNum,
                             false, rules, &records, fault)) {
            return false;
        }
        read[k] = std::move(records);
    }
    // Nothing can be refused from here on, so the kinds grow together. A kind outside the bitmap
    // has an empty local list and adds nothing.
    for (unsigned k = 0; k < kMmrfEtV8Kinds; ++k) {
        for (auto& record : read[k]) {
            (*lists)[k].push_back(std::move(record));
        }
    }
    return true;
}

// Builds the text of one section. `firstBlock` is the sum of the block counts of the bandwidths
// stored before this one: after bandwidths of 2 and 1 blocks the third starts at 3.
std::vector<std::pair<std::string, std::string>> EtV8SectionKeys(const EtV8KindLists& lists,
                                                                 uint32_t present,
                                                                 size_t firstBlock,
                                                                 const EtV8BwInfo& info) {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.push_back({"Calibration Idx", std::to_string(info.compRoute)});
    const size_t blocks = std::min<uint16_t>(info.blkNum, kDpdV9MostRecordBlocks);
    for (unsigned k = 1; k < kMmrfEtV8Kinds; ++k) {
        if (!HasKind(present, k)) {
            continue;
        }
        std::vector<const std::vector<uint8_t>*> records;
        // The second bound stops at the end of the list, so a kind with too few records gives keys
        // for the blocks it has. With none left, the kind is passed over.
        for (size_t i = firstBlock; i < firstBlock + blocks && i < lists[k].size(); ++i) {
            records.push_back(&lists[k][i]);
        }
        if (!records.empty()) {
            AppendPartKeys(kKinds[k], records, &keys);
        }
    }
    return keys;
}

// Lays the kinds one after another without padding. For one bandwidth of 2 blocks and bitmap 0x3F
// the offsets are 0, 12, 172, 2732, 2754 and 3010, and the data ends at 7186. On failure the
// payload is partly filled and must not be sent.
bool PackEtV8Command(const EtV8KindLists& lists, uint32_t bitmap, size_t bwStart, size_t bwCount,
                     size_t blkStart, size_t blkCount, MmrfEtV8Payload* payload,
                     std::string* fault) {
    // Clearing leaves offset 0 and count 0 for kinds outside the bitmap and drops what an earlier
    // command left in the buffer.
    std::memset(payload, 0, sizeof *payload);
    size_t at = 0;
    for (unsigned k = 0; k < kMmrfEtV8Kinds; ++k) {
        if (!HasKind(bitmap, k)) {
            continue;
        }
        // Kind 0 is indexed by bandwidth and the others by block, hence the two pairs of
        // arguments.
        const size_t first = k == 0 ? bwStart : blkStart;
        const size_t count = k == 0 ? bwCount : blkCount;
        const size_t size = kEtV8KindBytes[k];
        // The whole range of the kind is checked, in the list and in the data area, before its
        // first byte is copied.
        if (first + count > lists[k].size() || at + count * size > sizeof payload->data) {
            *fault = "GetBlockData(" + std::to_string(k) + ", " + std::to_string(first) + ") fail";
            return false;
        }
        payload->kinds[k].offset = static_cast<uint32_t>(at);
        payload->kinds[k].count = static_cast<uint32_t>(count);
        for (size_t i = first; i < first + count; ++i) {
            std::memcpy(payload->data + at, lists[k][i].data(), size);
            at += size;
        }
    }
    return true;
}

// Checks all requested kinds in a first pass and copies in a second, so a fault in the last kind
// does not leave the earlier ones extended. Kind 0 is not taken from the answer.
bool UnpackEtV8Answer(const MmrfEtV8Payload& payload, uint32_t bitmap, size_t blkCount,
                      EtV8KindLists* lists, std::string* fault) {
    for (unsigned k = 1; k < kMmrfEtV8Kinds; ++k) {
        if (!HasKind(bitmap, k)) {
            continue;
        }
        const MmrfDpdV8PartPair& pair = payload.kinds[k];
        // Offset and count come from the phone. The sum is formed in 64 bits, because a large
        // offset could wrap round in 32 bits and seem to lie inside the data area.
        const uint64_t end = uint64_t{pair.offset} + uint64_t{pair.count} * kEtV8KindBytes[k];
        if (pair.count != blkCount || end > sizeof payload.data) {
            *fault = std::string(kKinds[k].record) + " of " + std::to_string(pair.count) +
                     " elements at offset " + std::to_string(pair.offset) + ", " +
                     std::to_string(blkCount) + " blocks inside the data area expected";
            return false;
        }
    }
    // Records are appended, so the answers to several commands must be unpacked in the order the
    // commands were planned.
    for (unsigned k = 1; k < kMmrfEtV8Kinds; ++k) {
        if (!HasKind(bitmap, k)) {
            continue;
        }
        const uint8_t* at = payload.data + payload.kinds[k].offset;
        for (size_t i = 0; i < blkCount; ++i, at += kEtV8KindBytes[k]) {
            (*lists)[k].emplace_back(at, at + kEtV8KindBytes[k]);
        }
    }
    return true;
}

// Bandwidths of 2, 1 and 2 blocks give two requests: the first three blocks together, then the
// last two. A bandwidth of 4 gives one request of 3 and one of 1, and a following bandwidth of 2
// still joins the latter.
std::vector<std::vector<EtV8LogBlock>> PlanEtV8LogRequests(const std::vector<EtV8BwInfo>& bwInfos) {
    std::vector<std::vector<EtV8LogBlock>> requests;
    std::vector<EtV8LogBlock> current;
    for (size_t i = 0; i < bwInfos.size(); ++i) {
        const uint16_t blocks = bwInfos[i].blkNum;
        // The test for an empty request matters for a bandwidth larger than a request: without it
        // an empty request would be sent first.
        if (!current.empty() && current.size() + blocks > kMmrfEtV8LogEntries) {
            requests.push_back(current);
            current.clear();
        }
        for (uint16_t b = 0; b < blocks; ++b) {
            // Only a bandwidth of more blocks than one request holds is carried on in the next.
            if (current.size() == kMmrfEtV8LogEntries) {
                requests.push_back(current);
                current.clear();
            }
            current.push_back({i, b});
        }
    }
    // The loop sends a request when the next block needs room, so the last one is still pending
    // here. An empty bandwidth list gives no request.
    if (!current.empty()) {
        requests.push_back(current);
    }
    return requests;
}

}  // namespace QUORCalibrationLibrary
