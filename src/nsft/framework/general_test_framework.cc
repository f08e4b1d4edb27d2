/*
 * Drives one staged test run from loading the settings to the final report. TestStart passes the
 * containers along: test cases become steps, steps become commands and actions, and the action
 * loop executes these before the report is checked. A failure in stages 1 to 4 ends the run at
 * once, while a failed stage 5 still prints the report. With a retry count set, each successful
 * action is checked straight away, and its failed steps go through optimising, action generation
 * and execution again. The stages share the settings, and with them one error status that carries
 * the cause of a failure.
 */
#include "nsft/framework/general_test_framework.h"

#include "fhc/step_timer.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "handle_view/log_time.h"
#include "nsft/framework/retry_rule.h"
#include "platform/checked_calls.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kTestStart[] = "QUORCalibrationLibrary::GeneralTestFramework::TestStart";
constexpr char kRetryFlow[] = "QUORCalibrationLibrary::GeneralTestFramework::ExecuteRetryFlow";
constexpr char kRetryStart[] = "QUORCalibrationLibrary::GeneralTestFramework::RetryStart";
constexpr char kSetCallback[] =
    "QUORCalibrationLibrary::GeneralTestFramework::SetCallbackFuncForCommandGenerator";
// 3000 is set when stage 3 fails; 4000 when the final check fails or a retry pass is judged
// failed.
constexpr int32_t kOptimizeFailedCode = 3000;
constexpr int32_t kCheckFailedCode = 4000;

// If either call fails, every field is set to zero, so callers never read an uninitialised array.
void LocalTime(uint16_t out[kTimeFieldCount]) {
    uint64_t now = 0;
    if (!GetLocalFileTime(&now) || !FileTimeToSystemTimeFields(&now, out)) {
        for (int f = 0; f < kTimeFieldCount; ++f) {
            out[f] = 0;
        }
    }
}

// The retry bracket of the action loop: with the instrument shared per command, the DUT enters
// the retry phase not ready, runs its retries with the shared-command protocol off, and on
// every way out (an exception too) turns it on again, marks ready, leaves and waits for the
// other DUTs. A bracket call that fails is kept as the run's failure.
class RetryPhase {
  public:
    // m_shared keeps the flag as it was on entry. m_lock refers to the caller's own field, which
    // is 0 during the phase and could no longer tell Leave() whether there is a phase to leave.
    RetryPhase(uint32_t handleId, uint8_t& perCommandLock)
        : m_id(static_cast<int>(handleId)), m_lock(perCommandLock), m_shared(perCommandLock != 0) {
        if (!m_shared) {
            return;
        }
        Keep(ReturnedCalls().VANTIX_Common_EnterSyncPhase_r(m_id, kFrameworkSyncGroup,
                                                            kRetrySyncPhase, 0));
        Keep(ReturnedCalls().VANTIX_Common_SetSyncReady_r(m_id, 0));
        // This writes through to the caller's CommonTestInfo, so the generators that receive the
        // same record during the retries see the lock as off.
        m_lock = 0;
    }
    ~RetryPhase() { Leave(); }
    RetryPhase(const RetryPhase&) = delete;
    RetryPhase& operator=(const RetryPhase&) = delete;

    // Leaves the phase (once); the first failed bracket call, 0 when none failed.
    int Leave() {
        // RunActionLoopRetry calls Leave() itself to learn the result, and the destructor then
        // calls it again; m_left turns that second call into a plain read of m_failed.
        if (m_shared && !m_left) {
            m_left = true;
            // Turned on before the DUT reports ready, so the shared protocol is in force again by
            // the time the others can proceed.
            m_lock = 1;
            Keep(ReturnedCalls().VANTIX_Common_SetSyncReady_r(m_id, 1));
            Keep(ReturnedCalls().VANTIX_Common_LeaveSyncPhase_r(m_id, kFrameworkSyncGroup,
                                                                kRetrySyncPhase, 0));
            Keep(ReturnedCalls().VANTIX_Common_WaitOtherDuts_r(m_id, 1));
        }
        return m_failed;
    }

