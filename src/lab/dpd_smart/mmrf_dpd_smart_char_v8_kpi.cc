// CMmrfDpdSmartCharV8: the instrument's presetting for a test case and the RF KPI test of one
// power step with a candidate loaded. The eighth generation sends the ET tunings' instrument
// and PUSCH records of its test point and measures power, ACLR, SEM, EVM, current and spurs on
// one transmission; the judgement, the retry and the de-sense search are the ones the ninth
// generation takes too.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/dpd_smart/dpd_kpi_steps.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "lab/et_lab/et_lab_kpi_steps.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/smart/smart_char_rules.h"
#include "lab/smart/smart_kpi_steps.h"
#include "platform/instrument_et_spur_records.h"
#include "portable/operator_message.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

using dpd_smart::DpdRfKpiResult;
using dpd_smart::Format;

namespace {

// RfKpiTest refuses a higher LUT before the value indexes the de-sense limits in RfKpiAttempt.
constexpr uint8_t kV8LastLut = 5;
constexpr int kFetchNoSignal = -1;

// Both ends belong to the range: band 33 and band 54 give true, band 32 and band 55 give false.
bool IsLteTdd(uint16_t band) {
    return band >= 33 && band <= 54;
}

// The eighth generation lets the phone apply its own power back-off whatever the case asks.
et_tuning::EtKpiPoint V8Point(const SmartCharTestCase& t, uint16_t step, bool tdd, float power,
                              uint16_t verifyIdx) {
    et_tuning::EtKpiPoint p = et_tuning::SmartCaseKpiPoint(t, step, tdd, power, verifyIdx);
    p.txOption = 0;
    return p;
}

}  // namespace

// ---- the instrument's presetting ----

void CMmrfDpdSmartCharV8::LTEPresettingInstrument(uint16_t verifyIdx, uint16_t band,
                                                  uint16_t /*ulBwMhz*/, uint8_t cca) {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::LTEPresettingInstrument()");
    dpd_smart::SendLtePresetting(Calls(), GetHandleId(), band, cca);
    SwitchSmartPorts(verifyIdx, band);
}

// In car-kit mode the Rx sync route of the verify index; otherwise car kits and route 0.
void CMmrfDpdSmartCharV8::SwitchSmartPorts(uint16_t verifyIdx, uint16_t band) {
    // MeasureSpur later reads the car-kit choice and DesenseSearch the sync route, so a presetting
    // has to come before the KPI test of the same item, as MeasureItem arranges.
    const LabPortChoice ports = SwitchSyncPorts(
        band, verifyIdx, "QUORCalibrationLibrary::CMmrfDpdSmartCharV8::GetRxSyncRoute");
    m_rxSyncRoute = ports.rxPath;
    m_txCarkit = ports.txCarkit;
}

void CMmrfDpdSmartCharV8::NRPresettingInstrument(uint16_t verifyIdx, uint16_t band, uint8_t ulBwMhz,
                                                 uint8_t dlBwMhz) {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::NRPresettingInstrument()");
    // A CQuorErrorStatus from the records or from the port switch is reported again under code
    // 5001 with its own text. Other exception types pass through unchanged.
    try {
        dpd_smart::SendNrPresetting(Calls(), GetHandleId(), ulBwMhz, dlBwMhz,
                                    m_rfKpi.testAverageCount);
        SwitchSmartPorts(verifyIdx, band);
    } catch (const CQuorErrorStatus& e) {
        Fail(5001, e.GetStatusText());
    }
}

// ---- the records ----

