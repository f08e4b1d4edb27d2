/*
 * Judges the measured KPI results of a tuning stage and prepares what follows from them: the
 * decision per group, averaged GC results, update tables and report lines. A result leads to its
 * sub-case through its case and sub-case indices, and the sub-case's bitmaps say which
 * measurements count. DetermineResult and the table builders pass this generation's terms, entry
 * types and limits to the shared et_tuning code. AverageGcResults judges the mean values afresh
 * instead of combining the verdicts of the iterations.
 */
#include "lab/et_smart/et_smart_v8_decision.h"

#include <algorithm>
#include <cmath>

#include "lab/et_smart/et_smart_v8_text.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

using et_tuning::EtLabKpiResult;
using et_tuning::EtLabOptResults;
using et_tuning::kNoMargin;

// Null when either index lies outside its list; callers then treat the result as having no
// measurements to judge. The pointer refers into `cases` and is valid only as long as that list is
// unchanged.
const SmartCharSubCase* SubCaseOf(const EtLabKpiResult& r, const std::vector<EtTestCase>& cases) {
    if (r.caseIdx >= cases.size())
        return nullptr;
    const std::vector<SmartCharSubCase>& subs = cases[r.caseIdx].base.subCases;
    return r.subCaseIdx < subs.size() ? &subs[r.subCaseIdx] : nullptr;
}

// The worst-case margin of a passing result: the smallest margin its sub-case measures.
double WorstCaseMargin(const EtLabKpiResult& r, const SmartCharSubCase* sub) {
    // The starting value stands when the sub-case is unknown or measures none of the three kinds.
    double m = kNoMargin;
    if (sub == nullptr)
        return m;
    // A margin counts only if its kind was measured. With ACLR margins 3.0, 2.5 and 4.0 and an SEM
    // margin of 1.8 the result is 1.8; with the SEM bitmap at 0 it is 2.5.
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
                                std::vector<std::string>& lines, bool gcOnEveryLine) {
    // Gives the shared decision code the margin and the current and desense switches of a result,
    // so that code needs no knowledge of the test-case tables. A result without a sub-case has
    // both switches off.
    auto terms = [&cases](const EtLabKpiResult& r) {
        et_tuning::EtLabRowTerms t;
        const SmartCharSubCase* sub = SubCaseOf(r, cases);
        t.margin = WorstCaseMargin(r, sub);
        t.current = sub != nullptr && sub->currentBitMap != 0;
        t.desense = sub != nullptr && sub->desenseBitMap != 0;
        return t;
    };
    et_tuning::EtLabDecisionForm form;
    form.lastPassingGc = gcDecisionRule != 0;
    form.marginPositionPair = true;
    form.gcOnEveryLine = gcOnEveryLine;
    return et_tuning::DecideGroups(stage, form, results, terms, lines);
}

