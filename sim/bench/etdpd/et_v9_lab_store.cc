/*
 * Fills the phone's V9 ET store with records whose bytes follow from a hash of band, CID,
 * bandwidth boundary, kind, block and index. Each record starts zeroed at its kind's size, and
 * only chosen fields are written, so rebuilding it from the same inputs gives the bytes to expect
 * on a read. The routes come from the phone's own V9 truth, which has to be in place first;
 * without routes nothing is stored.
 */
#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "quorsim/et_v9.h"
#include "quorsim/et_v9_lab.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

constexpr int kRecordSubBands = 8;  // the sub-bands of a block record

// The width written is that of T, so callers name the type when the argument's own type differs
// from the field. Nothing checks that the value ends inside the record.
template <typename T>
void Put(std::vector<std::uint8_t>& record, std::size_t at, T value) {
    std::memcpy(record.data() + at, &value, sizeof value);
}

// This value is part of the store key, so it has to equal the RAT field that a read request
// carries, or the read misses the segment.
std::uint16_t RatFieldOf(EtRat rat) {
    return rat == EtRat::kLte ? 16 : 32;
}

}  // namespace

std::vector<std::uint8_t> CanonicalEtV9Record(std::uint16_t band, std::uint16_t cid,
                                              std::uint32_t boundaryKhz, int kind, int block) {
    std::vector<std::uint8_t> r(q::kEtV9RecordBytes[kind]);
    const auto h = [&](int b, int index) {
        return EtV9Hash({band, cid, boundaryKhz, static_cast<std::uint32_t>(kind),
                         static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(index)});
    };
    // The mask clears bit 15, so the value stays within 0 to 32767 and never turns negative as a
    // signed 16-bit number.
    const auto i16 = [&](int index) { return static_cast<std::int16_t>(h(block, index) & 0x7FFF); };
    // The offsets are parameters because the kinds place the same group differently: kind 3 fills
    // bytes 0 to 10, kind 8 bytes 0 to 5, and kinds 11 and 14 bytes 56 to 62.
    const auto supplies = [&](std::size_t pavcc1, std::size_t vcc1, std::size_t vpaMax,
                              int maxCount, std::size_t vpaMin, int minCount, int vcc1Count) {
        r[pavcc1] = 33;
        r[pavcc1 + 1] = 34;
        for (int i = 0; i < vcc1Count; ++i) {
            r[vcc1 + i] = static_cast<std::uint8_t>(1 + i);
        }
        for (int i = 0; i < maxCount; ++i) {
            r[vpaMax + i] = 45;
        }
        for (int i = 0; i < minCount; ++i) {
            r[vpaMin + i] = 5;
        }
    };
    switch (kind) {
        case 1:
        case 6:
            for (int s = 0; s < kRecordSubBands; ++s) {
                Put<std::uint32_t>(r, 4 * s, h(block, s) & 0x7FFF);
            }
            break;
        case 2:
        case 7:
            Put<std::uint16_t>(r, 8, band);
            Put<std::uint16_t>(r, 10, cid);
            for (int s = 0; s < kRecordSubBands; ++s) {
                Put(r, 16 + 2 * s, i16(s));
            }
            break;
        case 3:
            supplies(0, 2, 5, 3, 8, 3, 3);
            break;
        case 4:
            // Hashing block 0 instead of the current block gives all blocks of a segment the same
            // value, from 0 to 63.
            r[76] = static_cast<std::uint8_t>(h(0, 0) & 0x3F);
            break;
        case 5:
            for (int i = 0; i < kRecordSubBands * 3; ++i) {
                Put(r, 528 + 2 * i, i16(i));
            }
            break;
        case 8:
            supplies(0, 2, 4, 1, 5, 1, 2);
            break;
        case 9:
            r[92] = static_cast<std::uint8_t>(h(0, 0) & 0x3F);
            break;
        case 10:
            for (int i = 0; i < kRecordSubBands * 2; ++i) {
                Put(r, 608 + 2 * i, i16(i));
            }
            break;
        case 11:
        case 14:
            Put<std::uint16_t>(r, 4, band);
            Put<std::uint16_t>(r, 6, cid);
            supplies(56, 58, 61, 1, 62, 1, 3);
            for (int s = 0; s < kRecordSubBands; ++s) {
                for (int p = 0; p < 3; ++p) {
                    // Only the first of 17 cells in each row is set. For s = 1 and p = 2 the row
                    // is 5, so the value lands at 184 + 2 * 85 = 354.
                    Put(r, 184 + 2 * ((s * 3 + p) * 17), i16(3 * s + p));
                }
            }
            // The first-block keys live in the segment's first block only.
            if (block == 0) {
                Put<std::uint16_t>(r, 172, static_cast<std::uint16_t>(1000 + (h(0, 0) & 0xFF)));
                Put<std::uint32_t>(r, kind == 11 ? 1880 : 1272, 9);
            }
            break;
        case 12:
            for (int i = 0; i < kRecordSubBands * 3; ++i) {
                Put(r, 914 + 2 * i, i16(i));
            }
            break;
        case 13:
        case 15:
            for (int i = 0; i < 3 * kRecordSubBands; ++i) {
                Put<std::uint32_t>(r, 24 * i, h(block, i) & 0x7FFF);
                if (kind == 15) {
                    // Doubling and adding one gives an odd, nonzero value of at most 2 * 16383 + 1
                    // = 32767, which still fits. Indexes from 100 and 200 keep these hash inputs
                    // apart from the 0 to 23 used above.
                    Put(r, 24 * i + 14,
                        static_cast<std::int16_t>(2 * (h(block, 100 + i) & 0x3FFF) + 1));
                    Put(r, 24 * i + 16,
                        static_cast<std::int16_t>(2 * (h(block, 200 + i) & 0x3FFF) + 1));
                }
            }
            break;
        default:
            break;
    }
    return r;
}

void HoldCanonicalEtV9Data(int handle, std::uint32_t bitmap) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        for (const EtV9Route& route : phone.etV9.routes) {
            for (const EtV9BwSegment& segment : route.segments) {
                if (!segment.on) {
                    continue;
                }
                // A segment not yet held is created here; one already held keeps the kinds that
                // the bitmap leaves out.
                EtV9Segment& held = phone.etStore[{RatFieldOf(route.rat), route.band, route.cid,
                                                   segment.boundaryKhz}];
                held.blkNum = segment.blkNum;
                for (int kind = 1; kind < q::kEtV9Kinds; ++kind) {
                    if ((bitmap >> kind & 1u) == 0) {
                        continue;
                    }
                    auto& records = held.records[kind];
                    // Clearing first makes a repeated call replace the records, so their number
                    // stays equal to blkNum.
                    records.clear();
                    for (int b = 0; b < segment.blkNum; ++b) {
                        records.push_back(CanonicalEtV9Record(route.band, route.cid,
                                                              segment.boundaryKhz, kind, b));
                    }
                }
            }
        }
    });
}

}  // namespace etdpd
}  // namespace quorsim
