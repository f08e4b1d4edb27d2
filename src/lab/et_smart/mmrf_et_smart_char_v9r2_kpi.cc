// CMmrfEtSmartCharV9r2: the instrument's presetting for a test case of the GC search and the
// RF KPI test of one power step with a candidate loaded: the transmit KPIs through the command
// executor, the receiver's de-sense search, the retry of a failed attempt, the record and its
// report line.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "lab/smart/smart_kpi_steps.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using namespace et_smart_v9r2;

namespace {

// Highest stage index RfKpiTest accepts. The stage also reaches GetBlankGroupBitmaps, so the check
// has to come before that call.
constexpr uint32_t kMostStage = 4;
// The stage in which a record also carries its GC code and the current is read repeatedly.
constexpr uint32_t kGcStage = 1;

// A new attempt measures from scratch: what a failed one left must not reach the record.
void ClearMeasurement(KpiResult* r) {
    // Starts from the defaults of KpiResult and copies back just the fields RfKpiTest fills before
    // the attempts. As the first attempt is cleared too, a field newly filled there must also be
    // copied here, or it is lost even without a retry.
    KpiResult fresh;
    fresh.index = r->index;
    fresh.caseIdx = r->caseIdx;
    fresh.subCaseIdx = r->subCaseIdx;
    fresh.blankIdx = r->blankIdx;
    fresh.candidateIdx = r->candidateIdx;
    fresh.groupBitmap = r->groupBitmap;
    fresh.subGroupBitmap = r->subGroupBitmap;
    fresh.cid = r->cid;
    fresh.prf = r->prf;
    fresh.puschTxPower = r->puschTxPower;
    fresh.checkPower = r->checkPower;
    fresh.mpr = r->mpr;
    *r = fresh;
}

}  // namespace

// ---- the instrument's presetting ----

