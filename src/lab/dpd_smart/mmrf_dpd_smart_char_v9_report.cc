// CMmrfDpdSmartCharV9: the RF KPI test's line of a result record in the report.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

void CMmrfDpdSmartCharV9::OutputKpiTestResult(int /*stage*/, const std::string& section,
                                              uint16_t powerStepIdx,
                                              const SmartCharTestCase& testCase,
                                              const dpd_smart::DpdRfKpiResult& result) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OutputKpiTestResult");
    if (powerStepIdx >= testCase.subCases.size() || result.blankIdx >= m_dpdScGroupInfo.size()) {
        FailWith(3000,
                 dpd_smart::Format("OutputKpiTestResult(): power step %d of %d or blank %d "
                                   "of %d out of range",
                                   powerStepIdx, static_cast<int>(testCase.subCases.size()),
                                   result.blankIdx, static_cast<int>(m_dpdScGroupInfo.size())));
    }
    const SmartCharSubCase& step = testCase.subCases[powerStepIdx];
    char words[1024] = {};
    GetCandidateCWString(result.groupIdx, result.candidate, result.lutIdx, words, sizeof(words));
    dpd_smart::DpdKpiLineContext context;
    context.blankLut = m_dpdScGroupInfo[result.blankIdx].vpaLutIdx;
    context.codeWords = words;
    context.modulationOrder = m_util->GetModulationOrder(step.mcsMode);
    Owner().AddReportLine(section, dpd_smart::KpiLine(context, testCase, step, result));
}

}  // namespace QUORCalibrationLibrary
