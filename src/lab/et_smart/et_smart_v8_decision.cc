#include "lab/et_smart/et_smart_v8_decision.h"

#include <algorithm>
#include <cmath>

#include "lab/et_smart/et_smart_v8_text.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

using et_tuning::EtLabCandidateScore;
using et_tuning::EtLabKpiResult;
using et_tuning::EtLabOptResult;
using et_tuning::EtLabOptResults;
using et_tuning::kNoCandidate;
using et_tuning::kNoMargin;

constexpr double kGcStepDb = 0.0625;

const SmartCharSubCase* SubCaseOf(const EtLabKpiResult& r, const std::vector<EtTestCase>& cases) {
    if (r.caseIdx >= cases.size())
        return nullptr;
    const std::vector<SmartCharSubCase>& subs = cases[r.caseIdx].base.subCases;
    return r.subCaseIdx < subs.size() ? &subs[r.subCaseIdx] : nullptr;
}

// The worst-case margin of a passing result: the smallest margin its sub-case measures.
double WorstCaseMargin(const EtLabKpiResult& r, const SmartCharSubCase* sub) {
    double m = kNoMargin;
    if (sub == nullptr)
        return m;
    if (sub->aclrBitMap != 0)
        m = std::min({m, r.eutraMargin, r.utra1Margin, r.utra2Margin});
    if (sub->semBitMap != 0)
        m = std::min(m, r.semMargin);
    if (sub->spurBitMap != 0)
        m = std::min(m, r.spurMargin);
    return m;
}

}  // namespace