// In car-kit mode the Rx sync verify index of the Tx one; otherwise car kits and route 0.
void CMmrfEtSmartCharV9r2::PresetPorts(uint16_t txVerifyIdx, uint16_t band) {
    // Both results outlive this call: DesenseSearch takes m_rxSyncRoute as its receive route and
    // MeasureTx hands m_txCarkit to the spur measurement. Presetting therefore has to run before
    // the KPI test of the same verify index and band.
    const LabPortChoice ports = SwitchSyncPorts(
        band, txVerifyIdx, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetRxSyncRoute", true);
    m_rxSyncRoute = ports.rxPath;
    m_txCarkit = ports.txCarkit;
}

// Sends the LTE presetting first and then switches the ports, in the same order as the NR variant.
void CMmrfEtSmartCharV9r2::LTEPresettingInstrument(uint16_t txVerifyIdx, uint16_t band,
                                                   uint8_t cca) {
    Log(GetHandleId(), "CMmrfEtSmartCharV9::LTEPresettingInstrument()");
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    // The request carries a plain 0 or 1, so a cca of 3 is sent as 1.
    setting.cca = cca != 0 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    PresetPorts(txVerifyIdx, band);
}

void CMmrfEtSmartCharV9r2::NRPresettingInstrument(uint16_t txVerifyIdx, uint16_t band,
                                                  uint8_t ulBwMhz, uint8_t dlBwMhz) {
    Log(GetHandleId(), "CMmrfEtSmartCharV9::NRPresettingInstrument()");
    S_NR_ET_TUNING_PRESETTING setting{};
    setting.tx = 1;
    setting.rx = 1;
    setting.ulBandwidthMhz = ulBwMhz;
    setting.dlBandwidthMhz = dlBwMhz;
    // CurrentCidSet throws when the current band, route or set index is out of range, so these
    // must be chosen before the NR presetting. The LTE presetting does not depend on them.
    setting.averageCount = static_cast<uint8_t>(CurrentCidSet().kpi.testAverageCount & 0xFF);
    Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    PresetPorts(txVerifyIdx, band);
}

// ---- the RF KPI test ----

CMmrfSmartCharCmdExecutor& CMmrfEtSmartCharV9r2::Executor() {
    // Built on first use and then kept, so the RAT it was given is the one selected at that
    // moment. It also holds the address of this object's error status.
    if (!m_executor) {
        m_executor = std::make_unique<CMmrfSmartCharCmdExecutor>(Owner(), GetHandleId(),
                                                                 static_cast<uint8_t>(RatField()),
                                                                 kSmartCharOpEt, &ErrorStatus());
    }
    return *m_executor;
}

// Hands out the set selected by the three current indexes. A bad selection leaves as an exception,
// so callers may use the reference without a check.
const GcSearchCidSet& CMmrfEtSmartCharV9r2::CurrentCidSet() const {
    // The order of the tests matters: each index is proved before the next line uses it to reach
    // the nested vector.
    if (m_currBandIdx >= m_testBands.size() ||
        m_currRouteIdx >= m_testBands[m_currBandIdx].routes.size() ||
        m_currSetIdx >= m_testBands[m_currBandIdx].routes[m_currRouteIdx].cidSets.size()) {
        throw CQuorErrorStatus(3000, "the current band, CID or CID set is out of range");
    }
    return m_testBands[m_currBandIdx].routes[m_currRouteIdx].cidSets[m_currSetIdx];
}

// Prepares the step RfKpiTest will measure next. The two powers go into the step itself, while MPR
// and WTPO are kept in members, and RfKpiTest reads all four for its log line or its record. Call
// it after selecting the case and step.
void CMmrfEtSmartCharV9r2::FillPowerStep(double mprDb, double wtpoDb, double checkPower,
                                         double puschTxPower) {
    // Called for its range check alone. The set is then reached again through the members because
    // this method needs to modify it.
    CurrentCidSet();
    auto& cases = m_testBands[m_currBandIdx].routes[m_currRouteIdx].cidSets[m_currSetIdx].testCases;
    if (m_currCaseIdx >= cases.size() ||
        m_currSubCaseIdx >= cases[m_currCaseIdx].record.subCases.size()) {
        Fail(3000, "FillPowerStep(): no such test case or power step");
    }
    SmartCharSubCase& step = cases[m_currCaseIdx].record.subCases[m_currSubCaseIdx];
    step.checkPower = checkPower;
    step.txPower = puschTxPower;
    m_currMpr = mprDb;
    m_currWtpo = wtpoDb;
}

// Checks the selection, runs the attempts through RunKpiAttempts and returns the verdict of the
// last one. Tx and de-sense can be requested separately, but a record and a report line come out
// only when Tx was measured. The current indexes, stage, blanks and, for the GC stage, the round's
// GC codes must already be in place.
bool CMmrfEtSmartCharV9r2::RfKpiTest(uint16_t blankIdx, bool measureTx, bool measureDesense,
                                     float candidatePrf) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::RfKpiTest()");
    const GcSearchCidSet* set = nullptr;
    try {
        // A pointer is used so that the set can be looked up inside the try block and used after
        // it. The code below relies on Fail not returning, since set would still be null.
        set = &CurrentCidSet();
    } catch (const CQuorErrorStatus& e) {
        Fail(3000, e.GetStatusText());
    }
    // These three indexes are used without further checks below and inside the attempts, so they
    // are all proved here.
    if (m_currCaseIdx >= set->testCases.size() ||
        m_currSubCaseIdx >= set->testCases[m_currCaseIdx].record.subCases.size() ||
        blankIdx >= m_blanks.size()) {
        FailLogged(3000,
                   EtText("RfKpiTest(): test case %d, power step %d or blank %d out of range",
                          m_currCaseIdx, m_currSubCaseIdx, blankIdx),
                   "");
    }
    // The LTE TDD frame of the measurement comes from the set's settings, and stays in the
    // test case for its later steps.
    EtTestCase& testCase =
        m_testBands[m_currBandIdx].routes[m_currRouteIdx].cidSets[m_currSetIdx].testCases.at(
            m_currCaseIdx);
    // A reference, not a copy: the TDD values written below land in the stored test case.
    SmartCharTestCase& t = testCase.record;
    const KpiSettings& kpi = set->kpi;
    if (m_ratSel == 0 && Util().IsDuplexTddMode(t.band)) {
        t.tddConfig = kpi.tddConfig;
        t.tddSpecialSubframe = kpi.tddSfConfig;
        Log(id, "Set LTE TDD Config (%d), TDD SF Config (%d) from general kpi cfg setting",
            kpi.tddConfig, kpi.tddSfConfig);
    }
    if (m_currStage > kMostStage) {
        FailLogged(3000,
                   EtText("Invalid parameter: stage(%d), should be 0 ~ %d",
                          static_cast<int>(m_currStage), static_cast<int>(kMostStage)),
                   "");
    }
    const KpiBlank& blank = m_blanks[blankIdx];
    const size_t lut = blank.lutIdx;
    // The index later selects a limit in desenseSpec and a column of the GC codes, so it must be
    // below kLuts.
    if (lut >= kLuts) {
        FailLogged(3000,
                   EtText("Invalid parameter: lutIdx(%d), should be 0 ~ %d", static_cast<int>(lut),
                          static_cast<int>(kLuts) - 1),
                   "");
    }
    const SmartCharSubCase& step = t.subCases[m_currSubCaseIdx];
    // A step flagged for maximum power takes the power of the candidate, other steps their own
    // first uplink power. With a candidate of 23.5 and a step power of 10, the record shows 23.5
    // for a flagged step and 10 otherwise.
    const float prf = step.maxPowerFlag != 0 ? candidatePrf : step.ulPower[0];
    Log(id, "RfKpiTest() blankIdx: %d, Test Case: %d, caseIdx: %d, subCaseIdx: %d", blankIdx,
        t.testCaseIndex, m_currCaseIdx, m_currSubCaseIdx);
    Log(id,
        "*** Blank: %d, Band: %d, CID: %d, FEBW: %d, UL BW: %.1f, Frequency: %d, SCS: %d, Prf: "
        "%f, RB Offset: %d, RB Length: %d, MCS: %d, MPR: %f, WTPO: %f ***",
        blankIdx, t.band, static_cast<int>(m_testBands[m_currBandIdx].routes[m_currRouteIdx].route),
        testCase.feBw, t.ulBandwidth[0], static_cast<int>(t.ulFrequency[0]), t.ulScs, prf,
        step.rbOffset, step.rbLength[0], static_cast<int>(Util().GetModulationOrder(step.mcsMode)),
        m_currMpr, m_currWtpo);

    KpiResult r;
    r.caseIdx = m_currCaseIdx;
    r.subCaseIdx = m_currSubCaseIdx;
    r.blankIdx = blankIdx;
    // The round number serves as the candidate index in the record, the log and the de-sense
    // report.
    r.candidateIdx = static_cast<uint16_t>(m_currRound);
    GetBlankGroupBitmaps(m_currStage, blankIdx, &r.groupBitmap, &r.subGroupBitmap);
    r.cid = static_cast<uint16_t>(m_testBands[m_currBandIdx].routes[m_currRouteIdx].route);
    r.prf = prf;
    r.puschTxPower = static_cast<float>(step.txPower);
    r.checkPower = static_cast<float>(step.checkPower);
    r.mpr = static_cast<float>(m_currMpr);
    // Reset before the attempts, so that a test ending in a failure does not leave the marginal
    // verdict of an earlier one behind.
    m_marginal = false;
    // Called to make sure the executor exists. MeasureTx dereferences m_executor directly and
    // depends on this.
    Executor();

    SmartKpiRetry retry;
    retry.handleId = id;
    retry.retries = kpi.retryCount;
    retry.stopTestMode = [&] { StopTestMode(); };
    // Gives the retry loop a way to notice that the user has ended the run.
    retry.checkStop = [&] { Owner().CheckIfUserTerminate(); };
    retry.retrying = [&](uint32_t count) {
        LogError(id, "RF KPI retry: %d, candidate: %d, blank: %d, test case: %d, subCase: %d",
                 static_cast<int>(count), static_cast<int>(m_currRound), blankIdx, t.testCaseIndex,
                 m_currSubCaseIdx);
    };
    // Once the retries are used up, the last error's text is reported under this class's own code
    // 3000.
    retry.exhausted = [&](const CQuorErrorStatus& e) { Fail(3000, e.GetStatusText()); };
    // The attempt writes into r by reference, so after the call r holds the results of the last
    // attempt alone.
    RunKpiAttempts(retry, [&] {
        ClearMeasurement(&r);
        KpiAttempt(testCase, blankIdx, lut, measureTx, measureDesense, candidatePrf, &r);
    });
    m_marginal = r.marginal != 0;
    // A de-sense test on its own ends here with its verdict: nothing is added to m_kpiResults and
    // no record line is written.
    if (!measureTx) {
        return r.pass != 0;
    }
    if (m_currStage == kGcStage) {
        // The modulo applies first, then the row length, then the LUT column: the same
        // row-by-subband layout PrepareEtCandidateData fills. Subband kGcSubBands + 1 with LUT 2
        // thus reads element kGcLuts + 2.
        const int8_t code = m_currGcCodes[blank.subbandIdx % kGcSubBands * kGcLuts + lut];
        // One code step is 1/16, so code 24 is logged as 1.5 and code -8 as -0.5.
        Log(id, "lutIdx = %d, candidateIdx = %d, gc = %f (%d)", static_cast<int>(lut),
            static_cast<int>(m_currRound), code * 0.0625, code);
        r.gcCode = code;
    }
    // The index is the position the record is about to take, so it must be set before the push.
    // The first record gets 0.
    r.index = static_cast<int32_t>(m_kpiResults.size());
    m_kpiResults.push_back(r);
    const std::string line = RecordLine(r);
    Owner().AddReportLine(EtText("[%s %s RF KPI]", m_ratName, m_currStageName.c_str()), line);
    m_report->WriteReport(line, 1);
    return r.pass != 0;
}

