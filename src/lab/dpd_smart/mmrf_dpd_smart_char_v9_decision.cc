// CMmrfDpdSmartCharV9: the stage's result map (one entry per search group), the conditional-
// pass keep of the RF KPI test and the decision of every group at the end of a stage.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

using dpd_smart::DpdRfKpiResult;

void CMmrfDpdSmartCharV9::ResetSearchResult() {
    m_kpiResults.clear();
    m_kpiResultCount = 0;
    m_dpdTestResultMap.clear();
    m_searchResultBackup.clear();
    m_conditionalPass.clear();
}

void CMmrfDpdSmartCharV9::InitDpdTestResultMap() {
    for (const std::string& line :
         dpd_smart::AddGroupEntries(m_vpaSearchMap, &m_dpdTestResultMap)) {
        Log(GetHandleId(), "%s", line.c_str());
    }
}

bool CMmrfDpdSmartCharV9::KeepGroupResults(uint32_t groupIdx,
                                           const std::vector<DpdRfKpiResult>& results) {
    return dpd_smart::KeepGroupResults(&m_dpdTestResultMap, groupIdx, results);
}

void CMmrfDpdSmartCharV9::EndGroupRound(uint32_t groupIdx, bool groupPass) {
    auto group = m_vpaSearchMap.Groups().find(groupIdx);
    if (group == m_vpaSearchMap.Groups().end()) {
        return;
    }
    const dpd_smart::DpdRoundOutcome outcome =
        m_vpaSearchMap.EndRound(group->second, m_position.round, groupPass);
    dpd_smart::ApplyRoundOutcome(
        outcome, m_kpiResults, &m_searchResultBackup[groupIdx],
        [&](const std::vector<DpdRfKpiResult>& kept) { KeepGroupResults(groupIdx, kept); });
}

bool CMmrfDpdSmartCharV9::IsSearchFinished(int /*stage*/, const std::string& section) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::IsSearchFinished()");
    std::vector<std::string> lines;
    const bool finished = m_vpaSearchMap.IsSearchFinished(m_position.round, &lines);
    for (const std::string& line : lines) {
        Owner().AddReportLine(section, line);
    }
    return finished;
}

void CMmrfDpdSmartCharV9::CheckConditionalPass(int stage, uint16_t candidateNum,
                                               const DpdRfKpiResult& result) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::CheckConditionalPass() testResult.isPass: "
        "%d, testResult.pwrPass: %d, testResult.currentPass: %d",
        result.isPass, result.pwrPass, result.currentPass);
    const uint32_t enabled =
        stage == 0 ? m_enablePaBiasMaxLutConditionalPass : m_enableVpaMaxLutConditionalPass;
    if (dpd_smart::QualifiesForConditionalPass(stage, result, m_maxLutIdx, enabled != 0,
                                               candidateNum, m_position.round)) {
        m_conditionalPass[result.groupIdx].push_back(result);
    }
}

const std::vector<DpdRfKpiResult>& CMmrfDpdSmartCharV9::ConditionalPassResults(
    uint32_t groupIdx) const {
    static const std::vector<DpdRfKpiResult> kNone;
    const auto it = m_conditionalPass.find(groupIdx);
    return it == m_conditionalPass.end() ? kNone : it->second;
}

void CMmrfDpdSmartCharV9::DetermineResult(int stage) {
    const uint32_t id = GetHandleId();
    if (stage < 0 || stage > 1) {
        FailWith(3000,
                 dpd_smart::Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::DetermineResult() stage: %s",
        stage == 0 ? "PABias" : "VPA");
    m_optResultMap.clear();
    LogNoHeader(id, "%s", dpd_smart::DecisionHeader());
    dpd_smart::DpdDecisionRule rule;
    rule.v8 = false;
    rule.stage = stage;
    rule.byCandidate = m_paBiasByCandidate != 0;
    const auto currentTested = [&](const DpdRfKpiResult& r) {
        return r.testCaseIdx < m_testCases.size() &&
               r.subCaseIdx < m_testCases[r.testCaseIdx].subCases.size() &&
               m_testCases[r.testCaseIdx].subCases[r.subCaseIdx].currentBitMap != 0;
    };
    const auto testCaseNumber = [&](const DpdRfKpiResult& r) -> uint16_t {
        return r.testCaseIdx < m_testCases.size() ? m_testCases[r.testCaseIdx].testCaseIndex : 0;
    };
    for (const auto& [groupIdx, group] : m_dpdTestResultMap) {
        const dpd_smart::DpdGroupDecision d = dpd_smart::DecideGroup(
            rule, group, currentTested, testCaseNumber, ConditionalPassResults(groupIdx));
        for (const std::string& line : d.lines) {
            LogNoHeader(id, "%s", line.c_str());
        }
        m_optResultMap[group.subGroupIdx].push_back(d.opt);
    }
}

}  // namespace QUORCalibrationLibrary
