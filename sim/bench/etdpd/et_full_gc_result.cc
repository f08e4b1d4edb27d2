/*
 * Answers a full GC request for the first segment of the last ET run that matches the requested
 * RAT. All refusals come before the first write, so they leave confirm and results as the caller
 * zeroed them. The rows are built in one pass and the route's held codes are updated in a second,
 * so each row shows the codes held before this request wherever none was sent for it.
 */
#include "bench/etdpd/et_full_gc_result.h"

#include <algorithm>
#include <cstddef>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {

namespace q = QUORCalibrationLibrary;

void AnswerEtFullGcOpt(int handle, const q::EtGcFullOptReq& request,
                       const q::EtV8GcUpdateEntry* updates, q::EtGcFullOptCnf* confirm,
                       q::EtV8GcUpdateResult* results) {
    if (request.gcDataNum > q::kEtV8GcUpdateEntries || request.ratSel > 1) {
        return;
    }
    // The request's selector becomes the RAT field that the segment keys start with: 0 is 16, 1 is
    // 32.
    const std::uint16_t ratField = request.ratSel == 0 ? 16 : 32;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (phone.etV9.knobs.fullGcRefused) {
            return;
        }
        const auto segment =
            std::find_if(phone.etLastRun.begin(), phone.etLastRun.end(),
                         [&](const EtV9SegmentKey& key) { return std::get<0>(key) == ratField; });
        if (segment == phone.etLastRun.end()) {
            return;
        }
        // Checked for all rows up front, so a bad last row cannot leave earlier ones half
        // answered; the loops below also rely on this bound.
        for (std::size_t e = 0; e < request.gcDataNum; ++e) {
            if (updates[e].gcNum > q::kEtV8GcUpdateGroups) {
                return;
            }
        }
        const auto [rat, band, cid, boundaryKhz] = *segment;
        const auto held = phone.etStore.find(*segment);
        // A segment that the store does not hold is reported with one block.
        const std::uint16_t blocks = held != phone.etStore.end() ? held->second.blkNum : 1;
        const int route = RouteIndexOf(phone.truth, RatOfField(rat), cid);
        for (std::size_t e = 0; e < request.gcDataNum; ++e) {
            const q::EtV8GcUpdateEntry& u = updates[e];
            q::EtV8GcUpdateResult& r = results[e];
            const int lut = u.gcNum > 0 ? static_cast<int>(u.groupIdx[0] & 0xFFFF) : 0;
            r.compRoute = cid;
            r.band = band;
            r.aggBwKhz = boundaryKhz;
            r.blkNum = blocks;
            r.lutIdx = static_cast<std::uint16_t>(lut);
            for (int b = 0; b < q::kEtV8GcBlocks; ++b) {
                for (int s = 0; s < q::kEtCalSubBands; ++s) {
                    // Without a route, or beyond the sub-bands and LUTs of the model, the
                    // background is 0.
                    const bool modelled = route >= 0 && s < kSubBands && lut < kLuts;
                    r.gcByBlock[b][s] = static_cast<std::int8_t>(
                        modelled ? phone.held[static_cast<std::size_t>(route)].gc[s][lut] : 0);
                }
            }
            for (int v = 0; v < u.gcNum; ++v) {
                const int b = static_cast<int>(u.groupIdx[v] >> 24);
                const int s = static_cast<int>((u.groupIdx[v] >> 16) & 0xFF);
                // Groups past the answer's blocks are left out of the row, yet the pass below
                // still hands them to the PA.
                if (b >= q::kEtV8GcBlocks || s >= q::kEtCalSubBands) {
                    continue;
                }
                r.gcByBlock[b][s] = u.gc[v];
            }
        }
        // The PA holds what it was sent.
        for (std::size_t e = 0; e < request.gcDataNum && route >= 0; ++e) {
            const q::EtV8GcUpdateEntry& u = updates[e];
            for (int v = 0; v < u.gcNum; ++v) {
                const int s = static_cast<int>((u.groupIdx[v] >> 16) & 0xFF);
                // Here each group's own LUT counts, unlike in the answer row. The block is
                // ignored, so of two groups with the same sub-band and LUT the later one is held.
                const int lut = static_cast<int>(u.groupIdx[v] & 0xFFFF);
                if (s < kSubBands && lut < kLuts) {
                    phone.held[static_cast<std::size_t>(route)].gc[s][lut] = u.gc[v];
                }
            }
        }
        confirm->setStatus = 1;
        const bool shorter = phone.knobs.resultTableShort && request.gcDataNum > 0;
        // The knob drops one row from the count, not from the table: 3 filled rows are announced
        // as 2.
        confirm->gcDataNum = static_cast<std::uint16_t>(request.gcDataNum - (shorter ? 1 : 0));
    });
}

}  // namespace etdpd
}  // namespace quorsim
