#pragma once
// NrFr2NsftFramework: the NR FR2 list-mode non-signalling test on the staged framework. Its
// stages read the FR2 settings, turn the cases into steps per power step and polarisation,
// order them by port pair, pack them into list-mode commands with the actions that run them
// (SP6T switch, instrument port, OTA losses, the instrument's list, the phone's list, the
// fetch), execute the actions on the phone, the instrument and the switch, and judge what the
// confirms and the fetch gave. The FR2 cases live whole in the run record the stages share:
// the framework's own case vectors hold only the records of the other RATs, so an FR2 case is
// never cut down to its base by a copy.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nsft/framework/general_test_framework.h"
#include "nsft/nr_fr2/nr_fr2_list_inst.h"
#include "nsft/nr_fr2/nr_fr2_list_plan.h"
#include "nsft/nr_fr2/nr_fr2_list_reports.h"
#include "nsft/nr_fr2/nr_fr2_list_settings.h"

namespace QUORCalibrationLibrary {

class CNrFr2NsftDelegatorClass;

// What the stages of one run share beyond the framework's records.
struct Fr2ListRun {
    Fr2ListSettings settings;  // the cases the steps point into
    Fr2TxCheckCriteria txCriteria;
    uint16_t rxMeasurementCount = 0;
    Fr2ListPlanFacts facts;
    Fr2ListReports reports;  // what the confirms and the fetches gave
    uint8_t aifOnlySupported = 0;
    uint32_t fr2SfftSupport = 0;
    CNrFr2NsftDelegatorClass* reader = nullptr;  // the FR2 configuration engine, the framework's
};

// The ports of a head and polarisation as the instrument gives them.
Fr2PortLookup Fr2InstrumentPorts(uint32_t handleId);
// True in the phone's AIF-only environment: asked by the CFG and offered by the phone.
bool Fr2AifOnly(const Fr2ListRun& run);
// The phone's IF of every case (uplink for TX, downlink for RX) by case number; false, with
// 4001 in the status, when the phone refuses a query.
bool QueryFr2ListIfs(uint32_t handleId, const Fr2ListRun& run, std::map<uint16_t, uint32_t>& up,
                     std::map<uint16_t, uint32_t>& down, CQuorErrorStatus& status);
// The level-1 lines of the generated commands and actions, as JSON texts.
void DumpFr2ActionInfo(TestFrameworkLogger& logger, const ListModeCommands& commands,
                       const TestActions& actions);

class NrFr2NsftFramework : public GeneralTestFramework {
  public:
    NrFr2NsftFramework(IItemHandle* handle, uint32_t handleId);
    ~NrFr2NsftFramework() override;

    const Fr2ListRun& RunInfo() const { return m_run; }
    const uint8_t* TestFlags() const { return m_testFlags; }
    void DumpActionInfo(ListModeCommands commands, const TestActions& actions);

  protected:
    bool InitMemeber() override;
    bool InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) override;
    // TX, RX, traditional mode, list mode (not traditional), multi-port.
    bool InitCommonTestFlags(uint8_t flags[kTestFlagCount]) override;

  private:
    Fr2ListRun m_run;
    std::unique_ptr<CNrFr2NsftDelegatorClass> m_reader;
};

class NrFr2SettingLoader : public SettingLoader {
  public:
    NrFr2SettingLoader(uint32_t handleId, TestFrameworkLogger* logger, Fr2ListRun* run)
        : SettingLoader(handleId, logger), m_run(run) {}
    int LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings, TIniFile* cfg,
                    CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx) override;

  private:
    Fr2ListRun* m_run;
};

class NrFr2StepGenerator : public StepGenerator {
  public:
    NrFr2StepGenerator(uint32_t handleId, TestFrameworkLogger* logger, Fr2ListRun* run)
        : StepGenerator(handleId, logger), m_run(run) {}
    int GenerateStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx, RxTestcases& rx,
                     TestSteps& steps) override;

  private:
    Fr2ListRun* m_run;
};

class NrFr2ListSequenceOptimizer : public SequenceOptimizer {
  public:
    explicit NrFr2ListSequenceOptimizer(TestFrameworkLogger* logger) : SequenceOptimizer(logger) {}
    int OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                             RxTestcases& rx, TestSteps& steps) override;
};

class NrFr2ListActionGenerator : public ActionGenerator {
  public:
    NrFr2ListActionGenerator(TestFrameworkLogger* logger, Fr2ListRun* run)
        : ActionGenerator(logger), m_run(run) {}
    int GenerateAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                       RxTestcases& rx, TestSteps& steps, ListModeCommands& commands,
                       TestActions& actions) override;

  private:
    Fr2ListRun* m_run;
};

