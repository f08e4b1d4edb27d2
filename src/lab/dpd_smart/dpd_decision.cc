#include "lab/dpd_smart/dpd_decision.h"

#include "lab/dpd_smart/dpd_search_map.h"
#include "lab/dpd_smart/dpd_smart_settings.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

const char* DecisionHeader() {
    return "Index, SubGroupIdx, GroupIdx, Candidate, VPA, Test Case, Pwr(dBm), "
           "EUTRA_WC_Margin(dBc), UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), SEM_WC_Margin(dB), "
           "Spur_WC_Margin(dB), EVM_rms(%), Current(mA), P/F";
}

DpdGroupDecision DecideGroup(const DpdDecisionRule& rule, const DpdGroupResults& group,
                             const std::function<bool(const DpdRfKpiResult&)>& currentTested,
                             const std::function<uint16_t(const DpdRfKpiResult&)>& testCaseNumber,
                             const std::vector<DpdRfKpiResult>& conditional) {
    DpdGroupDecision decision;
    std::vector<std::string>& lines = decision.lines;
    uint32_t best = kNoCandidate;
    double bestAverage = kNoAverageCurrent;
    uint32_t bestFirst = 0;
    uint32_t bestLast = 0;
    uint8_t bestVpa = 0;
    uint8_t lastVpa = 0;
    double sum = 0.0;
    uint32_t count = 0;
    uint32_t runStart = 0;
    const std::vector<DpdRfKpiResult>& results = group.results;
    for (size_t p = 0; p < results.size(); ++p) {
        const DpdRfKpiResult& r = results[p];
        lines.push_back(
            Format(rule.v8 ? "%d, 0x%X, 0x%X, %d, %.1f, %d, %f, %f, %f, %f, %f, %f, %f, %f, %s"
                           : "%d, 0x%08X, 0x%08X, %d, %.1f, %d, %f, %f, %f, %f, %f, %f, %f, %f, %s",
                   r.index, r.subGroupIdx, r.groupIdx, r.candidate, r.vpa / 10.0, testCaseNumber(r),
                   r.pwr, r.eutraMargin, r.utra1Margin, r.utra2Margin, r.semMargin, r.spurMargin,
                   r.evm, r.current, r.isPass != 0 ? "" : "X"));
        lastVpa = r.vpa;
        if (rule.stage == 1) {
            best = rule.v8 ? 0 : 1;
            bestLast = static_cast<uint32_t>(p);
            continue;
        }
        if (currentTested(r)) {
            sum += r.current;
            ++count;
        }
        if (p + 1 < results.size() && results[p + 1].candidate == r.candidate) {
            continue;
        }
        const double average = count > 0 ? sum / count : kNoAverageCurrent;
        const bool taken =
            rule.byCandidate && !rule.v8 ? r.candidate < best : count > 0 && average < bestAverage;
        if (taken) {
            bestAverage = average;
            best = r.candidate;
            bestFirst = runStart;
            bestLast = static_cast<uint32_t>(p);
            bestVpa = r.vpa;
        }
        lines.push_back(Format(rule.v8 ? "[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                                         "optResultIdx=%d:%d, AvgCurrent=%f"
                                       : "[%s] SubGroupIdx=0x%08X, GroupIdx=0x%08X, "
                                         "CandidateIdx=%d, optResultIdx=%d:%d, AvgCurrent=%f",
                               count > 0 ? "O" : "X", r.subGroupIdx, r.groupIdx, r.candidate,
                               runStart, static_cast<uint32_t>(p), average));
        sum = 0.0;
        count = 0;
        runStart = static_cast<uint32_t>(p + 1);
    }

    DpdOptResult& opt = decision.opt;
    opt.groupIdx = group.groupIdx;
    for (int k = 0; k < 4; ++k) {
        opt.routeKey[k] = group.routeKey[k];
    }
    opt.optResultStartIdx = bestFirst;
    opt.optResultEndIdx = bestLast;
    if (best == kNoCandidate && !rule.v8 && !conditional.empty()) {
        opt.candidate = conditional.front().candidate;
        opt.vpa = conditional.front().vpa;
        opt.isConditionalPass = 1;
        lines.push_back(Format(
            "[OPT][%s] SubGroupIdx=0x%08X, GroupIdx=0x%08X, CandidateIdx=%d, "
            "VPA=%.1f",
            "CONDITIONAL PASS", group.subGroupIdx, group.groupIdx, opt.candidate, opt.vpa / 10.0));
        return decision;
    }
    opt.candidate = best;
    const char* verdict = best != kNoCandidate ? "PASS" : "FAIL";
    if (rule.stage == 0) {
        opt.vpa = bestVpa;
        lines.push_back(Format(rule.v8
                                   ? "[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, "
                                     "VPA=%.1f, OptResultIdx=%d:%d, MinAvgCurrent=%f"
                                   : "[OPT][%s] SubGroupIdx=0x%08X, GroupIdx=0x%08X, "
                                     "CandidateIdx=%d, VPA=%.1f, OptResultIdx=%d:%d, "
                                     "MinAvgCurrent=%f",
                               verdict, group.subGroupIdx, group.groupIdx, best, opt.vpa / 10.0,
                               bestFirst, bestLast, bestAverage));
    } else {
        opt.vpa = lastVpa;
        lines.push_back(Format(rule.v8 ? "[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, VPA=%.1f"
                                       : "[OPT][%s] SubGroupIdx=0x%08X, GroupIdx=0x%08X, VPA=%.1f",
                               verdict, group.subGroupIdx, group.groupIdx, opt.vpa / 10.0));
    }
    return decision;
}