std::vector<EtLabKpiResult> AverageGcResults(const std::vector<EtLabKpiResult>& results,
                                             int iterations, const GcAverageJudgement& judgement) {
    // Returns the input as it is, and keeps the divisions below from a zero divisor.
    if (iterations <= 0)
        return results;
    const size_t n = static_cast<size_t>(iterations);
    // Results per iteration. A remainder is dropped: 10 results over 3 iterations give 3 averages
    // and the tenth is not used; fewer results than iterations give an empty list.
    const size_t m = results.size() / n;
    std::vector<EtLabKpiResult> averaged;
    averaged.reserve(m);
    for (size_t i = 0; i < m; ++i) {
        // The first iteration supplies the fields that are not averaged, such as the indices and
        // the expected power.
        EtLabKpiResult a = results[i];
        auto mean = [&](auto field) {
            double sum = 0.0;
            // Result i of every iteration lies m apart: with m = 4 and n = 3, average 1 takes
            // results 1, 5 and 9. This holds only if each iteration lists the same measurements in
            // the same order.
            for (size_t k = 0; k < n; ++k)
                sum += field(results[i + k * m]);
            return sum / static_cast<double>(n);
        };
        a.txPower = mean([](const EtLabKpiResult& r) { return r.txPower; });
        for (size_t j = 0; j < 6; ++j)
            a.aclr[j] = mean([j](const EtLabKpiResult& r) { return r.aclr[j]; });
        // Margins are averaged themselves, not derived again from the averaged levels.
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

        // Looked up with the indices copied from the first iteration. Without a case list or a
        // matching sub-case no limit is applied: the overall pass is 1 and the single flags keep
        // their copied values.
        const SmartCharSubCase* sub =
            judgement.cases != nullptr ? SubCaseOf(a, *judgement.cases) : nullptr;
        // A blank without a LUT of its own is judged with the first LUT's limits.
        const size_t lut =
            a.blankIdx < judgement.blankLut.size() && judgement.blankLut[a.blankIdx] < kLuts
                ? judgement.blankLut[a.blankIdx]
                : 0;
        const EtKpiSpec& spec = judgement.spec;
        bool pass = true;
        // Writes the flag of one kind and folds it into the overall verdict. A failure does not
        // stop the later checks, so each measured kind gets its own flag, while a kind not
        // measured keeps the first iteration's.
        auto judge = [&pass](bool ok, uint8_t& flag) {
            flag = ok ? 1 : 0;
            pass = pass && ok;
        };
        if (sub != nullptr) {
            if (sub->txPowerBitMap != 0) {
                // The limit itself fails: with an expected power of 23.0 and a tolerance of 0.5, a
                // mean of 23.4 passes and 23.5 does not.
                judge(std::fabs(a.txPower - a.expectedPower) < spec.powerTolerance[lut],
                      a.powerPass);
            }
            if (sub->aclrBitMap != 0) {
                // All three margins must be above zero; a margin of exactly 0 fails.
                judge(a.eutraMargin > 0 && a.utra1Margin > 0 && a.utra2Margin > 0, a.aclrPass);
            }
            if (sub->semBitMap != 0)
                judge(a.semMargin > 0, a.semPass);
            if (sub->evmBitMap != 0)
                judge(spec.evm[lut] > a.evm, a.evmPass);
            if (sub->currentBitMap != 0 && judgement.hasSupply) {
                // Without a supply the current is not judged at all. With a non-zero decision rule
                // it passes whatever its value, and the limit applies only under rule 0.
                judge(judgement.gcDecisionRule != 0 || spec.current[lut] > a.current,
                      a.currentPass);
            }
            if (sub->spurBitMap != 0)
                judge(a.spurMargin > 0, a.spurPass);
            // When desense is being optimised, its limit does not decide the verdict.
            if (sub->desenseBitMap != 0 && !judgement.desenseOptimize)
                judge(spec.desense[lut] > a.desense, a.desensePass);
        }
        a.pass = pass ? 1 : 0;
        averaged.push_back(a);
    }
    return averaged;
}

// The number of candidate runs a stage needs over the band. For ETM and PA bias it is the largest
// count of any segment: counts of 3, 0 and 5 give 5, and PlanCandidateRun leaves out the segments
// that have run out. Other stages except GC, and a band without segments, give 0.
uint32_t StageCandidateCount(const EtBandEntry& band, uint32_t stage, uint32_t gcTrials) {
    if (stage == kStageGc)
        return gcTrials;
    uint32_t most = 0;
    if (stage == kStageEtm || stage == kStagePaBias) {
        for (const EtRouteEntry& route : band.routes) {
            for (const BWInfo& bw : route.bws)
                most = std::max<uint32_t>(most,
                                          stage == kStageEtm ? bw.etmCandidates : bw.paCandidates);
        }
    }
    return most;
}

et_tuning::EtLabUpdateTable<EtV8PaUpdateEntry> BuildPaBiasUpdateTable(const EtLabOptResults& opt) {
    return et_tuning::BuildCandidateUpdateTable<EtV8PaUpdateEntry, kEtV8PaUpdateEntries,
                                                kEtV8PaUpdateCandidates>(
        opt, "pa_update_tbl[] exceeds max size(%d)");
}

// Unlike the PA-bias table, the GC rows are built from the single results as well as the group
// decisions.
et_tuning::EtLabGcUpdateOf<EtV8GcUpdateEntry> BuildGcUpdate(
    const EtLabOptResults& opt, const std::vector<EtLabKpiResult>& results) {
    return et_tuning::BuildGcUpdateRows<EtV8GcUpdateEntry, kEtV8GcUpdateEntries,
                                        kEtV8GcUpdateGroups>(opt, results);
}

std::vector<std::string> BandOptResultLines(uint16_t band, const std::array<uint8_t, 4>& results) {
    // Indexed by the slot in `results`, so the names must stay in that order and match its length
    // of four.
    static const char* const kNames[] = {"pre GC", "ETM bias", "PA bias", "GC"};
    std::vector<std::string> lines;
    for (size_t s = 0; s < results.size(); ++s) {
        // A slot in any other state gives no line, so the list may be empty. A failed slot 1 of
        // band 3 reads "band_3 ETM bias optimal, FAIL".
        if (results[s] == kStageFailed || results[s] == kStagePassed) {
            lines.push_back(Format("band_%d %s optimal, %s", band, kNames[s],
                                   results[s] == kStagePassed ? "PASS" : "FAIL"));
        }
    }
    return lines;
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
