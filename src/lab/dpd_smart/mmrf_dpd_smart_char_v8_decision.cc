// CMmrfDpdSmartCharV8: the stage's result map (one entry per search group), the decision of
// every group at the end of a stage and the report of the optima. The eighth generation decides
// by the lowest average current only and knows no conditional pass.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

namespace QUORCalibrationLibrary {

using dpd_smart::DpdRfKpiResult;

// RunDpdTuning calls this before InitDpdTestResultMap, so the groups of the previous stage never
// mix with the new ones, and the reading index starts again at 0. The optima are not touched here;
// DetermineResult clears them itself.
void CMmrfDpdSmartCharV8::ResetSearchResult() {
    m_kpiResults.clear();
    m_kpiResultCount = 0;
    m_dpdTestResultMap.clear();
}

void CMmrfDpdSmartCharV8::InitDpdTestResultMap() {
    for (const std::string& line :
         dpd_smart::AddGroupEntries(m_vpaSearchMap, &m_dpdTestResultMap)) {
        Log(GetHandleId(), "%s", line.c_str());
    }
}

bool CMmrfDpdSmartCharV8::KeepGroupResults(uint32_t groupIdx,
                                           const std::vector<DpdRfKpiResult>& results) {
    return dpd_smart::KeepGroupResults(&m_dpdTestResultMap, groupIdx, results);
}

void CMmrfDpdSmartCharV8::DetermineResult(int stage) {
    const uint32_t id = GetHandleId();
    if (stage < 0 || stage > 1) {
        FailWith(3000,
                 dpd_smart::Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    Log(id, "CMmrfDpdSmartCharV8::DetermineResult() band: %d, %s", m_position.band,
        stage == 0 ? "PA Bias" : "VPA");
    m_optResultMap.clear();
    LogNoHeader(id, "%s", dpd_smart::DecisionHeader());
    dpd_smart::DpdDecisionRule rule;
    rule.v8 = true;
    rule.stage = stage;
    // The bounds are tested before the indexing, so the order of the && terms matters. A reading
    // whose case or step is out of range counts as having no current test.
    const auto currentTested = [&](const DpdRfKpiResult& r) {
        return r.testCaseIdx < m_testCases.size() &&
               r.subCaseIdx < m_testCases[r.testCaseIdx].subCases.size() &&
               m_testCases[r.testCaseIdx].subCases[r.subCaseIdx].currentBitMap != 0;
    };
    // An out-of-range case index gives the number 0 instead of reading past the list.
    const auto testCaseNumber = [&](const DpdRfKpiResult& r) -> uint16_t {
        return r.testCaseIdx < m_testCases.size() ? m_testCases[r.testCaseIdx].testCaseIndex : 0;
    };
    for (const auto& [groupIdx, group] : m_dpdTestResultMap) {
        (void)groupIdx;
        const dpd_smart::DpdGroupDecision d =
            dpd_smart::DecideGroup(rule, group, currentTested, testCaseNumber, {});
        for (const std::string& line : d.lines) {
            LogNoHeader(id, "%s", line.c_str());
        }
        // The optima are keyed by sub-group, not by group: groups 4 and 5 that both carry
        // sub-group 2 leave two entries under key 2, in the order of the result map.
        m_optResultMap[group.subGroupIdx].push_back(d.opt);
    }
}

void CMmrfDpdSmartCharV8::OutputOptResult(int stage, const std::string& section) {
    Owner().AddReportLine(section, "");
    Owner().AddReportLine(section, dpd_smart::KpiHeader());
    // A null pointer in the list stands for an empty report line. A result whose case index is out
    // of range is skipped without any line.
    for (const DpdRfKpiResult* r : dpd_smart::OptimumResults(m_optResultMap, m_dpdTestResultMap)) {
        if (r == nullptr) {
            Owner().AddReportLine(section, "");
        } else if (r->testCaseIdx < m_testCases.size()) {
            OutputKpiTestResult(stage, section, r->subCaseIdx, m_testCases[r->testCaseIdx], *r);
        }
    }
}

}  // namespace QUORCalibrationLibrary
