// CMmrfDpdSmartCharV9: the instrument's presetting for a test case and the RF KPI test of one
// power step with a candidate loaded: the transmit KPIs through the command executor, the
// receiver's de-sense search, the retry of a failed attempt, and where the result goes.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/portable/operator_message.h"
#include "foundation/portable/platform_time.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/apt_smart/apt_smart_decision.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/smart/mix_rx_step.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using dpd_smart::DpdRfKpiResult;
using dpd_smart::Format;

namespace {

constexpr int32_t kUserStop = 6002;
constexpr int kMaxLut = 6;

const char* StageName(int stage) {
    return stage == 0 ? "PABias" : "VPA";
}

// A new attempt measures from scratch: what a failed one left must not reach the record.
void ClearMeasurement(DpdRfKpiResult* r) {
    const DpdRfKpiResult identity = *r;
    *r = DpdRfKpiResult{};
    r->index = identity.index;
    r->groupIdx = identity.groupIdx;
    r->subGroupIdx = identity.subGroupIdx;
    r->candidate = identity.candidate;
    r->blankIdx = identity.blankIdx;
    r->testCaseIdx = identity.testCaseIdx;
    r->subCaseIdx = identity.subCaseIdx;
    r->routeIdx = identity.routeIdx;
    r->bwIdx = identity.bwIdx;
    r->lutIdx = identity.lutIdx;
    r->compRoute = identity.compRoute;
    r->vpa = identity.vpa;
    r->prf = identity.prf;
    r->puschTxPower = identity.puschTxPower;
    r->checkPower = identity.checkPower;
    r->mpr = identity.mpr;
}

}  // namespace

// ---- the instrument's presetting ----

void CMmrfDpdSmartCharV9::LTEPresettingInstrument(uint16_t verifyIdx, uint16_t band,
                                                  uint16_t /*ulBwMhz*/, uint8_t ccaFlag) {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::LTEPresettingInstrument");
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    setting.cca = ccaFlag != 0 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    // This lab set-up maps no car kits: both ports take car kit 0 and the receive requests
    // carry Rx sync route 0.
    m_rxSyncRoute = 0;
    m_txCarkit = 0;
    SwitchPorts(verifyIdx, band);
}

void CMmrfDpdSmartCharV9::NRPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint8_t ulBwMhz,
                                                 uint8_t dlBwMhz) {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::NRPresettingInstrument");
    try {
        S_NR_ET_TUNING_PRESETTING setting{};
        setting.tx = 1;
        setting.rx = 1;
        setting.ulBandwidthMhz = ulBwMhz;
        setting.dlBandwidthMhz = dlBwMhz;
        setting.averageCount = static_cast<uint8_t>(m_rfKpi.testAverageCount & 0xFF);
        Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
        m_rxSyncRoute = 0;
        m_txCarkit = 0;
        SwitchPorts(verifyIdx, band);
    } catch (const CQuorErrorStatus& e) {
        Fail(5001, e.GetStatusText());
    }
}

uint16_t CMmrfDpdSmartCharV9::GetRxSyncRoute(uint16_t /*band*/, uint16_t txRoute) {
    const char* const name = "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetRxSyncRoute";
    CMmrfNsftRouteAgent agent(&Owner(), m_ratSel == 0 ? 6u : 7u);
    uint16_t rxRoute = 0;
    if (!agent.GetTxToRxSyncRoute(txRoute, &rxRoute)) {
        LogError(GetHandleId(), "%s: Get TX to RX sync route fail", name);
        return 0;
    }
    Log(GetHandleId(), "%s: tx route(%d)-> rx sync route(%d)", name, txRoute, rxRoute);
    return rxRoute;
}

// ---- the RF KPI test ----

