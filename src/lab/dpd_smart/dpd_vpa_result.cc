// The VPA result exchange's rules: the request of the decisions and the answer's lines and
// levels, for both generations.

#include "lab/dpd_smart/dpd_vpa_result.h"

#include <algorithm>

#include "lab/dpd_smart/dpd_smart_data_rules.h"
#include "lab/dpd_smart/dpd_smart_rules.h"
#include "lab/dpd_smart/dpd_smart_settings.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

DpdRuleFailure Failure(int32_t code, std::string text) {
    return DpdRuleFailure{code, std::move(text)};
}

// Returns the word for one decision's report line and, as a side effect, raises
// out->conditionalPass. The flag is only set here, never cleared, so one conditional decision
// marks the whole outcome. A missing candidate is tested first, so a decision without one reads
// FAIL even when isConditionalPass is set.
const char* Verdict(const DpdVpaResultRule& rule, const DpdOptResult& o, DpdVpaOutcome* out) {
    if (o.candidate == kNoCandidate) {
        return "FAIL";
    }
    if (!rule.v8 && o.isConditionalPass != 0) {
        out->conditionalPass = true;
        return "CONDITIONAL PASS";
    }
    return "PASS";
}

bool IsLevel(uint8_t level) {
    return level >= 1 && level <= kMostDc2dcLevel;
}

}  // namespace

// Walks the sub-groups in map order and keeps two lists of different length: sent has an element
// for each sub-group, entries only for those that go out. ReadVpaAnswer walks the same map and
// needs sent to pair the answers again, so opt must not change between the two calls. On a failure
// out keeps what was gathered so far.
std::optional<DpdRuleFailure> PlanVpaRequest(const DpdVpaResultRule& rule, const DpdOptMap& opt,
                                             const DpdSegmentOf& segmentOf, DpdVpaRequest* out) {
    *out = DpdVpaRequest{};
    DpdVpaRequestEntry entry;
    for (const auto& [subGroup, decisions] : opt) {
        if (out->entries.size() >= kVpaResultEntries) {
            return Failure(3000, Format("vpa_update_input[] exceeds max size(%d)",
                                        static_cast<int>(kVpaResultEntries)));
        }
        entry = DpdVpaRequestEntry{};
        bool complete = true;
        for (const DpdOptResult& o : decisions) {
            // The loop goes on after a missing candidate, so the other decisions are still checked
            // and logged although the sub-group will not be sent.
            if (o.candidate == kNoCandidate) {
                complete = false;
                continue;
            }
            if (entry.validCnt >= kVpaResultGroups) {
                return Failure(3000, Format("valid_cnt exceeds max size(%d)",
                                            static_cast<int>(kVpaResultGroups)));
            }
            const std::optional<DpdVpaSegment> segment = segmentOf(o);
            // routeKey[2] indexes the segment's offsets further down, so it has to be within the
            // rule's highest LUT before that read.
            if (!segment || o.routeKey[2] > rule.maxLutIdx) {
                return Failure(3000, Format("vpa_update_input[%d]: GroupIdx=0x%08X names no "
                                            "segment or LUT of the test tree",
                                            static_cast<int>(out->entries.size()), o.groupIdx));
            }
            const size_t n = out->entries.size();
            if (rule.v8) {
                entry.vpa[entry.validCnt] = o.vpa;
                out->logs.push_back(
                    Format("vpa_update_input[%d]: SubGroupIdx=0x%X, GroupIdx=0x%X, VPA=%.1f",
                           static_cast<int>(n), subGroup, o.groupIdx, o.vpa / 10.0));
            } else {
                // VPA and offset are both in 0.1 V: 47 with an offset of 5 makes 52 and goes out
                // as 5.2 V, while 48 with 5 makes 53 and is refused. The sum is formed as an int,
                // so it cannot wrap before the comparison.
                const uint8_t offset = segment->offset[o.routeKey[2]];
                // A sum past the table's top would reach the phone and then the INI as a level
                // no later parse accepts.
                if (o.vpa + offset > kMostDc2dcLevel) {
                    return Failure(3000, Format("vpa_update_input[%d]: VPA(%.1f) + VPA Result "
                                                "Offset(%.1f) exceeds %.1fV",
                                                static_cast<int>(n), o.vpa / 10.0, offset / 10.0,
                                                kMostDc2dcLevel / 10.0));
                }
                const uint8_t sentVpa = static_cast<uint8_t>(o.vpa + offset);
                entry.vpa[entry.validCnt] = sentVpa;
                out->logs.push_back(Format(
                    "vpa_update_input[%d]: SubGroupIdx=0x%08X, GroupIdx=0x%08X, VPA=%.1f, VPA "
                    "Result Offset=%.1f, VPA Result=%.1f",
                    static_cast<int>(n), subGroup, o.groupIdx, o.vpa / 10.0, offset / 10.0,
                    sentVpa / 10.0));
            }
            entry.groupIdx[entry.validCnt] = o.groupIdx;
            ++entry.validCnt;
        }
        // An empty decision list leaves complete true, and only the count keeps it from being
        // sent. ReadVpaAnswer relies on this when it takes the first decision of a sent sub-group.
        const bool sent = complete && entry.validCnt > 0;
        out->sent.push_back(sent ? 1 : 0);
        if (sent) {
            out->entries.push_back(entry);
        }
    }
    out->logs.push_back(
        Format("setReqLocal.vpa_data_num = %d", static_cast<int>(out->entries.size())));
    return std::nullopt;
}