  private:
    // Keeps the first failure only: results 0, 5, 7 leave 5. The bracket calls that follow a
    // failed one are still made, so a failed enter does not skip the leave.
    void Keep(int result) {
        if (m_failed == 0 && result != 0) {
            m_failed = result;
        }
    }
    int m_id;
    uint8_t& m_lock;
    bool m_shared;
    bool m_left = false;
    int m_failed = 0;
};

}  // namespace

// A null handle is accepted: the summary and report lines are then skipped, and the report manager
// is built with a null owner.
GeneralTestFramework::GeneralTestFramework(IItemHandle* handle, uint32_t handleId,
                                           E_RAT_INDEX_T rat, E_ITEM_INDEX_T item)
    : m_handle(handle), m_handleId(handleId), m_rat(rat) {
    LocalTime(m_startTime);
    m_logger = std::make_unique<TestFrameworkLogger>(handleId, handle);
    m_reportManager = std::make_unique<ReportManager>(
        handle != nullptr ? handle->GetReportOwner() : nullptr, handleId);
    // The section has to be set before the name is read back, because m_name heads the lines
    // written here and in the destructor.
    m_reportManager->SetReportSection(rat, item);
    m_name = m_reportManager->GetReportSection();
    if (m_handle != nullptr) {
        m_handle->SummaryLine("=========================%-50s Start=========================",
                              m_name.c_str());
        m_handle->SummaryLine("%-30s%-10s", "Item", "Time(s)");
        // The year is cut to two digits: 2025 gives (2025 + 100 - 2000) % 100 = 25. The zeroed
        // time of a failed clock read gives -1900 % 100 = 0.
        m_handle->ReportLine(m_name.c_str(), " Start Time:%02d/%02d/%02d %02d:%02d:%02d.%03d ",
                             m_startTime[kTimeFieldMonth], m_startTime[kTimeFieldDay],
                             (m_startTime[kTimeFieldYear] + 100 - 2000) % 100,
                             m_startTime[kTimeFieldHour], m_startTime[kTimeFieldMinute],
                             m_startTime[kTimeFieldSecond], m_startTime[kTimeFieldMillisecond]);
    }
}

GeneralTestFramework::~GeneralTestFramework() {
    if (m_handle != nullptr) {
        uint16_t now[kTimeFieldCount];
        LocalTime(now);
        m_handle->SummaryLine("=========================%-50s End=========================",
                              m_name.c_str());
        m_handle->ReportLine(m_name.c_str(), "    Total: %d ms",
                             static_cast<int>(GetElapsedMilliseconds(m_startTime, now)));
    }
    // The feature manager was built on the error status, the logger and the port handle: it
    // goes first, then the stages (which hold the logger and the report manager), then the
    // other services, then the logger and the report manager.
    if (m_testSettings.featureManager != nullptr) {
        // The features are released while the manager and the services it was built on still
        // exist.
        m_testSettings.featureManager->ReleaseFeatures();
        m_testSettings.featureManager.reset();
    }
    m_settingLoader.reset();
    m_stepGenerator.reset();
    m_sequenceOptimizer.reset();
    m_actionGenerator.reset();
    m_commandGenerator.reset();
    m_reportGenerator.reset();
    m_testSettings.routeAgent.reset();
    m_testSettings.carkitMappingAgent.reset();
    m_testSettings.rfPortHandle.reset();
    m_testSettings.adjustedTxPowerAgent.reset();
    m_testSettings.infoStatus.reset();
    m_testSettings.timingInfoAgent.reset();
    m_testSettings.nsftErrorStatus.reset();
    m_logger.reset();
    m_reportManager.reset();
    if (m_debugLog != nullptr) {
        // Each log entry ends with a comma, so this last element is what makes the array valid
        // JSON. A log without entries becomes {"cmds":[{"PrintEnd":1}]}.
        std::fputs("{\"PrintEnd\":1}]}", m_debugLog);
        std::fclose(m_debugLog);
        m_debugLog = nullptr;
    }
}

int GeneralTestFramework::Run() {
    return TestStart();
}

