#pragma once
// The six stages of a staged list-mode test, each reached by the framework only through the
// virtual operations of its base: loading (SettingLoader, setting_loader.h), step generation,
// sequence optimisation, action generation, action execution and the check and report. The
// concrete frameworks supply the stage classes. Every int operation answers 0 for success;
// a failing one leaves the cause in the framework's error status.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;
class ReportManager;

using TxTestcases = std::vector<TxTestcase>;
using RxTestcases = std::vector<RxTestcase>;
using TestSteps = std::vector<TestStep>;
using ListModeCommands = std::vector<ListModeCommand>;
using TestActions = std::vector<TestAction>;

// The sync group and phase every action of a framework is marked with, and the phase of the
// retry bracket after an action.
inline constexpr unsigned int kFrameworkSyncGroup = 4;
inline constexpr unsigned int kActionSyncPhase = 15;
inline constexpr unsigned int kRetrySyncPhase = 1;
inline constexpr unsigned int kSharedCommandGroup = 1;

class StepGenerator {
  public:
    StepGenerator(uint32_t handleId, TestFrameworkLogger* logger)
        : m_logger(logger), m_handleId(handleId) {}
    virtual ~StepGenerator() = default;
    virtual int GenerateStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                             RxTestcases& rx, TestSteps& steps) = 0;

  protected:
    TestFrameworkLogger* m_logger;
    uint32_t m_handleId;
};

class SequenceOptimizer {
  public:
    explicit SequenceOptimizer(TestFrameworkLogger* logger) : m_logger(logger) {}
    virtual ~SequenceOptimizer() = default;
    virtual int OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                     RxTestcases& rx, TestSteps& steps) = 0;

  protected:
    TestFrameworkLogger* m_logger;
};

class ActionGenerator {
  public:
    explicit ActionGenerator(TestFrameworkLogger* logger) : m_logger(logger) {}
    virtual ~ActionGenerator() = default;
    virtual int GenerateAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                               RxTestcases& rx, TestSteps& steps, ListModeCommands& commands,
                               TestActions& actions) = 0;

  protected:
    TestFrameworkLogger* m_logger;
};

class CommandGenerator {
  public:
    // Receives each command that succeeded: its function name and the JSON texts of its
    // request and confirm ("\"NONE\"" for an instrument command).
    using CommandLogCallback = void (*)(void* context, const char* functionName,
                                        const char* localBuffer, const char* peerBuffer);

    CommandGenerator(uint32_t handleId, TestFrameworkLogger* logger)
        : m_logger(logger), m_handleId(handleId) {}
    virtual ~CommandGenerator() = default;

    // Marks the action phase, sends the action to its target and marks the phase again. With
    // the instrument locked per command, an instrument action runs once for all DUTs that
    // share it: the DUT the instrument names sends it and every DUT learns the outcome.
    virtual int ExecuteAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                              RxTestcases& rx, ListModeCommands& commands,
                              const TestAction& action);
    virtual int ExecutePostAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                  RxTestcases& rx) = 0;
    virtual int ExecuteDutAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                 RxTestcases& rx, ListModeCommands& commands,
                                 const TestAction& action) = 0;
    virtual int ExecuteInstAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                  RxTestcases& rx, ListModeCommands& commands,
                                  const TestAction& action) = 0;
    virtual int ExecuteSwitchAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                    RxTestcases& rx, ListModeCommands& commands,
                                    const TestAction& action) = 0;

    void SetCommandLogCallback(CommandLogCallback callback, void* context) {
        m_commandLog = callback;
        m_commandLogContext = context;
    }

  protected:
    // One entry of the command debug log, when the framework keeps one.
    void LogCommand(const char* functionName, const std::string& localBuffer,
                    const std::string& peerBuffer) const;
    // The action-phase mark; a failed mark fills the status and answers false.
    bool MarkActionPhase(TestSettings& settings) const;
    // The shared-command protocol; a failure of the group sets *groupFailed and answers 1.
    int ExecuteSharedInstAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                RxTestcases& rx, ListModeCommands& commands,
                                const TestAction& action, bool* groupFailed);

    TestFrameworkLogger* m_logger;
    uint32_t m_handleId;
    CommandLogCallback m_commandLog = nullptr;
    void* m_commandLogContext = nullptr;
};

// Which action of a run delivers results to check: the phone's own list-mode command when it
// measures itself (BIFT without the instrument), its report command when the received signal
// triggers the list, the instrument's list fetch otherwise.
bool DeliversResults(const CommonTestInfo& info, const TestAction& action);

class ReportGenerator {
  public:
    ReportGenerator(uint32_t handleId, TestFrameworkLogger* logger, ReportManager* reportManager)
        : m_logger(logger), m_handleId(handleId), m_reportManager(reportManager) {}
    virtual ~ReportGenerator() = default;

    virtual int CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                                    RxTestcases& rx, FailedStepList& failedSteps) = 0;
    // After a result-delivering action: checks every step of its command and appends the
    // failed ones; 1 when a step report is missing or the command does not exist.
    virtual int CheckActionResult(CommonTestInfo& info, TestSettings& settings,
                                  ListModeCommands& commands, const TestAction& action,
                                  FailedStepList& failedSteps);
    virtual bool IsRxReportAction(uint32_t listModeAction) = 0;
    // The step report of an entry, null when there is none; the report's type is the
    // concrete generator's.
    virtual const void* GetRxStepReport(const ListModeStepInfo& entry) = 0;
    virtual int CheckAndPrintReportRxStep(CommonTestInfo& info, TestSettings& settings,
                                          const TestcaseHead* testcase, const void* report,
                                          FailedStepList& failedSteps) = 0;
    virtual bool IsTxReportAction(uint32_t listModeAction) = 0;
    virtual const void* GetTxStepReport(const ListModeStepInfo& entry) = 0;
    virtual int CheckAndPrintReportTxStep(CommonTestInfo& info, TestSettings& settings,
                                          const TestcaseHead* testcase, const void* report,
                                          FailedStepList& failedSteps) = 0;

    ReportManager* GetReportManager() const { return m_reportManager; }
    uint32_t GetReportMode() const { return m_reportMode; }

  protected:
    TestFrameworkLogger* m_logger;
    uint32_t m_handleId;
    uint32_t m_reportMode = 2;
    ReportManager* m_reportManager;

  private:
    int CheckPass(CommonTestInfo& info, TestSettings& settings, const ListModeCommand& command,
                  bool rx, FailedStepList& failedSteps);
};

// Corrects a value measured at a step by the cable loss of its port: port kind 0 the Tx carkit
// at the uplink, 1 the main Rx carkit and any other the diversity one at the downlink (an NR
// FR1 frequency in kHz is looked up in 100 kHz), on the band of the step's test case. A
// sensitivity is the level the instrument sent, so the loss comes off it; every other reading
// gains it. False, with the value unchanged, for a step without a test case or no port handle.
bool AddCableLossOffset(TestFrameworkLogger& logger, const ListModeStepInfo& step,
                        uint32_t portKind, CRfPortHandleClass* port, double* value);

// 0 for a result of 0; otherwise the status filled from the instrument library's last error
// (5011 without one, the instrument released first in multi-DUT mode 2) and 1.
uint32_t CheckInstrumentCommandResult(uint32_t handleId, int result, CQuorErrorStatus* status);

}  // namespace QUORCalibrationLibrary