std::optional<DpdRuleFailure> ReadVpaAnswer(const DpdVpaResultRule& rule, const DpdOptMap& opt,
                                            const DpdVpaRequest& request,
                                            const std::vector<DpdVpaAnswerEntry>& answer,
                                            uint16_t answered, const uint16_t (&prfQ5)[kLuts],
                                            const DpdSegmentOf& segmentOf, DpdVpaOutcome* out) {
    *out = DpdVpaOutcome{};
    out->header = rule.v8 ? "P/F, VPA SubGroup Idx, VPA Group Idx, Comp Route, FE_BW, LUT, "
                            "Block Num, VPA"
                          : "P/F, VPA SubGroup Idx, VPA Group Idx, Comp Route, FE_BW, LUT, Pa "
                            "control prf, Block Num, VPA, VPA Result Offset, VPA Result";
    // The levels' table: seven LUTs in the ninth generation's section block, six otherwise.
    const uint16_t lutLimit = static_cast<uint16_t>(
        rule.v8 || rule.v9r ? std::min<int>(rule.maxLutIdx, 5) : rule.maxLutIdx);
    // Answers are matched by position: s counts every sub-group, n only the sent ones. With
    // sub-groups A, B and C of which B was not sent, C has s = 2 but reads answer 1.
    size_t n = 0;
    size_t s = 0;
    for (const auto& [subGroup, decisions] : opt) {
        const bool sent = s < request.sent.size() && request.sent[s] != 0;
        ++s;
        if (sent) {
            // An entry is used only once the phone said it returned it.
            if (n >= answered || n >= answer.size()) {
                return Failure(
                    rule.v8 ? 4005 : 3000,
                    Format("vpa_update_output[] exceeds setCnfLocal.vpa_data_num(%d)", answered));
            }
            const DpdVpaAnswerEntry& o = answer[n];
            out->logs.push_back(
                Format("vpa_update_output[%d] comp_route: %d, agg_bw_khz: %d, lut_idx: %d, "
                       "blk_num: %d",
                       static_cast<int>(n), o.compRoute, static_cast<int>(o.aggBwKhz), o.lutIdx,
                       o.blkNum));
            const DpdOptResult& f = decisions.front();
            const std::optional<DpdVpaSegment> segment = segmentOf(f);
            // The order matters: the segment is tested before it is dereferenced, and the LUT
            // limit has to hold before lutIdx indexes the offsets and prfQ5 below.
            if (!segment || o.compRoute != segment->cid || o.aggBwKhz != segment->aggBwKhz ||
                o.lutIdx > lutLimit || f.routeKey[1] >= kSegments) {
                return Failure(4005, Format("vpa_update_output[%d] comp_route: %d, agg_bw_khz: %d, "
                                            "lut_idx: %d does not answer the sub-group 0x%08X",
                                            static_cast<int>(n), o.compRoute,
                                            static_cast<int>(o.aggBwKhz), o.lutIdx, subGroup));
            }
            const uint8_t offset = rule.v8 ? 0 : segment->offset[o.lutIdx];
            // Outside v8 an answer covers eight positions per block: blkNum 2 gives 16, and blkNum
            // 5 would give 40 but is cut to the 32 that vpa holds. A blkNum of 0 leaves no
            // position, so the sub-group adds just its blank line.
            const size_t positions =
                rule.v8 ? kSubBands : std::min<size_t>(o.blkNum * kSubBands, kVpaResultGroups);
            // This pass covers all positions before the next loop writes anything, so a refused
            // answer adds no lines or levels of its own. A value below the offset is refused
            // because the report subtracts the offset: 3 with an offset of 5 would show a negative
            // VPA.
            for (size_t j = 0; j < positions; ++j) {
                if (!IsLevel(o.vpa[j]) || o.vpa[j] < offset) {
                    return Failure(4005,
                                   Format("vpa_update_output[%d] VPA result %d of "
                                          "position %d is no supply level",
                                          static_cast<int>(n), o.vpa[j], static_cast<int>(j)));
                }
            }
            for (size_t j = 0; j < positions; ++j) {
                const DpdOptResult* found = nullptr;
                // routeKey[3] is the position a decision belongs to, and the first match wins. A
                // position no decision claims still gets a line, with the first three columns
                // blank.
                for (const DpdOptResult& d : decisions) {
                    if (d.routeKey[3] == j) {
                        found = &d;
                        break;
                    }
                }
                std::string line;
                // PASS can be fixed for v8, since a sub-group is sent only when every decision has
                // a candidate and Verdict gives no conditional pass there.
                if (rule.v8) {
                    const std::string tail =
                        Format("%d, %d, %d, %d, %.1fV", o.compRoute, static_cast<int>(o.aggBwKhz),
                               o.lutIdx, o.blkNum, o.vpa[j] / 10.0);
                    line = found != nullptr
                               ? Format("PASS, 0x%X, 0x%X, ", subGroup, found->groupIdx) + tail
                               : " , , , " + tail;
                } else {
                    // The answer holds the sum, so the VPA without the offset is got back by
                    // subtraction: 52 with an offset of 5 prints 4.7V, 0.5V, 5.2V. prfQ5 counts in
                    // 1/32, so 736 prints as 23.00000.
                    const std::string tail = Format(
                        "%d, %d, %d, %.5f, %d, %.1fV, %.1fV, %.1fV", o.compRoute,
                        static_cast<int>(o.aggBwKhz), o.lutIdx, prfQ5[o.lutIdx] / 32.0, o.blkNum,
                        (o.vpa[j] - offset) / 10.0, offset / 10.0, o.vpa[j] / 10.0);
                    line = found != nullptr
                               ? Format("%s, 0x%08X, 0x%08X, ", Verdict(rule, *found, out),
                                        subGroup, found->groupIdx) +
                                     tail
                               : " , , , " + tail;
                }
                out->lines.push_back(line);
                // Levels are kept for the first block only; positions from 8 on show up in the
                // report lines alone.
                if (j < kSubBands) {
                    out->levels.push_back(DpdVpaLevel{f.routeKey[0], f.routeKey[1],
                                                      static_cast<uint8_t>(j),
                                                      static_cast<uint8_t>(o.lutIdx), o.vpa[j]});
                }
            }
            ++n;
        } else {
            // Without an answer the lines come from the search's own decisions, one per decision
            // instead of one per position. Those with a candidate still read as passed, but the
            // exchange as a whole counts as failed.
            for (const DpdOptResult& d : decisions) {
                const std::optional<DpdVpaSegment> segment = segmentOf(d);
                const DpdVpaSegment seg = segment.value_or(DpdVpaSegment{});
                const uint8_t lut = d.routeKey[2];
                const char* verdict = Verdict(rule, d, out);
                if (rule.v8) {
                    out->lines.push_back(Format(
                        "%s, 0x%X, 0x%X, %d, %d, %d, %d, %.1fV", verdict, subGroup, d.groupIdx,
                        seg.cid, static_cast<int>(seg.aggBwKhz), lut, seg.blkNum, d.vpa / 10.0));
                } else {
                    const uint8_t offset = lut < kLuts ? seg.offset[lut] : 0;
                    const double prf = lut < kLuts ? prfQ5[lut] / 32.0 : 0.0;
                    out->lines.push_back(Format(
                        "%s, 0x%08X, 0x%08X, %d, %d, %d, %.5f, %d, %.1fV, %.1fV, %.1fV", verdict,
                        subGroup, d.groupIdx, seg.cid, static_cast<int>(seg.aggBwKhz), lut, prf,
                        seg.blkNum, d.vpa / 10.0, offset / 10.0, (d.vpa + offset) / 10.0));
                }
            }
            out->result = false;
        }
        out->lines.push_back("");
    }
    return std::nullopt;
}

// Levels 10 and 12 come out as 1.0V,1.2V; the comma goes before each value but the first, so none
// trails.
std::string Dc2dcLevelText(const uint8_t (&levels)[8]) {
    std::string text;
    for (size_t j = 0; j < 8; ++j) {
        text += Format(j == 0 ? "%.1fV" : ",%.1fV", levels[j] / 10.0);
    }
    return text;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
