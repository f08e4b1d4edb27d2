/*
 * Remembers the bandwidth entries of a phone's last GC tuning start and answers a full GC request
 * against them. NoteGcStart must have run for the same RAT selection first, or AnswerFullGc
 * returns with the confirm and results untouched. A result row starts from the codes the route
 * holds, is overlaid with the codes sent, and those codes are written back to the route as it
 * goes.
 */
#include "bench/etdpd/et_full_gc.h"

#include <vector>

#include "bench/etdpd/et_tuning_start.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/model/per_handle_store.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

struct GcSession {
    // Must equal the ratSel of the request; an empty entries list below means that no start was
    // noted.
    std::uint32_t ratSel = 0;
    std::vector<q::EtDelayTuningBwInfo> entries;
};

PerHandleStore<GcSession>& Sessions() {
    static PerHandleStore<GcSession> store;
    return store;
}

// The database numbers a GC group (block << 24) | (sub-band << 16) | LUT.
int BlockOf(std::uint32_t group) {
    // Group 0x02010001 is block 2, sub-band 1, LUT 1.
    return static_cast<int>(group >> 24);
}
int SubBandOf(std::uint32_t group) {
    return static_cast<int>((group >> 16) & 0xFF);
}
int LutOfGroup(std::uint32_t group) {
    return static_cast<int>(group & 0xFFFF);
}

}  // namespace

void ResetFullGc() {
    Sessions().Reset();
}

void NoteGcStart(int handle, const TuningStart& start) {
    Sessions().Update(handle, [&](GcSession& session) {
        session.ratSel = start.ratSel;
        // Replaces the entries of the start before; bwNum must not exceed the size of bwInfo.
        session.entries.assign(start.bwInfo, start.bwInfo + start.bwNum);
    });
}

void AnswerFullGc(int handle, const q::EtGcFullOptReq& request, const q::EtGcUpdateEntry* updates,
                  q::EtGcFullOptCnf* confirm, q::EtGcUpdateResult* results) {
    GcSession session;
    // Copied out so that the session update has ended before UpdatePhone begins.
    Sessions().Update(handle, [&](GcSession& held) { session = held; });
    const bool accepted = request.gcDataNum <= q::kEtGcUpdateEntries && !session.entries.empty() &&
                          session.ratSel == request.ratSel;
    if (!accepted) {
        return;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // The first entry of the start names the route, band and bandwidth of all rows.
        const q::EtDelayTuningBwInfo& entry = session.entries.front();
        const int route = RouteIndexOf(phone.truth, RatOfSelect(request.ratSel), entry.compRoute);
        for (int e = 0; e < request.gcDataNum; ++e) {
            const q::EtGcUpdateEntry& u = updates[e];
            q::EtGcUpdateResult& r = results[e];
            // The first group's LUT stands for the whole row; the LUT bits of the later groups are
            // not read.
            const int lut = u.gcNum > 0 ? LutOfGroup(u.groupIdx[0]) : 0;
            r.compRoute = entry.compRoute;
            r.band = entry.band;
            r.aggBwKhz = entry.aggBwKhz;
            r.blkNum = entry.blockNum;
            r.lutIdx = static_cast<std::uint16_t>(lut);
            for (int b = 0; b < q::kEtGcResultBlocks; ++b) {
                for (int s = 0; s < q::kEtCalSubBands; ++s) {
                    const int held = route >= 0 && s < kSubBands && lut < kLuts
                                         ? phone.held[static_cast<std::size_t>(route)].gc[s][lut]
                                         : 0;
                    r.gc[b][s] = static_cast<std::int8_t>(held);
                    // A made-up but repeatable code: block 1, sub-band 2, LUT 1 and a held GC of
                    // -3 give 288 + 32 + 8 + 2 - 6 = 324.
                    r.detrough[b][s] =
                        static_cast<std::uint16_t>(288 + 32 * b + 4 * s + 2 * lut + 2 * held);
                }
            }
            for (int v = 0; v < u.gcNum && v < q::kEtGcUpdateGroups; ++v) {
                const int b = BlockOf(u.groupIdx[v]);
                const int s = SubBandOf(u.groupIdx[v]);
                // Groups outside the result table are skipped, and the route does not take them
                // either.
                if (b >= q::kEtGcResultBlocks || s >= q::kEtCalSubBands) {
                    continue;
                }
                r.gc[b][s] = u.gc[v];
                r.detrough[b][s] = u.detrough[v];
                if (route >= 0 && s < kSubBands && lut < kLuts) {
                    // The route has no block dimension, so the last block sent for a sub-band
                    // wins. A later row of the same LUT already starts from this code.
                    phone.held[static_cast<std::size_t>(route)].gc[s][lut] = u.gc[v];
                }
            }
        }
        confirm->setStatus = 1;
        // The knob announces one row fewer than was filled, and never goes below 0.
        const bool shorter = phone.knobs.resultTableShort && request.gcDataNum > 0;
        confirm->gcDataNum =
            static_cast<std::uint16_t>(shorter ? request.gcDataNum - 1 : request.gcDataNum);
    });
}

}  // namespace etdpd
}  // namespace quorsim
