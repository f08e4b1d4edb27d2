// The Tx test of CLteNsftClass: list mode by arrangement and plan, and the traditional test
// step by step.

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Measures the phone's transmit power for one pass and keeps two parallel lists: a result record
// and, in m_executed, the case it belongs to. In list mode the cases of a port group are packed
// into an arrangement for the phone and a matching plan for the tester, run together when the
// packer is full or the cases end, and corrected for cable loss. Without list mode each step of
// each case is configured, started and fetched by itself. In both modes the tester is configured
// before the phone transmits, and its results are fetched before the phone is stopped. Failures
// are thrown and end the test.
constexpr unsigned int kStopTimeoutMs = 5000;
// Longer than the step timeout because one list command covers a whole arrangement of cases.
constexpr unsigned int kListTimeoutMs = 10000;
constexpr unsigned int kStepTimeoutMs = 5000;
constexpr int8_t kQueryCarkit = 14;

}  // namespace

// Shared by list-mode Tx and Rx. The duplex flags and the carrier-aggregation value come from
// members, not from a single case, so one preset serves all cases measured at this bandwidth.
void CLteNsftClass::TesterPreSettingSyncTest(uint8_t bandwidth) {
    Log(m_handleId, "CLteNsftClass::TesterPresettngSyncTest()");
    const LteNsftSyncPreSetting setting{bandwidth, static_cast<uint8_t>(m_fddPresent ? 1 : 0),
                                        static_cast<uint8_t>(m_tddPresent ? 1 : 0),
                                        m_carrierAggregation};
    if (ReturnedCalls().VANTIX_LTE_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting) != 0) {
        Fail(5009, "VANTIX_LTE_NSFT_PreSetting_r",
             "QUORCalibrationLibrary::CLteNsftClass::TesterPreSettingSyncTest");
    }
}

// The step-by-step counterpart of the sync preset: it carries the bandwidth alone, and a nonzero
// answer fails with the same 5009.
void CLteNsftClass::TesterPreSettingTraditionalTxTest(uint8_t bandwidth) {
    Log(m_handleId, "CLteNsftClass::TesterPreSettingTraditionalTxTest()");
    const LteNsftTxStepPreSetting setting{bandwidth};
    if (ReturnedCalls().VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(static_cast<int>(m_handleId),
                                                               &setting) != 0) {
        Fail(5009, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r",
             "QUORCalibrationLibrary::CLteNsftClass::TesterPreSettingTraditionalTxTest");
    }
}

void CLteNsftClass::StartTxTest(uint8_t pass) {
    Log(m_handleId, "CLteNsftClass::StartTxTest()");
    // Only the pass being run starts over: the first pass's results stay for its check while
    // the SAW-path pass runs.
    (pass == 0 ? m_txResults : m_sawTxResults).clear();
    // Unlike the result lists, there is one list of executed cases for both passes, so it
    // describes the pass that ran last.
    m_executed.clear();
    if (!m_timing.listModeSupport) {
        StartTraditionalTxTest();
        return;
    }
    StartListModeTxTest(pass);
}

// Sets both directions although only Tx is measured: the phone must first synchronise to the
// tester's downlink, which needs the Rx port and its loss in place. The band index is zero-based,
// so band 3 is passed as 2.
void CLteNsftClass::SwitchTxPorts(const LteNsftBaseTestCase& c) {
    const uint16_t band = static_cast<uint16_t>(c.bandNumber - 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1, false);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1);
}