bool QualifiesForConditionalPass(int stage, const DpdRfKpiResult& result, uint8_t maxLutIdx,
                                 bool enabled, uint16_t candidateNum, uint32_t round) {
    if (result.isPass != 0 || result.pwrPass == 0 || result.currentPass == 0 ||
        result.lutIdx != maxLutIdx || !enabled) {
        return false;
    }
    return stage == 0 ? result.candidate == candidateNum : round == 2;
}

std::vector<std::string> AddGroupEntries(const DpdSearchMap& search, DpdGroupResultMap* map) {
    for (const auto& [groupIdx, group] : search.Groups()) {
        if (group.items.empty() || map->count(groupIdx) != 0) {
            continue;
        }
        const DpdSearchItem& first = group.items.front();
        DpdGroupResults entry;
        entry.groupIdx = groupIdx;
        entry.subGroupIdx = group.subGroupIdx;
        entry.routeKey[0] = first.route;
        entry.routeKey[1] = first.bw;
        entry.routeKey[2] = first.lut;
        entry.routeKey[3] = first.subBand;
        (*map)[groupIdx] = entry;
    }
    std::vector<std::string> lines;
    lines.push_back(Format("m_dpdTestResultMap size: %d", static_cast<int>(map->size())));
    for (const auto& [groupIdx, entry] : *map) {
        lines.push_back(
            Format("subGroupIdx: 0x%08X, groupIdx: 0x%08X", entry.subGroupIdx, groupIdx));
    }
    return lines;
}

bool KeepGroupResults(DpdGroupResultMap* map, uint32_t groupIdx,
                      const std::vector<DpdRfKpiResult>& results) {
    const auto entry = map->find(groupIdx);
    if (entry == map->end()) {
        return false;
    }
    entry->second.results.insert(entry->second.results.end(), results.begin(), results.end());
    return true;
}

std::vector<const DpdRfKpiResult*> OptimumResults(
    const std::map<uint32_t, std::vector<DpdOptResult>>& opt, const DpdGroupResultMap& groups) {
    std::vector<const DpdRfKpiResult*> out;
    for (const auto& [subGroup, decisions] : opt) {
        (void)subGroup;
        for (const DpdOptResult& o : decisions) {
            if (o.candidate == kNoCandidate || o.isConditionalPass != 0) {
                continue;
            }
            const auto group = groups.find(o.groupIdx);
            if (group != groups.end()) {
                const std::vector<DpdRfKpiResult>& list = group->second.results;
                for (uint32_t p = o.optResultStartIdx; p <= o.optResultEndIdx && p < list.size();
                     ++p) {
                    out.push_back(&list[p]);
                }
            }
            out.push_back(nullptr);
        }
    }
    return out;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