// Rebuilds the line from the record's own case, step and blank indexes, but looks them up in the
// current set. The set the record was measured with must still be selected, or the line describes
// another test case.
std::string CMmrfEtSmartCharV9r2::RecordLine(const KpiResult& r) {
    const GcSearchCidSet& set = CurrentCidSet();
    if (r.caseIdx >= set.testCases.size() ||
        r.subCaseIdx >= set.testCases[r.caseIdx].record.subCases.size() ||
        r.blankIdx >= m_blanks.size()) {
        // A record that does not fit the current set gives an empty line rather than an error.
        return std::string();
    }
    const EtTestCase& testCase = set.testCases[r.caseIdx];
    const KpiBlank& blank = m_blanks[r.blankIdx];
    RecordLineContext context;
    context.setting = set.setNumber;
    context.lutIdx = blank.lutIdx;
    context.subbandIdx = blank.subbandIdx;
    context.feBw = testCase.feBw;
    context.modulationOrder =
        Util().GetModulationOrder(testCase.record.subCases[r.subCaseIdx].mcsMode);
    return FormatGcSearchRecordLine(testCase.record, r.subCaseIdx, context, r);
}

// One complete try: Tx first, then de-sense, with the verdicts combined by AND. De-sense still
// runs when Tx has failed its limits, so the record is filled as far as the requests allow.
void CMmrfEtSmartCharV9r2::KpiAttempt(const EtTestCase& testCase, uint16_t /*blankIdx*/, size_t lut,
                                      bool measureTx, bool measureDesense, float candidatePrf,
                                      KpiResult* r) {
    bool pass = true;
    bool marginal = false;
    if (measureTx) {
        MeasureTx(testCase, lut, r, &pass, &marginal);
    }
    const SmartCharSubCase& step = testCase.record.subCases[m_currSubCaseIdx];
    // Both must agree: the caller asks for de-sense and the step has it enabled. Otherwise it does
    // not affect the verdict.
    if (measureDesense && step.desenseBitMap != 0) {
        const bool searched = DesenseSearch(testCase, measureTx, candidatePrf, r);
        // A search without a result ends the attempt through Fail, which lets the retry loop try
        // again. In unit test mode the attempt goes on and judges the TxD the record holds.
        if (!searched && m_unitTestFlag == 0) {
            Fail(3000, "RfKpiTest(): the de-sense search failed");
        }
        // The limit itself does not pass: with a limit of 3.0, a TxD of 2.9 passes and 3.0 fails.
        r->txdPass = r->txd < CurrentCidSet().kpi.desenseSpec[lut] ? 1 : 0;
        pass = pass && r->txdPass != 0;
    }
    r->pass = pass ? 1 : 0;
    // The condition covers the whole conjunction. Marginal is a qualifier of a pass in factory
    // tuning, so a failed attempt reports 0 here whatever MeasureTx found.
    r->marginal = pass && marginal && m_isGcFactoryTuning ? 1 : 0;
}

