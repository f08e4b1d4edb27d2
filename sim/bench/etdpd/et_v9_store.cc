/*
 * Takes ET calibration data apart into records per segment, kind and block, and puts it together
 * again for reads. In a PDU the segment entries come first, and each selected kind then has one
 * run of records covering the blocks of all segments in entry order; storing and reading both rely
 * on this. A calibration marks its segment, and from then on reads of kinds 11 and 14 carry the
 * phone's own delays over the stored ones. The GC step expects a segment whose block count is
 * already set.
 */
#include "bench/etdpd/et_v9_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

constexpr int kMaxBlocks = 4;
constexpr int kTableSubBands = 8;
constexpr int kTablePrfs = 3;
constexpr int kTableCases = 17;

bool Selected(std::uint32_t bitmap, int kind) {
    return (bitmap >> kind & 1u) != 0;
}

// The sum is made in 64 bits because a 32-bit one could wrap: offset 0xFFFFFFF0 plus 0x20 bytes
// would look like 0x10 and pass. Data that ends exactly at the end of the area is accepted.
bool Inside(const q::MmrfEtV9Descriptor& descriptor, int kind) {
    const std::uint64_t end =
        static_cast<std::uint64_t>(descriptor.offset) +
        static_cast<std::uint64_t>(descriptor.count) * q::kEtV9RecordBytes[kind];
    return end <= q::kEtV9PduDataBytes;
}

EtV9SegmentKey KeyOf(std::uint16_t rat, const q::MmrfEtBwEntryV9& entry) {
    return {rat, entry.band, entry.cid, entry.bwBoundaryKhz};
}

// The delays the phone's own calibration found, written over the record's delay table.
void ApplyDelays(const RouteTruth& truth, std::vector<std::uint8_t>& record) {
    for (int s = 0; s < kSubBands; ++s) {
        for (int p = 0; p < kLuts; ++p) {
            for (int c = 0; c < kRbCases; ++c) {
                const int delay = truth.delayBase + truth.delayPerLut * p +
                                  truth.delayPerSubBand * s + truth.delayPerCase * c;
                // Rows are numbered by sub-band and LUT, with 17 two-byte cells each. For s = 1, p
                // = 2, c = 1 the cell is 5 * 17 + 1 = 86, which is 172 bytes into the table. Cells
                // outside these loops keep their stored value.
                const std::size_t at =
                    kEtV9DelayTableOffset +
                    2 * static_cast<std::size_t>((s * kTablePrfs + p) * kTableCases + c);
                // Going through the unsigned type gives two's complement bytes, low byte first on
                // any host: -2 becomes FE FF.
                const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(delay));
                record[at] = static_cast<std::uint8_t>(value & 0xFF);
                record[at + 1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
    }
    static_assert(kSubBands <= kTableSubBands && kLuts <= kTablePrfs && kRbCases <= kTableCases,
                  "the route's delays fit the table");
}

}  // namespace

std::string StoreEtPdu(int handle, const q::MmrfEtV9Req& request, const q::MmrfEtV9Pdu& pdu) {
    std::string status = "OK";
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // This and the checks that follow finish before the first write to the store, so a
        // rejected PDU leaves the held data as it was.
        if (phone.knobs.setEtFails) {
            status = "FAIL";
            return;
        }
        const q::MmrfEtV9Descriptor& entries = pdu.descriptors[0];
        // The entries are needed to split the other kinds, so bit 0 must be set. Their range is
        // tested before they are copied out below.
        if (!Selected(request.bitmap, 0) || entries.count != request.numOfBw ||
            !Inside(entries, 0)) {
            status = "PDU_ERROR";
            return;
        }
        std::vector<q::MmrfEtBwEntryV9> segments(entries.count);
        std::memcpy(segments.data(), pdu.data + entries.offset,
                    segments.size() * sizeof(q::MmrfEtBwEntryV9));
        std::uint32_t blocks = 0;
        for (const q::MmrfEtBwEntryV9& segment : segments) {
            const int index = RouteIndexOf(phone.truth, RatOfField(request.rat), segment.cid);
            if (index < 0 ||
                phone.truth.routes[static_cast<std::size_t>(index)].band != segment.band) {
                status = "ROUTE_MISSING";
                return;
            }
            if (segment.blkNum == 0 || segment.blkNum > kMaxBlocks) {
                status = "PDU_ERROR";
                return;
            }
            blocks += segment.blkNum;
        }
        for (int kind = 1; kind < q::kEtV9Kinds; ++kind) {
            // Each selected kind needs one record per block of the whole request: segments with 2
            // and 1 blocks require a count of 3. This is what keeps the copy loop below inside the
            // checked range.
            if (Selected(request.bitmap, kind) &&
                (pdu.descriptors[kind].count != blocks || !Inside(pdu.descriptors[kind], kind))) {
                status = "PDU_ERROR";
                return;
            }
        }
        std::uint32_t first = 0;  // the segment's first record in every kind's run
        for (const q::MmrfEtBwEntryV9& entry : segments) {
            EtV9Segment& segment = phone.etStore[KeyOf(request.rat, entry)];
            segment.blkNum = entry.blkNum;
            for (int kind = 1; kind < q::kEtV9Kinds; ++kind) {
                if (!Selected(request.bitmap, kind)) {
                    continue;
                }
                const std::uint32_t size = q::kEtV9RecordBytes[kind];
                // Only the selected kinds are replaced, so a segment can be downloaded over
                // several requests.
                auto& records = segment.records[kind];
                records.assign(entry.blkNum, std::vector<std::uint8_t>(size));
                for (std::uint32_t b = 0; b < entry.blkNum; ++b) {
                    // With segments of 2 and 1 blocks, first is 2 for the second one, so its block
                    // 0 comes from record 2 of the run.
                    const std::uint8_t* from =
                        pdu.data + pdu.descriptors[kind].offset + (first + b) * size;
                    std::memcpy(records[b].data(), from, size);
                }
            }
            first += entry.blkNum;
        }
    });
    return status;
}

