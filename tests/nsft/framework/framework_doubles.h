/*
 * Runs a small two-case LTE Tx test through the general test framework, with simple stages
 * standing behind each of its interfaces. Framework builds the loader in its constructor and the
 * remaining stages in InitMemeber, and hands each a copy of what it needs from RunShape. Test
 * cases become steps, each step becomes one list-mode command with three actions, and Commands
 * carries those actions out through ReturnedCalls. Commands writes what the instrument measured to
 * a Board that outlives the stages' calls, and Reports reads it back to judge each case. A case
 * therefore has to be fetched before it can be judged.
 */
#pragma once
// Test-double stages of a staged list-mode test on the simulated bench. Each test case is one
// LTE Tx step: its command sets up the instrument's Tx measurement (shared between the DUTs
// when the instrument is locked per command), has the phone transmit the step's power, and
// fetches the instrument's measurement. Stage 6 passes a step whose measured power lies within
// the configured window around the requested power, unless the bypass mask tolerates it.

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/base/common_interface.h"
#include "nsft/framework/general_test_framework.h"
#include "nsft/framework/retry_rule.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace framework_testing {

// The CFG section read both by Loader, for retry, bypass and log settings, and by
// Framework::InitMemeber, for the power window.
constexpr char kSection[] = "Framework Test";
constexpr uint16_t kBand = 3;
// In 100 kHz units 17475 is 1747.5 MHz, and the downlink's 18425 is 1842.5 MHz.
constexpr uint16_t kUl = 17475;  // 100 kHz
constexpr uint16_t kDl = 18425;
constexpr int32_t kStopValue = 0x9876;

// The instrument's measurements of one run, kept by DUT and test case: the DUT that performs a
// shared fetch reads every DUT's result off the one instrument.
struct Board {
    // Guards the two maps, so several DUTs' runs can put and get on one board. It does not cover
    // group.
    std::mutex mutex;
    // A shared fetch copies this list without taking the mutex, so it must be filled before the
    // runs start and left alone while they go on. When it is empty, a shared fetch loops over
    // nothing and records no measurement.
    std::vector<int> group;  // the DUTs sharing the instrument
    std::map<std::pair<int, uint16_t>, double> measured;
    // Every measurement of each (DUT, test case), oldest first.
    std::map<std::pair<int, uint16_t>, std::vector<double>> history;
    // Replaces the latest value but appends to the history. If case 1 is measured at 17.0 and then
    // at 20.1, measured holds 20.1 and history holds both, in that order.
    void Put(int handle, uint16_t testCase, double power) {
        std::lock_guard<std::mutex> lock(mutex);
        measured[{handle, testCase}] = power;
        history[{handle, testCase}].push_back(power);
    }
    // Returns false and leaves *power as it was when this DUT has no measurement of the case yet.
    bool Get(int handle, uint16_t testCase, double* power) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = measured.find({handle, testCase});
        if (found == measured.end()) {
            return false;
        }
        *power = found->second;
        return true;
    }
};

// How a run is shaped beyond the CFG text.
struct RunShape {
    uint32_t stepRat = kStepRatLte;
    bool txTriggerListMode = false;
    bool dutActionLast = false;       // the last command ends with its phone action
    int stopAtDutAction = 0;          // 1-based; 0 never
    bool invalidTargetFirst = false;  // an action for no target before the others
    // Not owned. Every stage copies the shape but shares this pointer, so the flag must live as
    // long as the run.
    int32_t* stopFlag = nullptr;
};

// Below the phone's maximum less its MPR, so the phone sends what a case asks.
inline double RequestedPower(uint16_t testCase) {
    return testCase == 1 ? 20.0 : 10.0;
}

// Used for both the configuring and the fetching call of a test case, so the two describe the same
// measurement. The power comes from RequestedPower, which also feeds the phone's request and the
// verdict, so all three agree.
inline LteNsftTxMeasureConfig MeasureSetup(uint16_t testCase) {
    LteNsftTxMeasureConfig setup{};
    setup.powerMap = 1;
    setup.rbLength = 255;
    setup.ulPowerDbm = static_cast<float>(RequestedPower(testCase));
    setup.band = kBand;
    setup.ulFrequency = kUl;
    setup.dlFrequency = kDl;
    setup.duplexMode = 1;
    setup.dlSyncPowerDbm = -60.0f;
    return setup;
}

