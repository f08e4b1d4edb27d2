// CMmrfDpdSmartCharV9: the stage's report sections (their header lines, the conditional-pass
// log, the optima's KPI lines) and the PA-bias tuning result: every group's optimum candidate
// with its code words in the report, and the optimum code words of each LUT on the phone.

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/smart/smart_char_report_columns.h"

namespace QUORCalibrationLibrary {
namespace {

const std::string kKpiHeader =
    std::string("Candidate, VPA, ") + kSmartCodeWordColumns + "lutIdx, " + kSmartRfKpiColumns;
constexpr const char* kPaBiasParameterHeader =
    "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, VPA, LUT, Pa control prf, "
    "PA Block Idx, PA Data Idx, Addr0, Addr1, Addr2, Addr3, Addr4, CW0, CW1, CW2, CW3, CW4";

const char* StageName(int stage) {
    return stage == 0 ? "PABias" : "VPA";
}

const char* Mark(uint8_t flag) {
    return flag != 0 ? "V" : "X";
}

}  // namespace

void CMmrfDpdSmartCharV9::WriteKpiReportHeaders(int stage) {
    Owner().AddReportLine(dpd_smart::Format("[%s %s RF KPI]", m_ratName, StageName(stage)),
                          kKpiHeader);
    Owner().AddReportLine(dpd_smart::Format("[%s %s De-sense]", m_ratName, StageName(stage)),
                          kSmartDesenseHeader);
}

void CMmrfDpdSmartCharV9::LogConditionalPassResult() {
    const uint32_t id = GetHandleId();
    LogNoHeader(id, "%s",
                "[Conditional pass] Index, SubGroupIdx, GroupIdx, Candidate, VPA, Test Case, P/F, "
                "Pwr P/F, Current P/F");
    for (const auto& [groupIdx, results] : m_conditionalPass) {
        (void)groupIdx;
        for (const dpd_smart::DpdRfKpiResult& r : results) {
            const uint16_t number =
                r.testCaseIdx < m_testCases.size() ? m_testCases[r.testCaseIdx].testCaseIndex : 0;
            LogNoHeader(id, "%d, 0x%08X, 0x%08X, %d, %.1f, %d, %s, %s, %s", r.index, r.subGroupIdx,
                        r.groupIdx, r.candidate, r.vpa / 10.0, number, Mark(r.isPass),
                        Mark(r.pwrPass), Mark(r.currentPass));
        }
    }
}

void CMmrfDpdSmartCharV9::OutputOptResult(int stage, const std::string& section) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OutputOptResult");
    Owner().AddReportLine(section, "");
    Owner().AddReportLine(section, kKpiHeader);
    for (const auto& [subGroup, decisions] : m_optResultMap) {
        (void)subGroup;
        for (const dpd_smart::DpdOptResult& o : decisions) {
            if (o.candidate == dpd_smart::kNoCandidate || o.isConditionalPass != 0) {
                continue;
            }
            const auto group = m_dpdTestResultMap.find(o.groupIdx);
            if (group != m_dpdTestResultMap.end()) {
                const std::vector<dpd_smart::DpdRfKpiResult>& list = group->second.results;
                for (uint32_t p = o.optResultStartIdx; p <= o.optResultEndIdx && p < list.size();
                     ++p) {
                    const dpd_smart::DpdRfKpiResult& r = list[p];
                    if (r.testCaseIdx < m_testCases.size()) {
                        OutputKpiTestResult(stage, section, r.subCaseIdx,
                                            m_testCases[r.testCaseIdx], r);
                    }
                }
            }
            Owner().AddReportLine(section, "");
        }
    }
}

bool CMmrfDpdSmartCharV9::SetPaBiasTuningResult() {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetPaBiasTuningResult");
    const std::string section = dpd_smart::Format(
        m_paBiasByCandidate != 0 ? "[%s %s Parameter by Priority]" : "[%s %s Parameter]", m_ratName,
        "PABias");
    Owner().AddReportLine(section, kPaBiasParameterHeader);
    for (uint32_t& candidate : m_optPaBiasCandidateByLut) {
        candidate = dpd_smart::kNoCandidate;
    }
    bool result = true;
    for (const auto& [subGroup, decisions] : m_optResultMap) {
        for (const dpd_smart::DpdOptResult& o : decisions) {
            const uint8_t lut = o.routeKey[2];
            if (o.candidate == dpd_smart::kNoCandidate) {
                Owner().AddReportLine(
                    section, dpd_smart::Format("FAIL, 0x%08X, 0x%08X, -, -, %d, -, -, -, -, -, -, "
                                               "-, -, -, -, -, -, -",
                                               subGroup, o.groupIdx, lut));
                result = false;
                continue;
            }
            const char* verdict = "PASS";
            if (o.isConditionalPass != 0) {
                verdict = "CONDITIONAL PASS";
                m_hasConditionalPass = 1;
            }
            // A candidate without a search entry has no words (all zero), as its entry reads.
            dpd_smart::DpdPaBiasLutSetting words{};
            const auto entry = m_paBiasSearchMap.find(o.candidate);
            if (entry != m_paBiasSearchMap.end() && lut < dpd_smart::kLuts) {
                words = entry->second.luts[lut];
            }
            const double prf = lut < dpd_smart::kLuts ? m_paControlPrf[lut] / 32.0 : 0.0;
            Owner().AddReportLine(
                section,
                dpd_smart::Format("%s, 0x%08X, 0x%08X, %d, %.1fV, %d, %.5f, %d, %d, 0x%X, 0x%X, "
                                  "0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X",
                                  verdict, subGroup, o.groupIdx, o.candidate, o.vpa / 10.0, lut,
                                  prf, (o.groupIdx >> 24) & 0xFF, (o.groupIdx >> 16) & 0xFF,
                                  words.address[0], words.address[1], words.address[2],
                                  words.address[3], words.address[4], words.data[0], words.data[1],
                                  words.data[2], words.data[3], words.data[4]));
            if (lut < dpd_smart::kLuts) {
                m_optPaBiasCandidateByLut[lut] = o.candidate;
            }
        }
    }
    OutputOptResult(0, section);
    // The phone's words are the code-word setter's to judge; the stage's result is the
    // decisions'.
    SetDpdCwInfo(dpd_smart::kNoCandidate, 1);
    // A lost save would leave the next setting on the old data while the stage reports a pass.
    if (!OutputTuningDataToIni(0)) {
        LogError(GetHandleId(), "%s",
                 "SetPaBiasTuningResult(): the calibration-data INI was not saved");
        Fail(3002, "");
    }
    return result;
}

// The phone's VPA result command and the INI write-back are not part of this item yet: the
// stage's verdict is the decision's alone, with the optima's KPI lines in the report.
bool CMmrfDpdSmartCharV9::SetVpaTuningResult() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetVpaTuningResult");
    bool result = true;
    for (const auto& [subGroup, decisions] : m_optResultMap) {
        (void)subGroup;
        for (const dpd_smart::DpdOptResult& o : decisions) {
            if (o.candidate == dpd_smart::kNoCandidate) {
                result = false;
            } else if (o.isConditionalPass != 0) {
                m_hasConditionalPass = 1;
            }
        }
    }
    OutputOptResult(1, dpd_smart::Format("[%s %s Parameter]", m_ratName, "VPA"));
    return result;
}

}  // namespace QUORCalibrationLibrary