bool CMmrfDpdSmartCharV9::RfKpiTest(int stage, uint16_t caseIdx, uint16_t powerStepIdx,
                                    uint16_t candidateNum, uint16_t candidate, uint16_t blankIdx,
                                    bool txTest, bool rxTest, float prf) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RfKpiTest");
    if (stage < 0 || stage > 1) {
        FailWith(3000, Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    const int lut = m_position.lutIdx;
    if (lut > m_maxLutIdx || lut > kMaxLut) {
        FailWith(3000, Format("Invalid parameter: lutIdx(%d), should be 0 ~ %d", lut, m_maxLutIdx));
    }
    if (caseIdx >= m_testCases.size() || powerStepIdx >= m_testCases[caseIdx].subCases.size() ||
        blankIdx >= m_dpdScGroupInfo.size() || blankIdx >= m_blankPowers.size()) {
        FailWith(3000, Format("RfKpiTest(): test case %d, power step %d or blank %d out of range",
                              caseIdx, powerStepIdx, blankIdx));
    }
    const SmartCharTestCase& t = m_testCases[caseIdx];
    const SmartCharSubCase& sub = t.subCases[powerStepIdx];
    const SmartCharDbV9Group& group = m_dpdScGroupInfo[blankIdx];
    const dpd_smart::DpdBlankPowers& powers = m_blankPowers[blankIdx];
    const float effectivePrf = sub.maxPowerFlag ? prf : sub.ulPower[0];
    const uint32_t order = m_util->GetModulationOrder(sub.mcsMode);
    Log(id,
        "CMmrfDpdSmartCharV9::RfKpiTest() Test Case: %d, caseIdx: %d, subCaseIdx: %d, "
        "blankIdx: %d %s",
        t.testCaseIndex, caseIdx, powerStepIdx, blankIdx, t.caFlag ? "CCA" : "");
    if (!t.caFlag) {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW: %.1f, Frequency: %d, SCS: %d, "
            "Prf: %f, RB Offset: %d, RB Length: %d, MCS: %d, MPR: %f, WTPO: %f, PCMax Offset: %f, "
            "puschTxPower: %f, checkPower: %f ***",
            blankIdx, t.band, m_position.compRoute, m_position.bwIdx, t.ulBandwidth[0],
            t.ulFrequency[0], t.ulScs, effectivePrf, sub.rbOffset, sub.rbLength[0], order,
            powers.mprDb, powers.wtpoDb, powers.pcmaxOffsetDb, sub.txPower, sub.checkPower);
    } else {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW PCC: %.1f, UL BW SCC: %.1f, "
            "Frequency PCC: %d, Frequency SCC: %d, SCS: %d, Prf PCC: %f, Prf SCC: %f, RB Offset: "
            "%d, RB Length PCC: %d, RB Length SCC: %d, MCS: %d, MPR: %f, WTPO: %f, PCMax Offset: "
            "%f, puschTxPower: %f, checkPower: %f ***",
            blankIdx, t.band, m_position.compRoute, m_position.bwIdx, t.ulBandwidth[0],
            t.ulBandwidth[1], t.ulFrequency[0], t.ulFrequency[1], t.ulScs, sub.ulPower[0],
            sub.ulPower[1], sub.rbOffset, sub.rbLength[0], sub.rbLength[1], order, powers.mprDb,
            powers.wtpoDb, powers.pcmaxOffsetDb, sub.txPower, sub.checkPower);
    }

    DpdRfKpiResult r;
    r.groupIdx = stage == 0 ? group.paBiasGroupIdx : group.vpaGroupIdx;
    r.subGroupIdx = stage == 0 ? group.paBiasSubGroupIdx : group.vpaSubGroupIdx;
    r.candidate = candidate;
    r.blankIdx = blankIdx;
    r.testCaseIdx = caseIdx;
    r.subCaseIdx = static_cast<uint8_t>(powerStepIdx);
    r.routeIdx = m_position.routeIdx;
    r.bwIdx = m_position.bwIdx;
    r.lutIdx = m_position.lutIdx;
    r.compRoute = m_position.compRoute;
    r.vpa = m_position.vpa;
    r.prf = effectivePrf;
    r.puschTxPower = static_cast<float>(sub.txPower);
    r.checkPower = static_cast<float>(sub.checkPower);
    r.mpr = static_cast<float>(powers.mprDb);

    for (int32_t retry = 0;;) {
        try {
            ClearMeasurement(&r);
            RfKpiAttempt(stage, t, powerStepIdx, candidate, txTest, rxTest, prf, &r);
            break;
        } catch (const CQuorErrorStatus& e) {
            // The stop's own failure must not hide the attempt's.
            try {
                StopTestMode();
            } catch (const CQuorErrorStatus&) {
                LogError(id, "RfKpiTest(): the test mode could not be stopped");
            }
            // An operator stop is no measurement failure: it ends the test, never retried.
            if (e.GetCode() == kUserStop) {
                throw;
            }
            Owner().CheckIfUserTerminate();
            ++retry;
            if (retry > m_rfKpi.retryCount) {
                LogError(id, "RfKpiTest error!");
                Fail(3000, e.GetStatusText());
            }
            LogError(id, "RF KPI retry: %d, candidate: %d, blank: %d, test case: %d, subCase: %d",
                     retry, candidate, blankIdx, t.testCaseIndex, powerStepIdx);
        }
    }
    if (!txTest) {
        return r.isPass != 0;
    }
    r.index = m_kpiResultCount++;
    m_kpiResults.push_back(r);
    CheckConditionalPass(stage, candidateNum, r);
    OutputKpiTestResult(stage, Format("[%s %s RF KPI]", m_ratName, StageName(stage)), powerStepIdx,
                        t, r);
    return r.isPass != 0;
}

