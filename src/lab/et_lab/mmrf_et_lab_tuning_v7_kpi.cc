// The RF KPI test of one sub-case under one candidate: the phone transmits the test point, the
// instrument measures power, ACLR, SEM and EVM (the power supply the current, the spur
// windows their emissions), optionally the receiver's sensitivity with the uplink quiet and at
// the test power; the row is judged against the limit pair of the candidate's ET LUT.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/portable/platform_time.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/smart_char_rules.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using et_tuning::EtLabDesenseStep;
using et_tuning::EtLabKpiResult;

namespace {

bool IsLteTdd(uint16_t band) {
    return band >= 33 && band <= 54;
}

}  // namespace

void CMmrfEtLabTuningV7::GetCandidateGroupIndex(uint32_t stage, uint16_t groupInfoIdx,
                                                uint32_t* groupIdx, uint32_t* subGroupIdx) const {
    *groupIdx = 0;
    *subGroupIdx = 0;
    if (groupInfoIdx >= m_groupInfos.size()) {
        return;
    }
    const EtLabGroupInfo& g = m_groupInfos[groupInfoIdx];
    if (stage == 0) {
        *groupIdx = g.etmGroupIdx;
        *subGroupIdx = g.etmSubGroupIdx;
    } else if (stage == 1) {
        *groupIdx = g.paGroupIdx;
        *subGroupIdx = g.paSubGroupIdx;
    } else if (stage == 2) {
        *groupIdx = g.gcGroupIdx;
        *subGroupIdx = g.gcSubGroupIdx;
    }
}

void CMmrfEtLabTuningV7::FormatKpiResultRow(uint32_t stage, const char* section,
                                            uint16_t subCaseIdx, const EtLabKpiTestCase* testCase,
                                            const EtLabKpiResult* row) {
    Owner().AddReportLine(section, et_tuning::KpiResultRow(stage, *testCase, subCaseIdx, *row,
                                                           m_ratSel == 0, m_desenseOptimize != 0));
}

// ---- the instrument's presetting for a test case ----

void CMmrfEtLabTuningV7::NRPresettingInstrument(uint16_t txCompRoute, uint32_t band,
                                                uint8_t ulBwMhz, uint8_t dlBwMhz) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::NRPresettingInstrument()");
    S_NR_ET_TUNING_PRESETTING setting{};
    setting.tx = 1;
    setting.rx = 1;
    setting.ulBandwidthMhz = ulBwMhz;
    setting.dlBandwidthMhz = dlBwMhz;
    setting.averageCount = static_cast<uint8_t>(m_kpiSettings.testAverageCount & 0xFF);
    Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    // No car-kit mode in this lab set-up: both paths take car kit 0, whatever the route.
    (void)txCompRoute;
    m_carkit = 0;
    m_pRfPortHandle->SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(band), m_carkit, 0, 0);
    m_pRfPortHandle->SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(band), 0, 0, 0, false);
}

void CMmrfEtLabTuningV7::LTEPresettingInstrument(uint16_t txCompRoute, uint32_t band,
                                                 uint16_t ulBwMhz, uint8_t ccaFlag) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::LTEPresettingInstrument()");
    (void)ulBwMhz;
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = static_cast<uint16_t>(band);
    setting.cca = ccaFlag != 0 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    (void)txCompRoute;
    m_carkit = 0;
    m_pRfPortHandle->SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(band), m_carkit, 0, 0);
    m_pRfPortHandle->SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(band), 0, 0, 0, false);
}

// ---- the RF KPI test ----