std::string ReadEtPdu(int handle, const q::MmrfEtV9Req& request, const q::MmrfEtBwEntryV9* bwInfos,
                      q::MmrfEtV9Pdu* pdu, std::uint16_t* answered) {
    std::string status = "OK";
    *answered = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (phone.knobs.getEtFails) {
            status = "FAIL";
            return;
        }
        std::vector<std::pair<q::MmrfEtBwEntryV9, const EtV9Segment*>> found;
        for (std::uint32_t k = 0; k < request.numOfBw; ++k) {
            const auto held = phone.etStore.find(KeyOf(request.rat, bwInfos[k]));
            if (held == phone.etStore.end()) {
                status = "BW_NOT_FOUND";
                continue;
            }
            q::MmrfEtBwEntryV9 entry = bwInfos[k];
            // The answer carries the block count that is held, not the one the caller sent,
            // because the records below are laid out by it.
            entry.blkNum = held->second.blkNum;
            found.emplace_back(entry, &held->second);
        }
        // This knob drops the last segment but leaves the status alone, so only the answered count
        // shows the shortfall.
        if (phone.knobs.getEtShort && !found.empty()) {
            found.pop_back();
        }
        std::uint32_t blocks = 0;
        std::uint32_t size = static_cast<std::uint32_t>(found.size()) * q::kEtV9RecordBytes[0];
        for (const auto& item : found) {
            blocks += item.first.blkNum;
        }
        for (int kind = 1; kind < q::kEtV9Kinds; ++kind) {
            size += Selected(request.bitmap, kind) ? blocks * q::kEtV9RecordBytes[kind] : 0;
        }
        // Checked before anything is written, so the copies below need no checks of their own.
        if (size > q::kEtV9PduDataBytes) {
            status = "PDU_ERROR";
            return;
        }
        std::uint32_t offset = 0;
        pdu->descriptors[0] = {0, static_cast<std::uint32_t>(found.size())};
        for (const auto& item : found) {
            std::memcpy(pdu->data + offset, &item.first, sizeof item.first);
            offset += q::kEtV9RecordBytes[0];
        }
        for (int kind = 1; kind < q::kEtV9Kinds; ++kind) {
            if (!Selected(request.bitmap, kind)) {
                continue;
            }
            pdu->descriptors[kind] = {offset, blocks};
            for (const auto& [entry, segment] : found) {
                const int route = RouteIndexOf(phone.truth, RatOfField(request.rat), entry.cid);
                const auto records = segment->records.find(kind);
                for (std::uint32_t b = 0; b < entry.blkNum; ++b) {
                    // A kind that the segment lacks is answered with zeroed records. Leaving it
                    // out would break the count in the descriptor and shift the segments after it.
                    std::vector<std::uint8_t> record(q::kEtV9RecordBytes[kind]);
                    if (records != segment->records.end() && b < records->second.size()) {
                        record = records->second[b];
                    }
                    // The delays go into the copy, so the stored record keeps the bytes that were
                    // downloaded.
                    if (segment->calibrated && route >= 0 && (kind == 11 || kind == 14)) {
                        ApplyDelays(phone.truth.routes[static_cast<std::size_t>(route)], record);
                    }
                    std::memcpy(pdu->data + offset, record.data(), record.size());
                    offset += static_cast<std::uint32_t>(record.size());
                }
            }
        }
        *answered = static_cast<std::uint16_t>(found.size());
    });
    return status;
}

