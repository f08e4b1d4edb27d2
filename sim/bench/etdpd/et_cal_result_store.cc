/*
 * Checks a whole result header before it changes the phone, then keeps each bandwidth entry with
 * its blocks as one byte string and lets the entry's first block drive its route. The checks, the
 * storing and the driving share one UpdatePhone call, and a refusal returns from it before the
 * first write. HeldEtCalResult later looks the bytes up by the same four header values.
 */
#include "bench/etdpd/et_cal_result_store.h"

#include <cstring>
#include <vector>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

// The route's supply, GC and delays from the entry and its first block, on the sub-bands,
// LUTs and RB cases the route has.
void Drive(HeldRoute& held, const q::EtCalResultBwInfo& entry, const std::uint8_t* firstBlock) {
    // The block is raw bytes with no promised alignment, so the head is copied out, not cast;
    // firstBlock must reach at least sizeof head bytes.
    q::EtCalResultHead head;
    std::memcpy(&head, firstBlock, sizeof head);
    for (int u = 0; u < kLuts; ++u) {
        // The entry counts supply in tenths: vpaMax 38 is held as 3.8.
        held.HoldEtVpa(u, entry.vpaMax[u] / 10.0);
        for (int s = 0; s < kSubBands; ++s) {
            held.gc[s][u] = head.gainComp[s][u];
            for (int c = 0; c < kRbCases; ++c) {
                held.delay[s][u][c] = head.groupDelay[s][u][c];
            }
        }
    }
}

}  // namespace

EtCalResultAnswer StoreEtCalResult(int handle, const q::EtCalResultHeader& header,
                                   const std::uint8_t* records, std::size_t recordBytes) {
    EtCalResultAnswer answer;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const std::optional<EtRat> rat = RatOfField(header.rat);
        if (!rat) {
            answer.status = "RAT_ERROR";
            return;
        }
        if (header.bwNum == 0 || header.bwNum > q::kEtCalResultBwInfos) {
            answer.status = "BW_NUM_ERROR";
            return;
        }
        // Runs parallel to header.bwInfo, so the storing loop can use routes[i] without a second
        // lookup.
        std::vector<int> routes;
        std::size_t blocks = 0;
        for (int i = 0; i < header.bwNum; ++i) {
            const q::EtCalResultBwInfo& entry = header.bwInfo[i];
            const int route = RouteIndexOf(phone.truth, rat, entry.compRoute);
            if (route < 0 ||
                phone.truth.routes[static_cast<std::size_t>(route)].band != entry.band) {
                answer.status = "ROUTE_MISSING";
                return;
            }
            // An entry without blocks would give Drive no first block of its own.
            if (entry.blkNum == 0) {
                answer.status = "BW_NUM_ERROR";
                return;
            }
            routes.push_back(route);
            blocks += entry.blkNum;
        }
        // The sum over the entries bounds the walk below, which reads blocks * recordBytes bytes
        // from records.
        if (blocks > q::kEtCalResultRecords) {
            answer.status = "BLOCK_ERROR";
            return;
        }
        if (phone.knobs.etResultSetPass != 1) {
            answer.status = "FAIL";
            answer.pass = static_cast<std::uint8_t>(phone.knobs.etResultSetPass);
            return;
        }
        const std::uint8_t* record = records;
        for (int i = 0; i < header.bwNum; ++i) {
            const q::EtCalResultBwInfo& entry = header.bwInfo[i];
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&entry);
            std::vector<std::uint8_t> held(bytes, bytes + sizeof entry);
            held.insert(held.end(), record, record + recordBytes * entry.blkNum);
            // The key uses the raw rat field, as HeldEtCalResult does. A repeated key replaces the
            // earlier bytes, and for a shared route the last entry's drive stands.
            phone.etCalResults[{header.rat, entry.band, entry.compRoute, entry.aggBwKhz}] = held;
            Drive(phone.held[static_cast<std::size_t>(routes[static_cast<std::size_t>(i)])], entry,
                  record);
            // With block counts 2 and 1, the second entry starts 2 * recordBytes into the buffer.
            record += recordBytes * entry.blkNum;
        }
        answer.status = "OK";
        answer.pass = 1;
        answer.stored = header.bwNum;
    });
    return answer;
}

std::optional<std::vector<std::uint8_t>> HeldEtCalResult(int handle, std::uint16_t ratField,
                                                         std::uint16_t band,
                                                         std::uint16_t compRoute,
                                                         std::uint32_t aggBwKhz) {
    std::optional<std::vector<std::uint8_t>> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.etCalResults.find({ratField, band, compRoute, aggBwKhz});
        if (found != phone.etCalResults.end()) {
            held = found->second;
        }
    });
    return held;
}

}  // namespace etdpd
}  // namespace quorsim