// Works through port groups, then bandwidths, then test cases. Groups are outermost so that the
// ports are switched as rarely as possible.
void CLteNsftClass::StartListModeTxTest(uint8_t pass) {
    const int id = static_cast<int>(m_handleId);
    // The path flag goes to the phone before the first arrangement of the SAW pass; if the phone
    // refuses it, the pass ends here and nothing is measured.
    if (pass == 1) {
        const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_SetPathFlag_r(id, kStopTimeoutMs);
        if (result != 0) {
            LogError(m_handleId, "QUOR_ERf_SetPathFlag_r failed");
            Fail(4001, ErrorDetailCommand("QUOR_ERf_SetPathFlag_r", result),
                 "QUORCalibrationLibrary::CLteNsftClass::StartTxTest");
        }
    }
    for (const lte_nsft_base::RfPortBandGroup& group : m_portGroups) {
        // Set per group and not per bandwidth: the bands of a group share a port, so the first
        // case found in the group switches it for all its bandwidths. A group without cases leaves
        // the ports alone.
        bool switchPending = true;
        for (const uint8_t bandwidth : m_common.txMeasurementBandwidths) {
            m_owner->CheckIfUserTerminate();
            TesterPreSettingSyncTest(bandwidth);
            // Limits only the index into the step-width tables to 5; the packer still gets the
            // bandwidth as configured.
            const uint8_t width = static_cast<uint8_t>(std::min<size_t>(bandwidth, 5));
            // A new packer for each bandwidth keeps bandwidths from mixing in one arrangement.
            // ExecuteNsftPlan depends on that, as it takes the plan's bandwidth from the first
            // entry.
            lte_nsft_base::LteNsftTxPacker packer(bandwidth, m_timing.fddTxStepWidth[width],
                                                  m_timing.tddTxStepWidth[width]);
            m_owner->CheckIfUserTerminate();
            std::vector<size_t> placed;
            size_t i = 0;
            // The index moves on only when a case is placed or skipped. If the packer is full, the
            // same case comes round again after the run, so an emptied packer must be able to take
            // any single case or this loop would not end.
            while (i < m_testCases.size()) {
                const LteNsftBaseTestCase& c = m_testCases[i];
                const auto& bands = group.bandIndexes;
                if (std::find(bands.begin(), bands.end(), c.bandIndex) == bands.end()) {
                    ++i;
                    continue;
                }
                if (switchPending) {
                    SwitchTxPorts(c);
                    switchPending = false;
                }
                // Skipped before anything is packed or recorded, so the case appears in neither
                // the executed list nor the results.
                if (IsRxOnlyBand(c.bandIndex)) {
                    Log(m_handleId, "Bypass test case %d due to Band %d is Rx only!", c.number,
                        c.bandNumber);
                    ++i;
                    continue;
                }
                // Outside the SAW band mask the case has no entry and no result to pair.
                if (pass == 1 && !IsSawPathBand(c.bandIndex)) {
                    ++i;
                    continue;
                }
                Log(m_handleId, "<<<<< TEST CASE %d Execute>>>>>", c.number);
                const lte_nsft_base::TxBandFacts facts{
                    c.bandNumber, c.fdd,
                    static_cast<uint16_t>(GetBandCenterFrequency(c.bandIndex, false))};
                // Three outcomes: the case is placed, its power is out of range, or the packer has
                // no room left and falls through to the run below.
                const auto outcome = packer.Place(c, facts);
                // A power the request cannot carry is a configuration error. It ends the test with
                // the section and keyword to correct, instead of silently dropping the case.
                if (outcome == lte_nsft_base::LteNsftTxPacker::Placed::kPowerOutOfRange) {
                    Fail(1002,
                         ErrorDetailSectionKeywordValue(
                             ("LTE NSFT Test Case_" + std::to_string(c.number)).c_str(),
                             "Uplink Power (dBm)", "out of range"),
                         "QUORCalibrationLibrary::CLteNsftClass::SetupNsftArrange2DUTCmd");
                }
                if (outcome == lte_nsft_base::LteNsftTxPacker::Placed::kPlaced) {
                    Log(m_handleId, "CLteNsftClass::SetupNsftArrange2DUTCmd(%d, %d, %d)", bandwidth,
                        packer.LastPart(), packer.LastEntry());
                    // Not fatal: the case is already placed with option 0, and the log keeps the
                    // rejected value.
                    if (packer.LastRequestOptionDefaulted()) {
                        LogError(m_handleId,
                                 "%s : testcase cRequestOpetions error(%d). use default value:(0).",
                                 "QUORCalibrationLibrary::CLteNsftClass::"
                                 "ConvertTestcaseToInstTxFreqCmd",
                                 c.requestOption);
                    }
                    // Recorded at placement, while its result arrives only when the arrangement
                    // runs. The lists match because the results are read back in plan order.
                    m_executed.push_back(c);
                    ++i;
                    continue;
                }
                // Full: run what is packed and start the next arrangement with this case.
                RunArrangement(packer, pass);
                m_owner->CheckIfUserTerminate();
            }
            // The last arrangement is rarely full and would otherwise never be run. The check also
            // keeps an empty plan from being sent when no case of the group was placed.
            if (!packer.Empty()) {
                RunArrangement(packer, pass);
            }
        }
        if (pass == 1) {
            StopTestMode("QUORCalibrationLibrary::CLteNsftClass::StartTxTest",
                         "QUOR_ERf_StopTestMode_r failed");
        }
        m_owner->CheckIfUserTerminate();
    }
}