void CMmrfDpdSmartCharV8::SetupLTEPuschTxCmd(const SmartCharTestCase& t, uint16_t step,
                                             EtLabLtePuschReq* request, bool spurRestart) {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::SetupLTEPuschTxCmd()");
    // The spur sweep of a TDD band needs the PUSCH on without gaps: FDD frame fields.
    et_tuning::EtKpiPoint p =
        V8Point(t, step, IsLteTdd(t.band), m_currPuschPower, m_position.verifyIdx);
    // The second bandwidth index is filled for two carriers only; with one carrier that entry
    // keeps what V8Point gave it.
    for (int k = 0; k < (p.twoCarriers ? 2 : 1); ++k) {
        p.lteBandwidthIndex[k] = LteBandwidthToIndex(t.ulBandwidth[k]);
    }
    // A TDD band receives on its uplink frequency, so the uplink value is used directly. An FDD
    // band has its downlink looked up from band and uplink.
    const uint16_t dl = static_cast<uint16_t>(
        IsLteTdd(t.band) ? t.ulFrequency[0]
                         : static_cast<uint32_t>(GetDownlinkFreq(t.band, t.ulFrequency[0])));
    // The third argument is true only for an EVM step outside sync-free mode. The restart flag is
    // handed through: MeasureTx passes false for the first transmission and MeasureSpur true when
    // it starts the PUSCH again.
    et_tuning::FillLtePusch(p, dl, p.evm && !m_syncFreeFlag, spurRestart, request);
}

void CMmrfDpdSmartCharV8::SetupNRPuschTxCmd(const SmartCharTestCase& t, uint16_t step,
                                            EtLabNrPuschReq* request) {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::SetupNRPuschTxCmd()");
    // The TDD argument is a fixed false here, while SetupNrInsCmd works it out from the band.
    // Sync-free mode turns the second argument from 1 to 0.
    et_tuning::FillNrPusch(V8Point(t, step, false, m_currPuschPower, m_position.verifyIdx),
                           m_syncFreeFlag ? 0 : 1, request);
}

void CMmrfDpdSmartCharV8::SetupLteInsCmd(const SmartCharTestCase& t, uint16_t step,
                                         S_LTE_ET_TUNING_SETUP* r) {
    const bool tdd = IsLteTdd(t.band);
    // The point is built from the same case, step and power as the PUSCH record, so instrument and
    // phone are set for the same transmission. A change to the inputs of one builder has to be
    // checked against the other.
    et_tuning::EtKpiPoint p = V8Point(t, step, tdd, m_currPuschPower, m_position.verifyIdx);
    for (int k = 0; k < (p.twoCarriers ? 2 : 1); ++k) {
        p.lteBandwidthIndex[k] = LteBandwidthToIndex(t.ulBandwidth[k]);
    }
    p.lteDlBandwidthIndex = LteBandwidthToIndex(t.dlBandwidth);
    const uint16_t dl = static_cast<uint16_t>(
        tdd ? t.ulFrequency[0] : static_cast<uint32_t>(GetDownlinkFreq(t.band, t.ulFrequency[0])));
    const uint8_t capability = CMmrfRfV7CapClass(&Owner(), m_ratSel).GetRatCapabilityFlag() ? 1 : 0;
    et_tuning::FillLteTuningSetup(p, m_rfKpi.testAverageCount, capability, dl, r);
}

void CMmrfDpdSmartCharV8::SetupNrInsCmd(const SmartCharTestCase& t, uint16_t step,
                                        S_NR_ET_TUNING_SETUP* r) {
    // The NR downlink frequency is asked for with the band, the uplink frequency and the verify
    // index. Unlike the LTE builder, this one has no TDD shortcut of its own.
    NrPuschDlFrequencyRequest dl{};
    dl.band = t.band;
    dl.ulFrequencyKhz = t.ulFrequency[0];
    dl.one = 1;
    dl.txRoute = m_position.verifyIdx;
    const uint32_t dlKhz = QueryDownlinkFreq(dl);
    et_tuning::FillNrTuningSetup(
        V8Point(t, step, et_lab::IsNrTddBand(t.band), m_currPuschPower, m_position.verifyIdx),
        CMmrfRfV7CapClass(&Owner(), m_ratSel).GetRatCapabilityFlag() ? 1 : 0, dlKhz,
        static_cast<float>(t.dlPower), r);
}

// ---- the RF KPI test ----