bool CMmrfEtLabTuningV7::RfKpiTest(uint32_t stage, uint16_t caseIdx, uint16_t subCaseIdx,
                                   uint16_t candidateIdx, uint16_t blankIdx,
                                   const EtLabBwAssociation* association, uint8_t runTx,
                                   uint8_t runDesense, float maxTxPower) {
    const uint32_t id = GetHandleId();
    if (stage >= static_cast<uint32_t>(kEtLabStages)) {
        FailLogged(3000, "", "Invalid parameter: stage(%d), should be 0 ~ %d",
                   static_cast<int>(stage), 2);
    }
    if (caseIdx >= m_kpiTestCases.size() || subCaseIdx >= kEtLabSubCases ||
        blankIdx >= m_groupInfos.size()) {
        FailLogged(3000, "", "Invalid parameter: caseIdx(%d), subCaseIdx(%d), blankIdx(%d)",
                   caseIdx, subCaseIdx, blankIdx);
    }
    const EtLabKpiTestCase& tc = m_kpiTestCases[caseIdx];
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    const EtLabGroupInfo& group = m_groupInfos[blankIdx];
    const int lut = group.lutIdx;
    if (lut >= kEtLabLuts) {
        FailLogged(3000, "", "Invalid parameter: lutIdx(%d), should be 0 ~ %d", lut, 1);
    }
    const bool lte = m_ratSel == 0;
    const uint32_t mcs = smart_char::ModulationOrder(lte, sub.modulation);
    Log(id,
        "CMmrfEtLabTuningV7::RfKpiTest() Test Case: %d, caseIdx: %d, subCaseIdx: %d, blankIdx: %d "
        "%s",
        tc.testCaseNo, caseIdx, subCaseIdx, blankIdx, tc.cca != 0 ? "CCA" : "");
    if (tc.cca == 0) {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW: %.1f, Frequency: %d, SCS: %d, "
            "Power: %f, RB Offset: %d, RB Length: %d, MCS: %d ***",
            blankIdx, tc.band, m_currentCompRoute, tc.febw, tc.ulBw[0],
            static_cast<int>(tc.ulFreq[0]), tc.ulScs, sub.power[0], sub.rbOffset, sub.rbLength[0],
            static_cast<int>(mcs));
    } else {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW PCC: %.1f, UL BW SCC: %.1f, "
            "Frequency PCC: %d, Frequency SCC: %d, SCS: %d, Power PCC: %f, Power SCC: %f, RB "
            "Offset: %d, RB Length PCC: %d, RB Length SCC: %d, MCS: %d ***",
            blankIdx, tc.band, m_currentCompRoute, tc.febw, tc.ulBw[0], tc.ulBw[1],
            static_cast<int>(tc.ulFreq[0]), static_cast<int>(tc.ulFreq[1]), tc.ulScs, sub.power[0],
            sub.power[1], sub.rbOffset, sub.rbLength[0], sub.rbLength[1], static_cast<int>(mcs));
    }
    const uint8_t valid = stage == 0 ? group.etmValid : stage == 1 ? group.paValid : group.gcValid;
    if (valid == 0) {
        Log(id, "Test case is invalid reported by target");
        return true;
    }
    EtLabKpiResult row{};
    row.caseIdx = caseIdx;
    row.subCaseIdx = subCaseIdx;
    row.candidateIdx = candidateIdx;
    row.blankIdx = blankIdx;
    row.compRoute = m_currentCompRoute;
    GetCandidateGroupIndex(stage, blankIdx, &row.groupIdx, &row.subGroupIdx);
    double mpr = 0.0;
    if (lte) {
        mpr = et_tuning::LteCalculateMpr(sub.modulation, GetLteBandwidthIndex(tc.ulBw[0]),
                                         sub.rbLength[0]);
    } else {
        const bool classTwo = (tc.band == 41 || tc.band == 77 || tc.band == 78 || tc.band == 79) &&
                              maxTxPower > 23.0F;
        mpr = et_tuning::NrCalculateMpr(
            sub.modulation, static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(tc.ulScs)),
            GetNrBandwidthIndex(tc.ulBw[0]), sub.rbLength[0], sub.rbOffset, classTwo ? 2 : 3);
    }
    row.expectedPower = static_cast<float>(
        et_tuning::ExpectedPower(sub.power[0], maxTxPower, mpr, m_kpiPowerOffset));
    row.mpr = static_cast<float>(mpr);

    bool verdict = true;
    for (uint32_t attempt = 0;;) {
        try {
            verdict = RfKpiAttempt(stage, tc, subCaseIdx, lut, runTx, runDesense, row);
            break;
        } catch (const CQuorErrorStatus& status) {
            // A stop request ends the run as asked; it is no measurement to repeat.
            if (status.GetCode() == 6002) {
                throw;
            }
            ++attempt;
            if (attempt > m_retryCount) {
                FailLogged(3000, status.GetDetail(),
                           "RF KPI test failed after %d attempts, candidate: %d, test case: %d, "
                           "subCase: %d",
                           static_cast<int>(attempt), candidateIdx, tc.testCaseNo, subCaseIdx);
            }
            Log(id, "RF KPI retry: %d, candidate: %d, blank: %d, test case: %d, subCase: %d",
                static_cast<int>(attempt), candidateIdx, blankIdx, tc.testCaseNo, subCaseIdx);
        }
    }
    row.pass = verdict ? 1 : 0;
    if (runTx != 0) {
        if (stage == 2 && association != nullptr) {
            row.gcCode = association->gcCode[lut];
            const int s = group.gcSubbandIdx < kEtLabSubBands ? group.gcSubbandIdx : 0;
            const int b = group.gcBlkIdx < 4 ? group.gcBlkIdx : 0;
            row.detroughCode = association->gcDetrough[b].detrough[s][lut];
            Log(id, "candidateIdx = %d, gc = %f (%d), detrough = %f (%d)", candidateIdx,
                row.gcCode / 16.0, row.gcCode, row.detroughCode / 32.0, row.detroughCode);
        }
        row.index = static_cast<uint32_t>(m_kpiResults.size());
        m_kpiResults.push_back(row);
        const std::string section = "[" + m_ratName + " " + kEtLabStageNames[stage] + " RF KPI]";
        FormatKpiResultRow(stage, section.c_str(), subCaseIdx, &tc, &row);
    }
    return verdict;
}