// Until a status has been created this returns the empty m_noStatus. The reference points into
// this object, so a caller that needs the cause after the framework is gone has to copy it.
const CQuorErrorStatus& GeneralTestFramework::GetErrorStatus() const {
    return m_testSettings.nsftErrorStatus != nullptr ? *m_testSettings.nsftErrorStatus : m_noStatus;
}

// Creates the status on first use and keeps it in the settings, so a cause written by a stage that
// was given the settings is the one read here.
CQuorErrorStatus& GeneralTestFramework::Status() {
    if (m_testSettings.nsftErrorStatus == nullptr) {
        m_testSettings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    }
    return *m_testSettings.nsftErrorStatus;
}

// Writes whole seconds with three decimals: 1234 ms appear as 1.234. The start time is the
// caller's, so one row can cover several calls.
void GeneralTestFramework::TimingRow(const char* label, const uint16_t start[kTimeFieldCount]) {
    uint16_t end[kTimeFieldCount];
    LocalTime(end);
    if (m_handle != nullptr) {
        m_handle->SummaryLine("%-30s%.3f", label, GetElapsedMilliseconds(start, end) / 1000.0);
    }
}

// Has to run before CheckAndPrintReport on both ways into stage 6, since it selects the outputs of
// the manager that the report generator uses.
void GeneralTestFramework::SetUpReportOutput() {
    ReportManager* manager = m_reportGenerator->GetReportManager();
    if (manager == nullptr) {
        return;
    }
    manager->SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    manager->SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    manager->SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    manager->SetReportTypeEnable(REPORT_TYPE_UT_REPORT, false);
    manager->PrintReportTypeInformation();
}

// Runs the stage at once, so the lambdas may capture the caller's locals by reference. The time
// row is written for a failed stage too, and the stage's own result is returned unchanged. The
// stage number matters only for stage 3.
int GeneralTestFramework::TimedStage(const StageTitles& titles, int stage,
                                     const std::function<int()>& run) {
    m_logger->PrintTitle("%s", titles.banner);
    uint16_t start[kTimeFieldCount];
    LocalTime(start);
    const int r = run();
    TimingRow(titles.label, start);
    if (r != 0) {
        m_logger->PrintTitle("%s", titles.failed);
        if (stage == 3) {
            // The optimisers leave no cause of their own.
            Status().SetError(kOptimizeFailedCode, "Optimize step sequence error");
        }
        // Logged after the stage 3 cause has been set, so the line shows that cause as well.
        m_logger->Log(5, "%s", Status().GetStatusText());
    }
    return r;
}