bool CMmrfDpdSmartCharV8::RfKpiTest(int stage, uint16_t caseIdx, uint16_t powerStepIdx,
                                    uint16_t candidate, uint16_t blankIdx, bool txTest, bool rxTest,
                                    float prf) {
    // Checks the indexes, works out the powers, fills the identity of the result and then lets
    // RunKpiAttempts repeat RfKpiAttempt. The return value is the verdict of the last attempt, and
    // a reading is stored only when the transmit test was asked for.
    const uint32_t id = GetHandleId();
    if (stage < 0 || stage > 1) {
        FailWith(3000, Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    // The case index is tested first because the step test already indexes the case list with it.
    if (caseIdx >= m_testCases.size() || powerStepIdx >= m_testCases[caseIdx].subCases.size() ||
        blankIdx >= m_dpdScGroupInfo.size()) {
        FailWith(3000, Format("RfKpiTest(): test case %d, power step %d or blank %d out of range",
                              caseIdx, powerStepIdx, blankIdx));
    }
    const DpdScGroupInfoV8& group = m_dpdScGroupInfo[blankIdx];
    const uint8_t lut = group.lutIdx;
    if (lut > kV8LastLut) {
        FailWith(3000, Format("Invalid parameter: lutIdx(%d), should be 0 ~ %d", lut, kV8LastLut));
    }
    const SmartCharTestCase& t = m_testCases[caseIdx];
    const SmartCharSubCase& sub = t.subCases[powerStepIdx];
    // A maximum-power step takes the power handed in by the caller, any other step its own. With
    // prf 23 and ulPower[0] 10, a set flag gives 23 and a cleared one 10.
    const float effectivePrf = sub.maxPowerFlag ? prf : sub.ulPower[0];
    const int order = GetModulationOrder(sub.mcsMode);
    Log(id,
        "CMmrfDpdSmartCharV8::RfKpiTest() Test Case: %d, caseIdx: %d, subCaseIdx: %d, "
        "blankIdx: %d %s",
        t.testCaseIndex, caseIdx, powerStepIdx, blankIdx, t.caFlag ? "CCA" : "");
    if (!t.caFlag) {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW: %.1f, Frequency: %d, SCS: %d, "
            "Prf: %f, RB Offset: %d, RB Length: %d, MCS: %d ***",
            blankIdx, t.band, m_position.compRoute, t.ownerWord, t.ulBandwidth[0],
            static_cast<int>(t.ulFrequency[0]), t.ulScs, effectivePrf, sub.rbOffset,
            sub.rbLength[0], order);
    } else {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW PCC: %.1f, UL BW SCC: %.1f, "
            "Frequency PCC: %d, Frequency SCC: %d, SCS: %d, Prf PCC: %f, Prf SCC: %f, RB Offset: "
            "%d, RB Length PCC: %d, RB Length SCC: %d, MCS: %d ***",
            blankIdx, t.band, m_position.compRoute, t.ownerWord, t.ulBandwidth[0], t.ulBandwidth[1],
            static_cast<int>(t.ulFrequency[0]), static_cast<int>(t.ulFrequency[1]), t.ulScs,
            sub.ulPower[0], sub.ulPower[1], sub.rbOffset, sub.rbLength[0], sub.rbLength[1], order);
    }

    // The powers of the step: the MPR of its allocation, the segment's wanted power offset
    // (none from the fifth FE bandwidth on), and the phone's own check power where it gives one.
    const double mpr = GetMpr(t, powerStepIdx, effectivePrf);
    const double wtpo = m_position.bwIdx >= 5 ? 0.0 : m_position.wtpoDb;
    const dpd_smart::V8Powers powers =
        dpd_smart::V8PuschAndCheckPower(effectivePrf, mpr, wtpo, sub.maxPowerFlag != 0, lut);
    // Where the phone gives its own check power, the value counts in steps of 1/32: 640 * 0.03125
    // = 20.0. Otherwise the computed check power is used.
    const double checkPower =
        m_isAdjustedTxPowerSupported ? group.checkPower * 0.03125 : powers.check;
    // This has to be set before the attempts start, since the instrument and PUSCH builders read
    // the power from the member and not from a parameter.
    m_currPuschPower = static_cast<float>(powers.pusch);

    // The fields from here to the MPR identify the reading and are filled once, outside the retry.
    // The attempts add only measured values and verdicts.
    DpdRfKpiResult r;
    // Each blank belongs to one group per stage, so the stage picks which pair of group and
    // sub-group the reading is filed under.
    r.groupIdx = stage == 0 ? group.paBiasGroupIdx : group.vpaGroupIdx;
    r.subGroupIdx = stage == 0 ? group.paBiasSubGroupIdx : group.vpaSubGroupIdx;
    r.candidate = candidate;
    r.blankIdx = blankIdx;
    r.testCaseIdx = caseIdx;
    r.subCaseIdx = static_cast<uint8_t>(powerStepIdx);
    r.routeIdx = m_position.routeIdx;
    r.bwIdx = m_position.bwIdx;
    r.lutIdx = lut;
    r.compRoute = m_position.compRoute;
    r.vpa = m_position.vpa;
    r.prf = effectivePrf;
    r.puschTxPower = m_currPuschPower;
    r.checkPower = static_cast<float>(checkPower);
    r.mpr = static_cast<float>(mpr);

    // A failed attempt may leave the PUSCH on: stopped before the next one, as on every way out.
    SmartKpiRetry retry = dpd_smart::DpdKpiRetry(
        id, m_rfKpi.retryCount, candidate, blankIdx, t.testCaseIndex, powerStepIdx,
        [&] { StopTestMode(); }, [&] { Owner().CheckIfUserTerminate(); },
        [&](const CQuorErrorStatus& e) { Fail(3000, e.GetStatusText()); });
    // The eighth generation ends its retries with the 3000 alone.
    retry.exhaustedLine = false;
    // The measured part is cleared at the start of each attempt, so a value read before a failure,
    // such as a current, cannot be mixed with the readings of the next try.
    RunKpiAttempts(retry, [&] {
        dpd_smart::ClearMeasurement(&r);
        RfKpiAttempt(stage, t, powerStepIdx, lut, txTest, rxTest, prf, &r);
    });
    // A call without the transmit test returns its verdict but leaves no trace: no index is used
    // up, nothing is added to the readings and no KPI line is written.
    if (!txTest) {
        return r.isPass != 0;
    }
    // The index runs on through the whole stage, while RunCandidate empties m_kpiResults before
    // each group. It is therefore not a position in that list: if the first group leaves readings
    // 0, 1 and 2, the first reading of the next group has index 3 at position 0.
    r.index = m_kpiResultCount++;
    m_kpiResults.push_back(r);
    OutputKpiTestResult(stage, Format("[%s %s RF KPI]", m_ratName, StageName(stage)), powerStepIdx,
                        t, r);
    return r.isPass != 0;
}

