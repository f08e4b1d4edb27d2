/*
 * Runs the enabled C2K test cases as one list-mode plan, plus an optional second plan for the
 * diversity receiver, on phone and instrument together. The configured cases are packed into phone
 * plans first and instrument plans second, because the instrument side looks at the phone plans to
 * decide what to build. A plan index then selects the pair to start, the durations to wait for and
 * the results to read. Phone counts pass through the scratch set m_current into m_stepSets, where
 * the diversity plan's figures are merged into the main plan's steps. Instrument readings are
 * copied into the same steps, and the base class's check judges the combined set once.
 */
#include "nsft/legacy/c2k/c2k_list_mode_nsft_class.h"

#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/start_config.h"
#include "items/base/c2k/c2k_text.h"
#include "nsft/legacy/c2k/c2k_nsft_config_rows.h"
#include "platform/instrument_c2k_fhc_records.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace rows = c2k_nsft_rows;

namespace {

// Added to a plan's computed duration as the timeout for reading its frame counts: a plan of 2000
// ms is given 7000 ms.
constexpr unsigned int kPlanWaitMarginMs = 5000;
// Sent with a one-byte payload, one of the two values below: the diversity value before the
// diversity plan runs, the main value after it.
constexpr unsigned int kCounterCommand = 1405;
constexpr unsigned char kCountOnDiversity = 2;
constexpr unsigned char kCountOnMain = 0;
// Frames that one RSSI level adds to a plan's duration. They come on top of stepFrames, which does
// not include them, so 4 levels lengthen a step's share by 12 frames.
constexpr uint32_t kRssiFramesPerLevel = 3;
// Status codes passed to FailAs. kCheckFailed has a second use: CheckTestResult compares against
// it to tell a failed comparison from an error that must end the test.
constexpr int32_t kFetchFailed = 5004;
constexpr int32_t kPresettingFailed = 5009;
constexpr int32_t kCommandFailed = 4001;
constexpr int32_t kReportFailed = 4011;
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr int32_t kCheckFailed = 4000;

// Plan arrays and the local count arrays in RunDutPlan are indexed by step position, and Steps()
// can return up to kC2kNsftCaseCount entries. Raising the case count beyond the plan size would
// make those writes run past the arrays.
static_assert(kC2kNsftCaseCount <= kC2kListMaxSteps, "every enabled case fits one plan");

}  // namespace

// Each list holds the maximum first and the minimum second. A missing entry reads as 0.0, so a
// list of just 23.0 gives a window of maximum 23.0 and minimum 0.0; expectedMinGiven lets a caller
// tell a configured minimum of 0.0 from an absent one.
C2kListPowerWindows ReadC2kListPowerWindows(ConfigReader& reader) {
    const std::vector<double> peak = reader.RealList(rows::kPeakPower, nullptr, 2);
    const std::vector<double> expected = reader.RealList(rows::kExpectedPower, nullptr, 2);
    C2kListPowerWindows windows;
    windows.peakMaxDbm = peak.empty() ? 0.0 : peak[0];
    windows.peakMinDbm = peak.size() < 2 ? 0.0 : peak[1];
    windows.expectedMaxDbm = expected.empty() ? 0.0 : expected[0];
    windows.expectedMinDbm = expected.size() < 2 ? 0.0 : expected[1];
    windows.expectedMinGiven = expected.size() >= 2;
    return windows;
}