// Returns 0 when all stages pass, 1 when one of the two initialisations fails, and otherwise the
// result of the stage that failed.
int GeneralTestFramework::TestStart() {
    m_logger->Log(2, "%s()", kTestStart);
    (void)InitCommonTestFlags(m_testFlags);  // the multi-port answer is not needed here
    if (!InitCommonTestInfo(m_handle, m_handleId)) {
        m_logger->Log(5, "InitCommonTestInfo failed!");
        return 1;
    }
    // Taken only after InitCommonTestInfo, which sets up the services in the settings. The
    // reference is used to the end of the run, so no later stage may replace the status object; it
    // may only change its contents.
    CQuorErrorStatus& status = Status();

    int r = TimedStage(
        {"Load Setting", "[Stage 1 - Load Setting]", "[Stage 1 - Load Setting] Failed"}, 1, [&] {
            return m_settingLoader->LoadSetting(m_testFlags, m_testSettings,
                                                m_handle != nullptr ? m_handle->GetCfg() : nullptr,
                                                m_commonTestInfo, m_txTestcases, m_rxTestcases);
        });
    if (r != 0) {
        return r;
    }
    // Stage 1 fills these flags, so printing them earlier would show defaults.
    PrintCommonTestInfo(m_commonTestInfo);
    // The setting loader has been used by this point and must exist before this call, whereas the
    // generators are first needed after it.
    if (!InitMemeber()) {
        m_logger->Log(5, "Initialize memeber variables failed!");
        return 1;
    }
    // Stage 2 fills this list, stage 3 works on the same object in place, and stage 4 reads the
    // outcome, so the order set by the optimiser is the one that actions are generated from.
    TestSteps steps;
    r = TimedStage(
        {"Generate Step", "[Stage 2 - Generate Step]", "[Stage 2 - Generate Step] Failed"}, 2, [&] {
            return m_stepGenerator->GenerateStep(m_commonTestInfo, m_testSettings, m_txTestcases,
                                                 m_rxTestcases, steps);
        });
    if (r != 0) {
        return r;
    }
    r = TimedStage({"Optimize Step Sequence", "[Stage 3 - Optimize Step Sequence]",
                    "[Stage 3 - Optimize Step Sequence] Failed"},
                   3, [&] {
                       return m_sequenceOptimizer->OptimizeStepSequence(
                           m_commonTestInfo, m_testSettings, m_txTestcases, m_rxTestcases, steps);
                   });
    if (r != 0) {
        return r;
    }
    // Commands and actions are produced together and have to stay together: the action loop and
    // the result check always take an action with the command list of the same generation.
    TestActions actions;
    ListModeCommands commands;
    r = TimedStage(
        {"Generate Action", "[Stage 4 - Generate Action]", "[Stage 4 - Generate Action] Failed"}, 4,
        [&] {
            return m_actionGenerator->GenerateAction(m_commonTestInfo, m_testSettings,
                                                     m_txTestcases, m_rxTestcases, steps, commands,
                                                     actions);
        });
    if (r != 0) {
        return r;
    }

    uint16_t start[kTimeFieldCount];
    m_logger->PrintTitle("[Stage 5 - Execute Action]");
    LocalTime(start);
    // Registered before the first action, so the debug log covers the loop and the post action.
    SetCallbackFuncForCommandGenerator();
    // ExecuteAction does not receive this list, and the retries keep lists of their own, so it is
    // still empty when stage 6 gets it.
    FailedStepList failedSteps;
    // The result is held back instead of returned, because the post action has to follow a failed
    // loop too.
    const int executed = ExecuteAction(m_commonTestInfo, m_testSettings, m_txTestcases,
                                       m_rxTestcases, commands, actions);
    m_logger->PrintTitle("[Action POST]");
    // A failed post action (the instrument's list not stopped) fails the stage too, unless an
    // action already failed it with its own cause.
    const CQuorErrorStatus beforePost = status;
    const int post = m_commandGenerator->ExecutePostAction(m_commonTestInfo, m_testSettings,
                                                           m_txTestcases, m_rxTestcases);
    if (post != 0) {
        m_logger->Log(5, "%s(): Execute Inst Post Setting fail(%d)",
                      "QUORCalibrationLibrary::GeneralTestFramework::ExecutePostAction", post);
    }
    // Undoes whatever the post action wrote to the status when the loop had already failed, so
    // that result and cause belong together.
    if (executed != 0) {
        status = beforePost;
    }
    // With executed 7 and post 5 the stage returns 7; with executed 0 and post 5 it returns 5,
    // along with the status the post action left.
    const int r5 = executed != 0 ? executed : post;
    // The row covers the debug log setup, the action loop with its retries, and the post action.
    TimingRow("Execute Action", start);
    if (r5 != 0) {
        m_logger->PrintTitle("[Stage 5 - Execute Action] Failed");
        m_logger->Log(5, "%s", status.GetStatusText());
        m_logger->PrintTitle("[Stage 6 - Check And Print Report]");
        SetUpReportOutput();
        // The report still shows what was measured, but the run's cause stays stage 5's.
        const CQuorErrorStatus cause = status;
        // A failure of this check is only logged; the return value below remains that of stage 5.
        if (m_reportGenerator->CheckAndPrintReport(m_commonTestInfo, m_testSettings, m_txTestcases,
                                                   m_rxTestcases, failedSteps) != 0) {
            m_logger->PrintTitle("[Stage 6 - Check And Print Report] Failed");
        }
        status = cause;
        return r5;
    }

    m_logger->PrintTitle("[Stage 6 - Check And Print Report]");
    // The start time is taken afresh, so the next row counts stage 6 alone.
    LocalTime(start);
    SetUpReportOutput();
    const int r6 = m_reportGenerator->CheckAndPrintReport(
        m_commonTestInfo, m_testSettings, m_txTestcases, m_rxTestcases, failedSteps);
    TimingRow("Check And Print Report", start);
    if (r6 != 0) {
        m_logger->PrintTitle("[Stage 6 - Check And Print Report] Failed");
        status.SetError(kCheckFailedCode, "");
        m_logger->Log(5, "%s() %s", kTestStart, status.GetStatusText());
        return r6;
    }
    m_logger->Log(2, "%s() all test done.", kTestStart);
    return 0;
}

