// The DPD lab PA-bias decision and its summary: per code word the last qualifying case is
// marked, and every measured case goes into one report section per iteration.

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/dpd_lab/mmrf_dpd_lab_tuning_pa_bias_v7.h"
#include "lab/et_lab/et_lab_tables.h"

namespace QUORCalibrationLibrary {

void CMmrfDpdLabTuningPaBiasV7::DetermineOptResults() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::DetermineOptResults()");
    const LabCommonSetting& common = *m_labCommonSetting;
    for (uint32_t r = 0; r < common.manualCompRouteNum; ++r) {
        for (uint32_t s = 0; s < kLabSubBands; ++s) {
            if (common.manualIsNeedSubbandIndex[s] != 1) {
                continue;
            }
            for (uint32_t p = 0; p < kPaBiasPowerLevels; ++p) {
                if (!PowerInUse(p)) {
                    Log(id, "By pass m_powerSetting[%d]", static_cast<int>(p));
                    continue;
                }
                for (uint32_t f = 0; f < kLabFeBandwidths; ++f) {
                    DeterminePaBiasOptResults(r, s, p, f);
                }
            }
        }
    }
}

void CMmrfDpdLabTuningPaBiasV7::DeterminePaBiasOptResults(uint32_t r, uint32_t s, uint32_t p,
                                                          uint32_t f) {
    const uint32_t id = GetHandleId();
    const LabCommonSetting& common = *m_labCommonSetting;
    const uint16_t cwNum = m_util.GetPaBiasCodeWordNum(r, f);
    Log(id,
        "----- CMmrfDpdLabTuningPaBiasV7::DeterminePaBiasOptResults: routeIdx(%d), "
        "subbandIdx(%d), pwrIdx(%d), febwIdx(%d)",
        static_cast<int>(r), static_cast<int>(s), static_cast<int>(p), static_cast<int>(f));
    Log(id, "Rat%d GC determine mode = %d", m_ratCode, common.determineMode);
    Log(id, "TotalPaBiasCodeWordNum: %d", cwNum);
    PaBiasResultSet* set = Set(r, s, f);
    const PaBiasFreqInfo& freq = *m_util.GetPaBiasFreqUse(r, f);
    for (uint32_t cw = 0; cw < cwNum && cw < set->opt[p].size(); ++cw) {
        dpd_lab::OptChooser chooser;
        for (uint32_t v = 0; v < m_powerSetting[p].vccCount; ++v) {
            const PaBiasResult& cell = set->cells[p][cw][v];
            if (cell.valid == 0) {
                continue;
            }
            for (uint32_t c = 0; c < common.manualBwCaseNum[f]; ++c) {
                if (freq.subBandKhz[s] == 0) {
                    continue;
                }
                const uint8_t b = m_util.GetBandwidthIndex(common.manualBwCase[f][c]);
                for (uint32_t k = 0; k < common.manualPatternCaseNum; ++k) {
                    const uint8_t pattern = common.manualPatternCase[k];
                    uint16_t len = 0, start = 0, sccLen = 0, sccStart = 0;
                    int8_t g = 0;
                    m_util.GetRbSetting(b, pattern, &len, &start, &sccLen, &sccStart, &g);
                    const uint32_t t = common.manualPatternCaseNum * c + k;
                    Log(id,
                        "Run vccIdx(%d) manualBwCase bwIdx(%d) Frequency(%d) patternIdx(%d) "
                        "grpdlyIdx(%d) testIdx(%d)",
                        static_cast<int>(v), static_cast<int>(c),
                        static_cast<int>(freq.subBandKhz[s]), pattern, g, static_cast<int>(t));
                    dpd_lab::CaseVerdict verdict;
                    verdict.aclrPass = cell.aclrPass[t] != 0;
                    verdict.utraPass = cell.utraPass[t] != 0;
                    verdict.evmPass = cell.evmPass[t] != 0;
                    verdict.semPass = cell.semPass[t] != 0;
                    chooser.See(static_cast<uint16_t>(v), c, k, t,
                                dpd_lab::Qualifies(common.determineMode, verdict),
                                cell.aclrWorst[t]);
                }
            }
        }
        // A code word none of whose cases was reached keeps (0, 0).
        PaBiasOptResult& opt = set->opt[p][cw];
        opt = chooser.Choice();
        Log(id,
            "Best pa bias case for routeIdx(%d) subbandIdx(%d) febwIdx(%d) pwrIdx(%d) biasIdx(%d) "
            "= vccIdx(%d) testIdx(%d)",
            static_cast<int>(r), static_cast<int>(s), static_cast<int>(f), static_cast<int>(p),
            static_cast<int>(cw), opt.vccIdx, static_cast<int>(opt.testIdx));
        Log(id, "======");
    }
}