// Runs what is packed and empties the packer. The plan is checked first, so an arrangement the
// tester cannot take fails before either side is configured.
void CLteNsftClass::RunArrangement(lte_nsft_base::LteNsftTxPacker& packer, uint8_t pass) {
    CheckExcuteNsftPlanMcsModeSettingByBand(packer.Plan());
    auto results = std::make_unique<LteNsftTxPlanResults>();
    LogTemperature();
    ExecuteNsftPlan(packer.Arrangement(), packer.Plan(), *results);
    LogTemperature();
    std::vector<LteNsftTxResultRecord>& list = pass == 0 ? m_txResults : m_sawTxResults;
    const LteNsftTxPlan& plan = packer.Plan();
    for (size_t p = 0; p < plan.partCount && p < kLteNsftPlanParts; ++p) {
        for (size_t e = 0; e < plan.parts[p].entryCount && e < kLteNsftPlanEntries; ++e) {
            // The records lie in a grid with kLteNsftPlanEntries slots per part: entry 2 of part 1
            // is at kLteNsftPlanEntries + 2. Unused slots are passed over, so one record is added
            // per entry and the list stays in step with m_executed.
            list.push_back(results->records[p * kLteNsftPlanEntries + e]);
        }
    }
    // Must come last: `plan` refers to the packer's own data, which the loops above still read.
    // The caller then places the waiting case into the emptied packer.
    packer.Reset();
}

// Only testers that cannot mix MCS modes within a band need the check. For them, a mixed plan is
// refused with 3000 before it is sent.
void CLteNsftClass::CheckExcuteNsftPlanMcsModeSettingByBand(const LteNsftTxPlan& plan) {
    if (m_timing.mixedMcsPerBandSupport) {
        return;
    }
    Log(m_handleId, "CLteNsftClass::CheckExcuteNsftPlanMcsModeSettingByBand()");
    if (lte_nsft_base::FirstMixedMcs(plan)) {
        Fail(3000, ErrorDetailInvalidEnum("ucMcsMode"),
             "QUORCalibrationLibrary::CLteNsftClass::CheckExcuteNsftPlanMcsModeSettingByBand");
    }
}

// Gives the phone's header and the tester's plan the same timing, then runs both. The plan copies
// its times from the header, not from m_timing, so the two cannot drift apart; if they did, the
// tester would assign power to the wrong step.
void CLteNsftClass::ExecuteNsftPlan(LteNsftArrangement& arrangement, LteNsftTxPlan& plan,
                                    LteNsftTxPlanResults& results) {
    const int id = static_cast<int>(m_handleId);
    LteNsftArrangeHeader& h = arrangement.header;
    h.cellId = m_common.cellId;
    h.fddToTddSwitchMs = m_timing.fddToTddSwitchTime;
    h.fddFrequencySwitchMs = m_timing.fddFrequencySwitchTime;
    h.tddFrequencySwitchMs = m_timing.tddFrequencySwitchTime;
    h.fddBandSwitchMs = m_timing.fddBandSwitchTime;
    h.tddBandSwitchMs = m_timing.tddBandSwitchTime;
    h.fddSyncMs = m_timing.fddDownlinkSyncTime;
    h.tddSyncMs = m_timing.tddDownlinkSyncTime;
    // The step widths are not set here; they must already be in the header when the arrangement
    // arrives.
    plan.fddStepWidthMs = h.fddStepWidthMs;
    plan.tddStepWidthMs = h.tddStepWidthMs;
    plan.switchTimesMs[0] = h.fddToTddSwitchMs;
    plan.switchTimesMs[1] = h.fddFrequencySwitchMs;
    plan.switchTimesMs[2] = h.tddFrequencySwitchMs;
    plan.switchTimesMs[3] = h.fddBandSwitchMs;
    plan.switchTimesMs[4] = h.tddBandSwitchMs;
    plan.fddSyncMs = h.fddSyncMs;
    plan.tddSyncMs = h.tddSyncMs;
    plan.dlSyncPowerDbm = m_common.downlinkSyncPowerDbm;
    // Reads the first entry without a check, so the arrangement must hold at least one case.
    plan.bandwidth = arrangement.parts[0].entries[0].entry.bandwidth;
    // The tester has to be configured before the phone starts, since the phone then runs through
    // the whole arrangement on its own timing.
    Calls().VANTIX_LTE_NSFT_TxMeasure_Config_r(id, &plan);
    {
        // The scope ends after the fetch and the correction, and the helper's destructor runs
        // there. It also runs if the start, the fetch or an offset query throws.
        CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
        RunNsftDutCmd(arrangement, IsSignalPathSupported());
        Calls().VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(id, &plan, &results);
        ApplyTxCableLossOffset(plan, results);
    }
}