// Runs the actions in order and stops at the first failure, with one exception. When the list is
// triggered from the Tx side and action 4, a phone command, fails, its result is stored, action 5
// still runs, and the loop then returns the result of action 4 whatever action 5 gave.
int GeneralTestFramework::ExecuteAction(CommonTestInfo& info, TestSettings& settings,
                                        TxTestcases& tx, RxTestcases& rx,
                                        ListModeCommands& commands, TestActions& actions) {
    m_logger->Log(2, "Action Count: %d / Command Count: %d", static_cast<int>(actions.size()),
                  static_cast<int>(commands.size()));
    int pendingDutResult = 0;
    // A copy, not a reference, since the next action may write its own cause to the shared status.
    CQuorErrorStatus pendingCause;
    CStepTimer timer(m_handleId);
    for (size_t i = 0; i < actions.size(); ++i) {
        const TestAction& action = actions[i];
        m_logger->PrintTitle("[Action %i]", static_cast<int>(i));
        timer.Start("Action" + std::to_string(i) + " : " + ActionLine(action));
        const int r = m_commandGenerator->ExecuteAction(info, settings, tx, rx, commands, action);
        timer.Stop("");
        if (settings.txTriggerListMode != 0) {
            // Tested before r is looked at; otherwise a failing fetch would return its own result
            // in place of the phone's.
            if (pendingDutResult != 0) {
                m_logger->Log(5, "DUT command failed! Please check!");
                m_logger->Log(5, "DUT Action Return:(%d), Inst Action Return:(%d)",
                              pendingDutResult, r);
                // The run ends by the phone's failure: its cause, not the fetch's.
                *settings.nsftErrorStatus = pendingCause;
                return pendingDutResult;
            }
            // Only phone commands are deferred. A failed instrument or switch action goes on to
            // the general failure return below.
            if (r != 0 && action.actionTarget == ACTION_TARGET_DUT) {
                pendingDutResult = r;
                pendingCause = *settings.nsftErrorStatus;
                m_logger->Log(5,
                              "DUT command failed! Temp bypass DUT command fail to fetch "
                              "instrument result of this round");
                // Skips the retry step as well, so a failed command's results are not checked for
                // retries.
                continue;
            }
        }
        if (r != 0) {
            m_logger->Log(5, "Fail on action:");
            m_logger->Log(5, "%s", JsonText(action).c_str());
            return r;
        }
        // With a count of 0 nothing is checked inside the loop, and stage 6 is the first to judge
        // the results.
        if (info.retryCountByStep > 0) {
            const int bracket =
                RunActionLoopRetry(info, settings, tx, rx, commands, actions, action);
            if (bracket != 0) {
                return bracket;
            }
        }
    }
    // A phone command that failed on the last action has no fetch after it: its failure is
    // the run's, not a pass that stage 6 might find no fault with.
    return pendingDutResult;
}

// Reports only failures of the synchronisation bracket, so a retry that did not succeed does not
// stop the remaining actions.
int GeneralTestFramework::RunActionLoopRetry(CommonTestInfo& info, TestSettings& settings,
                                             TxTestcases& tx, RxTestcases& rx,
                                             ListModeCommands& commands, TestActions& actions,
                                             const TestAction& action) {
    RetryPhase phase(m_handleId, info.perCommandLock);
    // The retry flow's own result is judged by stage 6; a stop or any other exception inside
    // it ends the run, after the phase is left (by the bracket's destructor).
    ExecuteRetryFlow(info, settings, tx, rx, commands, actions, action);
    // Left explicitly because a destructor cannot hand back the result; with the lock off at entry
    // this returns 0.
    const int bracket = phase.Leave();
    // A failed bracket code goes through CheckInstrumentCommandResult together with the run's
    // error status, and the converted result ends the action loop.
    return bracket == 0 ? 0
                        : static_cast<int>(CheckInstrumentCommandResult(
                              m_handleId, bracket, settings.nsftErrorStatus.get()));
}