// Writes one line per step the result claims, so stepCount must already have been compared with
// the plan; FetchTestResult calls this after that comparison.
void LogC2kListTesterResult(uint32_t handleId, const C2kListTesterResult& result,
                            const C2kNsftCommonConfig& common) {
    for (uint32_t k = 0; k < result.stepCount; ++k) {
        Log(handleId,
            "Max power=%f, Min power=%f, Rho=%f, Freq error=%f, RMS EVM=%f, IQ origin offset=%f, "
            "Spur lower adj=%f, Spur upper adj=%f, Spur lower alt=%f, Spur upper alt=%f",
            result.maxPowerDbm[k], result.minPowerDbm[k], result.modulation[k].rho,
            result.modulation[k].frequencyErrorHz, result.modulation[k].evmRmsPct,
            result.modulation[k].iqOriginOffsetDb, result.spur[k].lowerAdjacentDbc,
            result.spur[k].upperAdjacentDbc, result.spur[k].lowerAlternateDbc,
            result.spur[k].upperAlternateDbc);
        if (common.txPowerTest) {
            std::string line = "TX power=";
            for (uint32_t j = 0; j < common.txPowerCount; ++j) {
                line += C2kText("%f, ", result.txPowerDbm[k][j]);
            }
            // The loop leaves ", " behind the last value; the two characters are cut off here, so
            // two levels print as "TX power=1.000000, 2.000000".
            Log(handleId, "%s", line.substr(0, line.size() - 2).c_str());
        }
    }
}

// Fills the transmitter readings of one step and leaves its frame counts, FER and RSSI alone.
// Those come from the phone and already sit in the same record when TranslateTesterListModeResult
// calls this.
void CopyC2kListTesterStep(const C2kListTesterResult& result, uint32_t k,
                           const C2kNsftCommonConfig& common, C2kNsftTestResult& step) {
    C2kNsftMaxPowerResult& tx = step.maxPower;
    tx.maxPowerDbm = result.maxPowerDbm[k];
    step.minPowerDbm = result.minPowerDbm[k];
    tx.spurFlag = result.spur[k].spurFlag;
    tx.lowerAdjacentDbc = result.spur[k].lowerAdjacentDbc;
    tx.upperAdjacentDbc = result.spur[k].upperAdjacentDbc;
    tx.lowerAlternateDbc = result.spur[k].lowerAlternateDbc;
    tx.upperAlternateDbc = result.spur[k].upperAlternateDbc;
    tx.rho = result.modulation[k].rho;
    tx.frequencyErrorHz = result.modulation[k].frequencyErrorHz;
    tx.timeErrorUs = result.modulation[k].timeErrorUs;
    tx.iqOriginOffsetDb = result.modulation[k].iqOriginOffsetDb;
    tx.evmRmsPct = result.modulation[k].evmRmsPct;
    // The flag is part of the loop condition, so with the Tx power test off no level is copied and
    // the step keeps the values it had.
    for (uint32_t j = 0; common.txPowerTest && j < common.txPowerCount; ++j) {
        step.txPowerDbm[j] = result.txPowerDbm[k][j];
    }
}

CC2kListModeNsftClass::CC2kListModeNsftClass(IItemHandle* owner, uint32_t handleId)
    : CC2kNsftClass(owner, handleId), m_current(std::make_unique<StepSet>()) {
    UseListModeIdentity();
    std::memset(m_current->step, 0, sizeof m_current->step);
}

CC2kListModeNsftClass::~CC2kListModeNsftClass() = default;

// The base class reads the settings shared with the step test first; the list-mode power windows
// are then added from the same configuration.
void CC2kListModeNsftClass::ParseNsftConfig() {
    Log(m_handleId, "CC2kListModeNsftClass::ParseNsftConfig()");
    CC2kNsftClass::ParseNsftConfig();
    ParseListModeConfig();
}

// Keeps the two windows in members until ConstructTesterTestPlan copies them into the instrument
// plan. An entry absent from the configuration arrives here as 0.0.
void CC2kListModeNsftClass::ParseListModeConfig() {
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CC2kListModeNsftClass::ParseCommonConfig",
                       m_errorStatus, [&] {
                           ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
                           const C2kListPowerWindows windows = ReadC2kListPowerWindows(reader);
                           m_peakMaxDbm = windows.peakMaxDbm;
                           m_peakMinDbm = windows.peakMinDbm;
                           m_expectedMaxDbm = windows.expectedMaxDbm;
                           m_expectedMinDbm = windows.expectedMinDbm;
                       });
}

void CC2kListModeNsftClass::StartTest() {
    Log(m_handleId, "CC2kListModeNsftClass::StartTest()");
    GetUeCapability(m_handleId);
    StartListModeTest();
}