void CMmrfDpdSmartCharV9::RfKpiAttempt(int stage, const SmartCharTestCase& t, uint16_t powerStepIdx,
                                       uint16_t candidate, bool txTest, bool rxTest, float prf,
                                       DpdRfKpiResult* r) {
    bool pass = true;
    if (txTest) {
        MeasureTx(t, powerStepIdx, r);
        pass = r->isPass != 0;
        StopTestMode();
    }
    const SmartCharSubCase& sub = t.subCases[powerStepIdx];
    if (rxTest && sub.desenseBitMap != 0) {
        const bool searched = DesenseSearch(stage, t, powerStepIdx, candidate, txTest, prf, r);
        if (!searched && !m_unitTestFlag) {
            Fail(3000, "RfKpiTest(): the de-sense search failed");
        }
        const double spec = m_rfKpi.desenseSpec[m_position.lutIdx];
        r->desensePass = r->desense < spec ? 1 : 0;
        pass = pass && r->desensePass != 0;
    }
    r->isPass = pass ? 1 : 0;
}

void CMmrfDpdSmartCharV9::MeasureTx(const SmartCharTestCase& t, uint16_t k, DpdRfKpiResult* r) {
    const SmartCharSubCase& sub = t.subCases[k];
    const uint16_t verify = m_position.verifyIdx;
    const bool lte = m_util->IsLte();
    if (!m_capability) {
        m_capability = std::make_unique<CMmrfRfV7CapClass>(&Owner(), m_ratSel);
    }
    const uint8_t capabilityFlag = m_capability->GetRatCapabilityFlag() ? 1 : 0;
    apt_smart::KpiReading in;
    if (lte) {
        S_LTE_ET_TUNING_RESULT tx{};
        m_executor->StartLteTxPowerMeasurement(t, k, verify, m_rfKpi.testAverageCount,
                                               capabilityFlag, &tx);
        if (sub.txPowerBitMap) {
            r->pwr = tx.txPowerDbm;
        }
        for (int a = 0; a < 6 && sub.aclrBitMap; ++a) {
            r->aclr[a] = tx.aclrDbc[a];
        }
        for (int a = 0; a < 4 && sub.semBitMap; ++a) {
            r->semLeft[a] = tx.sem[1 + a];
            r->semRight[a] = tx.sem[5 + a];
        }
        if (sub.evmBitMap) {
            r->evm = tx.evmPercent;
        }
    } else {
        S_NR_ET_TUNING_RESULT tx{};
        m_executor->StartNrTxPowerMeasurement(t, k, verify, m_rfKpi.testAverageCount,
                                              capabilityFlag, &tx);
        if (sub.txPowerBitMap) {
            r->pwr = tx.txPowerDbm;
        }
        for (int a = 0; a < 6 && sub.aclrBitMap; ++a) {
            r->aclr[a] = tx.aclrDbc[a];
        }
        for (int a = 0; a < 4 && sub.semBitMap; ++a) {
            r->semLeft[a] = tx.semLeftDbm[a];
            r->semRight[a] = tx.semRightDbm[a];
        }
        if (sub.evmBitMap) {
            r->evm = tx.evmPercent;
        }
    }
    if (sub.currentBitMap) {
        r->current = lte ? m_executor->StartLteCurrentMeasurement(
                               t, k, verify, 1, m_rfKpi.tddCurrentMeasMode != 0 ? 1 : 0)
                         : m_executor->StartNrCurrentMeasurement(t, k, verify, 1);
    }
    if (sub.spurBitMap) {
        SmartCharSpurSettings spur;
        spur.expectedPower = static_cast<uint16_t>(m_rfKpi.spurExpectedPower);
        spur.sweepTimeMs = m_rfKpi.spurSweepTimeMs;
        for (int e = 0; e < 2; ++e) {
            spur.flScale[e] = m_rfKpi.spurFlScale[e];
            spur.frScale[e] = m_rfKpi.spurFrScale[e];
        }
        for (size_t b = 0; b < smart_char::kLteBandwidths && b < 6; ++b) {
            for (int e = 0; e < 2; ++e) {
                spur.flOffsetMhz[b][e] = m_rfKpi.spurFlOffset[b][e];
                spur.frOffsetMhz[b][e] = m_rfKpi.spurFrOffset[b][e];
            }
        }
        S_EN_ET_SPUR_RESULT result{};
        if (lte) {
            m_executor->StartLteSpurMeasurement(t, spur, k, verify, m_txCarkit, &result);
        } else {
            m_executor->StartNrSpurMeasurement(t, spur, k, verify, m_txCarkit, &result);
        }
        r->spurLeft = result.leftDbm;
        r->spurRight = result.rightDbm;
    }

    // The checks share the smart characterisation's rules: strict comparisons, narrow LTE
    // without UTRA2 and the fourth SEM segment.
    const apt_smart::KpiLimits limits = apt_smart::LimitsAt(m_rfKpi, m_position.lutIdx);
    in.power = r->pwr;
    in.checkPower = sub.checkPower;
    in.eutra[0] = r->aclr[0];
    in.eutra[1] = r->aclr[1];
    in.utra1[0] = r->aclr[2];
    in.utra1[1] = r->aclr[3];
    in.utra2[0] = r->aclr[4];
    in.utra2[1] = r->aclr[5];
    for (int a = 0; a < 4; ++a) {
        in.sem[a][0] = r->semLeft[a];
        in.sem[a][1] = r->semRight[a];
    }
    in.evm = r->evm;
    in.current = r->current;
    in.spur[0] = r->spurLeft;
    in.spur[1] = r->spurRight;
    const apt_smart::KpiTests tests = apt_smart::TestsOf(sub, true);
    apt_smart::KpiShape shape;
    shape.nr = !lte;
    shape.ulBwMhz = t.ulBandwidth[0];
    shape.bwIndex = lte ? m_util->LteBandwidthToIndex(t.ulBandwidth[0])
                        : m_util->NrBandwidthToIndex(t.ulBandwidth[0]);
    const apt_smart::KpiVerdict v = apt_smart::JudgeKpi(shape, tests, limits, in);
    r->pwrPass = v.power ? 1 : 0;
    r->aclrPass = v.aclr ? 1 : 0;
    r->semPass = v.sem ? 1 : 0;
    r->spurPass = v.spur ? 1 : 0;
    r->evmPass = v.evm ? 1 : 0;
    r->currentPass = v.current ? 1 : 0;
    r->eutraMargin = v.eutraMargin;
    r->utra1Margin = v.utra1Margin;
    r->utra2Margin = v.utra2Margin;
    r->semMargin = v.semMargin;
    r->spurMargin = v.spurMargin;
    r->isPass = v.pass ? 1 : 0;
}