// Sends the arrangement in the form the phone supports. With signal paths it goes out as it is;
// otherwise it is first repacked into the request type without them. Both branches note the
// command and method names so that one failure block serves them both.
void CLteNsftClass::RunNsftDutCmd(const LteNsftArrangement& arrangement, bool withSignalPath) {
    const int id = static_cast<int>(m_handleId);
    unsigned int status = 0;
    QUOR_RESULT result;
    const char* command;
    const char* method;
    // Handed back: a status word beside a result of 0 fails the command as well.
    if (withSignalPath) {
        command = "QUOR_ERf_Start_TxNsftWithSignalPath_r";
        method = "QUORCalibrationLibrary::CLteNsftClass::RunNsftDutCmdWithSignalPath";
        result = ReturnedCalls().QUOR_ERf_Start_TxNsftWithSignalPath_r(id, &arrangement,
                                                                       kListTimeoutMs, &status);
    } else {
        command = "QUOR_ERf_Start_TxNsft_r";
        method = "QUORCalibrationLibrary::CLteNsftClass::RunNsftDutCmd";
        auto request = std::make_unique<LteNsftTxRequest>();
        lte_nsft_base::PackRequestWithoutSignalPath(arrangement, *request);
        result =
            ReturnedCalls().QUOR_ERf_Start_TxNsft_r(id, request.get(), kListTimeoutMs, &status);
    }
    // Both must be 0. A result of 0 with status 2, for example, is a failure reported as
    // DL_SYNC_ERROR.
    if (result == 0 && status == 0) {
        return;
    }
    LogError(m_handleId, "%s (%d) %s, Status Code(%u)", command, static_cast<int>(result),
             TargetErrorText(result), status);
    Log(m_handleId, "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR");
    // The thrown detail carries the status word; the command's result appears only in the log line
    // above.
    Fail(4001, ErrorDetailCommand(command, static_cast<int>(status)), method);
}

// Adds the cable loss to the fetched powers in place, so it must run exactly once per fetch. Each
// entry has one offset, taken at its uplink frequency and used for all its steps: 22.5 measured
// with an offset of 0.8 becomes 23.3.
void CLteNsftClass::ApplyTxCableLossOffset(const LteNsftTxPlan& plan,
                                           LteNsftTxPlanResults& results) {
    const int id = static_cast<int>(m_handleId);
    for (size_t p = 0; p < plan.partCount && p < kLteNsftPlanParts; ++p) {
        const LteNsftPlanPart& part = plan.parts[p];
        for (size_t e = 0; e < part.entryCount && e < kLteNsftPlanEntries; ++e) {
            double offset = 0.0;
            // Checked: an offset the tester could not give would leave the powers uncorrected.
            Calls().VANTIX_LTE_GetCableLossOffset_r(id, part.band, 0, part.entries[e].ulFrequency,
                                                    &offset);
            Log(m_handleId, "Get Band (%d), Frequency (%d) NSFT TX power cable loss offset (%f)",
                part.band, part.entries[e].ulFrequency, offset);
            // The same slot formula as in RunArrangement; the two must change together.
            LteNsftTxResultRecord& record = results.records[p * kLteNsftPlanEntries + e];
            // The step count comes from the record, so it is capped at the size of the power
            // array.
            for (size_t s = 0; s < record.stepCount && s < kLteNsftPlanSteps; ++s) {
                const double measured = record.powerDbm[s];
                record.powerDbm[s] = measured + offset;
                Log(m_handleId, "Tx power = %f ( %f + %f)", record.powerDbm[s], measured, offset);
            }
        }
    }
}