// Checks the results of one executed action and starts pass 0 for the steps that failed. An empty
// list after a successful check means there is nothing to repeat, and the flow returns 0.
int GeneralTestFramework::ExecuteRetryFlow(CommonTestInfo& info, TestSettings& settings,
                                           TxTestcases& tx, RxTestcases& rx,
                                           ListModeCommands& commands, TestActions& actions,
                                           const TestAction& action) {
    (void)actions;
    FailedStepList failedSteps;
    int r = m_reportGenerator->CheckActionResult(info, settings, commands, action, failedSteps);
    if (r != 0) {
        m_logger->Log(5, "Check Action Result -- Failed");
        return r;
    }
    if (!failedSteps.empty()) {
        r = RetryStart(0, info, settings, tx, rx, action, failedSteps);
        if (r != 0) {
            m_logger->Log(5, "%s(): Retry fail(%d)", kRetryFlow, r);
        }
    }
    return r;
}

// Performs one retry pass: judge whether it may run, rebuild the sequence from the failed steps,
// execute it and check after each action. If steps fail again, it calls itself with the next pass
// number and returns that deeper result.
int GeneralTestFramework::RetryStart(int32_t pass, CommonTestInfo& info, TestSettings& settings,
                                     TxTestcases& tx, RxTestcases& rx, const TestAction& action,
                                     FailedStepList& failedSteps) {
    (void)action;
    // The judgement below reads failedSteps.front(), which needs at least one entry.
    if (failedSteps.empty()) {
        return 0;
    }
    // Each pass is one level deeper; the retry count's row bounds the depth.
    switch (JudgeRetryPass(pass, info.retryCountByStep, failedSteps.front().rat,
                           info.bypassCheckMask)) {
        // The verdict is taken from the RAT of the front step and holds for the whole list. A
        // tolerated failure counts as success for the caller.
        case RetryVerdict::kTolerated:
            return 0;
        case RetryVerdict::kFailed:
            Status().SetError(kCheckFailedCode, "");
            m_logger->Log(5, "[RetryStart] %s", Status().GetStatusText());
            return 1;
        case RetryVerdict::kRetry:
            break;
    }
    m_logger->Log(2, "%s(): Steps for re-try:", kRetryStart);
    TestSteps steps;
    // The steps are copied because failedSteps is cleared and refilled further down, while this
    // pass still works from its own list.
    for (const TestStep& step : failedSteps) {
        steps.push_back(step);
        m_logger->Log(2, "%s", JsonText(step).c_str());
    }
    m_logger->PrintTitle("[Retry %d - Optimize Step Sequence]", pass);
    int r = m_sequenceOptimizer->OptimizeStepSequence(info, settings, tx, rx, steps);
    if (r != 0) {
        m_logger->PrintTitle("[Retry %d - Optimize Step Sequence] Failed", pass);
        return r;
    }
    m_logger->PrintTitle("[Retry %d - Generate Action]", pass);
    // Local lists, separate from those of the main loop, which is still iterating over its actions
    // and holds a reference to the current one.
    ListModeCommands commands;
    TestActions actions;
    r = m_actionGenerator->GenerateAction(info, settings, tx, rx, steps, commands, actions);
    if (r != 0) {
        m_logger->PrintTitle("[Retry %d - Generate Action] Failed", pass);
        return r;
    }
    m_logger->PrintTitle("[Retry %d - Execute Action]", pass);
    for (size_t k = 0; k < actions.size(); ++k) {
        m_logger->Log(1, "Action Index:(%d)", static_cast<int>(k));
        r = m_commandGenerator->ExecuteAction(info, settings, tx, rx, commands, actions[k]);
        if (r != 0) {
            m_logger->PrintTitle("[Retry %d - Execute Action] Failed", pass);
            return r;
        }
        // Cleared before each check so that a non-empty list speaks of this action alone; on the
        // first round it still holds the steps the pass began with.
        failedSteps.clear();
        r = m_reportGenerator->CheckActionResult(info, settings, commands, actions[k], failedSteps);
        if (r != 0) {
            m_logger->Log(5, "%s(): Check Action Result fail(%d)", kRetryStart, r);
            return r;
        }
        // The next pass receives only the steps that failed in this action, with the action that
        // produced them.
        if (!failedSteps.empty()) {
            return RetryStart(pass + 1, info, settings, tx, rx, actions[k], failedSteps);
        }
    }
    return 0;
}