bool CMmrfEtLabTuningV7::RfKpiAttempt(uint32_t stage, const EtLabKpiTestCase& tc,
                                      uint16_t subCaseIdx, int lut, uint8_t runTx,
                                      uint8_t runDesense, EtLabKpiResult& row) {
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    const bool lte = m_ratSel == 0;
    bool verdict = true;
    if (runTx != 0) {
        MeasureTx(stage, tc, subCaseIdx, row);
        if (sub.currentTest != 0 && PowerSupplySelected()) {
            S_PSU_CURRENT_RECORD record{};
            Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(GetHandleId()), &record);
            row.current = record.currentA * 1000.0;
        }
        if (sub.spurTest != 0) {
            MeasureSpur(tc, subCaseIdx, row);
        }
        StopTestMode();
        verdict = et_tuning::JudgeTxKpis(sub, m_kpiLimits, lut, lte, tc.ulBw[0],
                                         PowerSupplySelected(), row);
    }
    if (runDesense != 0 && sub.desenseTest != 0) {
        const bool searched = DesenseSearch(stage, tc, subCaseIdx, row.candidateIdx, runTx, row);
        if (!searched && m_unitTest == 0) {
            Fail(3000, "de-sense search failed");
        }
        row.desensePass = row.desense < m_kpiLimits.desenseSpec[lut] ? 1 : 0;
        verdict = verdict && row.desensePass != 0;
    }
    return verdict;
}