void CMmrfDpdSmartCharV8::RfKpiAttempt(int stage, const SmartCharTestCase& t, uint16_t step,
                                       uint8_t lut, bool txTest, bool rxTest, float prf,
                                       DpdRfKpiResult* r) {
    // Starting from true lets a receive-only call be judged by its de-sense result alone.
    bool pass = true;
    if (txTest) {
        MeasureTx(t, step, r);
        pass = r->isPass != 0;
        // The transmission of the KPI measurement ends here, before the de-sense search is started
        // with its own setup.
        StopTestMode();
    }
    // A step without de-sense bits skips the search, and its verdict is then the transmit verdict
    // alone.
    if (rxTest && t.subCases[step].desenseBitMap != 0) {
        const bool searched = DesenseSearch(stage, t, step, lut, txTest, prf, r);
        // A search that did not succeed is an error 3000 and not a failed reading. In unit-test
        // mode it is let through, and the comparison below runs on the value the result holds.
        if (!searched && !m_unitTestFlag) {
            Fail(3000, "RfKpiTest(): the de-sense search failed");
        }
        // The limit itself does not pass: with a limit of 1.0, a de-sense of 0.9 passes and 1.0
        // fails. The limit is chosen by LUT.
        r->desensePass = r->desense < m_rfKpi.desenseSpec[lut] ? 1 : 0;
        pass = pass && r->desensePass != 0;
    }
    r->isPass = pass ? 1 : 0;
}