// Ignores the setting bytes it is passed. The settings come from the CFG, the run's shape and the
// instrument's answer about the multi-DUT mode.
class Loader : public SettingLoader {
  public:
    Loader(uint32_t id, TestFrameworkLogger* logger, const RunShape& shape)
        : SettingLoader(id, logger), m_shape(shape) {}
    int LoadSetting(const uint8_t*, TestSettings& settings, TIniFile* cfg, CommonTestInfo& info,
                    TxTestcases& tx, RxTestcases&) override {
        // Needs the error status that InitCommonTestInfo creates, as it is dereferenced here.
        ParseRetryAndBypass(cfg, kSection, info, *settings.nsftErrorStatus);
        info.debugLogPath = cfg->ReadStringW(kSection, "Debug Log Path", L"");
        unsigned int mode = 0;
        const int answer = ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(
            static_cast<int>(m_handleId), &mode);
        if (CheckInstrumentCommandResult(m_handleId, answer, settings.nsftErrorStatus.get())) {
            return 1;
        }
        // Mode 3 alone turns on the per-command lock, which later makes one fetch read the results
        // of the whole group instead of this DUT's own.
        info.perCommandLock = mode == 3 ? 1 : 0;
        settings.txTriggerListMode = m_shape.txTriggerListMode ? 1 : 0;
        for (uint16_t n = 1; n <= 2; ++n) {
            TxTestcase testcase;
            testcase.testCaseNo = n;
            testcase.bandNo = kBand;
            tx.push_back(testcase);
        }
        return 0;
    }

  private:
    RunShape m_shape;
};

class Steps : public StepGenerator {
  public:
    Steps(uint32_t id, TestFrameworkLogger* logger, uint32_t rat)
        : StepGenerator(id, logger), m_rat(rat) {}
    int GenerateStep(CommonTestInfo&, TestSettings&, TxTestcases& tx, RxTestcases&,
                     TestSteps& steps) override {
        for (const TxTestcase& testcase : tx) {
            TestStep step;
            step.rat = m_rat;
            step.testType = TEST_TYPE_PUSCH_TX;
            // The step points into the caller's test cases, so the loop must bind by reference,
            // and the container must outlive the steps with its elements staying in place.
            step.testcase = &testcase;
            step.fr1Param.ulFrequency = kUl;
            step.fr1Param.dlFrequency = kDl;
            steps.push_back(step);
        }
        return 0;
    }

  private:
    uint32_t m_rat;
};

class Sequence : public SequenceOptimizer {
  public:
    using SequenceOptimizer::SequenceOptimizer;
    int OptimizeStepSequence(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                             TestSteps&) override {
        return 0;  // the steps keep their order
    }
};

// Turns each step into one command and the actions configure, transmit, fetch, in that order,
// because the instrument must be set up before the phone sends and read only afterwards. From
// empty lists, two steps give commands 0 and 1 and six actions: three with index 0, then three
// with index 1.
class Actions : public ActionGenerator {
  public:
    Actions(TestFrameworkLogger* logger, const RunShape& shape)
        : ActionGenerator(logger), m_shape(shape) {}
    int GenerateAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&, TestSteps& steps,
                       ListModeCommands& commands, TestActions& actions) override {
        if (m_shape.invalidTargetFirst) {
            // Refers to no real command: its index 0 is only a filler, as nothing has been added
            // to the commands by this call yet.
            actions.push_back(Action(ACTION_TARGET_INVALID, 0, 0));
        }
        for (const TestStep& step : steps) {
            ListModeStepInfo entry;
            entry.rat = static_cast<int32_t>(step.rat);
            entry.testcase = step.testcase;
            entry.testCaseNo = step.testcase->testCaseNo;
            entry.actionType = DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
            entry.fr1Param = step.fr1Param;
            // Taken before the push, so it is the position the new command is about to get. All
            // three actions of the step carry it.
            const uint32_t index = static_cast<uint32_t>(commands.size());
            commands.push_back(ListModeCommand{{entry}});
            actions.push_back(Action(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_CONFIG, index));
            actions.push_back(Action(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, index));
            actions.push_back(Action(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, index));
        }
        // Drops the last step's fetch, so that test case's final power never reaches the board in
        // this pass. The check for an empty list matters because pop_back on an empty vector is
        // undefined.
        if (m_shape.dutActionLast && !actions.empty()) {
            actions.pop_back();
        }
        return 0;
    }
    static TestAction Action(uint32_t target, uint32_t type, uint32_t index) {
        TestAction action;
        action.actionTarget = target;
        action.actionType = type;
        action.listModeStepInfoIndex = index;
        return action;
    }

  private:
    RunShape m_shape;
};

