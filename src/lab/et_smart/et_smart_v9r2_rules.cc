/*
 * Value rules for the ET data records and the band list, each a function of its arguments with no
 * shared state. BuildTestBands filters the phone's route records down to the configured bands,
 * routes and segments. The record helpers build a segment's header, clear fields that later blocks
 * must not carry, and merge a read-back record into the stored one. The rest derive the
 * group-delay flag word and the result file names.
 */
#include "lab/et_smart/et_smart_v9r2_rules.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

EtV9BwInfo AsBwInfo(const EtBwDescriptor& descriptor) {
    EtV9BwInfo info;
    info.band = descriptor.band;
    info.cid = descriptor.cid;
    info.blkNum = descriptor.blkNum;
    info.bwBoundaryKhz = descriptor.bwBoundaryKhz;
    info.bwIdxInCid = descriptor.feBw;
    return info;
}

std::vector<uint8_t> EtDataHeader(const EtBwDescriptor& descriptor) {
    return EtV9BwRecord(AsBwInfo(descriptor));
}

namespace {

// One byte range, valid only for records of the given ET data type.
struct FirstOnlyField {
    unsigned type;
    size_t offset;
    size_t bytes;
};

// Each entry is {type, offset, bytes}: {14, 1272, 4} covers bytes 1272 to 1275 of a type 14
// record. Types 11 and 14 share their first four ranges but not the last, so a layout change in
// one does not carry over to the other.
constexpr FirstOnlyField kFirstOnly[] = {
    {11, 160, 12}, {11, 172, 2},   {11, 174, 6}, {11, 180, 1}, {11, 1880, 4},
    {14, 160, 12}, {14, 172, 2},   {14, 174, 6}, {14, 180, 1}, {14, 1272, 4},
    {12, 0, 1},    {12, 1074, 12}, {13, 576, 2},
};

}  // namespace

// The block number is not checked here, so the caller must leave block 0 out. A range that does
// not fit entirely into the record is skipped, not partly cleared, and a type without entries
// leaves the record as it is.
void ClearFirstOnlyFields(unsigned type, std::vector<uint8_t>* record) {
    for (const FirstOnlyField& field : kFirstOnly) {
        if (field.type == type && field.offset + field.bytes <= record->size()) {
            std::memset(record->data() + field.offset, 0, field.bytes);
        }
    }
}

// Stage 0 with mode 2 and a reduction flag of 1 gives 0x12 | 0x80 = 0x92. Unsupported combinations
// return before bit 7 is added, so they give 0 even with the reduction flag set.
uint32_t GroupDelayFlag(uint32_t stage, uint8_t reductionFlag, uint8_t searchMode) {
    uint32_t word = 0;
    if (stage == 0 && searchMode <= 2) {
        static constexpr uint32_t kInitial[3] = {0x50, 0x41, 0x12};
        word = kInitial[searchMode];
    } else if (stage == 2 && searchMode <= 1) {
        word = searchMode;
    } else {
        return 0;
    }
    return reductionFlag > 0 ? word | 0x80u : word;
}

namespace {

// Returns the index just after the last slash or backslash, which is where the file name starts,
// or 0 for a path without a folder.
size_t LastSeparator(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string ResultPathBase(const std::string& path) {
    const size_t name = LastSeparator(path);
    const size_t dot = path.rfind('.');
    // A dot before the file name belongs to a folder: "runs/v1.2/cal" comes back whole, while
    // "runs/v1.2/cal.txt" loses ".txt".
    return dot == std::string::npos || dot < name ? path : path.substr(0, dot);
}

std::string ResultFileStem(const std::string& path) {
    const std::string base = ResultPathBase(path);
    return base.substr(LastSeparator(base));
}

// Only the fields known from the route records are set; power, ET data and CID sets keep their
// defaults. Each record adds its own route entry, even if its band already holds the same route.
std::vector<EtTestBand> BuildTestBands(
    const std::vector<MmrfEtV9RouteInfo>& routes, const std::vector<uint16_t>& bands,
    const std::array<std::vector<uint16_t>, kSegments>& segmentRoutes) {
    std::vector<EtTestBand> tree;
    for (const MmrfEtV9RouteInfo& record : routes) {
        if (std::find(bands.begin(), bands.end(), record.band) == bands.end()) {
            continue;
        }
        EtTestRoute route;
        route.route = record.compRoute;
        uint32_t lower = 0;
        // The cap keeps i inside segmentRoutes, whatever segment count the record claims.
        const size_t segments = std::min<size_t>(record.bwCount, kSegments);
        for (size_t i = 0; i < segments; ++i) {
            const std::vector<uint16_t>& configured = segmentRoutes[i];
            if (record.valid[i] != 0 && std::find(configured.begin(), configured.end(),
                                                  record.compRoute) != configured.end()) {
                EtTestBw bw;
                // The index in the route record is kept, not the position in `bandwidths`; the two
                // differ once a segment is left out.
                bw.feBw = static_cast<uint16_t>(i);
                bw.blkNum = record.blkNum[i];
                bw.bwBoundaryKhz = record.bwBoundaryKhz[i];
                bw.lowerBwKhz = lower;
                route.bandwidths.push_back(std::move(bw));
            }
            // This stays outside the condition so that skipped segments still move the edge: with
            // edges 20000, 40000 and 60000 and the middle segment off, the last one starts at
            // 40000.
            lower = record.bwBoundaryKhz[i];
        }
        // Dropping the route before the band lookup keeps a band without usable routes out of the
        // tree.
        if (route.bandwidths.empty()) {
            continue;
        }
        const auto band = std::find_if(tree.begin(), tree.end(),
                                       [&](const EtTestBand& b) { return b.band == record.band; });
        if (band != tree.end()) {
            band->routes.push_back(std::move(route));
        } else {
            EtTestBand added;
            added.band = record.band;
            added.routes.push_back(std::move(route));
            tree.push_back(std::move(added));
        }
    }
    return tree;
}

// The delay area ends at 184 + 816 = 1000, exactly where the GC table starts, so one length check
// up to 1048 covers both.
bool MergeReadBackRecord(const std::vector<uint8_t>& readBack, std::vector<uint8_t>* stored) {
    constexpr size_t kDelayBytes = 816;
    constexpr size_t kGcBytes = kGcLuts * kGcSubBands;
    constexpr size_t kNeeded = kGcTableOffset + kGcBytes;
    if (readBack.size() < kNeeded || stored->size() < kNeeded) {
        return false;
    }
    // The result takes the length of the read-back record. Working on a copy leaves the stored
    // values readable until both areas are carried over.
    std::vector<uint8_t> merged = readBack;
    std::memcpy(merged.data() + kDelayTableOffset, stored->data() + kDelayTableOffset, kDelayBytes);
    std::memcpy(merged.data() + kGcTableOffset, stored->data() + kGcTableOffset, kGcBytes);
    *stored = std::move(merged);
    return true;
}

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
