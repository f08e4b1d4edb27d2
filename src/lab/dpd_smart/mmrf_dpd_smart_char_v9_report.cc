// CMmrfDpdSmartCharV9: the RF KPI test's line of a result record in the report.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

// Turns one KPI result into one report line: it fills a line source with lookups into this
// object's data, lets ItemKpiLine build the text and adds that text to the given section. The
// lookups capture by reference, so the source must not outlive this call. When no line comes back,
// failure 3000 names the power step and the blank together with the size of the list each one
// indexes.
void CMmrfDpdSmartCharV9::OutputKpiTestResult(int /*stage*/, const std::string& section,
                                              uint16_t powerStepIdx,
                                              const SmartCharTestCase& testCase,
                                              const dpd_smart::DpdRfKpiResult& result) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OutputKpiTestResult()");
    dpd_smart::DpdKpiLineSource source;
    source.v8 = false;
    // The count goes along because blankLut indexes the group info without a check of its own.
    source.blanks = m_dpdScGroupInfo.size();
    source.blankLut = [&](uint16_t blank) { return m_dpdScGroupInfo[blank].vpaLutIdx; };
    source.codeWords = [&](const dpd_smart::DpdRfKpiResult& r) {
        // The zeroed buffer yields an empty string when no code words are written into it.
        char words[1024] = {};
        GetCandidateCWString(r.groupIdx, r.candidate, r.lutIdx, words, sizeof(words));
        return std::string(words);
    };
    source.modulationOrder = [&](uint8_t mcs) { return m_util->GetModulationOrder(mcs); };
    const auto line = dpd_smart::ItemKpiLine(source, testCase, powerStepIdx, result);
    if (!line) {
        FailWith(3000,
                 dpd_smart::Format("OutputKpiTestResult(): power step %d of %d or blank %d "
                                   "of %d out of range",
                                   powerStepIdx, static_cast<int>(testCase.subCases.size()),
                                   result.blankIdx, static_cast<int>(m_dpdScGroupInfo.size())));
    }
    Owner().AddReportLine(section, *line);
}

}  // namespace QUORCalibrationLibrary