class Commands : public CommandGenerator {
  public:
    Commands(uint32_t id, TestFrameworkLogger* logger, IItemHandle* handle, Board* board,
             const RunShape& shape)
        : CommandGenerator(id, logger), m_handle(handle), m_board(board), m_shape(shape) {}

    int ExecutePostAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&) override {
        return 0;
    }
    int ExecuteSwitchAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                            ListModeCommands&, const TestAction&) override {
        return 0;
    }
    int ExecuteDutAction(CommonTestInfo&, TestSettings& settings, TxTestcases&, RxTestcases&,
                         ListModeCommands& commands, const TestAction& action) override {
        // Counted before the comparison, so the first phone action is number 1 and a
        // stopAtDutAction of 0 never matches. The count runs on for the life of this object, so
        // actions that are executed again are counted again.
        ++m_dutActions;
        if (m_shape.stopAtDutAction == m_dutActions && m_shape.stopFlag != nullptr) {
            *m_shape.stopFlag = kStopValue;  // the user stops while the phone works
        }
        // Comes after the flag may have been set and before the request goes out, so the handle
        // gets to look for a stop ahead of this transmission.
        m_handle->CheckIfUserTerminate();
        const uint16_t testCase = TestCaseOf(commands, action);
        LteTraditionalTxNsftRequest request{};
        request.band = kBand;
        request.duplexMode = 1;
        request.ulFrequency = kUl;
        request.afcDac = 4136;
        request.ulBandwidth = 3;
        request.rbLength = 50;
        // The request carries power in 1/256 dB steps: case 1 gives 20.0 * 256 = 5120 and case 2
        // gives 2560. The 16-bit field holds values up to just under 128 dBm.
        request.txPower = static_cast<int16_t>(RequestedPower(testCase) * 256);
        request.enableCsr = 1;
        request.dlFrequency = kDl;
        // Starts at a nonzero value so that a call which returns 0 without writing the status
        // still counts as failed.
        unsigned int status = 99;
        const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartTraditionalTxNSFT_r(
            static_cast<int>(m_handleId), &request, 5000, &status);
        if (result != 0 || status != 0) {
            settings.nsftErrorStatus->SetError(4001, "QUOR_ERf_StartTraditionalTxNSFT_r");
            return 4001;
        }
        LogCommand("QUOR_ERf_StartTraditionalTxNSFT_r",
                   "{\"txPower\":" + std::to_string(request.txPower) + "}", "{\"status\":0}");
        return 0;
    }
    // Treats every action type other than the configuring one as a fetch. Configuring addresses
    // this DUT alone, while a fetch may read for the whole group.
    int ExecuteInstAction(CommonTestInfo& info, TestSettings& settings, TxTestcases&, RxTestcases&,
                          ListModeCommands& commands, const TestAction& action) override {
        const uint16_t testCase = TestCaseOf(commands, action);
        const LteNsftTxMeasureConfig setup = MeasureSetup(testCase);
        if (action.actionType == INST_ACTION_TYPE_LIST_MODE_CONFIG) {
            const int r = ReturnedCalls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(
                static_cast<int>(m_handleId), &setup);
            if (CheckInstrumentCommandResult(m_handleId, r, settings.nsftErrorStatus.get())) {
                return 1;
            }
            LogCommand("VANTIX_LTE_NSFT_ConfigTxMeasure_r",
                       JsonText(commands[action.listModeStepInfoIndex]), "");
            return 0;
        }
        // A shared fetch reads every DUT's measurement of the one list.
        const std::vector<int> readers = info.perCommandLock != 0
                                             ? m_board->group
                                             : std::vector<int>{static_cast<int>(m_handleId)};
        for (int h : readers) {
            LteNsftTxFetch fetch{};
            const int r = ReturnedCalls().VANTIX_LTE_NSFT_FetchTxResult_r(h, &setup, &fetch);
            // The result is checked under this DUT's handle even when h is another one, so a
            // failed shared read is charged to the DUT that performs it. Readers before the
            // failing one already have their values on the board.
            if (CheckInstrumentCommandResult(m_handleId, r, settings.nsftErrorStatus.get())) {
                return 1;
            }
            m_board->Put(h, testCase, fetch.powerDbm);
            LogCommand("VANTIX_LTE_NSFT_FetchTxResult_r",
                       JsonText(commands[action.listModeStepInfoIndex]), "");
        }
        return 0;
    }

  private:
    // Relies on Actions putting exactly one entry in each command. The checked access throws on a
    // bad index, and since both callers run this first, their later commands[...] lookups only see
    // a valid one.
    static uint16_t TestCaseOf(const ListModeCommands& commands, const TestAction& action) {
        return commands.at(action.listModeStepInfoIndex).listModeStepInfoVec.at(0).testCaseNo;
    }
    IItemHandle* m_handle;
    Board* m_board;
    RunShape m_shape;
    int m_dutActions = 0;
};