void CLteNsftClass::StopTestMode(const char* method, const char* failureFormat) {
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_StopTestMode_r(static_cast<int>(m_handleId), kStopTimeoutMs);
    if (result != 0) {
        // The text is printed through "%s", so a percent sign in it would not be taken as a
        // format.
        LogError(m_handleId, "%s", failureFormat);
        Fail(4001, ErrorDetailCommand("QUOR_ERf_StopTestMode_r", result), method);
    }
}

// Runs each case by itself at each bandwidth. The port groups are not used here, so both ports are
// set again for every case.
void CLteNsftClass::StartTraditionalTxTest() {
    Log(m_handleId, "CLteNsftClass::StartTraditionalTxTest()");
    for (const uint8_t bandwidth : m_common.txMeasurementBandwidths) {
        m_owner->CheckIfUserTerminate();
        TesterPreSettingTraditionalTxTest(bandwidth);
        for (const LteNsftBaseTestCase& c : m_testCases) {
            // A downlink-only band has no uplink to test.
            if (IsRxOnlyBand(c.bandIndex)) {
                Log(m_handleId, "Bypass test case %d due to Band %d is Rx only!", c.number,
                    c.bandNumber);
                continue;
            }
            const uint16_t band = static_cast<uint16_t>(c.bandNumber - 1);
            RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1);
            RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1, false);
            LteNsftTxResultRecord record{};
            ExecuteTraditionalTxTest(c, record);
            // Both lists grow only after the case has finished. A case that throws adds to
            // neither, and the pairing holds.
            m_txResults.push_back(record);
            m_executed.push_back(c);
        }
    }
}

// Works out the sync downlink in units of 100 kHz. TDD uses one frequency for both directions. FDD
// adds the band's duplex distance: uplink 19500 with distance 1900 gives 21400, or 2140 MHz. The
// distance is signed because some bands have their downlink below the uplink: 8470 with -410 gives
// 8060.
uint16_t CLteNsftClass::TraditionalDownlink(const LteNsftBaseTestCase& c) {
    if (!c.fdd) {
        return c.uplinkFrequency;
    }
    const std::optional<int32_t> distance = lte_nsft_base::FddDuplexDistance100Khz(c.bandNumber);
    if (!distance) {
        // Without a duplex distance the tester would send its sync downlink at 0.
        Fail(1002,
             ErrorDetailSectionKeywordValue(
                 ("LTE NSFT Test Case_" + std::to_string(c.number)).c_str(), "BAND Indicator",
                 static_cast<int>(c.bandNumber)),
             "QUORCalibrationLibrary::CLteNsftClass::ExecuteTraditionalTxTest");
    }
    return static_cast<uint16_t>(c.uplinkFrequency + *distance);
}