// Turns a false answer of the list-mode check into status 4000, the code for a failed comparison.
// Errors of another kind do not come through this answer: CheckTestResult lets them pass as
// exceptions.
void CC2kListModeNsftClass::StartCheck() {
    Log(m_handleId, "CC2kListModeNsftClass::StartCheck()");
    if (!StartListModeCheck()) {
        FailAs(kCheckFailed, "",
               std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::StartCheck"));
    }
}

// Counts the phone plans, so it answers 0 until ConstructDutTestPlan has run or when no case is
// enabled, 1 for the main plan alone and 2 with the diversity plan.
uint32_t CC2kListModeNsftClass::GetNumberOfTestPlans() {
    Log(m_handleId, "CC2kListModeNsftClass::GetNumberOfTestPlans()");
    return static_cast<uint32_t>(m_dutPlans.size());
}

// The durations are pushed in step with m_dutPlans, one per plan, so both share an index. An index
// without a plan answers 0, which leaves just the wait margin as timeout.
uint32_t CC2kListModeNsftClass::PlanDurationMs(uint32_t planIndex) const {
    return planIndex < m_planDurationMs.size() ? m_planDurationMs[planIndex] : 0;
}

// Maps plan positions to case indices: with cases 0 and 2 enabled it returns {0, 2}, so plan step
// 1 is case 2. Both plan builders call it, and the enabled flags must not change between them, or
// phone and instrument would run different cases at the same step.
std::vector<uint32_t> CC2kListModeNsftClass::Steps() const {
    std::vector<uint32_t> steps;
    for (uint32_t i = 0; i < kC2kNsftCaseCount; ++i) {
        if (m_cases[i].enabled) {
            steps.push_back(i);
        }
    }
    return steps;
}

// Sends the pre-setting record, then routes the ports for the first supported band. Whatever is
// thrown on the way is reported as status 5009. InitiateTesterTestPlan calls this again before the
// diversity plan.
void CC2kListModeNsftClass::TesterPreSetting() {
    Log(m_handleId, "CC2kListModeNsftClass::TesterPreSetting()");
    try {
        const C2kNsftPreSetting record = PreSettingRecord();
        Calls().VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(static_cast<int>(m_handleId), &record,
                                                       sizeof record);
        const uint32_t band = GetFirstSupportedBand(m_handleId, 0);
        // A band outside the class range means there is nothing to route for: the record has been
        // sent, but the ports stay as they are.
        if (band < kC2kBandClassCount) {
            SwitchAndConfigTxPort(band);
            SwitchAndConfigRxPort(kC2kMainPathType, band);
            // The diversity plan counts frames on the diversity receiver: its port must carry
            // the forward link as well.
            if (GetLegacyRxdWord() != 0 && ItemFlag(START_FLAG_C2K_RXD_TWO_PORT) &&
                m_common.drxRssiTest) {
                SwitchAndConfigRxPort(kC2kDiversityPathType, band);
            }
        }
    } catch (...) {
        FailAs(kPresettingFailed,
               std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::TesterPreSetting"),
               std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::TesterPreSetting"));
    }
}

// Builds the phone's main plan and, when configured, the diversity plan. It is also the reset
// point of a run, since it empties the instrument's plans and results too; ConstructTesterTestPlan
// appends without clearing and so has to come after it.
void CC2kListModeNsftClass::ConstructDutTestPlan() {
    Log(m_handleId, "CC2kListModeNsftClass::ConstructDutTestPlan()");
    m_dutPlans.clear();
    m_planDurationMs.clear();
    m_testerPlans.clear();
    m_testerResults.clear();
    m_stepSets.clear();
    // Every try measures afresh: nothing of an earlier try or plan may be judged.
    std::memset(m_current->step, 0, sizeof m_current->step);
    S_VANTIX_C2K_SPECIFIC_SETTINGS_T settings{};
    // Acts as a gate: when the instrument library does not answer, status 5009 is raised before
    // any plan exists.
    if (!AnsweredCalls().VANTIX_C2K_GET_SpecificSettings_r(static_cast<int>(m_handleId),
                                                           &settings)) {
        FailAs(kPresettingFailed, "VANTIX_C2K_GET_SpecificSettings_r",
               std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::ConstructDutTestPlan"));
    }
    const std::vector<uint32_t> steps = Steps();
    // Without a main step there is nothing the diversity plan could be added to.
    if (steps.empty()) {
        return;
    }
    // With the Tx power test off the step length is computed for 0 levels. ConstructTesterTestPlan
    // derives the same number, and the two must agree for both sides to change step at the same
    // frame.
    const uint32_t tx = m_common.txPowerTest ? m_common.txPowerCount : 0;
    auto plan = std::make_unique<C2kListDutPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->enabled = 1;
    plan->stepCount = static_cast<uint32_t>(steps.size());
    uint32_t frames = 0;
    for (uint32_t k = 0; k < steps.size(); ++k) {
        C2kNsftCaseConfig& config = m_cases[steps[k]];
        // The capped count is written back to the case, so the case configuration afterwards holds
        // the number of frames the phone is really asked to count.
        config.ferFrames = C2kListCappedFrames(config.ferFrames);
        plan->stepIndex[k] = k;
        plan->rssiLevelCount[k] = m_common.rssiTest ? m_common.rssiCount : 0;
        // The first step is computed differently from the later ones, hence the k == 0 argument;
        // the instrument plan passes the same flag.
        plan->stepFrames[k] = C2kListStepFrames(k == 0, config.ferFrames, tx);
        plan->bandClass[k] = config.bandClass;
        plan->channel[k] = config.channel;
        plan->rate[k] = kC2kPowerUpRate;
        plan->radioConfiguration[k] = kC2kRadioConfiguration;
        plan->ferFrames[k] = config.ferFrames;
        plan->maxTargetDbm[k] = static_cast<float>(config.maxTargetDbm);
        // Sums the plan's length for the timeout. A step of 100 frames with 4 RSSI levels
        // contributes 100 + 3 * 4 = 112 frames, multiplied below by the frame time.
        frames += plan->stepFrames[k] + kRssiFramesPerLevel * plan->rssiLevelCount[k];
    }
    // The order of the pushes gives the plans their indices: the main plan goes first and the
    // diversity plan second, as kMainPlan and kDiversityPlan expect.
    m_dutPlans.push_back(std::move(plan));
    m_planDurationMs.push_back(kC2kFrameMs * frames);
    if (!ItemFlag(START_FLAG_C2K_RXD_TWO_PORT) || !m_common.drxRssiTest) {
        return;
    }
    // Starts as a copy of the main plan, so bands, channels, rates and target powers stay the
    // same; only the RSSI level counts and the frame counts are replaced below.
    auto diversity = std::make_unique<C2kListDutPlan>(*m_dutPlans.front());
    frames = 0;
    for (uint32_t k = 0; k < steps.size(); ++k) {
        C2kNsftCaseConfig& config = m_cases[steps[k]];
        config.drxFerFrames = C2kListCappedFrames(config.drxFerFrames);
        diversity->rssiLevelCount[k] = m_common.rssiTest ? m_common.drxRssiCount : 0;
        // Passes 0 Tx levels because transmit power is measured in the main plan alone; the
        // instrument's diversity plan does the same.
        diversity->stepFrames[k] = C2kListStepFrames(k == 0, config.drxFerFrames, 0);
        diversity->ferFrames[k] = config.drxFerFrames;
        frames += diversity->stepFrames[k] + kRssiFramesPerLevel * diversity->rssiLevelCount[k];
    }
    m_dutPlans.push_back(std::move(diversity));
    // The diversity plan waits for its own frames, which may outlast the main plan's.
    m_planDurationMs.push_back(kC2kFrameMs * frames);
}

// Builds the instrument's counterpart of each phone plan from the same cases in the same order.
// Needs ConstructDutTestPlan to have run: without phone plans it builds nothing, and their number
// decides whether a diversity plan follows.
void CC2kListModeNsftClass::ConstructTesterTestPlan() {
    Log(m_handleId, "CC2kListModeNsftClass::ConstructTesterTestPlan()");
    if (m_dutPlans.empty()) {
        return;
    }
    const std::vector<uint32_t> steps = Steps();
    auto plan = std::make_unique<C2kListTesterPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->cellSearchPowerDbm = m_common.cellSearchDbm;
    plan->peakMaxDbm = m_peakMaxDbm;
    plan->peakMinDbm = m_peakMinDbm;
    plan->expectedMaxDbm = m_expectedMaxDbm;
    plan->expectedMinDbm = m_expectedMinDbm;
    plan->stepCount = static_cast<uint8_t>(steps.size());
    const uint32_t tx = m_common.txPowerTest ? m_common.txPowerCount : 0;
    for (uint32_t k = 0; k < steps.size(); ++k) {
        const C2kNsftCaseConfig& config = m_cases[steps[k]];
        const uint16_t channel = config.channel;
        // Checked per step before anything is sent to the instrument: an unsupported band class or
        // a channel outside it raises status 4004 with both numbers in the text.
        if (!IsBandSupported(m_handleId, config.bandClass, UINT32_MAX) ||
            !IsValidChannel(config.bandClass, &channel)) {
            FailAs(kCapabilityNotSupported,
                   C2kText("==> Band Class(%u) or UARFCN(%u) is not supported", config.bandClass,
                           config.channel),
                   std::string(
                       "QUORCalibrationLibrary::CC2kListModeNsftClass::ConstructTesterTestPlan"));
        }
        plan->bandClass[k] = static_cast<uint8_t>(config.bandClass);
        plan->channel[k] = config.channel;
        plan->cableLossInputDb[k] = config.cableLossInputDb;
        plan->cableLossOutputDb[k] = config.cableLossOutputDb;
        plan->ferLevelDbm[k] = config.ferLevelDbm;
        // Must equal the phone plan's stepFrames for this step. It is therefore computed by the
        // same function from the same frame count, cap and Tx level number.
        plan->stepFrames[k] = static_cast<uint16_t>(
            C2kListStepFrames(k == 0, C2kListCappedFrames(config.ferFrames), tx));
    }
    // With the test off the level count keeps the 0 from the memset, which matches the 0 levels in
    // the phone plan.
    if (m_common.rssiTest) {
        plan->rssiLevelCount = m_common.rssiCount;
        std::memcpy(plan->rssiLevelDbm, m_common.rssiDbm, sizeof plan->rssiLevelDbm);
    }
    if (m_common.txPowerTest) {
        plan->txLevelCount = m_common.txPowerCount;
        std::memcpy(plan->txLevelDbm, m_common.txPowerDbm, sizeof plan->txLevelDbm);
    }
    // One result record is made, for the main plan. The diversity plan gets none, as its figures
    // come from the phone; FetchTestResult relies on this. The record carries the planned step
    // count so that the fetched count can be compared with it.
    auto result = std::make_unique<C2kListTesterResult>();
    std::memset(result.get(), 0, sizeof *result);
    result->stepCount = plan->stepCount;
    m_testerResults.push_back(std::move(result));
    m_testerPlans.push_back(std::move(plan));
    if (m_dutPlans.size() <= kDiversityPlan) {
        return;
    }
    // Copies the main plan and then replaces what differs on the diversity receiver: FER level,
    // output cable loss, frame counts and RSSI levels.
    auto diversity = std::make_unique<C2kListTesterPlan>(*m_testerPlans.front());
    for (uint32_t k = 0; k < steps.size(); ++k) {
        const C2kNsftCaseConfig& config = m_cases[steps[k]];
        diversity->ferLevelDbm[k] = config.drxFerLevelDbm;
        // The diversity receiver hears the forward link through its own cable, as in the step
        // test.
        diversity->cableLossOutputDb[k] = config.cableLossOutputRxdDb;
        diversity->stepFrames[k] = static_cast<uint16_t>(
            C2kListStepFrames(k == 0, C2kListCappedFrames(config.drxFerFrames), 0));
    }
    if (m_common.rssiTest) {
        diversity->rssiLevelCount = m_common.drxRssiCount;
        std::memcpy(diversity->rssiLevelDbm, m_common.drxRssiDbm, sizeof diversity->rssiLevelDbm);
    }
    // The copy brought the main plan's Tx levels along; a count of 0 switches them off, in line
    // with the step lengths computed above for 0 levels.
    diversity->txLevelCount = 0;
    m_testerPlans.push_back(std::move(diversity));
}

// Hands one prepared plan to the instrument; an index without a plan is ignored. The diversity
// plan needs the pre-setting and port routing done again first.
void CC2kListModeNsftClass::InitiateTesterTestPlan(uint32_t planIndex) {
    Log(m_handleId, "CC2kListModeNsftClass::InitiateTesterTestPlan()");
    if (planIndex >= m_testerPlans.size()) {
        return;
    }
    try {
        if (planIndex == kDiversityPlan) {
            TesterPreSetting();
        }
        Calls().VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(
            static_cast<int>(m_handleId), m_testerPlans[planIndex].get(),
            static_cast<unsigned int>(kC2kListTesterPlanLegacySize));
    } catch (...) {
        FailAs(
            kPresettingFailed, "VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r",
            std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateTesterTestPlan"));
    }
}

// Takes the phone through one plan: enter test mode, set the Tx levels, choose the receiver to
// count on, run, then undo the choice and leave test mode. The catch block repeats the undoing, so
// a failed plan does not leave the phone on the diversity counter.
void CC2kListModeNsftClass::InitiateDutTestPlan(uint32_t planIndex) {
    Log(m_handleId, "CC2kListModeNsftClass::InitiateDutTestPlan()");
    if (planIndex >= m_dutPlans.size()) {
        return;
    }
    const int id = static_cast<int>(m_handleId);
    // True only while the phone has accepted the switch to the diversity counter. The catch block
    // reads it to decide whether a switch back is owed; if the regular switch back fails, the flag
    // is still set and it is tried once more.
    bool countingOnDiversity = false;
    try {
        Calls().QUOR_C2K_NsftSetTestMode_r(id, kC2kNsftTimeoutMs);
        Calls().QUOR_C2K_PsPower_r(id, kC2kNsftTimeoutMs, 0);
        if (m_common.txPowerTest) {
            C2kListTxLevelRequest request{};
            // The request is sent for the diversity plan as well, with 0 levels, because that
            // plan's steps hold no frames for Tx levels.
            request.levelCount =
                static_cast<uint8_t>(planIndex == kMainPlan ? m_common.txPowerCount : 0);
            std::memcpy(request.levelDbm, m_common.txPowerDbm, sizeof request.levelDbm);
            Calls().QUOR_C2K_NsftListModeSetPower_r(id, kC2kNsftTimeoutMs, &request);
        }
        if (planIndex == kDiversityPlan) {
            Calls().QUOR_C2K_SendCommand_r(id, kCounterCommand, &kCountOnDiversity, 1);
            countingOnDiversity = true;
        }
        RunDutPlan(planIndex, *m_dutPlans[planIndex]);
        if (countingOnDiversity) {
            Calls().QUOR_C2K_SendCommand_r(id, kCounterCommand, &kCountOnMain, 1);
            countingOnDiversity = false;
        }
        Calls().QUOR_C2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs);
    } catch (...) {
        // The phone goes back to counting on its main receiver and leaves test mode; the
        // first failure stands.
        if (countingOnDiversity &&
            !AnsweredCalls().QUOR_C2K_SendCommand_r(id, kCounterCommand, &kCountOnMain, 1)) {
            LogError(m_handleId, "%s() QUOR_C2K_SendCommand_r failed",
                     "QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan");
        }
        // Tried whichever call failed. AnsweredCalls is used in this handler because its failures
        // come back as an answer; they are logged and cannot replace the exception being handled.
        if (!AnsweredCalls().QUOR_C2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs)) {
            LogError(m_handleId, "%s() QUOR_C2K_NsftExitTestMode_r failed",
                     "QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan");
        }
        // Rethrows the exception being handled to sort it by type: the two status types pass on
        // unchanged, anything else becomes status 3000.
        try {
            throw;
        } catch (const CQuorErrorStatus&) {
            throw;
        } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
            throw;
        } catch (...) {
            FailAs(
                3000,
                std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan"),
                std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan"));
        }
    }
}

// Starts the plan, waits for its frame counts, reads the RSSI report and stores everything by step
// position. The main plan has to run before the diversity plan, whose figures are merged into the
// set the main plan leaves in m_stepSets.
void CC2kListModeNsftClass::RunDutPlan(uint32_t planIndex, const C2kListDutPlan& plan) {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "QUOR_C2K_NsftListModeStart_r(): iIteratorIndex=%u", planIndex);
    Calls().QUOR_C2K_NsftListModeStart_r(id, kC2kNsftTimeoutMs, &plan);
    unsigned int count = 0;
    unsigned int bad[kC2kListMaxSteps] = {};
    unsigned int total[kC2kListMaxSteps] = {};
    Calls().QUOR_C2K_NsftListModeGetFer_r(id, PlanDurationMs(planIndex) + kPlanWaitMarginMs, &count,
                                          bad, total);
    // A count that is not the plan's names other steps than those it ran.
    if (count != plan.stepCount) {
        LogError(m_handleId, "%s() the phone counted %u steps of a %u-step plan",
                 "QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan", count,
                 plan.stepCount);
        FailAs(kCommandFailed, ErrorDetailCommand("QUOR_C2K_NsftListModeGetFer_r", 0),
               std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan"));
    }
    C2kNsftTestResult* current = m_current->step;
    for (uint32_t k = 0; k < count; ++k) {
        Log(m_handleId, "Bad frames=%u, Total frames=%u", bad[k], total[k]);
        current[k].badFrames = bad[k];
        current[k].totalFrames = total[k];
        // Mends a step whose phone counted no frames passing its FER row at 0 %.
        current[k].ferPct = C2kFerPercent(bad[k], total[k]);
    }
    const bool diversityPlan = planIndex != kMainPlan;
    if (m_common.rssiTest) {
        auto report = std::make_unique<C2kListRssiReport>();
        std::memset(report.get(), 0, sizeof *report);
        Calls().QUOR_C2K_NsftListModeRssi_r(id, kC2kNsftTimeoutMs, report.get());
        const uint32_t levels = diversityPlan ? m_common.drxRssiCount : m_common.rssiCount;
        // The report must hold as many levels as this plan's configuration, or a reading would be
        // paired with the wrong level and limit; a difference raises status 4011.
        if (report->levelCount != levels) {
            FailAs(
                kReportFailed, ErrorDetailCommand("QUOR_C2K_NsftListModeRssi_r", 0),
                std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::InitiateDutTestPlan"));
        }
        const double* values = diversityPlan ? m_common.drxRssiDbm : m_common.rssiDbm;
        const double* deltas = diversityPlan ? m_common.drxRssiDeltaDb : m_common.rssiDeltaDb;
        for (uint32_t k = 0; k < count; ++k) {
            for (uint32_t j = 0; j < levels; ++j) {
                Log(m_handleId, "RSSI level %u=%f, RSSI main=%f, RSSI rxd=%f, Limit Delta=%.2f",
                    j + 1, values[j], report->mainDbm[k][j], report->diversityDbm[k][j], deltas[j]);
                // Both receivers' readings are kept for either plan. When a diversity plan
                // follows, its diversity readings later replace those of the main plan, while the
                // main receiver's readings from the main plan stay.
                current[k].mainRssiDbm[j] = report->mainDbm[k][j];
                current[k].drxRssiDbm[j] = report->diversityDbm[k][j];
            }
        }
    }
    if (!diversityPlan) {
        // Takes a copy because m_current is reused: the diversity plan overwrites its frame
        // counts, FER and RSSI values, and the main plan's must survive that.
        auto set = std::make_unique<StepSet>(*m_current);
        m_stepSets.push_back(std::move(set));
        return;
    }
    if (m_stepSets.empty()) {
        return;
    }
    // Moves the diversity plan's counts into the drx fields of the main plan's steps. Both plans
    // list the same cases in the same order, so position k means the same case in both.
    C2kNsftTestResult* first = m_stepSets.front()->step;
    for (uint32_t k = 0; k < count; ++k) {
        first[k].drxBadFrames = current[k].badFrames;
        first[k].drxTotalFrames = current[k].totalFrames;
        first[k].drxFerPct = current[k].ferPct;
        for (uint32_t j = 0; j < m_common.drxRssiCount && m_common.rssiTest; ++j) {
            first[k].drxRssiDbm[j] = current[k].drxRssiDbm[j];
        }
    }
}

// Reads the instrument's measurements for the main plan. The diversity plan has no result record,
// so its index returns at once.
void CC2kListModeNsftClass::FetchTestResult(uint32_t planIndex) {
    Log(m_handleId, "CC2kListModeNsftClass::FetchTestResult()");
    if (planIndex == kDiversityPlan || planIndex >= m_testerResults.size()) {
        return;
    }
    C2kListTesterResult& result = *m_testerResults[planIndex];
    // Saved before the call, which receives the whole record and may overwrite stepCount with the
    // number the instrument measured.
    const uint32_t planned = result.stepCount;
    try {
        Calls().VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r(static_cast<int>(m_handleId),
                                                                &result, sizeof result);
        // Results of other steps than the plan's would be judged as the plan's.
        if (result.stepCount != planned) {
            LogError(m_handleId, "%s() the instrument reports %u steps of a %u-step plan",
                     "QUORCalibrationLibrary::CC2kListModeNsftClass::FetchTestResult",
                     result.stepCount, planned);
            // Caught by the handler just below, so a wrong step count ends in the same status 5004
            // as a failed fetch.
            throw kFetchFailed;
        }
    } catch (...) {
        FailAs(kFetchFailed, "VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r",
               std::string("QUORCalibrationLibrary::CC2kListModeNsftClass::FetchTestResult"));
    }
    LogC2kListTesterResult(m_handleId, result, m_common);
}

// Has nothing to convert: RunDutPlan already stores the phone's figures in the step records.
void CC2kListModeNsftClass::TranslateDutListModeResult() {
    Log(m_handleId, "CC2kListModeNsftClass::TranslateDutListModeResult()");
}

// Joins the instrument's readings with the phone's, pairing result r with step set r. It needs
// both the phone run and the fetch done before it, and has to precede CheckTestResult, which hands
// these sets to the test cases.
void CC2kListModeNsftClass::TranslateTesterListModeResult() {
    Log(m_handleId, "CC2kListModeNsftClass::TranslateTesterListModeResult()");
    for (size_t r = 0; r < m_testerResults.size() && r < m_stepSets.size(); ++r) {
        const C2kListTesterResult& result = *m_testerResults[r];
        C2kNsftTestResult* set = m_stepSets[r]->step;
        for (uint32_t k = 0; k < result.stepCount && k < kC2kNsftCaseCount; ++k) {
            CopyC2kListTesterStep(result, k, m_common, set[k]);
        }
    }
}

// Judges the whole test on the main plan. The diversity plan answers true because its figures were
// merged into the main plan's steps and are judged there.
bool CC2kListModeNsftClass::CheckTestResult(uint32_t planIndex) {
    Log(m_handleId, "CC2kListModeNsftClass::CheckTestResult()");
    if (planIndex != kMainPlan) {
        return true;
    }
    m_listCursor = 0;
    if (!m_stepSets.empty() && !m_testerResults.empty()) {
        // The set is packed by plan position while the base class's check works on test cases, so
        // the steps are assigned to their cases before it starts.
        AssignStepResultsToTestCases(m_stepSets.front()->step, m_testerResults.front()->stepCount);
    }
    try {
        // The qualified call matters: a plain StartCheck() would pick this class's own version,
        // which starts the list-mode check over again instead of comparing the results.
        CC2kNsftClass::StartCheck();
    } catch (const CQuorErrorStatus& status) {
        // Only a failed comparison fails the plan; any other error ends the test as it is.
        if (status.GetCode() != kCheckFailed) {
            throw;
        }
        return false;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