void CMmrfDpdSmartCharV9::ChangeCellPower(double dbm) {
    const int handle = static_cast<int>(GetHandleId());
    if (m_util->IsLte()) {
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(handle, dbm);
    } else {
        Calls().VANTIX_NR_NSFT_ChangeCellPower_r(handle, dbm);
    }
}

bool CMmrfDpdSmartCharV9::DesenseSearch(int stage, const SmartCharTestCase& t, uint16_t k,
                                        uint16_t candidate, bool txTest, float prf,
                                        DpdRfKpiResult* r) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool lte = m_util->IsLte();
    const SmartCharSubCase& sub = t.subCases[k];
    const bool tdd = m_util->IsDuplexTddMode(t.band);
    const uint32_t dlScs = CNrUtilityClass::ConvertScsKhzToEnum(t.dlScs);
    const uint8_t dlBwIdx = m_util->LteBandwidthToIndex(t.dlBandwidth);
    if (lte && !txTest) {
        LteNsftInitiateBerRequest ber{};
        ber.bandwidth = dlBwIdx;
        ber.duplexMode = tdd ? 0 : 1;
        ber.band = static_cast<uint8_t>(t.band);
        ber.mcs = sub.mcsMode;
        ber.dlFrequency = static_cast<uint16_t>(t.dlFrequency);
        Calls().VANTIX_LTE_NSFT_V3_InitiateBER_r(handle, 1, &ber);
    } else if (!lte) {
        NrNsftRxInitialize init{};
        init.band = static_cast<uint8_t>(t.band);
        init.fdd = tdd ? 1 : 0;  // the record's TDD flag
        init.dlSpacing = static_cast<uint8_t>(dlScs);
        init.bandwidthMHz = static_cast<uint32_t>(t.dlBandwidth);
        init.dlFrequencyKhz = t.dlFrequency;
        Calls().VANTIX_NR_NSFT_RxInitialize_r(handle, &init);
    }

    dpd_smart::DpdDesenseSearch search;
    search.candidate = candidate;
    search.testCaseNumber = t.testCaseIndex;
    search.band = t.band;
    search.compRoute = m_position.compRoute;
    search.febwIdx = m_position.bwIdx;
    search.modulationOrder = m_util->GetModulationOrder(sub.mcsMode);
    search.dlFrequency = t.dlFrequency;
    search.desenseSpec = m_rfKpi.desenseSpec[m_position.lutIdx];
    search.sweep[0].assign(sub.desenseCount, dpd_smart::DpdDesensePoint{});
    search.sweep[1].assign(sub.desenseCount, dpd_smart::DpdDesensePoint{});

    MixRxPoint point;
    point.measCount = m_rfKpi.desenseMeasCount;
    point.dlFrequency = t.dlFrequency;
    point.band = t.band;
    point.tdd = tdd;
    point.lteBandwidthIndex = dlBwIdx;
    point.nrSpacing = dlScs;
    point.dlBandwidthMhz = static_cast<uint32_t>(t.dlBandwidth);
    point.rxRoute = m_rxSyncRoute;
    point.ulFrequency = t.ulFrequency[0];
    point.rbOffset = sub.rbOffset;
    point.rbLength = sub.rbLength[0];
    point.modulation = sub.mcsMode;
    point.txRoute = m_position.verifyIdx;
    LteMixRxCaV5Request lteRequest{};
    NrMixRxV7Request nrRequest{};
    FillMixRxRequest(lte, point, &lteRequest, &nrRequest);

    bool failed = false;
    for (int sweep = 0; sweep < 2; ++sweep) {
        const double ulPower = sweep == 0 ? 0.0 : prf;
        std::vector<dpd_smart::DpdDesensePoint>& points = search.sweep[sweep];
        bool sweepFailed = false;
        ChangeCellPower(t.dlPower);
        if (!StartMixRx(id, lte, ulPower, &lteRequest, &nrRequest)) {
            failed = true;
            break;
        }
        if (m_pauseFlag) {
            ShowOperatorMessage("Pause after start MIX RX", "Test");
        }
        double level = sub.desenseInitialDlPower;
        for (size_t i = 0; i < points.size(); ++i) {
            Owner().CheckIfUserTerminate();
            ChangeCellPower(level);
            PauseMilliseconds(m_rfKpi.desenseDelay);
            MixRxCounts counts;
            if (!ReadMixRxStep(id, lte, m_rfKpi.desenseReportPeriod, &counts)) {
                sweepFailed = true;
                break;
            }
            const uint32_t good = counts.crcOk;
            const uint32_t bad = counts.crcNg;
            const uint32_t blocks = good + bad;
            if (blocks == 0) {
                LogError(id,
                         lte ? "QUOR_ERf_GetMixRxReport_CaMode_V5_r() BER error: cnf.crcOK_cnt = "
                               "%d, cnf.crcNG_cnt = %d"
                             : "QUOR_NRf_GetMixRxReport_V7_r() BER error: cnf.crcOK_cnt = %d, "
                               "cnf.crcNG_cnt = %d",
                         static_cast<int>(good), static_cast<int>(bad));
                points[i].bler = 1.0;
                break;
            }
            points[i].bler = static_cast<double>(bad) / static_cast<double>(blocks);
            points[i].dlPower = level;
            points[i].valid = true;
            level -= sub.desenseDlPowerStep;
        }
        StopTestMode();
        if (!sweepFailed) {
            // The sensitivity point: the last step that still meets the criterion before the
            // next one misses it.
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                if (points[i].valid && points[i].bler <= m_rfKpi.desenseBerCriterion &&
                    points[i + 1].bler > m_rfKpi.desenseBerCriterion) {
                    search.sensePoint[sweep] = static_cast<int>(i);
                    r->refSense[sweep] = points[i].dlPower;
                    r->senseBler[sweep] = points[i].bler;
                    break;
                }
            }
            if (search.sensePoint[sweep] < 0) {
                LogError(id,
                         "%s optimal REF_SENSE not found, please check [De-sense Search DL Power "
                         "Initial] value and retry",
                         sweep == 0 ? "0dBm" : "Pmax");
                sweepFailed = true;
            }
        }
        if (sweepFailed) {
            failed = true;
            if (!m_unitTestFlag) {
                break;
            }
        }
    }
    const std::string section = Format("[%s %s De-sense]", m_ratName, StageName(stage));
    for (const std::string& line : dpd_smart::DesenseLines(search)) {
        Owner().AddReportLine(section, line);
    }
    if (search.sensePoint[0] >= 0 && search.sensePoint[1] >= 0) {
        r->desense = r->refSense[1] - r->refSense[0];
    }
    return !failed;
}

}  // namespace QUORCalibrationLibrary