void CMmrfEtLabTuningV7::MeasureTx(uint32_t stage, const EtLabKpiTestCase& tc, uint16_t subCaseIdx,
                                   EtLabKpiResult& row) {
    (void)stage;
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    if (m_ratSel != 0) {
        S_NR_ET_TUNING_SETUP setup;
        NRSetupInsCmd(&tc, subCaseIdx, &setup);
        Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, &setup);
        EtLabNrPuschReq pusch;
        SetupNRPuschTxCmd(&tc, subCaseIdx, &pusch);
        if (m_pause != 0) {
            Log(id, "Pause before NR PUSCH TX");
        }
        ExecuteNRPuschTxCmd(pusch);
        if (m_pause != 0) {
            Log(id, "Pause after NR PUSCH TX");
        }
        S_NR_ET_TUNING_RESULT result{};
        if (!AnsweredCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &setup, &result)) {
            LogError(id, "VANTIX_NR_ET_Tuning_TxStepFetch_r() fail");
            StopTestMode();
            Fail(5002, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        }
        // The measured power sits at 344, where every other reader of this record takes it.
        if (sub.txPowerTest != 0)
            row.txPower = result.measuredPowerDbm;
        if (sub.aclrTest != 0)
            std::memcpy(row.aclr, result.aclrDbc, sizeof row.aclr);
        if (sub.semTest != 0) {
            std::memcpy(row.semLeft, result.semLeftDbm, sizeof row.semLeft);
            std::memcpy(row.semRight, result.semRightDbm, sizeof row.semRight);
        }
        if (sub.evmTest != 0)
            row.evm = result.evmPercent;
        return;
    }
    S_LTE_ET_TUNING_SETUP setup;
    LTESetupInsCmd(&tc, subCaseIdx, &setup);
    Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, &setup);
    EtLabLtePuschReq pusch;
    SetupLTEPuschTxCmd(&tc, subCaseIdx, &pusch, 0);
    ExecuteLTEPuschTxCmd(pusch);
    S_LTE_ET_TUNING_RESULT result{};
    if (!AnsweredCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &setup, &result)) {
        LogError(id, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r() fail");
        StopTestMode();
        Fail(5002, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
    }
    if (sub.txPowerTest != 0)
        row.txPower = result.txPowerDbm;
    if (sub.aclrTest != 0)
        std::memcpy(row.aclr, result.aclrDbc, sizeof row.aclr);
    if (sub.semTest != 0) {
        for (int r = 0; r < 4; ++r) {
            row.semLeft[r] = result.sem[1 + r];
            row.semRight[r] = result.sem[5 + r];
        }
    }
    if (sub.evmTest != 0)
        row.evm = result.evmPercent;
}

void CMmrfEtLabTuningV7::MeasureSpur(const EtLabKpiTestCase& tc, uint16_t subCaseIdx,
                                     EtLabKpiResult& row) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool lte = m_ratSel == 0;
    if (lte && IsLteTdd(tc.band)) {
        // A TDD band's spur sweep needs the PUSCH on without gaps.
        StopTestMode();
        EtLabLtePuschReq pusch;
        SetupLTEPuschTxCmd(&tc, subCaseIdx, &pusch, 1);
        ExecuteLTEPuschTxCmd(pusch);
    }
    const et_tuning::EtLabSpurWindow w = et_tuning::SpurWindow(tc, m_kpiSettings, lte);
    S_EN_ET_SPUR_FETCH_REQUEST request{};
    request.rat = lte ? 0 : 1;
    request.capabilityFlag = m_carkit;
    request.band = tc.band;
    request.expectedPower = static_cast<uint16_t>(m_kpiSettings.spurExpectedPower);
    request.flKhz[0] = w.flStart;
    request.flKhz[1] = w.flStop;
    request.frKhz[0] = w.frStart;
    request.frKhz[1] = w.frStop;
    Log(id, "SPUR FL_start=%u, FL_stop=%u, FR_start=%u, FR_stop=%u", w.flStart, w.flStop, w.frStart,
        w.frStop);
    S_EN_ET_SPUR_RESULT result{};
    if (!AnsweredCalls().VANTIX_EN_ET_Tuning_TxSpurFetch_r(handle, &request, &result)) {
        LogError(id, "VANTIX_EN_ET_Tuning_TxSpurFetch_r() fail");
        StopTestMode();
        Fail(5002, "VANTIX_EN_ET_Tuning_TxSpurFetch_r");
    }
    row.spurLeft = result.leftDbm;
    row.spurRight = result.rightDbm;
}