void NoteEtCalibrated(EtDpdPhone& phone, std::uint16_t rat, const q::MmrfEtBwEntryV9& entry) {
    EtV9Segment& segment = phone.etStore[KeyOf(rat, entry)];
    // Only a segment without a count takes it from the entry, limited to 1 to 4: 0 becomes 1 and 9
    // becomes 4. A downloaded segment keeps its own.
    if (segment.blkNum == 0) {
        segment.blkNum = std::clamp<std::uint16_t>(entry.blkNum, 1, kMaxBlocks);
    }
    segment.calibrated = true;
}

void CalibrateEtV9r2Gc(EtDpdPhone& phone, std::uint16_t rat, const q::MmrfEtBwEntryV9& entry) {
    constexpr int kTuningCidList = 0;
    constexpr int kGcCodeList = 3;
    constexpr int kCandidateLuts = 6;
    const auto& candidate = phone.etV9r2Smart.candidate;
    const auto cids = candidate.find(kTuningCidList);
    const auto codes = candidate.find(kGcCodeList);
    if (cids == candidate.end() || codes == candidate.end()) {
        return;
    }
    // The candidate data pairs the n-th tuning CID with the n-th GC table.
    const auto named = std::find_if(
        cids->second.begin(), cids->second.end(), [&](const std::vector<std::uint8_t>& record) {
            q::MmrfEtBwEntryV9 cid{};
            // Copying no more than the record holds keeps a short one from being read past its
            // end; the remaining fields stay zero.
            std::memcpy(&cid, record.data(), std::min(record.size(), sizeof cid));
            return cid.band == entry.band && cid.cid == entry.cid &&
                   cid.bwBoundaryKhz == entry.bwBoundaryKhz;
        });
    const auto position = static_cast<std::size_t>(named - cids->second.begin());
    // If no CID matches, position equals the length of the list. The table must also have 8 * 6 =
    // 48 bytes, since the loops below index it without checks. In either case nothing is changed.
    if (named == cids->second.end() || position >= codes->second.size() ||
        codes->second[position].size() < kTableSubBands * kCandidateLuts) {
        return;
    }
    const std::vector<std::uint8_t>& gc = codes->second[position];
    const int route = RouteIndexOf(phone.truth, RatOfField(rat), entry.cid);
    if (route >= 0 && static_cast<std::size_t>(route) < phone.held.size()) {
        HeldRoute& held = phone.held[static_cast<std::size_t>(route)];
        for (int s = 0; s < kSubBands; ++s) {
            for (int l = 0; l < kLuts; ++l) {
                // The candidate has six codes per sub-band, of which the route takes the first
                // kLuts: s = 2, l = 1 reads byte 13.
                held.gc[s][l] = static_cast<std::int8_t>(gc[s * kCandidateLuts + l]);
            }
        }
    }
    EtV9Segment& segment = phone.etStore[KeyOf(rat, entry)];
    for (const int kind : {11, 14}) {
        auto& records = segment.records[kind];
        // Missing blocks are added as zeroed records, while existing ones keep their bytes outside
        // the GC table. Each block of the segment then receives the same table.
        records.resize(segment.blkNum, std::vector<std::uint8_t>(q::kEtV9RecordBytes[kind]));
        for (std::vector<std::uint8_t>& record : records) {
            for (int s = 0; s < kTableSubBands; ++s) {
                for (int l = 0; l < kCandidateLuts; ++l) {
                    record[kEtV9GcTableOffset + l + kCandidateLuts * s] =
                        gc[s * kCandidateLuts + l];
                }
            }
        }
    }
}

}  // namespace etdpd
}  // namespace quorsim
