#pragma once
// GeneralTestFramework: the spine of every staged list-mode test. A run flow constructs one
// derived framework, calls Run once and, on a result other than 0, takes GetErrorStatus as
// the run's error. Run takes the six stages in order, stops at the first that fails, times
// each into the report's timing table, and after every action that succeeded retries the
// steps the action's results failed, in the multi-DUT sync phase when the instrument is
// shared per command. The derived class decides what each stage does by the stage objects it
// creates; the spine itself never talks to the phone.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "foundation/report/report_manager.h"
#include "handle_view/item_handle_view.h"
#include "nsft/framework/setting_loader.h"
#include "nsft/framework/stage_bases.h"
#include "portable/platform_time.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

class GeneralTestFramework {
  public:
    GeneralTestFramework(IItemHandle* handle, uint32_t handleId, E_RAT_INDEX_T rat,
                         E_ITEM_INDEX_T item);
    virtual ~GeneralTestFramework();
    GeneralTestFramework(const GeneralTestFramework&) = delete;
    GeneralTestFramework& operator=(const GeneralTestFramework&) = delete;

    // The six stages; 0 when every stage passed. Exceptions of the stages (a user stop)
    // pass on to the caller.
    int Run();
    // The framework's error status: the cause of a result other than 0.
    const CQuorErrorStatus& GetErrorStatus() const;
    const std::string& GetName() const { return m_name; }

  protected:
    virtual bool InitMemeber() { return true; }
    // Creates the service objects of the settings (the error status first); false ends the run.
    virtual bool InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) = 0;
    // Fills the run's test flags; answers the multi-port flag.
    virtual bool InitCommonTestFlags(uint8_t flags[kTestFlagCount]) = 0;
    virtual int ExecuteAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                              RxTestcases& rx, ListModeCommands& commands, TestActions& actions);
    virtual int ExecuteRetryFlow(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                 RxTestcases& rx, ListModeCommands& commands, TestActions& actions,
                                 const TestAction& action);
    virtual void PrintCommonTestInfo(const CommonTestInfo& info);

    // One retry pass on the failed steps; passes on to the next while new failures come.
    int RetryStart(int32_t pass, CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                   RxTestcases& rx, const TestAction& action, FailedStepList& failedSteps);

    IItemHandle* m_handle;
    uint32_t m_handleId;
    E_RAT_INDEX_T m_rat;
    std::unique_ptr<TestFrameworkLogger> m_logger;
    std::unique_ptr<ReportManager> m_reportManager;
    std::unique_ptr<SettingLoader> m_settingLoader;
    std::unique_ptr<StepGenerator> m_stepGenerator;
    std::unique_ptr<SequenceOptimizer> m_sequenceOptimizer;
    std::unique_ptr<ActionGenerator> m_actionGenerator;
    std::unique_ptr<CommandGenerator> m_commandGenerator;
    std::unique_ptr<ReportGenerator> m_reportGenerator;
    uint8_t m_testFlags[kTestFlagCount] = {};
    CommonTestInfo m_commonTestInfo;
    TestSettings m_testSettings;
    TxTestcases m_txTestcases;
    RxTestcases m_rxTestcases;

  private:
    int TestStart();
    // One of stages 1 to 4: banner, the stage, its timing row; on failure the failed banner
    // and the status line.
    // A stage's timing-row label, its banner and its failure banner.
    struct StageTitles {
        const char* label;
        const char* banner;
        const char* failed;
    };
    int TimedStage(const StageTitles& titles, int stage, const std::function<int()>& run);
    int RunActionLoopRetry(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                           RxTestcases& rx, ListModeCommands& commands, TestActions& actions,
                           const TestAction& action);
    void SetCallbackFuncForCommandGenerator();
    static void WriteCommandLogEntry(void* context, const char* functionName,
                                     const char* localBuffer, const char* peerBuffer);
    void SetUpReportOutput();
    void TimingRow(const char* label, const uint16_t start[kTimeFieldCount]);
    CQuorErrorStatus& Status();

    std::string m_name;
    uint16_t m_startTime[kTimeFieldCount] = {};
    std::FILE* m_debugLog = nullptr;
    CQuorErrorStatus m_noStatus;  // answered before the derived class made its status
};

}  // namespace QUORCalibrationLibrary