struct StepVerdict {
    double measured = 0;
    bool pass = false;
};

// Judges in two ways from the same board: CheckAndPrintReport gives one result for the whole run,
// and the Tx step methods give a verdict per step.
class Reports : public ReportGenerator {
  public:
    Reports(uint32_t id, TestFrameworkLogger* logger, ReportManager* manager, Board* board,
            double windowDb, uint32_t rat = kStepRatLte)
        : ReportGenerator(id, logger, manager), m_board(board), m_windowDb(windowDb), m_rat(rat) {}

    // Judges each test case by its latest measurement, whether or not a retry flow ran.
    int CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases&, FailedStepList&) override {
        for (const TxTestcase& testcase : tx) {
            double measured = 0;
            if (!m_board->Get(static_cast<int>(m_handleId), testcase.testCaseNo, &measured)) {
                settings.nsftErrorStatus->SetError(4000, "a test case was never measured");
                return 1;
            }
            // A miss is forgiven only when the retry rule answers kTolerated for the bypass mask.
            // Otherwise the first miss ends the loop with 1, and unlike a missing measurement it
            // sets no error status here.
            if (!WithinWindow(testcase.testCaseNo, measured) &&
                JudgeRetryPass(info.retryCountByStep, info.retryCountByStep, m_rat,
                               info.bypassCheckMask) != RetryVerdict::kTolerated) {
                return 1;
            }
        }
        return 0;
    }
    bool IsRxReportAction(uint32_t) override { return false; }
    const void* GetRxStepReport(const ListModeStepInfo&) override { return nullptr; }
    int CheckAndPrintReportRxStep(CommonTestInfo&, TestSettings&, const TestcaseHead*, const void*,
                                  FailedStepList&) override {
        return 0;
    }
    bool IsTxReportAction(uint32_t action) override {
        return action == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
    }
    // The pointer leads to a member that the next call overwrites, so the report must be used
    // before another one is requested. Null means the case has not been measured.
    const void* GetTxStepReport(const ListModeStepInfo& entry) override {
        if (!m_board->Get(static_cast<int>(m_handleId), entry.testCaseNo, &m_lastMeasured)) {
            return nullptr;
        }
        return &m_lastMeasured;
    }
    // Expects a non-null pointer obtained from GetTxStepReport. A miss is not signalled by the
    // return value, which is 0 either way, but by the entry added to the failed list and by the
    // stored verdict. Judging a case again replaces its earlier verdict.
    int CheckAndPrintReportTxStep(CommonTestInfo&, TestSettings&, const TestcaseHead* testcase,
                                  const void* report, FailedStepList& failed) override {
        const double measured = *static_cast<const double*>(report);
        const bool pass = WithinWindow(testcase->testCaseNo, measured);
        m_verdicts[testcase->testCaseNo] = {measured, pass};
        if (!pass) {
            // Built afresh with just the RAT, the test type and the test case. The frequencies
            // that Steps filled in are not carried over.
            TestStep step;
            step.rat = m_rat;
            step.testType = TEST_TYPE_PUSCH_TX;
            step.testcase = testcase;
            failed.push_back(step);
        }
        return 0;
    }
    const std::map<uint16_t, StepVerdict>& Verdicts() const { return m_verdicts; }

  private:
    // Both edges count as inside. With a window of 1.0, case 1 passes from 19.0 to 21.0 and fails
    // at 21.5. A measurement that is not a number fails, since the comparison is then false.
    bool WithinWindow(uint16_t testCase, double measured) const {
        return std::fabs(measured - RequestedPower(testCase)) <= m_windowDb;
    }
    Board* m_board;
    double m_windowDb;
    double m_lastMeasured = 0;
    uint32_t m_rat;
    std::map<uint16_t, StepVerdict> m_verdicts;
};

