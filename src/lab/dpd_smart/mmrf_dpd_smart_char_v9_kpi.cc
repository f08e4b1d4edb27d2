// CMmrfDpdSmartCharV9: the instrument's presetting for a test case and the RF KPI test of one
// power step with a candidate loaded: the transmit KPIs through the command executor, the
// receiver's de-sense search, the retry of a failed attempt, and where the result goes.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/dpd_smart/dpd_kpi_steps.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/smart/smart_kpi_steps.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using dpd_smart::DpdRfKpiResult;
using dpd_smart::Format;

namespace {

constexpr int kMaxLut = 6;

}  // namespace

// ---- the instrument's presetting ----

void CMmrfDpdSmartCharV9::LTEPresettingInstrument(uint16_t verifyIdx, uint16_t band,
                                                  uint16_t /*ulBwMhz*/, uint8_t ccaFlag) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::LTEPresettingInstrument()");
    dpd_smart::SendLtePresetting(Calls(), GetHandleId(), band, ccaFlag);
    SwitchSmartPorts(verifyIdx, band);
}

// In car-kit mode the Rx sync route of the verify index; otherwise car kits and route 0.
void CMmrfDpdSmartCharV9::SwitchSmartPorts(uint16_t verifyIdx, uint16_t band) {
    const LabPortChoice ports = SwitchSyncPorts(
        band, verifyIdx, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetRxSyncRoute");
    m_rxSyncRoute = ports.rxPath;
    m_txCarkit = ports.txCarkit;
}

void CMmrfDpdSmartCharV9::NRPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint8_t ulBwMhz,
                                                 uint8_t dlBwMhz) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::NRPresettingInstrument()");
    try {
        dpd_smart::SendNrPresetting(Calls(), GetHandleId(), ulBwMhz, dlBwMhz,
                                    m_rfKpi.testAverageCount);
        SwitchSmartPorts(verifyIdx, band);
    } catch (const CQuorErrorStatus& e) {
        Fail(5001, e.GetStatusText());
    }
}

// ---- the RF KPI test ----

bool CMmrfDpdSmartCharV9::RfKpiTest(int stage, uint16_t caseIdx, uint16_t powerStepIdx,
                                    uint16_t candidateNum, uint16_t candidate, uint16_t blankIdx,
                                    bool txTest, bool rxTest, float prf) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RfKpiTest()");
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
            blankIdx, t.band, m_position.compRoute, t.ownerWord, t.ulBandwidth[0], t.ulFrequency[0],
            t.ulScs, effectivePrf, sub.rbOffset, sub.rbLength[0], order, powers.mprDb,
            powers.wtpoDb, powers.pcmaxOffsetDb, sub.txPower, sub.checkPower);
    } else {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW PCC: %.1f, UL BW SCC: %.1f, "
            "Frequency PCC: %d, Frequency SCC: %d, SCS: %d, Prf PCC: %f, Prf SCC: %f, RB Offset: "
            "%d, RB Length PCC: %d, RB Length SCC: %d, MCS: %d, MPR: %f, WTPO: %f, PCMax Offset: "
            "%f, puschTxPower: %f, checkPower: %f ***",
            blankIdx, t.band, m_position.compRoute, t.ownerWord, t.ulBandwidth[0], t.ulBandwidth[1],
            t.ulFrequency[0], t.ulFrequency[1], t.ulScs, sub.ulPower[0], sub.ulPower[1],
            sub.rbOffset, sub.rbLength[0], sub.rbLength[1], order, powers.mprDb, powers.wtpoDb,
            powers.pcmaxOffsetDb, sub.txPower, sub.checkPower);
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

    // A failed attempt may leave the PUSCH on: stopped before the next one, as on every way out.
    const SmartKpiRetry retry = dpd_smart::DpdKpiRetry(
        id, m_rfKpi.retryCount, candidate, blankIdx, t.testCaseIndex, powerStepIdx,
        [&] { StopTestMode(); }, [&] { Owner().CheckIfUserTerminate(); },
        [&](const CQuorErrorStatus& e) { Fail(3000, e.GetStatusText()); });
    RunKpiAttempts(retry, [&] {
        dpd_smart::ClearMeasurement(&r);
        RfKpiAttempt(stage, t, powerStepIdx, candidate, txTest, rxTest, prf, &r);
    });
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
    const SmartTxReading reading =
        MeasureSmartTx(*m_executor, lte, t, k, verify, m_rfKpi.testAverageCount, capabilityFlag);
    // Without a power supply the current is neither measured nor judged.
    if (sub.currentBitMap && PowerSupplySelected()) {
        r->current = lte ? m_executor->StartLteCurrentMeasurement(
                               t, k, verify, 1, m_rfKpi.tddCurrentMeasMode != 0 ? 1 : 0)
                         : m_executor->StartNrCurrentMeasurement(t, k, verify, 1);
    }
    if (sub.spurBitMap) {
        double spur[2] = {};
        MeasureSmartSpur(*m_executor, lte, t, SpurSettingsOf(m_rfKpi), k, verify, m_txCarkit, spur);
        r->spurLeft = spur[0];
        r->spurRight = spur[1];
    }
    dpd_smart::DpdTxShape shape;
    shape.lte = lte;
    shape.ulBwMhz = t.ulBandwidth[0];
    shape.bwIndex = lte ? m_util->LteBandwidthToIndex(t.ulBandwidth[0])
                        : m_util->NrBandwidthToIndex(t.ulBandwidth[0]);
    dpd_smart::JudgeTx(m_rfKpi, m_position.lutIdx, shape, sub, reading, sub.checkPower,
                       PowerSupplySelected(), r);
}

bool CMmrfDpdSmartCharV9::DesenseSearch(int stage, const SmartCharTestCase& t, uint16_t k,
                                        uint16_t candidate, bool txTest, float prf,
                                        DpdRfKpiResult* r) {
    const SmartCharSubCase& sub = t.subCases[k];
    const dpd_smart::DpdDesenseItem item{GetHandleId(),
                                         m_util->IsLte(),
                                         m_util->IsDuplexTddMode(t.band),
                                         m_util->LteBandwidthToIndex(t.dlBandwidth),
                                         m_util->GetModulationOrder(sub.mcsMode),
                                         m_position.lutIdx,
                                         m_unitTestFlag,
                                         m_pauseFlag,
                                         m_rxSyncRoute};
    const dpd_smart::DpdDesenseSetup setup =
        dpd_smart::DesenseSetupOf(item, m_rfKpi, m_position, t, sub, candidate, txTest, prf);
    const std::string section = Format("[%s %s De-sense]", m_ratName, StageName(stage));
    const dpd_smart::DpdDesenseHooks hooks{
        [&] { Owner().CheckIfUserTerminate(); }, [&] { StopTestMode(); },
        [&](const std::string& line) { Owner().AddReportLine(section, line); }};
    return dpd_smart::RunDesenseSearch(Calls(), setup, t, sub, hooks, r);
}

}  // namespace QUORCalibrationLibrary
