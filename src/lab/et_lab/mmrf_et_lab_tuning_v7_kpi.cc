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
#include "foundation/ports/rf_port_handle_class.h"
#include "lab/et_lab/et_lab_kpi_steps.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/smart_char_rules.h"
#include "lab/smart/smart_kpi_steps.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using et_tuning::EtLabDesenseStep;
using et_tuning::EtLabKpiResult;

namespace {

// Both ends belong to the range: 33 and 54 count as TDD, 32 and 55 do not. MeasureSpur uses it to
// pick the gapless transmission, DesenseSearch to prepare the receiver.
bool IsLteTdd(uint16_t band) {
    return band >= 33 && band <= 54;
}

}  // namespace

// Gives the group and sub-group a row is reported under, taken from the pair of fields belonging
// to the stage. An index past the group list, or a stage above 2, yields 0 and 0, so a caller
// cannot tell that from a real group 0.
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

// Adds one formatted row to the named report section. testCase and row are dereferenced and must
// not be null; a RAT selector of 0 means LTE here as in the rest of the file.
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
    // The instrument record holds the count in eight bits, so values up to 255 arrive unchanged.
    setting.averageCount = static_cast<uint8_t>(m_kpiSettings.testAverageCount & 0xFF);
    Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    // The port switch also refreshes m_carkit, which MeasureSpur later hands to the instrument, so
    // a presetting has to run before a test case with a spur sweep.
    SwitchTuningPorts(txCompRoute, static_cast<uint16_t>(band));
}

void CMmrfEtLabTuningV7::LTEPresettingInstrument(uint16_t txCompRoute, uint32_t band,
                                                 uint16_t ulBwMhz, uint8_t ccaFlag) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::LTEPresettingInstrument()");
    (void)ulBwMhz;
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = static_cast<uint16_t>(band);
    // Any nonzero flag is reduced to 1 before it goes to the instrument.
    setting.cca = ccaFlag != 0 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    SwitchTuningPorts(txCompRoute, static_cast<uint16_t>(band));
}

// In car-kit mode the Rx route is the one the phone's ET route pairs give the Tx route.
void CMmrfEtLabTuningV7::SwitchTuningPorts(uint16_t txCompRoute, uint16_t band) {
    // The lambda is handed over as the rule for finding the Rx route; the car-kit flag of the
    // outcome is kept for later measurements.
    m_carkit =
        SwitchLabPorts(band, txCompRoute, [this, txCompRoute] {
            // Uses find rather than the map's index operator, which would insert an entry for an
            // unknown route.
            const auto paired = m_etRouteMap.find(txCompRoute);
            if (paired == m_etRouteMap.end()) {
                LogError(GetHandleId(), "GetTxToRxSyncRoute FAIL: txCompRoute(%d)", txCompRoute);
                // An unpaired route is logged and falls back to the Tx route itself, so the port
                // switch goes on.
                return txCompRoute;
            }
            return paired->second;
        }).txCarkit;
}

// ---- the RF KPI test ----