// The uint8_t flags fit %d by promotion to int, while the uint32_t signal type is cast explicitly.
void GeneralTestFramework::PrintCommonTestInfo(const CommonTestInfo& info) {
    m_logger->Log(2,
                  "enableRxUpdt(%d), enableTxUpdt(%d), enableRxSfft(%d), enableTxSfft(%d), "
                  "enableRxPseudoTRx(%d), enableAmpr(%d), enableSeparateRxmRxdBler(%d), "
                  "enableImmediateCheck(%d)",
                  info.enableRxUpdt, info.enableTxUpdt, info.enableRxSfft, info.enableTxSfft,
                  info.enableRxPseudoTRx, info.enableAmpr, info.enableSeparateRxmRxdBler,
                  info.enableImmediateCheck);
    m_logger->Log(2, "enableTriggerByRx(%d), triggerByRxSignalType(%d)", info.enableTriggerByRx,
                  static_cast<int>(info.triggerByRxSignalType));
}

// The command log is optional: an empty path or a file that cannot be opened leaves the callback
// unset, and the run goes on without an error.
void GeneralTestFramework::SetCallbackFuncForCommandGenerator() {
    if (m_commonTestInfo.debugLogPath.empty()) {
        return;
    }
    std::FILE* file = OpenSharedFile(WideToUtf8(m_commonTestInfo.debugLogPath).c_str(), "w");
    if (file == nullptr) {
        m_logger->Log(5, "%s(): invalid debug log file path.", kSetCallback);
        return;
    }
    // The earlier file is closed only once the new one is open, so a failed open above leaves it
    // in use.
    if (m_debugLog != nullptr) {
        std::fclose(m_debugLog);
    }
    m_debugLog = file;
    // The array has to be opened before the callback is registered, since every entry is appended
    // inside it.
    std::fputs("{\"cmds\":[", m_debugLog);
    // The generator is handed a plain pointer to this object, so it must not call back after the
    // framework is gone. The destructor keeps to this by releasing the generator before it closes
    // the log.
    m_commandGenerator->SetCommandLogCallback(&GeneralTestFramework::WriteCommandLogEntry, this);
}

// The buffers are inserted without quotes, as JSON values, so the command generator has to pass
// JSON text. Name "Foo", local buffer "{}" and a null peer buffer give
// {"funcName":"Foo","localBuf":{},"peerBuf":"NONE"} and a comma. A null or empty local buffer
// becomes a JSON null instead of the "NONE" string.
void GeneralTestFramework::WriteCommandLogEntry(void* context, const char* functionName,
                                                const char* localBuffer, const char* peerBuffer) {
    auto* self = static_cast<GeneralTestFramework*>(context);
    // The log may be closed or never opened, and the entry is then dropped silently.
    if (self == nullptr || self->m_debugLog == nullptr) {
        return;
    }
    std::fprintf(self->m_debugLog, "{\"funcName\":\"%s\",\"localBuf\":%s,\"peerBuf\":%s},",
                 functionName != nullptr ? functionName : "",
                 localBuffer != nullptr && *localBuffer != '\0' ? localBuffer : "null",
                 peerBuffer != nullptr && *peerBuffer != '\0' ? peerBuffer : "\"NONE\"");
}

}  // namespace QUORCalibrationLibrary