class NrFr2CommandGenerator : public CommandGenerator {
  public:
    NrFr2CommandGenerator(uint32_t handleId, TestFrameworkLogger* logger, Fr2ListRun* run)
        : CommandGenerator(handleId, logger), m_run(run) {}

    // Puts the reports in polarisation, bandwidth and power-step order; always 0.
    int ExecutePostAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                          RxTestcases& rx) override;
    int ExecuteDutAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                         RxTestcases& rx, ListModeCommands& commands,
                         const TestAction& action) override;
    int ExecuteInstAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                          RxTestcases& rx, ListModeCommands& commands,
                          const TestAction& action) override;
    int ExecuteSwitchAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, ListModeCommands& commands,
                            const TestAction& action) override;

  private:
    int GenerateDutListModeStartCommand(const CommonTestInfo& info, TestSettings& settings,
                                        const ListModeCommands& commands, const TestAction& action);
    int GenerateDutSetTimingCommand(const CommonTestInfo& info, TestSettings& settings);
    int SetAifOnlyEnvironment(TestSettings& settings, const TestAction& action);
    int SetInstrumentPort(TestSettings& settings, const TestAction& action);
    int PresetInstrument(TestSettings& settings);
    int GenerateInstConfigOTALossCommand(const CommonTestInfo& info, TestSettings& settings,
                                         const ListModeCommands& commands,
                                         const TestAction& action);
    int GenerateInstListInitCommand(const CommonTestInfo& info, TestSettings& settings,
                                    const ListModeCommands& commands, const TestAction& action);
    int GenerateInstListFetchCommand(const CommonTestInfo& info, TestSettings& settings,
                                     const ListModeCommands& commands, const TestAction& action);
    // The instrument's list of the action's command; false with 3000 in the status, logged
    // with `failureLine` (a format taking the status text).
    bool BuildInstList(const CommonTestInfo& info, TestSettings& settings,
                       const ListModeCommands& commands, const TestAction& action,
                       const char* failureLine, Fr2InstList& list);
    int ExecuteSp6tPortSwitch(TestSettings& settings, const TestAction& action);
    bool IsEqualToCurrentSp6tPort(uint16_t port);
    Fr2InstListInputs InstInputs(const CommonTestInfo& info) const;
    // The command of an action; null, with 3000 in the status, for an index past the list.
    const ListModeCommand* CommandOf(const ListModeCommands& commands, const TestAction& action,
                                     TestSettings& settings, const char* tag) const;
    int InvalidType(TestSettings& settings, const char* enumName, const char* tag);

    Fr2ListRun* m_run;
    std::map<uint16_t, uint32_t> m_uplinkIfKhz;
    std::map<uint16_t, uint32_t> m_downlinkIfKhz;
    uint32_t m_aifOnly = 0;
};

class NrFr2ReportGenerator : public ReportGenerator {
  public:
    NrFr2ReportGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                         ReportManager* reportManager, Fr2ListRun* run)
        : ReportGenerator(handleId, logger, reportManager), m_run(run) {}

    // 1 when the failed-step list holds a step afterwards.
    int CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, FailedStepList& failedSteps) override;
    bool IsRxReportAction(uint32_t listModeAction) override;
    const void* GetRxStepReport(const ListModeStepInfo& entry) override;
    // 0 when the report passed; its failed checks append their steps.
    int CheckAndPrintReportRxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;
    bool IsTxReportAction(uint32_t listModeAction) override;
    const void* GetTxStepReport(const ListModeStepInfo& entry) override;
    int CheckAndPrintReportTxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;

  private:
    // The switch port of a head and polarisation for a row's name (0 when not given) or a
    // failed step (kFr2NoPort when not given); false when the instrument did not give them.
    bool PortsOf(uint16_t head, int32_t polar, uint16_t fallback, uint16_t* inst,
                 uint16_t* sw) const;
    void LogPortLookupFailure(const char* qualifiedName, int testCaseNo, uint16_t head,
                              int32_t polar) const;
    // A row's name prefix; a failed port lookup logs its line and names the row with switch
    // port 0.
    std::string ConstructRxPrefixStr(const Fr2ListRxCase& c, const Fr2RxStepReport& r) const;
    std::string ConstructTxPrefixStr(const Fr2ListTxCase& c, const Fr2TxStepReport& r) const;
    void RecordFailedStep(uint32_t testType, const TestcaseHead* testcase, uint16_t head,
                          uint8_t bandwidth, uint8_t powerStepIndex, int32_t polar,
                          FailedStepList& failedSteps) const;
    void PrintRows(const std::vector<std::string>& rows);

    Fr2ListRun* m_run;
    uint32_t m_aifOnly = 0;
    std::map<uint16_t, uint32_t> m_uplinkIfKhz;
    std::map<uint16_t, uint32_t> m_downlinkIfKhz;
};

}  // namespace QUORCalibrationLibrary