class Framework : public GeneralTestFramework {
  public:
    Framework(IItemHandle* handle, Board* board, const RunShape& shape)
        : GeneralTestFramework(handle, handle->GetHandleId(), RAT_INDEX_LTE, ITEM_INDEX_NSFT),
          m_board(board),
          m_shape(shape) {
        // Created here rather than in InitMemeber with the other stages. It uses the logger that
        // the base class holds, so the base constructor must already have run.
        m_settingLoader = std::make_unique<Loader>(m_handleId, m_logger.get(), shape);
    }
    // The verdicts of stage 6's steps; none when the run ended before the stages existed.
    std::map<uint16_t, StepVerdict> Verdicts() const {
        // Hands out a copy, so the caller may keep the verdicts after the framework is gone.
        return m_reports != nullptr ? m_reports->Verdicts() : std::map<uint16_t, StepVerdict>{};
    }

  protected:
    // Creates the status objects that the stages dereference without a null check, so it has to
    // run before any of them does. The result is whatever setting the timing defaults returns.
    bool InitCommonTestInfo(IItemHandle*, uint32_t) override {
        m_testSettings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        m_testSettings.nsftErrorStatus->SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT,
                                                       MODE_INDEX_NONE);
        m_testSettings.infoStatus = std::make_unique<CQuorInfoStatus>();
        m_testSettings.timingInfoAgent = std::make_unique<CDefaultListModeTimingInfoAgent>();
        return m_testSettings.timingInfoAgent->SetLteSfftDefaults(MODEM_GEN_TYPE_ELVA, true);
    }
    bool InitCommonTestFlags(uint8_t flags[kTestFlagCount]) override {
        flags[0] = 1;
        return false;
    }
    bool InitMemeber() override {
        // Without this key in the CFG the window is 1.0 dB either side of the requested power.
        const double window = m_handle->GetCfg()->ReadFloat(kSection, "Power Window (dB)", 1.0);
        m_stepGenerator = std::make_unique<Steps>(m_handleId, m_logger.get(), m_shape.stepRat);
        m_sequenceOptimizer = std::make_unique<Sequence>(m_logger.get());
        m_actionGenerator = std::make_unique<Actions>(m_logger.get(), m_shape);
        m_commandGenerator =
            std::make_unique<Commands>(m_handleId, m_logger.get(), m_handle, m_board, m_shape);
        // Gets the same board as Commands, which fills it, and the same RAT as Steps, so a failed
        // step carries the RAT its original was generated with.
        auto reports = std::make_unique<Reports>(m_handleId, m_logger.get(), m_reportManager.get(),
                                                 m_board, window, m_shape.stepRat);
        // Must be taken before the move, which leaves the local pointer null.
        m_reports = reports.get();
        m_reportGenerator = std::move(reports);
        return true;
    }

  private:
    Board* m_board;
    RunShape m_shape;
    // Not owned: m_reportGenerator keeps the object alive, so this pointer is valid only as long
    // as that member holds the same generator. Null until InitMemeber has run.
    Reports* m_reports = nullptr;
};

}  // namespace framework_testing
}  // namespace QUORCalibrationLibrary