bool CMmrfEtLabTuningV7::RfKpiTest(uint32_t stage, uint16_t caseIdx, uint16_t subCaseIdx,
                                   uint16_t candidateIdx, uint16_t blankIdx,
                                   const EtLabBwAssociation* association, uint8_t runTx,
                                   uint8_t runDesense, float maxTxPower) {
    // Checks the indices, works out the expected power, measures with repeats and, for a Tx run,
    // stores and reports the row. The result is the verdict against the limits; failed
    // measurements do not become false but are raised once the repeats are used up.
    const uint32_t id = GetHandleId();
    // The stage later indexes kEtLabStageNames, so it is checked before anything else.
    if (stage >= static_cast<uint32_t>(kEtLabStages)) {
        FailLogged(3000, "", "Invalid parameter: stage(%d), should be 0 ~ %d",
                   static_cast<int>(stage), 2);
    }
    // These checks cover the direct indexing below and also that in the helpers: DesenseSearch
    // reads m_groupInfos again through row.blankIdx.
    if (caseIdx >= m_kpiTestCases.size() || subCaseIdx >= kEtLabSubCases ||
        blankIdx >= m_groupInfos.size()) {
        FailLogged(3000, "", "Invalid parameter: caseIdx(%d), subCaseIdx(%d), blankIdx(%d)",
                   caseIdx, subCaseIdx, blankIdx);
    }
    const EtLabKpiTestCase& tc = m_kpiTestCases[caseIdx];
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    const EtLabGroupInfo& group = m_groupInfos[blankIdx];
    const int lut = group.lutIdx;
    // The LUT selects the limit pair and the association's gain code, both indexed without a
    // further check.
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
    // Each stage has its own validity flag in the group, so a group can be skipped in one stage
    // and tested in another.
    const uint8_t valid = stage == 0 ? group.etmValid : stage == 1 ? group.paValid : group.gcValid;
    if (valid == 0) {
        Log(id, "Test case is invalid reported by target");
        // A skipped case counts as passed and leaves no row, so it does not spoil the caller's
        // overall verdict.
        return true;
    }
    // The row starts zeroed, so quantities the sub-case does not measure stay 0.
    EtLabKpiResult row{};
    row.caseIdx = caseIdx;
    row.subCaseIdx = subCaseIdx;
    row.candidateIdx = candidateIdx;
    row.blankIdx = blankIdx;
    row.compRoute = m_currentCompRoute;
    GetCandidateGroupIndex(stage, blankIdx, &row.groupIdx, &row.subGroupIdx);
    double mpr = 0.0;
    if (lte) {
        // The LTE reduction depends on modulation, bandwidth and RB length of the first carrier;
        // the second carrier of a CCA case does not enter it.
        mpr = LTECalculateMpr(sub.modulation, GetLteBandwidthIndex(tc.ulBw[0]), sub.rbLength[0]);
    } else {
        // Power class 2 needs both one of these four bands and a maximum above 23: band 78 at 26
        // is class 2, while band 78 at exactly 23 and band 1 at 26 are class 3.
        const bool classTwo = (tc.band == 41 || tc.band == 77 || tc.band == 78 || tc.band == 79) &&
                              maxTxPower > 23.0F;
        mpr = NRCalculateMpr(
            sub.modulation, static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(tc.ulScs)),
            GetNrBandwidthIndex(tc.ulBw[0]), sub.rbLength[0], sub.rbOffset, classTwo ? 2 : 3);
    }
    // Worked out once, before the first attempt, so repeats are held against the same expected
    // power.
    row.expectedPower = static_cast<float>(
        et_tuning::ExpectedPower(sub.power[0], maxTxPower, mpr, m_kpiPowerOffset));
    row.mpr = static_cast<float>(mpr);

    bool verdict = true;
    // The loop has no end condition of its own: it is left by a finished attempt, whatever its
    // verdict, or by a failure that is raised further.
    for (uint32_t attempt = 0;;) {
        try {
            verdict = RfKpiAttempt(stage, tc, subCaseIdx, lut, runTx, runDesense, row);
            break;
        } catch (const CQuorErrorStatus& status) {
            // A stop request ends the run as asked; it is no measurement to repeat.
            if (status.GetCode() == 6002) {
                // The bare throw passes on the original object, with its code and detail intact.
                throw;
            }
            ++attempt;
            // The first try is not counted as a repeat: with m_retryCount at 2 there are up to
            // three tries, and with 0 a single one.
            if (attempt > m_retryCount) {
                // The detail of the last failure is carried along, so the cause stays visible
                // under the general code.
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
    // A run for de-sense alone returns its verdict and leaves its own report lines, but adds no
    // row to m_kpiResults.
    if (runTx != 0) {
        // The gain and detrough codes are filled in for stage 2 alone, and a null association
        // leaves both at 0.
        if (stage == 2 && association != nullptr) {
            row.gcCode = association->gcCode[lut];
            // A sub-band or block index outside the table falls back to 0, so the lookup stays
            // within the association's arrays.
            const int s = group.gcSubbandIdx < kEtLabSubBands ? group.gcSubbandIdx : 0;
            const int b = group.gcBlkIdx < 4 ? group.gcBlkIdx : 0;
            row.detroughCode = association->gcDetrough[b].detrough[s][lut];
            // The codes are fixed-point numbers, the gain in sixteenths and the detrough in
            // thirty-seconds: a gain code of 24 logs as 1.5, a detrough code of 48 also as 1.5.
            Log(id, "candidateIdx = %d, gc = %f (%d), detrough = %f (%d)", candidateIdx,
                row.gcCode / 16.0, row.gcCode, row.detroughCode / 32.0, row.detroughCode);
        }
        // Taken before the row is appended, so the index equals the row's position in
        // m_kpiResults.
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
        // MeasureTx leaves the phone transmitting on success. The current and spur measurements
        // need that signal, so the test mode is stopped only after them.
        MeasureTx(stage, tc, subCaseIdx, row);
        // The current is read only if the sub-case asks for it and a power supply is selected;
        // otherwise row.current is not written here.
        if (sub.currentTest != 0 && PowerSupplySelected()) {
            S_PSU_CURRENT_RECORD record{};
            Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(GetHandleId()), &record);
            // Amperes become milliamperes: 0.215 is stored as 215.
            row.current = record.currentA * 1000.0;
        }
        if (sub.spurTest != 0) {
            MeasureSpur(tc, subCaseIdx, row);
        }
        StopTestMode();
        // The verdict needs the row complete, spur and current values included, so it comes after
        // the last Tx measurement.
        verdict = et_tuning::JudgeTxKpis(sub, m_kpiLimits, lut, lte, tc.ulBw[0],
                                         PowerSupplySelected(), row);
    }
    // Both the caller and the sub-case must ask for de-sense. With runTx at 0 this part alone
    // decides the verdict, which started as true.
    if (runDesense != 0 && sub.desenseTest != 0) {
        const bool searched = DesenseSearch(stage, tc, subCaseIdx, row.candidateIdx, runTx, row);
        // Under unit test a failed search is accepted and judged with the values it left in the
        // row.
        if (!searched && m_unitTest == 0) {
            Fail(3000, "de-sense search failed");
        }
        // The value must lie strictly below the limit: against a limit of 1.0, 0.9 passes and 1.0
        // fails.
        row.desensePass = row.desense < m_kpiLimits.desenseSpec[lut] ? 1 : 0;
        // De-sense can turn a passing Tx verdict into a failing one, but never the other way
        // round.
        verdict = verdict && row.desensePass != 0;
    }
    return verdict;
}

void CMmrfEtLabTuningV7::MeasureTx(uint32_t stage, const EtLabKpiTestCase& tc, uint16_t subCaseIdx,
                                   EtLabKpiResult& row) {
    (void)stage;
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    // Only what the sub-case measures is read here.
    const et_tuning::EtKpiPoint kpi = KpiPoint(tc, subCaseIdx, false);
    // The NR and LTE branches follow the same order: set up the instrument, start the phone's
    // PUSCH, then fetch. The fetch uses the same setup record as the initiation, so that record
    // must stay unchanged in between.
    if (m_ratSel != 0) {
        S_NR_ET_TUNING_SETUP setup;
        NRSetupInsCmd(&tc, subCaseIdx, &setup);
        Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, &setup);
        EtLabNrPuschReq pusch;
        SetupNRPuschTxCmd(&tc, subCaseIdx, &pusch);
        // The stops before and after the transmission let an operator look at the bench; this
        // method offers them in the NR branch alone.
        if (m_pause != 0) {
            ShowOperatorMessage("Pause before NR PUSCH TX", "Test");
        }
        ExecuteNRPuschTxCmd(pusch);
        if (m_pause != 0) {
            ShowOperatorMessage("Pause after NR PUSCH TX", "Test");
        }
        S_NR_ET_TUNING_RESULT result{};
        // Goes through ReturnedCalls() to get the return code here, as -1 needs the transmission
        // stopped before the failure is raised.
        const int fetched =
            ReturnedCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &setup, &result);
        if (fetched == -1) {
            LogError(id, "VANTIX_NR_ET_Tuning_TxStepFetch_r() fail");
            // Stopped here because the failure skips the StopTestMode() in RfKpiAttempt, and a
            // repeat should not begin with the phone still transmitting.
            StopTestMode();
            Fail(5002, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        }
        // Return codes other than -1 are left to this check, which has to come before the result
        // is read.
        CheckFetch(fetched, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        // The measured power sits at 344, where every other reader of this record takes it.
        et_tuning::TakeTuningResult(kpi, result, true, &row);
        return;
    }
    S_LTE_ET_TUNING_SETUP setup;
    LTESetupInsCmd(&tc, subCaseIdx, &setup);
    Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, &setup);
    EtLabLtePuschReq pusch;
    // The last argument is 0 for the normal transmission; MeasureSpur passes 1 when it needs one
    // without gaps.
    SetupLTEPuschTxCmd(&tc, subCaseIdx, &pusch, 0);
    ExecuteLTEPuschTxCmd(pusch);
    S_LTE_ET_TUNING_RESULT result{};
    const int fetched =
        ReturnedCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &setup, &result);
    if (fetched == -1) {
        LogError(id, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r() fail");
        StopTestMode();
        Fail(5002, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
    }
    CheckFetch(fetched, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
    et_tuning::TakeTuningResult(kpi, result, &row);
}

void CMmrfEtLabTuningV7::MeasureSpur(const EtLabKpiTestCase& tc, uint16_t subCaseIdx,
                                     EtLabKpiResult& row) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool lte = m_ratSel == 0;
    // FDD bands and NR keep the transmission MeasureTx started. For LTE TDD it is replaced, and
    // the new one stays on until RfKpiAttempt stops it.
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
    // Comes from the latest port switch, so it describes the route and band preset last.
    request.capabilityFlag = m_carkit;
    request.band = tc.band;
    request.expectedPower = static_cast<uint16_t>(m_kpiSettings.spurExpectedPower);
    // Two frequency windows are swept in one request, and their results come back as the left and
    // the right value of the row.
    request.flKhz[0] = w.flStart;
    request.flKhz[1] = w.flStop;
    request.frKhz[0] = w.frStart;
    request.frKhz[1] = w.frStop;
    Log(id, "SPUR FL_start=%u, FL_stop=%u, FR_start=%u, FR_stop=%u", w.flStart, w.flStop, w.frStart,
        w.frStop);
    S_EN_ET_SPUR_RESULT result{};
    const int fetched =
        ReturnedCalls().VANTIX_EN_ET_Tuning_TxSpurFetch_r(handle, &request, &result);
    if (fetched == -1) {
        LogError(id, "VANTIX_EN_ET_Tuning_TxSpurFetch_r() fail");
        StopTestMode();
        Fail(5002, "VANTIX_EN_ET_Tuning_TxSpurFetch_r");
    }
    CheckFetch(fetched, "VANTIX_EN_ET_Tuning_TxSpurFetch_r");
    // Both values have to be in the row before RfKpiAttempt calls JudgeTxKpis.
    row.spurLeft = result.leftDbm;
    row.spurRight = result.rightDbm;
}

// Sets the downlink level on the LTE or NR side of the instrument. DesenseSearch uses it to set
// the starting level of each pass and hands it to the stepping routine as a callback.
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
    // Finds the reference sensitivity twice, first with the uplink at 0 dBm and then at the test
    // power, and takes the difference as the de-sense. The steps of both passes share one table,
    // and the report is written even if the search failed.
    const uint32_t id = GetHandleId();
    const bool lte = m_ratSel == 0;
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    std::vector<EtLabDesenseStep> steps(sub.desenseSearchCount);
    bool failed = false;
    const uint32_t scsIndex = CNrUtilityClass::ConvertScsKhzToEnum(tc.dlScs);
    const bool tdd = lte ? IsLteTdd(tc.band) : et_lab::IsNrTddBand(tc.band);
    // Unlike in MeasureTx, the TDD state is passed in here.
    et_tuning::EtKpiPoint kpi = KpiPoint(tc, subCaseIdx, tdd);
    // The LTE bandwidth index is passed only when no Tx measurement ran before in this attempt; in
    // the other cases the argument is 0.
    PrepareDesenseReceiver(Calls(), id, lte, runTx != 0, et_tuning::DesenseDownlinkOf(kpi), tdd,
                           scsIndex, lte && runTx == 0 ? GetLteBandwidthIndex(tc.dlBw) : 0);
    const uint16_t rxRoute = m_etRouteMap[m_currentCompRoute];
    kpi.lteDlBandwidthIndex = GetLteBandwidthIndex(tc.dlBw);
    const MixRxPoint point =
        et_tuning::DesenseMixRxPoint(kpi, m_kpiSettings.desenseMeasCount, rxRoute);
    // Both request records start zeroed and are passed on together; the RAT flag travels with
    // them.
    LteMixRxCaV5Request lteRequest{};
    NrMixRxV7Request nrRequest{};
    FillMixRxRequest(lte, point, &lteRequest, &nrRequest);
    SmartDesensePass pass;
    // Start level and step width belong to the sub-case, while delay and report period are common
    // to the whole test.
    pass.initialDbm = sub.desenseDlPowerInitial;
    pass.stepDb = sub.desenseDlPowerStep;
    pass.delayMs = m_kpiSettings.desenseDelay;
    pass.reportPeriodMs = m_kpiSettings.desenseReportPeriod;
    pass.noBlocksAsInfo = true;
    // -1 marks a pass without a reference step, since 0 is a valid step index.
    int refStep[2] = {-1, -1};
    for (int p = 0; p < 2 && !failed; ++p) {
        const double ulPower = p == 0 ? 0.0 : sub.power[0];
        // The previous pass has moved the cell power through its steps, so the level is put back
        // before the receiver test starts again.
        ChangeCellPower(tc.dlPower);
        if (!StartMixRx(id, lte, ulPower, &lteRequest, &nrRequest)) {
            failed = true;
            break;
        }
        if (m_pause != 0) {
            ShowOperatorMessage("Pause after start MIX RX", "Test");
        }
        std::vector<SmartDesenseRow> rows(steps.size());
        // The second callback gives the user's stop request a chance to end the search. Raised as
        // code 6002, it is not repeated by RfKpiTest.
        const bool stepped = RunDesenseRows(
            id, lte, pass, [this](double dbm) { ChangeCellPower(dbm); },
            [this] { Owner().CheckIfUserTerminate(); }, &rows);
        // The rows are taken over before the outcome is looked at, so an incomplete pass still
        // shows its measured steps in the report.
        et_tuning::TakeDesensePass(rows, p, &steps);
        // Stopped on success and failure alike, so the second pass does not start on top of the
        // first.
        StopTestMode();
        if (!stepped) {
            failed = true;
            // Under unit test an incomplete pass is no failure: its reference step stays -1 and
            // the search goes on with the next pass.
            if (m_unitTest != 0) {
                failed = false;
                continue;
            }
            break;
        }
        // Chosen by the bit error rate criterion from the steps of this pass alone.
        refStep[p] = et_tuning::RefSenseStep(steps, p, m_kpiSettings.desenseBerCriterion);
        if (refStep[p] < 0) {
            Log(id,
                "%s optimal REF_SENSE not found, please check [De-sense Search DL Power Initial] "
                "value and retry",
                p == 0 ? "0dBm" : "Pmax");
            // Outside unit test a missing reference step ends the search, as the difference needs
            // both passes.
            if (m_unitTest == 0) {
                failed = true;
                break;
            }
            continue;
        }
        // The index is known to be non-negative here, so the cast to size_t is sound.
        row.refSense[p] = steps[static_cast<size_t>(refStep[p])].dlPower[p];
        row.refSenseBer[p] = steps[static_cast<size_t>(refStep[p])].ber[p];
    }
    // Stays 0.0 unless both passes found their step, so a single pass cannot yield a misleading
    // difference.
    row.desense = 0.0;
    const bool bothFound = refStep[0] >= 0 && refStep[1] >= 0;
    if (bothFound) {
        // A positive value is sensitivity lost to the uplink: -95 at test power against -98 at 0
        // dBm gives 3.
        row.desense = row.refSense[1] - row.refSense[0];
    }
    // The limit is the one of the blank's LUT, the same that RfKpiAttempt applies. The flag given
    // to the report is the exact opposite of its test, so the report and the verdict agree on a
    // value equal to the limit.
    const int lut = m_groupInfos[row.blankIdx].lutIdx;
    const std::string section = "[" + m_ratName + " " + kEtLabStageNames[stage] + " De-sense]";
    et_tuning::EtDesenseRowHead head;
    head.candidate = candidateIdx;
    head.testCase = tc.testCaseNo;
    head.band = tc.band;
    head.compRoute = m_currentCompRoute;
    head.feBw = tc.febw;
    head.modulationOrder = static_cast<int>(smart_char::ModulationOrder(lte, sub.modulation));
    head.dlFrequency = static_cast<int>(tc.dlFreq);
    // Pass 1's REF_SENSE is marked only with both passes found.
    for (const std::string& line :
         et_tuning::DesenseReportRows(head, steps, refStep[0], bothFound ? refStep[1] : -1,
                                      row.desense, !(row.desense < m_kpiLimits.desenseSpec[lut]))) {
        Owner().AddReportLine(section, line);
    }
    // An empty line sets this search apart from the next one in the same section.
    Owner().AddReportLine(section, "");
    // The result says whether the search was completed, not whether the limit was met;
    // RfKpiAttempt judges that from row.desense.
    return !failed;
}

}  // namespace QUORCalibrationLibrary