// One transmission for every transmit KPI of the step: the instrument set up, the PUSCH on,
// the fetch, then the supply current and the spurs while it transmits.
void CMmrfDpdSmartCharV8::MeasureTx(const SmartCharTestCase& t, uint16_t step, DpdRfKpiResult* r) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const SmartCharSubCase& s = t.subCases[step];
    // A RAT selector of 0 is LTE; every other value takes the NR way.
    const bool lte = m_ratSel == 0;
    SmartTxReading reading;
    if (lte) {
        // The instrument is armed before the PUSCH goes on. The same setup record is handed to the
        // fetch again, so it has to stay unchanged between the two calls.
        S_LTE_ET_TUNING_SETUP setup;
        SetupLteInsCmd(t, step, &setup);
        Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, &setup);
        EtLabLtePuschReq pusch;
        SetupLTEPuschTxCmd(t, step, &pusch, false);
        ExecuteLTEPuschTxCmd(pusch);
        S_LTE_ET_TUNING_RESULT result{};
        // Handed back: judged by JudgeFetch.
        JudgeFetch(ReturnedCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &setup, &result),
                   "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
        reading = TxReadingOf(s, result);
    } else {
        S_NR_ET_TUNING_SETUP setup;
        SetupNrInsCmd(t, step, &setup);
        Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, &setup);
        EtLabNrPuschReq pusch;
        SetupNRPuschTxCmd(t, step, &pusch);
        // The operator pauses stand on both sides of the NR transmission only; the LTE branch has
        // none.
        if (m_pauseFlag) {
            ShowOperatorMessage("Pause before NR PUSCH TX", "Test");
        }
        ExecuteNRPuschTxCmd(pusch);
        if (m_pauseFlag) {
            ShowOperatorMessage("Pause after NR PUSCH TX", "Test");
        }
        S_NR_ET_TUNING_RESULT result{};
        // Handed back: judged by JudgeFetch.
        JudgeFetch(ReturnedCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &setup, &result),
                   "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        reading = TxReadingOf(s, result);
    }
    // The current needs both a step that asks for it and a selected power supply. Otherwise the
    // field stays as ClearMeasurement left it, and JudgeTx is told whether a supply is selected.
    if (s.currentBitMap != 0 && PowerSupplySelected()) {
        S_PSU_CURRENT_RECORD record{};
        Calls().VANTIX_PSU_MeasureCurrent_r(handle, &record);
        // The instrument answers in amperes and the result is kept in milliamperes: 0.25 becomes
        // 250.
        r->current = record.currentA * 1000.0;
    }
    // The spurs come after power and current because MeasureSpur may stop the PUSCH and start it
    // again with other frame fields, which would disturb those readings.
    if (s.spurBitMap != 0) {
        MeasureSpur(t, step, r);
    }
    dpd_smart::DpdTxShape shape;
    shape.lte = lte;
    shape.ulBwMhz = t.ulBandwidth[0];
    shape.bwIndex =
        lte ? LteBandwidthToIndex(t.ulBandwidth[0]) : NrBandwidthToIndex(t.ulBandwidth[0]);
    // The judgement comes last because the result must already hold the current and the spurs; the
    // remaining readings come in through `reading`.
    dpd_smart::JudgeTx(m_rfKpi, r->lutIdx, shape, s, reading, r->checkPower, PowerSupplySelected(),
                       r);
}