void CMmrfDpdLabTuningPaBiasV7::GenerateReport(uint32_t iteration) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::GenerateReport() for iteration: %d",
        static_cast<int>(iteration));
    DetermineOptResults();
    const LabCommonSetting& common = *m_labCommonSetting;
    char name[96];
    std::snprintf(name, sizeof name, "[%s DPD Pa Bias Summay Data Iteration %d]", m_util.RatName(),
                  static_cast<int>(iteration));
    const std::string section = name;
    Owner().AddReportLine(
        section,
        "Band, Comp_Route, Power_Level, Subband, Subband_Freq, FE_BW, Target_Power, PA_Bias, "
        "Opt_PA_Bias, VCC, BW, Pattern, GrpDlyIdx, , Measure_Pwp, UTRA1_L, UTRA1_R, ACLR_L, "
        "ACLR_R, UTRA1_Worst, ACLR_Worst, PASS_UTRA1, PASS_ACLR, , L_Margin0, U_Margin0, "
        "L_Margin1, U_Margin1, L_Margin2, U_Margin2, L_Margin3, U_Margin3, PASS_SEM, , EVM_rms, "
        "PASS_EVM, , Current, PASS_Current");
    for (uint32_t r = 0; r < common.manualCompRouteNum; ++r) {
        for (uint32_t s = 0; s < kLabSubBands; ++s) {
            if (common.manualIsNeedSubbandIndex[s] != 1) {
                continue;
            }
            for (uint32_t p = 0; p < kPaBiasPowerLevels; ++p) {
                if (!PowerInUse(p)) {
                    continue;
                }
                for (uint32_t f = 0; f < kLabFeBandwidths; ++f) {
                    const PaBiasResultSet* set = Set(r, s, f);
                    const PaBiasFreqInfo& freq = *m_util.GetPaBiasFreqUse(r, f);
                    for (uint32_t cw = 0; cw < set->cells[p].size(); ++cw) {
                        for (uint32_t v = 0; v < set->cells[p][cw].size(); ++v) {
                            const PaBiasResult& cell = set->cells[p][cw][v];
                            if (cell.valid == 0) {
                                continue;
                            }
                            const PaBiasCodeWord* word = m_util.GetPaBiasCodeWord(r, f, cw);
                            const PaBiasOptResult& opt = set->opt[p][cw];
                            for (uint32_t c = 0; c < common.manualBwCaseNum[f]; ++c) {
                                if (freq.subBandKhz[s] == 0) {
                                    continue;
                                }
                                const float bw = common.manualBwCase[f][c];
                                const uint8_t b = m_util.GetBandwidthIndex(bw);
                                for (uint32_t k = 0; k < common.manualPatternCaseNum; ++k) {
                                    const uint8_t pattern = common.manualPatternCase[k];
                                    uint16_t len = 0, start = 0, sccLen = 0, sccStart = 0;
                                    int8_t g = 0;
                                    m_util.GetRbSetting(b, pattern, &len, &start, &sccLen,
                                                        &sccStart, &g);
                                    const uint32_t t = common.manualPatternCaseNum * c + k;
                                    const bool marked = opt.vccIdx == v && opt.testIdx == t;
                                    const uint8_t(&sem)[136] = cell.semResult[t];
                                    const double* tx = cell.txResult[t];
                                    char line[1024];
                                    std::snprintf(
                                        line, sizeof line,
                                        "%d, %d, %d, %d, %d, %d, %f, %x %x %x %x %x, %s, %f, %f, "
                                        "%d, %d, , %f, %f, %f, %f, %f, %f, %f, %s, %s, , %f, %f, "
                                        "%f, %f, %f, %f, %f, %f, %s, , %f, %s, , %f, %s",
                                        freq.band, freq.compRoute, static_cast<int>(p + 1),
                                        static_cast<int>(s), static_cast<int>(freq.subBandKhz[s]),
                                        static_cast<int>(f), cell.targetPower[t],
                                        word != nullptr ? word->word[0] : 0,
                                        word != nullptr ? word->word[1] : 0,
                                        word != nullptr ? word->word[2] : 0,
                                        word != nullptr ? word->word[3] : 0,
                                        word != nullptr ? word->word[4] : 0, marked ? "V" : "",
                                        m_powerSetting[p].vcc[v], static_cast<double>(bw), pattern,
                                        g, tx[0], tx[3], tx[4], tx[1], tx[2], cell.utraWorst[t],
                                        cell.aclrWorst[t], et_lab::PassMark(cell.utraPass[t]),
                                        et_lab::PassMark(cell.aclrPass[t]),
                                        et_lab::SemBlockValue(sem, 72),
                                        et_lab::SemBlockValue(sem, 104),
                                        et_lab::SemBlockValue(sem, 80),
                                        et_lab::SemBlockValue(sem, 112),
                                        et_lab::SemBlockValue(sem, 88),
                                        et_lab::SemBlockValue(sem, 120),
                                        et_lab::SemBlockValue(sem, 96),
                                        et_lab::SemBlockValue(sem, 128),
                                        et_lab::PassMark(cell.semPass[t]), cell.evm[t],
                                        et_lab::PassMark(cell.evmPass[t]), cell.current[t],
                                        et_lab::PassMark(cell.currentPass[t]));
                                    Owner().AddReportLine(section, line);
                                }
                            }
                            Owner().AddReportLine(
                                section, "-----------------------------------------------");
                        }
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