// Takes the Tx readings, then current and spur where the step wants them, and judges everything at
// the end in one JudgeTx call. It fills r and sets the two flags, and reads the step through the
// current sub-case index.
void CMmrfEtSmartCharV9r2::MeasureTx(const EtTestCase& testCase, size_t lut, KpiResult* r,
                                     bool* pass, bool* marginal) {
    const SmartCharTestCase& t = testCase.record;
    const uint16_t k = m_currSubCaseIdx;
    const SmartCharSubCase& step = t.subCases[k];
    const KpiSettings& kpi = CurrentCidSet().kpi;
    const uint16_t cid =
        static_cast<uint16_t>(m_testBands[m_currBandIdx].routes[m_currRouteIdx].route);
    // The lookup throws when the route has no verify index, so the map must cover the routes under
    // test.
    const uint16_t txRoute = m_txCalIdxToVerifyIdxMap.at(cid);
    const bool lte = m_ratSel == 0;
    // Created once and reused by later steps and attempts.
    if (!m_capability) {
        m_capability = std::make_unique<CMmrfRfV7CapClass>(&Owner(), m_ratSel);
    }
    const uint8_t capabilityFlag = m_capability->GetRatCapabilityFlag() ? 1 : 0;
    const SmartTxReading tx =
        MeasureSmartTx(*m_executor, lte, t, k, txRoute, kpi.testAverageCount, capabilityFlag);
    r->txPower = tx.power;
    std::copy(tx.aclr, tx.aclr + 6, r->aclr);
    std::copy(tx.semLeft, tx.semLeft + 4, r->semL);
    std::copy(tx.semRight, tx.semRight + 4, r->semR);
    r->evm = tx.evm;
    // Without a power supply there is nothing to read the current from, whatever the step asks
    // for.
    const bool current = step.currentBitMap != 0 && m_hasPowerSupply;
    // Wrapped in a lambda so that the first reading and the repeated ones use identical settings.
    // It reads the RAT choice and the settings by reference.
    const auto measureCurrent = [&] {
        return lte ? m_executor->StartLteCurrentMeasurement(t, k, txRoute, kpi.currentMeasureCount,
                                                            kpi.tddCurrentMeasMode != 0 ? 1 : 0)
                   : m_executor->StartNrCurrentMeasurement(t, k, txRoute, kpi.currentMeasureCount);
    };
    if (current) {
        r->current = measureCurrent();
    }
    if (step.spurBitMap) {
        MeasureSmartSpur(*m_executor, lte, t, SpurSettingsOf(kpi), k, txRoute, m_txCarkit, r->spur);
    }
    // The GC search keeps the lowest current of its repeated readings; the verdict stays the
    // first reading's.
    const double judgedCurrent = r->current;
    if (current && m_currStage == kGcStage) {
        // Counting starts at 1 because the first reading is already in r. A count of 3 adds two
        // readings, and 0 or 1 adds none. Readings of 410, 395 and 402 leave 395 in the record
        // while 410 is judged.
        for (uint32_t i = 1; i < kpi.txIterationCount; ++i) {
            r->current = std::min(r->current, measureCurrent());
        }
    }
    apt_smart::KpiShape shape;
    shape.nr = !lte;
    shape.ulBwMhz = t.ulBandwidth[0];
    shape.bwIndex = lte ? Util().LteBandwidthToIndex(t.ulBandwidth[0])
                        : Util().NrBandwidthToIndex(t.ulBandwidth[0]);
    // The judging works on a copy holding the first current reading. The copy then replaces the
    // record, so what JudgeTx writes into it is kept.
    KpiResult judged = *r;
    judged.current = judgedCurrent;
    *pass = JudgeTx(shape, TestsOf(step, m_hasPowerSupply), kpi, lut,
                    m_isGcFactoryTuning ? &m_factoryTuningCfg : nullptr, step.checkPower, &judged,
                    marginal);
    // The lowest reading must be restored before the copy goes back, or the record would show the
    // judged one.
    judged.current = r->current;
    *r = judged;
}