EtLabOptResults DetermineResult(uint32_t stage, uint8_t gcDecisionRule,
                                std::vector<EtLabKpiResult>& results,
                                const std::vector<EtTestCase>& cases,
                                std::vector<std::string>& lines) {
    EtLabOptResults opt;
    std::sort(results.begin(), results.end(), et_tuning::KpiResultBefore);
    const bool byMargin = stage == kStageEtm;
    const bool byLastGc = stage == kStageGc && gcDecisionRule != 0;
    const double groupStart = byMargin ? 0.0 : kNoMargin;

    // Once set it stays set for the later groups of the decision too: every marked slot is
    // tested again for de-sense.
    bool desenseMark = false;
    double best = groupStart;
    double bestCurrent = kNoMargin;
    uint32_t optCandidate = kNoCandidate;
    uint32_t optLast = 0;
    uint32_t optFirst = 0;
    std::vector<EtLabCandidateScore> ranked;
    bool passed = true;
    double minMargin = kNoMargin;
    uint32_t minPos = 0;
    uint32_t first = 0;
    double currentSum = 0.0;
    uint32_t currentCount = 0;

    for (size_t i = 0; i < results.size(); ++i) {
        const EtLabKpiResult& r = results[i];
        const uint32_t pos = static_cast<uint32_t>(i);
        if (passed) {
            const SmartCharSubCase* sub = SubCaseOf(r, cases);
            if (r.pass == 0) {
                passed = false;
                minMargin = kNoMargin;
            } else {
                if (byMargin) {
                    const double m = WorstCaseMargin(r, sub);
                    if (m < minMargin) {
                        minMargin = m;
                        minPos = pos;
                    }
                } else if (sub != nullptr && sub->currentBitMap != 0) {
                    currentSum += r.current;
                    ++currentCount;
                }
                if (sub != nullptr && sub->desenseBitMap != 0)
                    desenseMark = true;
            }
        }
        const bool last = i + 1 == results.size();
        // A new sub-group ends the group as well: the slot belongs to its last result's
        // sub-group, so a group number repeated in the next sub-group is a group of its own.
        const bool groupEnds = last || results[i + 1].groupIdx != r.groupIdx ||
                               results[i + 1].subGroupIdx != r.subGroupIdx;
        const bool runEnds = groupEnds || results[i + 1].candidateIdx != r.candidateIdx;
        if (runEnds) {
            if (byMargin) {
                if (passed && minMargin > best) {
                    best = minMargin;
                    optCandidate = r.candidateIdx;
                    optLast = optFirst = minPos;
                }
                lines.push_back(
                    Format("[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                           "optResultIdx=%d, MinWCMargin=%f",
                           passed ? "O" : "X", r.subGroupIdx, r.groupIdx, r.candidateIdx,
                           static_cast<int>(minPos), minMargin));
                if (passed)
                    ranked.push_back({r.candidateIdx, minPos, minPos, minMargin});
            } else {
                double average = currentCount > 0 ? currentSum / currentCount : kNoMargin;
                if (std::isnan(average))
                    average = kNoMargin;  // a current that is not a number ranks last
                if (byLastGc) {
                    const double gc = r.gcCode * kGcStepDb;
                    if (passed) {
                        best = gc;
                        bestCurrent = average;
                        optCandidate = r.candidateIdx;
                        optLast = pos;
                        optFirst = first;
                        ranked.push_back({r.candidateIdx, pos, first, gc});
                    }
                    lines.push_back(
                        Format("[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                               "optResultIdx=%d:%d, AvgCurrent=%f, GC=%f",
                               passed ? "O" : "X", r.subGroupIdx, r.groupIdx, r.candidateIdx,
                               static_cast<int>(first), static_cast<int>(pos), average, gc));
                } else {
                    const bool qualifies = passed && currentCount > 0;
                    if (qualifies && average < best) {
                        best = average;
                        optCandidate = r.candidateIdx;
                        optLast = pos;
                        optFirst = first;
                    }
                    lines.push_back(
                        Format("[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                               "optResultIdx=%d:%d, AvgCurrent=%f",
                               qualifies ? "O" : "X", r.subGroupIdx, r.groupIdx, r.candidateIdx,
                               static_cast<int>(first), static_cast<int>(pos), average));
                    if (passed)
                        ranked.push_back({r.candidateIdx, pos, first, average});
                }
            }
            passed = true;
            minMargin = kNoMargin;
            minPos = pos + 1;
            first = pos + 1;
            currentSum = 0.0;
            currentCount = 0;
        }
        if (groupEnds) {
            // Stable, so equal metrics keep their candidates' order.
            std::stable_sort(ranked.begin(), ranked.end(),
                             byMargin || byLastGc ? et_tuning::ScoreGreater : et_tuning::ScoreLess);
            const bool chosen = optCandidate != kNoCandidate;
            const std::string head = Format(
                "[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                "OptResultIdx=%d:%d, ",
                chosen ? "PASS" : "FAIL", r.subGroupIdx, r.groupIdx, static_cast<int>(optCandidate),
                static_cast<int>(optFirst), static_cast<int>(optLast));
            if (byMargin)
                lines.push_back(head + Format("MaxMargin=%f", best));
            else if (byLastGc)
                lines.push_back(
                    head + Format("AvgCurrent=%f, GC=%f", bestCurrent, chosen ? best : kNoMargin));
            else
                lines.push_back(head + Format("MinAvgCurrent=%f", best));
            EtLabOptResult slot;
            slot.desenseMark = desenseMark ? 1 : 0;
            slot.optCandidate = optCandidate;
            slot.groupIdx = r.groupIdx;
            slot.optResultIdxLast = optLast;
            slot.optResultIdxFirst = optFirst;
            slot.passedCandidates = std::move(ranked);
            opt[r.subGroupIdx].push_back(std::move(slot));
            ranked.clear();
            optCandidate = kNoCandidate;
            best = groupStart;
            bestCurrent = kNoMargin;
            optLast = optFirst = pos + 1;
        }
    }
    return opt;
}