// Stops the phone, reads its AFC setting once, then for each step configures the tester, starts
// the phone's transmission and fetches the figures.
void CLteNsftClass::ExecuteTraditionalTxTest(const LteNsftBaseTestCase& c,
                                             LteNsftTxResultRecord& result) {
    const int id = static_cast<int>(m_handleId);
    const std::string method = "QUORCalibrationLibrary::CLteNsftClass::ExecuteTraditionalTxTest";
    Log(m_handleId,
        "CLteNsftClass::ExecuteTraditionalTxTest(): Test Case[%d]: Band %d, UplinkFreq %d",
        c.number + 1, c.bandNumber, c.uplinkFrequency);
    // Worked out first, so a band without a duplex distance fails before the phone or the tester
    // is touched.
    const uint16_t downlink = TraditionalDownlink(c);
    // The phone must be out of any running test mode before the case starts, so a refused stop is
    // an error here.
    const QUOR_RESULT stopped = ReturnedCalls().QUOR_ERf_StopTestMode_r(id, kStopTimeoutMs);
    if (stopped != 0) {
        LogError(m_handleId, "QUOR_ERf_StopTestMode_r,QuorResult = %d", static_cast<int>(stopped));
        Fail(4001, ErrorDetailCommand("QUOR_ERf_StopTestMode_r", stopped), method.c_str());
    }
    ErfAfcSetting afc{};
    const QUOR_RESULT read = ReturnedCalls().QUOR_ERf_GetAfcSetting_r(id, kStopTimeoutMs, &afc);
    if (read != 0) {
        LogError(m_handleId, "QUOR_ERf_GetAfcSetting_r,QuorResult = %d", static_cast<int>(read));
        Fail(4001, ErrorDetailCommand("QUOR_ERf_GetAfcSetting_r", read), method.c_str());
    }
    const uint8_t bandwidth = m_common.txMeasurementBandwidths.empty()
                                  ? uint8_t{2}
                                  : m_common.txMeasurementBandwidths.front();
    for (uint8_t s = 0; s < c.tx.stepCount && s < lte_nsft_base::kMaxTxSteps; ++s) {
        const LteNsftTxMeasureConfig tester =
            lte_nsft_base::TraditionalTesterRequest(c, s, downlink, m_common.downlinkSyncPowerDbm);
        // The tester is set up before the phone is told to transmit, and the same `tester` request
        // is used again for the fetch, so both calls describe the same step.
        Calls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(id, &tester);
        const std::optional<LteTraditionalTxNsftRequest> request =
            lte_nsft_base::TraditionalPhoneRequest(c, s, downlink,
                                                   static_cast<int16_t>(afc.initDac), bandwidth);
        // No request means this step's uplink power cannot be expressed. The phone has not been
        // started for the step yet, though earlier steps of the case may have run.
        if (!request) {
            Fail(1002,
                 ErrorDetailSectionKeywordValue(
                     ("LTE NSFT Test Case_" + std::to_string(c.number)).c_str(),
                     "Uplink Power (dBm)", "out of range"),
                 method.c_str());
        }
        const LogField fields[] = {
            {"req.band = %d", request->band},
            {"req.duplexMode = %d", request->duplexMode},
            {"req.ulFrequency = %d", request->ulFrequency},
            {"req.dlFrequency = %d", request->dlFrequency},
            {"req.tddConfig  = %d", request->tddConfig},
            {"req.tddSfConfig  = %d", request->tddSpecialSubframeConfig},
            {"m_ucTxBandwidth[0] = %d", bandwidth},
            {"req.ulBandwidth = %d", request->ulBandwidth},
            {"req.cellId = %d", request->cellId},
            {"req.afcdac = %d", request->afcDac},
            {"req.vrbStart = %d", request->rbOffset},
            {"req.vrbLength = %d", request->rbLength},
            {"req.mcsMode = %d", request->mcs},
            {"req.txPowerMode= %d", request->txPowerMode},
        };
        LogFields(m_handleId, fields);
        // LogField holds only an int, so the power, which can have a fraction, gets a line of its
        // own.
        Log(m_handleId, "req.txPower = %f", static_cast<double>(c.tx.uplinkPower[s]));
        Log(m_handleId, "req.enableCsr = %d", request->enableCsr);
        unsigned int status = 0;
        // Handed back: the failure's lines name the result, its detail the sync status.
        const QUOR_RESULT sent = ReturnedCalls().QUOR_ERf_StartTraditionalTxNSFT_r(
            id, &*request, kStepTimeoutMs, &status);
        // The result alone decides here. The status only explains a failure: it goes into the
        // thrown detail, and 0 picks a different log text because it names no sync error.
        if (sent != 0) {
            LogError(m_handleId, "QUOR_ERf_StartTraditionalTxNSFT_r (%d) %s, Status Code(%u)",
                     static_cast<int>(sent), TargetErrorText(sent), status);
            Log(m_handleId,
                status != 0
                    ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
            Fail(4001,
                 ErrorDetailCommand("QUOR_ERf_StartTraditionalTxNSFT_r", static_cast<int>(status)),
                 method.c_str());
        }
        // Cleared for each step, so no figure of the previous step can be stored under this one.
        LteNsftTxFetch fetch{};
        Calls().VANTIX_LTE_NSFT_FetchTxResult_r(id, &tester, &fetch);
        lte_nsft_base::StoreTraditionalStep(fetch, s, result);
    }
    result.stepCount = c.tx.stepCount;
    // The stop's answer is only logged: the step's figures are fetched already.
    if (ReturnedCalls().QUOR_ERf_StopTestMode_r(id, kStopTimeoutMs) != 0) {
        LogWarning(m_handleId, "QUOR_ERf_StopTestMode_r failed after the test case");
    }
    Calls().VANTIX_LTE_NSFT_StartTxTest_r(id);
}

}  // namespace QUORCalibrationLibrary