void CMmrfEtSmartCharV9r2::ChangeCellPower(double dbm) {
    const int handle = static_cast<int>(GetHandleId());
    if (m_ratSel == 0) {
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(handle, dbm);
    } else {
        Calls().VANTIX_NR_NSFT_ChangeCellPower_r(handle, dbm);
    }
}

// Searches the reference sensitivity twice, with the uplink at 0 dBm and then at the candidate's
// power, and takes the rise between them as TxD. It returns false if a pass could not start, did
// not complete or found no reference level. The report lines are written in either case.
bool CMmrfEtSmartCharV9r2::DesenseSearch(const EtTestCase& testCase, bool measureTx,
                                         float candidatePrf, KpiResult* r) {
    const uint32_t id = GetHandleId();
    const bool lte = m_ratSel == 0;
    const SmartCharTestCase& t = testCase.record;
    const SmartCharSubCase& step = t.subCases[m_currSubCaseIdx];
    const GcSearchCidSet& set = CurrentCidSet();
    const KpiSettings& kpi = set.kpi;
    const bool tdd = Util().IsDuplexTddMode(t.band);
    const uint32_t dlScs = CNrUtilityClass::ConvertScsKhzToEnum(t.dlScs);
    const uint8_t dlBwIdx = Util().LteBandwidthToIndex(t.dlBandwidth);
    // The receiver is set up once for both passes. The call is told whether Tx was measured just
    // before.
    PrepareDesenseReceiver(Calls(), id, lte, measureTx, t, step, tdd, dlScs, dlBwIdx);

    const uint16_t cid =
        static_cast<uint16_t>(m_testBands[m_currBandIdx].routes[m_currRouteIdx].route);
    DesenseRecord search;
    search.setting = set.setNumber;
    search.candidate = static_cast<uint16_t>(m_currRound);
    search.testCase = t.testCaseIndex;
    search.band = t.band;
    search.cid = cid;
    search.feBw = testCase.feBw;
    search.modulationOrder = Util().GetModulationOrder(step.mcsMode);
    search.dlFrequency = t.dlFrequency;
    search.desenseSpec = kpi.desenseSpec[m_blanks.at(r->blankIdx).lutIdx];
    // Both passes get their full number of rows up front, so the report has rows for a pass that
    // was not reached.
    search.passes[0].assign(step.desenseCount, SmartDesenseRow{});
    search.passes[1].assign(step.desenseCount, SmartDesenseRow{});

    MixRxPoint point;
    point.measCount = kpi.desenseMeasCount;
    point.dlFrequency = t.dlFrequency;
    point.band = t.band;
    point.tdd = tdd;
    point.lteBandwidthIndex = dlBwIdx;
    point.nrSpacing = dlScs;
    point.dlBandwidthMhz = static_cast<uint32_t>(t.dlBandwidth);
    point.rxRoute = m_rxSyncRoute;
    point.ulFrequency = t.ulFrequency[0];
    point.rbOffset = step.rbOffset;
    point.rbLength = step.rbLength[0];
    point.modulation = step.mcsMode;
    point.txRoute = m_txCalIdxToVerifyIdxMap.at(cid);
    // Both requests are zeroed and handed on together. The RAT flag says which of them counts.
    LteMixRxCaV5Request lteRequest{};
    NrMixRxV7Request nrRequest{};
    FillMixRxRequest(lte, point, &lteRequest, &nrRequest);

    bool failed = false;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<SmartDesenseRow>& rows = search.passes[pass];
        bool passFailed = false;
        // The previous pass has stepped the cell power through the callback below, so every pass
        // begins by returning to the test case's own level.
        ChangeCellPower(t.dlPower);
        // The uplink power is what distinguishes the passes. The rest of the request was filled
        // before the loop.
        if (!StartMixRx(id, lte, pass == 0 ? 0.0 : candidatePrf, &lteRequest, &nrRequest)) {
            failed = true;
            break;
        }
        if (m_pauseFlag != 0) {
            ShowOperatorMessage("Pause after start MIX RX", "Test");
        }
        SmartDesensePass plan;
        plan.initialDbm = step.desenseInitialDlPower;
        plan.stepDb = step.desenseDlPowerStep;
        plan.delayMs = kpi.desenseDelay;
        plan.reportPeriodMs = kpi.desenseReportPeriod;
        passFailed = !RunDesenseRows(
            id, lte, plan, [&](double dbm) { ChangeCellPower(dbm); },
            [&] { Owner().CheckIfUserTerminate(); }, &rows);
        // Runs whether or not the rows succeeded, and before the next pass starts its own Rx test.
        StopTestMode();
        if (!passFailed) {
            // A negative row index means that no row met the BER criterion. It is tested before
            // being used as an index.
            search.sense[pass] = RefSenseRow(rows, kpi.desenseBerCriterion);
            if (search.sense[pass] >= 0) {
                r->refSense[pass] = rows[static_cast<size_t>(search.sense[pass])].level;
                r->refSenseBer[pass] = rows[static_cast<size_t>(search.sense[pass])].ber;
            } else {
                LogError(id,
                         "%s optimal REF_SENSE not found, please check [De-sense Search DL Power "
                         "Initial] value and retry",
                         pass == 0 ? "0dBm" : "Pmax");
                passFailed = true;
            }
        }
        if (passFailed) {
            failed = true;
            // Normally the second pass is pointless once the first has failed. In unit test mode
            // it still runs, so both passes are exercised.
            if (m_unitTestFlag == 0) {
                break;
            }
        }
    }
    // Without both references there is no TxD: the record keeps what it had.
    if (search.sense[0] >= 0 && search.sense[1] >= 0) {
        // With -98.0 dBm at 0 dBm uplink and -95.5 dBm at the candidate's power, TxD is 2.5 dB. A
        // positive value means the receiver lost sensitivity.
        r->txd = r->refSense[1] - r->refSense[0];
    }
    search.txd = r->txd;
    const std::string section = EtText("[%s %s De-sense]", m_ratName, m_currStageName.c_str());
    // This happens within an attempt, so a retried test adds the lines of each search that got
    // this far.
    for (const std::string& line : DesenseLines(search)) {
        Owner().AddReportLine(section, line);
    }
    return !failed;
}

}  // namespace QUORCalibrationLibrary