void CMmrfEtLabTuningV7::ChangeCellPower(double dbm) {
    const int handle = static_cast<int>(GetHandleId());
    if (m_ratSel == 0) {
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(handle, dbm);
    } else {
        Calls().VANTIX_NR_NSFT_ChangeCellPower_r(handle, dbm);
    }
}

// ---- the receiver's de-sense search ----

bool CMmrfEtLabTuningV7::DesenseSearch(uint32_t stage, const EtLabKpiTestCase& tc,
                                       uint16_t subCaseIdx, uint16_t candidateIdx, uint8_t runTx,
                                       EtLabKpiResult& row) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool lte = m_ratSel == 0;
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    std::vector<EtLabDesenseStep> steps(sub.desenseSearchCount);
    bool failed = false;
    const uint32_t scsIndex = CNrUtilityClass::ConvertScsKhzToEnum(tc.dlScs);
    if (!lte) {
        NrNsftRxInitialize init{};
        init.band = static_cast<uint8_t>(tc.band);
        init.fdd = et_lab::IsNrTddBand(tc.band) ? 1 : 0;  // the record's TDD flag
        init.dlSpacing = static_cast<uint8_t>(scsIndex);
        init.bandwidthMHz = static_cast<uint32_t>(tc.dlBw);
        init.dlFrequencyKhz = tc.dlFreq;
        Calls().VANTIX_NR_NSFT_RxInitialize_r(handle, &init);
    } else if (runTx == 0) {
        LteNsftInitiateBerRequest ber{};
        ber.bandwidth = GetLteBandwidthIndex(tc.dlBw);
        ber.duplexMode = IsLteTdd(tc.band) ? 0 : 1;
        ber.band = static_cast<uint8_t>(tc.band);
        ber.mcs = sub.modulation;
        ber.dlFrequency = static_cast<uint16_t>(tc.dlFreq);
        Calls().VANTIX_LTE_NSFT_V3_InitiateBER_r(handle, 1, &ber);
    }
    const uint16_t rxRoute = m_etRouteMap[m_currentCompRoute];
    MixRxPoint point;
    point.measCount = m_kpiSettings.desenseMeasCount;
    point.dlFrequency = tc.dlFreq;
    point.band = tc.band;
    point.tdd = lte ? IsLteTdd(tc.band) : et_lab::IsNrTddBand(tc.band);
    point.lteBandwidthIndex = GetLteBandwidthIndex(tc.dlBw);
    point.nrSpacing = scsIndex;
    point.dlBandwidthMhz = static_cast<uint32_t>(tc.dlBw);
    point.rxRoute = rxRoute;
    point.ulFrequency = tc.ulFreq[0];
    point.rbOffset = sub.rbOffset;
    point.rbLength = sub.rbLength[0];
    point.modulation = sub.modulation;
    point.txRoute = m_currentCompRoute;
    LteMixRxCaV5Request lteRequest{};
    NrMixRxV7Request nrRequest{};
    FillMixRxRequest(lte, point, &lteRequest, &nrRequest);
    int refStep[2] = {-1, -1};
    for (int p = 0; p < 2 && !failed; ++p) {
        const double ulPower = p == 0 ? 0.0 : sub.power[0];
        ChangeCellPower(tc.dlPower);
        if (!StartMixRx(id, lte, ulPower, &lteRequest, &nrRequest)) {
            failed = true;
            break;
        }
        if (m_pause != 0) {
            Log(id, "Pause after start MIX RX");
        }
        double level = sub.desenseDlPowerInitial;
        bool stepFailed = false;
        for (size_t k = 0; k < steps.size(); ++k) {
            Owner().CheckIfUserTerminate();
            ChangeCellPower(level);
            PauseMilliseconds(m_kpiSettings.desenseDelay);
            MixRxCounts counts;
            if (!ReadMixRxStep(id, lte, m_kpiSettings.desenseReportPeriod, &counts)) {
                stepFailed = true;
                break;
            }
            const uint32_t good = counts.crcOk;
            const uint32_t bad = counts.crcNg;
            if (good + bad == 0) {
                Log(id,
                    lte ? "QUOR_ERf_GetMixRxReport_CaMode_V5_r() BER error: cnf.crcOK_cnt = %d, "
                          "cnf.crcNG_cnt = %d"
                        : "QUOR_NRf_GetMixRxReport_V7_r() BER error: cnf.crcOK_cnt = %d, "
                          "cnf.crcNG_cnt = %d",
                    static_cast<int>(good), static_cast<int>(bad));
                steps[k].ber[p] = 1.0;
                break;
            }
            steps[k].ber[p] = static_cast<double>(bad) / static_cast<double>(good + bad);
            steps[k].dlPower[p] = level;
            steps[k].valid[p] = 1;
            level -= sub.desenseDlPowerStep;
        }
        StopTestMode();
        if (stepFailed) {
            failed = true;
            if (m_unitTest != 0) {
                failed = false;
                continue;
            }
            break;
        }
        refStep[p] = et_tuning::RefSenseStep(steps, p, m_kpiSettings.desenseBerCriterion);
        if (refStep[p] < 0) {
            Log(id,
                "%s optimal REF_SENSE not found, please check [De-sense Search DL Power Initial] "
                "value and retry",
                p == 0 ? "0dBm" : "Pmax");
            if (m_unitTest == 0) {
                failed = true;
                break;
            }
            continue;
        }
        row.refSense[p] = steps[static_cast<size_t>(refStep[p])].dlPower[p];
        row.refSenseBer[p] = steps[static_cast<size_t>(refStep[p])].ber[p];
    }
    row.desense = 0.0;
    if (refStep[0] >= 0 && refStep[1] >= 0) {
        row.desense = row.refSense[1] - row.refSense[0];
    }
    const int lut = m_groupInfos[row.blankIdx].lutIdx;
    const std::string section = "[" + m_ratName + " " + kEtLabStageNames[stage] + " De-sense]";
    for (size_t k = 0; k < steps.size(); ++k) {
        char line[384];
        int n = std::snprintf(line, sizeof line, "%d, %d, %d, %d, %d, %d, %d", candidateIdx,
                              tc.testCaseNo, tc.band, m_currentCompRoute, tc.febw,
                              static_cast<int>(smart_char::ModulationOrder(lte, sub.modulation)),
                              static_cast<int>(tc.dlFreq));
        const auto append = [&](const char* format, auto... args) {
            if (n >= 0 && static_cast<size_t>(n) < sizeof line) {
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), format, args...);
            }
        };
        if (steps[k].valid[0] != 0) {
            append(", %f, %f, %s", steps[k].dlPower[0], steps[k].ber[0],
                   static_cast<int>(k) == refStep[0] ? "V" : "");
        } else {
            append(", -, -, -");
        }
        const bool bothFound = refStep[0] >= 0 && refStep[1] >= 0;
        if (bothFound && static_cast<int>(k) == refStep[1]) {
            append(", %f, %f, V, %f, %s", steps[k].dlPower[1], steps[k].ber[1], row.desense,
                   row.desense < m_kpiLimits.desenseSpec[lut] ? "" : "X");
        } else if (steps[k].valid[1] != 0) {
            append(", %f, %f, , ", steps[k].dlPower[1], steps[k].ber[1]);
        } else {
            append(", -, -, -, -");
        }
        Owner().AddReportLine(section, line);
    }
    Owner().AddReportLine(section, "");
    return !failed;
}

}  // namespace QUORCalibrationLibrary
