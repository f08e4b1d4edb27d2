/*
 * Judges measured KPI rows against their limits, picks one candidate per group from the judged
 * rows, and turns the picks into update tables for the phone. Rows have to be judged first,
 * because the decision reads the pass flag and margins that JudgeTxKpis leaves in them. The
 * decision sorts the rows in place and reports positions in that sorted order, so whoever uses its
 * result needs the same vector, unchanged. The GC answer of the phone then goes back into the
 * band's calibration blocks, from which the ini text is written. The remaining functions format a
 * report row, derive spur windows and find the reference sensitivity step; the functions share no
 * state other than what is passed to them.
 */
#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/smart/smart_char_rules.h"

namespace QUORCalibrationLibrary {
namespace et_tuning {
namespace {

// Indexed by the result of LteBandwidthIndex; the fallback index 5 used in SemLimits selects the
// last entry, -21.
constexpr double kLteSemRegion1[] = {-10, -13, -15, -18, -20, -21};

// Text beyond 255 characters is cut. The arguments go straight to snprintf, so they must be plain
// values that match the format, not std::string objects.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Exactly 5.0 is not below, which agrees with the test ulBw[0] >= 5.0 in KpiResultRow.
bool BelowFiveMhz(double ulBwMhz) {
    return ulBwMhz < 5.0;
}

// The worst-case margin a passing row contributes to its ETM block. UTRA2 is not judged for
// LTE below 5 MHz, so it does not count here either: its usually negative margin would keep a
// passing narrow-band candidate from ever being chosen.
double RowMargin(const EtLabKpiResult& row, const EtLabKpiSubCase& sub, bool skipUtra2) {
    // Starting from kNoMargin means that a row with no ACLR, SEM or spur test cannot lower the
    // minimum of its block.
    double m = kNoMargin;
    if (sub.aclrTest != 0) {
        m = std::min(row.eutraMargin, row.utra1Margin);
        if (!skipUtra2)
            m = std::min(m, row.utra2Margin);
    }
    if (sub.semTest != 0)
        m = std::min(m, row.semMargin);
    if (sub.spurTest != 0)
        m = std::min(m, row.spurMargin);
    return m;
}

}  // namespace

// The offset is added after the cap, so it may lift the result above maxTxPower - mpr. With power
// 24, maximum 23, MPR 1 and offset 0.5 the result is min(24, 22) + 0.5 = 22.5.
double ExpectedPower(double power, double maxTxPower, double mpr, double offset) {
    return std::min(power, maxTxPower - mpr) + offset;
}

void SemLimits(bool isLte, double ulBwMhz, double limits[4]) {
    if (isLte) {
        // A bandwidth without an index is treated as index 5. Index 3, for instance, gives the
        // limits -18, -10, -13 and -25.
        const uint8_t c = LteBandwidthIndex(ulBwMhz).value_or(5);
        limits[0] = kLteSemRegion1[c];
        limits[2] = c <= 1 ? -25.0 : -13.0;
    } else {
        // For NR the first region depends on the bandwidth: 40 MHz gets -13, while 50 MHz and
        // above get -24.
        limits[0] = ulBwMhz < 50.0 ? -13.0 : -24.0;
        limits[2] = -13.0;
    }
    limits[1] = -10.0;
    // Filled in for every bandwidth, although JudgeTxKpis does not read the fourth region below 5
    // MHz.
    limits[3] = -25.0;
}

// The readings and expectedPower must already be in the row, and lut must be a valid index into
// the limit arrays. A KPI whose test is off keeps its old flag and margins and has no influence,
// so a sub-case with no test on passes.
bool JudgeTxKpis(const EtLabKpiSubCase& subCase, const EtLabKpiLimits& limits, int lut, bool isLte,
                 double ulBwMhz, bool hasSupply, EtLabKpiResult& row) {
    bool verdict = true;
    // Records the single flag and folds it into the verdict. Judging goes on after a failure, so a
    // failed row still shows the outcome of its other KPIs.
    auto judge = [&verdict](bool passed, uint8_t& flag) {
        flag = passed ? 1 : 0;
        verdict = verdict && passed;
    };
    if (subCase.txPowerTest != 0) {
        // The deviation must stay strictly inside the tolerance: 21.6 against an expected 22.5
        // passes with a tolerance of 1.0, a deviation of exactly 1.0 does not. A NaN reading
        // fails, because the comparison is false.
        judge(std::fabs(row.txPower - row.expectedPower) < limits.powerTolerance[lut],
              row.powerPass);
    }
    if (subCase.aclrTest != 0) {
        // Each pair holds the two sides of the carrier and the worse, that is higher, one counts.
        // Readings of -40 and -38 against a limit of -33 leave a margin of 5.
        row.eutraMargin = limits.eutraSpec[lut] - std::max(row.aclr[0], row.aclr[1]);
        row.utra1Margin = limits.utra1Spec[lut] - std::max(row.aclr[2], row.aclr[3]);
        row.utra2Margin = limits.utra2Spec[lut] - std::max(row.aclr[4], row.aclr[5]);
        // The UTRA2 margin is stored in the row even when it is not judged, so RowMargin has to
        // leave it out by the same rule.
        const bool utra2Judged = !(isLte && BelowFiveMhz(ulBwMhz));
        judge(row.eutraMargin > 0 && row.utra1Margin > 0 && (!utra2Judged || row.utra2Margin > 0),
              row.aclrPass);
    }
    if (subCase.semTest != 0) {
        double semLimit[4];
        SemLimits(isLte, ulBwMhz, semLimit);
        const int regions = BelowFiveMhz(ulBwMhz) ? 3 : 4;
        // Starts at the largest double so that the first region's margin replaces it.
        row.semMargin = std::numeric_limits<double>::max();
        for (int r = 0; r < regions; ++r) {
            // The required reserve is taken off as well: limit -13, readings -20 and -18 and a
            // reserve of 2 leave -13 + 18 - 2 = 3. The row keeps the smallest margin of its
            // regions.
            const double margin = semLimit[r] - std::max(row.semLeft[r], row.semRight[r]) -
                                  limits.semMarginSpec[r][lut];
            row.semMargin = std::min(row.semMargin, margin);
        }
        judge(row.semMargin > 0, row.semPass);
    }
    if (subCase.evmTest != 0)
        judge(row.evm < limits.evmSpec[lut], row.evmPass);
    // Without a supply there is no current to judge, so the flag stays untouched and the verdict
    // does not depend on it.
    if (subCase.currentTest != 0 && hasSupply) {
        judge(row.current < limits.currentSpec[lut], row.currentPass);
    }
    if (subCase.spurTest != 0) {
        row.spurMargin = limits.spurSpec[lut] - std::max(row.spurLeft, row.spurRight);
        judge(row.spurMargin > 0, row.spurPass);
    }
    // The de-sense test takes no part in this verdict.
    row.pass = verdict ? 1 : 0;
    return verdict;
}

// Brings the rows of one candidate together inside their group, and the groups inside their
// sub-group. DecideGroups finds the ends of blocks and groups by comparing neighbours, so it
// relies on this order.
bool KpiResultBefore(const EtLabKpiResult& a, const EtLabKpiResult& b) {
    if (a.subGroupIdx != b.subGroupIdx)
        return a.subGroupIdx < b.subGroupIdx;
    if (a.groupIdx != b.groupIdx)
        return a.groupIdx < b.groupIdx;
    if (a.candidateIdx != b.candidateIdx)
        return a.candidateIdx < b.candidateIdx;
    // Rows of one candidate are ordered by their index, which also fixes which row counts as the
    // last of its block.
    return a.index < b.index;
}

// Puts the largest value first, as needed for margins and for GC values.
bool ScoreGreater(const EtLabCandidateScore& a, const EtLabCandidateScore& b) {
    return a.value > b.value;  // false for equal values and for NaN on either side
}

// Puts the smallest value first, as needed for average currents; blocks marked with kNoMargin
// therefore end up last.
bool ScoreLess(const EtLabCandidateScore& a, const EtLabCandidateScore& b) {
    return a.value < b.value;
}

// Walks once over the sorted rows with two nested states: a block is the run of rows of one
// candidate, a group is a run of blocks. Stage 0 picks the block whose smallest margin is largest,
// stage 2 with lastPassingGc picks the last passing block, and otherwise the lowest average
// current wins. Each group yields one result, even when no candidate passed; empty rows yield an
// empty map and no lines.
EtLabOptResults DecideGroups(uint32_t stage, const EtLabDecisionForm& form,
                             std::vector<EtLabKpiResult>& rows,
                             const std::function<EtLabRowTerms(const EtLabKpiResult&)>& terms,
                             std::vector<std::string>& lines) {
    EtLabOptResults opt;
    std::sort(rows.begin(), rows.end(), KpiResultBefore);
    const bool byMargin = stage == 0;
    const bool byLastGc = stage == 2 && form.lastPassingGc;
    // A margin has to exceed 0 to win, whereas for currents a start at kNoMargin lets an average
    // below it win.
    const double groupStart = byMargin ? 0.0 : kNoMargin;

    // Once set it stays set for the later groups of the decision too: every marked slot is
    // tested again for de-sense.
    bool desenseMark = false;
    // Group state.
    double best = groupStart;
    double bestCurrent = kNoMargin;
    double bestGc = 0.0;
    // Stays at kNoCandidate unless a block wins, which is how the end of the group tells PASS from
    // FAIL.
    uint32_t optCandidate = kNoCandidate;
    uint32_t optLast = 0;
    uint32_t optFirst = 0;
    std::vector<EtLabCandidateScore> listed;
    // Block state.
    bool blockPassed = true;
    double blockMin = kNoMargin;
    uint32_t blockMinIdx = 0;
    uint32_t blockFirst = 0;
    double currentSum = 0.0;
    uint32_t currentCount = 0;

    for (size_t i = 0; i < rows.size(); ++i) {
        const EtLabKpiResult& row = rows[i];
        const uint32_t idx = static_cast<uint32_t>(i);
        // After the first failing row the rest of the block is skipped, so its later rows add
        // neither current nor a de-sense mark.
        if (blockPassed) {
            if (row.pass == 0) {
                blockPassed = false;
                // Drops the minimum collected so far, so the line of a failed block shows
                // kNoMargin instead of a partial value.
                blockMin = kNoMargin;
            } else {
                const EtLabRowTerms t = terms(row);
                if (byMargin) {
                    // Mends a NaN margin (a reading not made) winning the choice: it is the worst.
                    const double margin = std::isnan(t.margin) ? -kNoMargin : t.margin;
                    // Strict, so among equal margins the earliest row supplies the index.
                    if (margin < blockMin) {
                        blockMin = margin;
                        blockMinIdx = idx;
                    }
                } else if (t.current) {
                    currentSum += row.current;
                    ++currentCount;
                }
                if (t.desense)
                    desenseMark = true;
            }
        }
        // Tested first in both conditions below, which keeps rows[i + 1] from being read past the
        // end.
        const bool last = i + 1 == rows.size();
        // The phone may number its groups afresh in each sub-group, so a new sub-group ends
        // the group too: otherwise two sub-groups' groups of one number would be judged as one.
        const bool groupEnds = last || rows[i + 1].groupIdx != row.groupIdx ||
                               rows[i + 1].subGroupIdx != row.subGroupIdx;
        // The end of a group also ends its block, so a candidate number that continues in the next
        // group starts a new block there.
        const bool blockEnds = groupEnds || rows[i + 1].candidateIdx != row.candidateIdx;
        if (blockEnds) {
            if (byMargin) {
                // If candidate 1 has margins 3.0 and 1.2 and candidate 2 has 2.5 and 1.8, the
                // minima are 1.2 and 1.8 and candidate 2 wins with the row of 1.8. On a tie the
                // lower candidate number stays.
                if (blockPassed && blockMin > best) {
                    best = blockMin;
                    optCandidate = row.candidateIdx;
                    optLast = optFirst = blockMinIdx;
                }
                lines.push_back(Format(
                    "[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, optResultIdx=%d, "
                    "MinWCMargin=%f",
                    blockPassed ? "O" : "X", row.subGroupIdx, row.groupIdx, row.candidateIdx,
                    blockMinIdx, blockMin));
                if (blockPassed) {
                    listed.push_back({row.candidateIdx, blockMinIdx, blockMinIdx, blockMin});
                }
            } else {
                // A block without any current reading gets kNoMargin instead of a division by
                // zero.
                double average = currentCount > 0 ? currentSum / currentCount : kNoMargin;
                if (std::isnan(average))
                    average = kNoMargin;  // a NaN current ranks last
                // Taken from the last row of the block in steps of 1/16: code 20 gives 1.25.
                const double gc = row.gcCode * 0.0625;
                if (form.gcOnEveryLine && !blockPassed)
                    average = kNoMargin;
                if (byLastGc) {
                    // Each passing block overwrites the choice, so the passing candidate with the
                    // highest number remains, whatever its GC or current.
                    if (blockPassed) {
                        best = gc;
                        bestGc = gc;
                        // With gcOnEveryLine a block without current readings leaves the current
                        // of an earlier passing block in place.
                        if (!form.gcOnEveryLine || currentCount > 0)
                            bestCurrent = average;
                        optCandidate = row.candidateIdx;
                        optLast = idx;
                        optFirst = blockFirst;
                        listed.push_back({row.candidateIdx, idx, blockFirst, gc});
                    }
                    lines.push_back(
                        Format("[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                               "optResultIdx=%d:%d, AvgCurrent=%f, GC=%f",
                               blockPassed ? "O" : "X", row.subGroupIdx, row.groupIdx,
                               row.candidateIdx, blockFirst, idx, average, gc));
                } else {
                    // A passing block needs at least one current reading to be chosen. Averages of
                    // 210 and 198 make the second block win; equal averages leave the earlier one.
                    const bool counted = blockPassed && currentCount > 0;
                    if (counted && average < best) {
                        best = average;
                        bestGc = gc;
                        optCandidate = row.candidateIdx;
                        optLast = idx;
                        optFirst = blockFirst;
                    }
                    if (form.gcOnEveryLine) {
                        lines.push_back(Format(
                            "[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                            "optResultIdx=%d:%d, AvgCurrent=%f, GC=%f",
                            counted ? "O" : "X", row.subGroupIdx, row.groupIdx, row.candidateIdx,
                            blockFirst, idx, counted ? average : kNoMargin, gc));
                    } else {
                        lines.push_back(
                            Format("[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                                   "optResultIdx=%d:%d, AvgCurrent=%f",
                                   counted ? "O" : "X", row.subGroupIdx, row.groupIdx,
                                   row.candidateIdx, blockFirst, idx, average));
                    }
                    // A passing block without current readings is still listed, with kNoMargin,
                    // although it cannot be chosen.
                    if (blockPassed)
                        listed.push_back({row.candidateIdx, idx, blockFirst, average});
                }
            }
            blockPassed = true;
            blockMin = kNoMargin;
            // Points at the first row of the next block, so the index is still inside that block
            // when no margin lowers the minimum.
            blockMinIdx = idx + 1;
            blockFirst = idx + 1;
            currentSum = 0.0;
            currentCount = 0;
        }
        if (groupEnds) {
            // Stable, so equal values keep the sorted order of their blocks.
            std::stable_sort(listed.begin(), listed.end(),
                             byMargin || byLastGc ? ScoreGreater : ScoreLess);
            const bool chosen = optCandidate != kNoCandidate;
            const char* verdict = chosen ? "PASS" : "FAIL";
            if (byMargin && !form.marginPositionPair) {
                lines.push_back(
                    Format("[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                           "OptResultIdx=%d, MaxMargin=%f",
                           verdict, row.subGroupIdx, row.groupIdx, optCandidate, optLast, best));
            } else {
                const std::string head = Format(
                    "[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                    "OptResultIdx=%d:%d, ",
                    verdict, row.subGroupIdx, row.groupIdx, optCandidate, optFirst, optLast);
                if (byMargin)
                    lines.push_back(head + Format("MaxMargin=%f", best));
                else if (byLastGc)
                    lines.push_back(head + Format("AvgCurrent=%f, GC=%f", bestCurrent,
                                                  form.gcOnEveryLine ? bestGc : best));
                else if (form.gcOnEveryLine)
                    lines.push_back(head + Format("MinAvgCurrent=%f, GC=%f", best, bestGc));
                else
                    lines.push_back(head + Format("MinAvgCurrent=%f", best));
            }
            EtLabOptResult result;
            // Carries the mark as it stands at the end of this group, so a de-sense row in a later
            // group does not change results already stored.
            result.desenseMark = desenseMark ? 1 : 0;
            result.optCandidate = optCandidate;
            result.groupIdx = row.groupIdx;
            result.optResultIdxLast = optLast;
            result.optResultIdxFirst = optFirst;
            // The move leaves listed in an unspecified state; the clear() below makes it empty for
            // the next group.
            result.passedCandidates = std::move(listed);
            opt[row.subGroupIdx].push_back(std::move(result));
            listed.clear();
            optCandidate = kNoCandidate;
            best = groupStart;
            bestCurrent = kNoMargin;
            bestGc = 0.0;
            optLast = optFirst = idx + 1;
        }
    }
    return opt;
}

// Runs the decision with the default form and takes the terms of each row from its test case.
// Reorders rows, like DecideGroups.
EtLabOptResults DetermineResult(uint32_t stage, std::vector<EtLabKpiResult>& rows,
                                const std::vector<EtLabKpiTestCase>& cases, bool isLte,
                                std::vector<std::string>& lines) {
    // Holds cases by reference, which is sound because DecideGroups calls it only while it runs
    // and does not keep it.
    auto terms = [&cases, isLte](const EtLabKpiResult& row) {
        EtLabRowTerms t;
        // A row whose case or sub-case index is out of range keeps default-constructed terms, so
        // no test case is read for it.
        if (row.caseIdx < cases.size() && row.subCaseIdx < kEtLabSubCases) {
            const EtLabKpiTestCase& tc = cases[row.caseIdx];
            const EtLabKpiSubCase& sub = tc.subCases[row.subCaseIdx];
            // Must follow the UTRA2 rule of JudgeTxKpis; otherwise a margin that was not judged
            // would decide the choice.
            t.margin = RowMargin(row, sub, isLte && BelowFiveMhz(tc.ulBw[0]));
            t.current = sub.currentTest != 0;
            t.desense = sub.desenseTest != 0;
        }
        return t;
    };
    return DecideGroups(stage, EtLabDecisionForm{}, rows, terms, lines);
}

EtLabUpdateTable<EtmUpdateEntry> BuildEtmUpdateTable(const EtLabOptResults& opt) {
    return BuildCandidateUpdateTable<EtmUpdateEntry, kEtmUpdateEntries, kEtmUpdateCandidates>(
        opt, "etm_update_tbl[] exceeds max size(%d)");
}

EtLabUpdateTable<PaUpdateEntry> BuildPaUpdateTable(const EtLabOptResults& opt) {
    return BuildCandidateUpdateTable<PaUpdateEntry, kPaUpdateEntries, kPaUpdateCandidates>(
        opt, "pa_update_tbl[] exceeds max size(%d)");
}

// The results in opt hold row positions, so rows must be the vector that the decision sorted, in
// that same order.
EtLabGcUpdate BuildGcUpdateTable(const EtLabOptResults& opt,
                                 const std::vector<EtLabKpiResult>& rows) {
    return BuildGcUpdateRows<EtGcUpdateEntry, kEtGcUpdateEntries, kEtGcUpdateGroups>(opt, rows);
}

// Checks the whole answer before writing, so a refused answer leaves the band unchanged. Every
// failed check adds its own line, and one closing line marks the refusal.
bool ApplyGcAnswer(EtLabBandInfo& band, const EtGcUpdateResult& answer,
                   std::vector<std::string>& lines) {
    bool valid = true;
    if (answer.band != band.band) {
        lines.push_back(Format("band(%d) is invalid", answer.band));
        valid = false;
    }
    if (answer.lutIdx >= kEtLabLuts) {
        lines.push_back(Format("lut_idx(%d) is invalid", answer.lutIdx));
        valid = false;
    }
    EtLabBwInfo* target = nullptr;
    for (EtLabBandRouteInfo& route : band.routes) {
        if (route.compRoute != answer.compRoute)
            continue;
        for (EtLabBwInfo& bw : route.bwInfos) {
            if (bw.aggBwKhz == answer.aggBwKhz) {
                target = &bw;
                break;
            }
        }
        // The inner break leaves only the bandwidth loop; this one ends the search over the
        // routes, so the first match is used.
        if (target != nullptr)
            break;
    }
    if (target == nullptr) {
        lines.push_back(Format("comp_route(%d) or agg_bw_khz(%u) is invalid", answer.compRoute,
                               answer.aggBwKhz));
        valid = false;
    } else if (target->blkNum != answer.blkNum || target->blocks.size() < target->blkNum) {
        lines.push_back(Format("blk_num(%d) is invalid", answer.blkNum));
        valid = false;
    }
    if (!valid) {
        lines.push_back("this result is invalid");
        return false;
    }
    // Limited to the blocks the answer can hold; further blocks of the bandwidth keep their old
    // values. The size check above ensures that target->blocks has this many.
    const int blocks = std::min<int>(answer.blkNum, kEtGcResultBlocks);
    for (int b = 0; b < blocks; ++b) {
        EtCalDataBlock& block = target->blocks[b];
        for (int s = 0; s < kEtLabSubBands; ++s) {
            // Only the column of the answered LUT is written, so the other LUT needs an answer of
            // its own.
            block.gainComp[s][answer.lutIdx] = answer.gc[b][s];
            block.detrough[s][answer.lutIdx] = static_cast<int16_t>(answer.detrough[b][s]);
        }
    }
    return true;
}

// Lists the values block by block and, inside a block, sub-band by sub-band, separated by commas.
// Without blocks the text is empty.
std::string GcIniValues(const EtLabBwInfo& bw, int lut, bool detrough) {
    std::string text;
    const size_t blocks = std::min<size_t>({bw.blkNum, bw.blocks.size(), kEtGcResultBlocks});
    for (size_t b = 0; b < blocks; ++b) {
        for (int s = 0; s < kEtLabSubBands; ++s) {
            // The detrough value is stored in a signed field but read back as unsigned: 40000 is
            // held as -25536 and comes out as 40000 / 32 = 1250.00000. Gain compensation is in
            // sixteenths, so 20 gives 1.25000.
            const double value = detrough
                                     ? static_cast<uint16_t>(bw.blocks[b].detrough[s][lut]) / 32.0
                                     : bw.blocks[b].gainComp[s][lut] / 16.0;
            if (!text.empty())
                text += ',';
            text += Format("%.5f", value);
        }
    }
    return text;
}

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace et_tuning {
namespace {

// One call adds at most 511 characters and cuts the rest, so a long row has to be put together
// from several calls.
template <typename... Args>
void Append(std::string& text, const char* format, Args... args) {
    char piece[512];
    std::snprintf(piece, sizeof piece, format, args...);
    text += piece;
}

// Gives three outcomes: NA for a KPI that was not tested, a blank for a pass and X for a failure,
// each with its comma.
const char* PassColumn(uint8_t measured, uint8_t passed) {
    if (measured == 0)
        return "NA,";
    return passed != 0 ? " ," : "X,";
}

}  // namespace

// Within a stage the number of columns is constant: each branch that lacks a value writes NA in
// its place. A column added to one branch therefore has to be added to its counterparts too.
std::string KpiResultRow(uint32_t stage, const EtLabKpiTestCase& tc, uint16_t subCaseIdx,
                         const EtLabKpiResult& r, bool isLte, bool desenseOptimize) {
    // The remainder keeps the index inside the array; an index equal to kEtLabSubCases wraps to 0.
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx % kEtLabSubCases];
    const bool wide = tc.ulBw[0] >= 5.0;
    const uint32_t mcs = smart_char::ModulationOrder(isLte, sub.modulation);
    std::string row;
    // Stage 2 rows carry one extra column, the GC value, right after the candidate.
    if (stage == 2) {
        Append(row, "%d,%f,", r.candidateIdx, r.gcCode * 0.0625);
    } else {
        Append(row, "%d,", r.candidateIdx);
    }
    Append(row, "0x%X,0x%X,%d,%d,%d,%d, ", r.groupIdx, r.subGroupIdx, tc.testCaseNo, tc.band,
           r.compRoute, tc.febw);
    // Both forms fill 15 columns; with one carrier the places of the second are NA.
    if (tc.cca != 0) {
        Append(row, "2,%.1f,%.1f,%d,%d,%d,%d, %f,%f,%f(%.1f),%d,%d,%d,%d,%d, ", tc.ulBw[0],
               tc.ulBw[1], tc.ulScs, tc.ulScs, static_cast<int>(tc.ulFreq[0]),
               static_cast<int>(tc.ulFreq[1]), sub.power[0], sub.power[1], r.expectedPower, r.mpr,
               sub.rbOffset, sub.rbLength[0], sub.rbOffset, sub.rbLength[1], static_cast<int>(mcs));
    } else {
        Append(row, "1,%.1f,NA,%d,NA,%d,NA, %f,NA,%f(%.1f),%d,%d,NA,NA,%d, ", tc.ulBw[0], tc.ulScs,
               static_cast<int>(tc.ulFreq[0]), sub.power[0], r.expectedPower, r.mpr, sub.rbOffset,
               sub.rbLength[0], static_cast<int>(mcs));
    }
    if (sub.txPowerTest != 0) {
        Append(row, "%f,", r.txPower);
    } else {
        row += "NA,";
    }
    if (sub.aclrTest == 0) {
        row += "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    } else if (wide) {
        Append(row, "%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
               r.aclr[4], r.aclr[5], r.eutraMargin, r.utra1Margin, r.utra2Margin);
    } else {
        // Below 5 MHz the two UTRA2 readings and their margin become NA, which keeps the nine
        // columns of the wide form.
        Append(row, "%f,%f,%f,%f,NA,NA,%f,%f,NA, ", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
               r.eutraMargin, r.utra1Margin);
    }
    if (sub.semTest == 0) {
        row += "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    } else if (wide) {
        Append(row, "%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
               r.semRight[1], r.semLeft[2], r.semRight[2], r.semLeft[3], r.semRight[3],
               r.semMargin);
    } else {
        // The fourth region is not judged below 5 MHz, so its two readings become NA here.
        Append(row, "%f,%f,%f,%f,%f,%f,NA,NA,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
               r.semRight[1], r.semLeft[2], r.semRight[2], r.semMargin);
    }
    if (sub.spurTest != 0) {
        Append(row, "%f,%f,%f, ", r.spurLeft, r.spurRight, r.spurMargin);
    } else {
        row += "NA,NA,NA, ";
    }
    if (sub.evmTest != 0) {
        Append(row, "%f,", r.evm);
    } else {
        row += "NA,";
    }
    if (sub.currentTest != 0) {
        Append(row, "%f,", r.current);
    } else {
        row += "NA,";
    }
    // With desenseOptimize set, the de-sense readings are hidden even if the test is on; the last
    // verdict column follows the same flag.
    const bool showDesense = sub.desenseTest != 0 && !desenseOptimize;
    if (showDesense) {
        Append(row, "%u,%f,%f,%f,%f,%f, ", tc.dlFreq, r.refSense[0], r.refSenseBer[0],
               r.refSense[1], r.refSenseBer[1], r.desense);
    } else {
        Append(row, "%u,NA,NA,NA,NA,NA, ", tc.dlFreq);
    }
    row += PassColumn(sub.txPowerTest, r.powerPass);
    row += PassColumn(sub.aclrTest, r.aclrPass);
    row += PassColumn(sub.semTest, r.semPass);
    row += PassColumn(sub.spurTest, r.spurPass);
    row += PassColumn(sub.evmTest, r.evmPass);
    row += PassColumn(sub.currentTest, r.currentPass);
    // Written out here instead of through PassColumn because the last column has no trailing
    // comma.
    row += !showDesense ? "NA" : (r.desensePass != 0 ? " " : "X");
    return row;
}

EtLabSpurWindow SpurWindow(const EtLabKpiTestCase& tc, const EtLabKpiCommonSettings& s,
                           bool isLte) {
    EtLabSpurWindow w;
    // LTE frequencies are in steps of 100 kHz, so 19500 becomes 1950000 kHz; NR frequencies are
    // used as they are.
    const double f = isLte ? tc.ulFreq[0] * 100.0 : static_cast<double>(tc.ulFreq[0]);
    const double b0 = tc.ulBw[0];
    // A single LTE carrier takes its offsets from a table by bandwidth, while two LTE carriers and
    // NR work from the common scale factors. The NR branch passes only the first bandwidth,
    // whatever cca says.
    if (isLte && tc.cca == 0) {
        const uint8_t c = LteBandwidthIndex(b0).value_or(5);
        const smart_char::SpurWindows lte = smart_char::LteSpurWindows(
            static_cast<uint32_t>(f), s.spurCbwFlOffset[c], s.spurCbwFrOffset[c]);
        // The values are assigned by position, the fl pair before the fr pair, so the order of the
        // members in EtLabSpurWindow matters.
        w = {lte.flKhz[0], lte.flKhz[1], lte.frKhz[0], lte.frKhz[1]};
    } else if (isLte) {
        const smart_char::SpurWindows two = smart_char::LteTwoCarrierSpurWindows(
            static_cast<uint32_t>(f), b0, tc.ulBw[1], s.spurFlScale, s.spurFrScale);
        w = {two.flKhz[0], two.flKhz[1], two.frKhz[0], two.frKhz[1]};
    } else {
        const smart_char::SpurWindows nr =
            smart_char::NrSpurWindows(static_cast<uint32_t>(f), b0, s.spurFlScale, s.spurFrScale);
        w = {nr.flKhz[0], nr.flKhz[1], nr.frKhz[0], nr.frKhz[1]};
    }
    return w;
}

// Returns the last step that still meets the criterion before the first rise above it. BER values
// of 0, 0.02 and 0.08 with a criterion of 0.05 give step 1. The result is -1 when no such rise
// exists, which includes fewer than two steps.
int RefSenseStep(const std::vector<EtLabDesenseStep>& steps, int pass, double criterion) {
    // Written as k + 1 < size() because size() - 1 would wrap around for an empty list.
    for (size_t k = 0; k + 1 < steps.size(); ++k) {
        if (steps[k].ber[pass] <= criterion && steps[k + 1].ber[pass] > criterion) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