void CMmrfDpdSmartCharV8::MeasureSpur(const SmartCharTestCase& t, uint16_t step,
                                      DpdRfKpiResult* r) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool lte = m_ratSel == 0;
    // Only an LTE TDD band has its PUSCH restarted for the sweep. In the other cases the
    // transmission started by MeasureTx is still on and is measured as it is.
    if (lte && IsLteTdd(t.band)) {
        StopTestMode();
        EtLabLtePuschReq pusch;
        SetupLTEPuschTxCmd(t, step, &pusch, true);
        ExecuteLTEPuschTxCmd(pusch);
    }
    // Only one LTE carrier's windows take the offsets of its bandwidth.
    const size_t b =
        lte && t.caFlag == 0 ? std::min<size_t>(LteBandwidthToIndex(t.ulBandwidth[0]), 5) : 0;
    // The scales are common to all bandwidths, while the offsets are picked by index. A single LTE
    // carrier uses its bandwidth index, capped at 5 to stay within the entries used here, so an
    // index of 7 would take entry 5. NR and carrier aggregation use entry 0.
    const smart_char::SpurWindows w = smart_char::CarrierSpurWindows(
        SpurCarrierOf(lte, t), m_rfKpi.spurFlScale, m_rfKpi.spurFrScale, m_rfKpi.spurFlOffset[b],
        m_rfKpi.spurFrOffset[b]);
    Log(id, "SPUR FL_start=%u, FL_stop=%u, FR_start=%u, FR_stop=%u", w.flKhz[0], w.flKhz[1],
        w.frKhz[0], w.frKhz[1]);
    // The eighth generation's fetch carries no sweep time.
    const S_EN_ET_SPUR_FETCH_REQUEST request = SpurFetchRequest(
        lte ? 0 : 1, m_txCarkit, t.band, static_cast<uint16_t>(m_rfKpi.spurExpectedPower), 0, w);
    S_EN_ET_SPUR_RESULT result{};
    // Handed back: judged by JudgeFetch.
    JudgeFetch(ReturnedCalls().VANTIX_EN_ET_Tuning_TxSpurFetch_r(handle, &request, &result),
               "VANTIX_EN_ET_Tuning_TxSpurFetch_r");
    // The levels are taken over only once JudgeFetch has returned, which it does for an answer of
    // 0.
    r->spurLeft = result.leftDbm;
    r->spurRight = result.rightDbm;
}

// -1 is a fetch that found no signal (5002); any other refusal is the instrument's, so that a
// record it did not fill is never judged as a reading. The PUSCH is stopped either way.
void CMmrfDpdSmartCharV8::JudgeFetch(int answer, const char* call) {
    // A good fetch leaves the PUSCH on, since the current and spur measurements that follow need
    // the transmission.
    if (answer == 0) {
        return;
    }
    if (answer == kFetchNoSignal) {
        LogError(GetHandleId(), "%s() fail", call);
        StopTestMode();
        Fail(5002, call);
    }
    // The PUSCH is stopped first because the check may leave this method by an error, after which
    // nothing here would run.
    StopTestMode();
    CheckInstrumentResult(answer, call);
}

bool CMmrfDpdSmartCharV8::DesenseSearch(int stage, const SmartCharTestCase& t, uint16_t step,
                                        uint8_t lut, bool txTest, float prf, DpdRfKpiResult* r) {
    const bool lte = m_ratSel == 0;
    const SmartCharSubCase& sub = t.subCases[step];
    // The values are matched to the fields by position, so their order must follow the declaration
    // of the struct. The downlink bandwidth index is filled for LTE and is 0 for NR.
    const dpd_smart::DpdDesenseItem item{GetHandleId(),
                                         lte,
                                         lte ? IsLteTdd(t.band) : et_lab::IsNrTddBand(t.band),
                                         lte ? LteBandwidthToIndex(t.dlBandwidth) : uint8_t{0},
                                         GetModulationOrder(sub.mcsMode),
                                         lut,
                                         m_unitTestFlag,
                                         m_pauseFlag,
                                         m_rxSyncRoute};
    // The candidate comes from the result itself, so the search loads the same one the transmit
    // test ran with.
    const dpd_smart::DpdDesenseSetup setup =
        dpd_smart::DesenseSetupOf(item, m_rfKpi, m_position, t, sub, r->candidate, txTest, prf);
    const std::string section = Format("[%s %s De-sense]", m_ratName, StageName(stage));
    // The hooks give the shared search its way to the termination check, the transmitter stop and
    // the report. They capture locals by reference, `section` among them, and so must not be kept
    // beyond this call.
    const dpd_smart::DpdDesenseHooks hooks{
        [&] { Owner().CheckIfUserTerminate(); }, [&] { StopTestMode(); },
        [&](const std::string& line) { Owner().AddReportLine(section, line); }};
    return dpd_smart::RunDesenseSearch(Calls(), setup, t, sub, hooks, r);
}

}  // namespace QUORCalibrationLibrary