std::vector<EtLabKpiResult> AverageGcResults(const std::vector<EtLabKpiResult>& results,
                                             int iterations, const GcAverageJudgement& judgement) {
    if (iterations <= 0)
        return results;
    const size_t n = static_cast<size_t>(iterations);
    const size_t m = results.size() / n;
    std::vector<EtLabKpiResult> averaged;
    averaged.reserve(m);
    for (size_t i = 0; i < m; ++i) {
        EtLabKpiResult a = results[i];
        auto mean = [&](auto field) {
            double sum = 0.0;
            for (size_t k = 0; k < n; ++k)
                sum += field(results[i + k * m]);
            return sum / static_cast<double>(n);
        };
        a.txPower = mean([](const EtLabKpiResult& r) { return r.txPower; });
        for (size_t j = 0; j < 6; ++j)
            a.aclr[j] = mean([j](const EtLabKpiResult& r) { return r.aclr[j]; });
        a.eutraMargin = mean([](const EtLabKpiResult& r) { return r.eutraMargin; });
        a.utra1Margin = mean([](const EtLabKpiResult& r) { return r.utra1Margin; });
        a.utra2Margin = mean([](const EtLabKpiResult& r) { return r.utra2Margin; });
        for (size_t j = 0; j < 4; ++j) {
            a.semLeft[j] = mean([j](const EtLabKpiResult& r) { return r.semLeft[j]; });
            a.semRight[j] = mean([j](const EtLabKpiResult& r) { return r.semRight[j]; });
        }
        a.semMargin = mean([](const EtLabKpiResult& r) { return r.semMargin; });
        a.spurLeft = mean([](const EtLabKpiResult& r) { return r.spurLeft; });
        a.spurRight = mean([](const EtLabKpiResult& r) { return r.spurRight; });
        a.spurMargin = mean([](const EtLabKpiResult& r) { return r.spurMargin; });
        a.evm = mean([](const EtLabKpiResult& r) { return r.evm; });
        a.current = mean([](const EtLabKpiResult& r) { return r.current; });
        a.desense = mean([](const EtLabKpiResult& r) { return r.desense; });

        const SmartCharSubCase* sub =
            judgement.cases != nullptr ? SubCaseOf(a, *judgement.cases) : nullptr;
        // A blank without a LUT of its own is judged with the first LUT's limits.
        const size_t lut =
            a.blankIdx < judgement.blankLut.size() && judgement.blankLut[a.blankIdx] < kLuts
                ? judgement.blankLut[a.blankIdx]
                : 0;
        const EtKpiSpec& spec = judgement.spec;
        bool pass = true;
        auto judge = [&pass](bool ok, uint8_t& flag) {
            flag = ok ? 1 : 0;
            pass = pass && ok;
        };
        if (sub != nullptr) {
            if (sub->txPowerBitMap != 0) {
                judge(std::fabs(a.txPower - a.expectedPower) < spec.powerTolerance[lut],
                      a.powerPass);
            }
            if (sub->aclrBitMap != 0) {
                judge(a.eutraMargin > 0 && a.utra1Margin > 0 && a.utra2Margin > 0, a.aclrPass);
            }
            if (sub->semBitMap != 0)
                judge(a.semMargin > 0, a.semPass);
            if (sub->evmBitMap != 0)
                judge(spec.evm[lut] > a.evm, a.evmPass);
            if (sub->currentBitMap != 0 && judgement.hasSupply) {
                judge(judgement.gcDecisionRule != 0 || spec.current[lut] > a.current,
                      a.currentPass);
            }
            if (sub->spurBitMap != 0)
                judge(a.spurMargin > 0, a.spurPass);
            if (sub->desenseBitMap != 0 && !judgement.desenseOptimize)
                judge(spec.desense[lut] > a.desense, a.desensePass);
        }
        a.pass = pass ? 1 : 0;
        averaged.push_back(a);
    }
    return averaged;
}

std::vector<std::string> BandOptResultLines(uint16_t band, const std::array<uint8_t, 4>& results) {
    static const char* const kNames[] = {"pre GC", "ETM bias", "PA bias", "GC"};
    std::vector<std::string> lines;
    for (size_t s = 0; s < results.size(); ++s) {
        if (results[s] == kStageFailed || results[s] == kStagePassed) {
            lines.push_back(Format("band_%d %s optimal, %s", band, kNames[s],
                                   results[s] == kStagePassed ? "PASS" : "FAIL"));
        }
    }
    return lines;
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
