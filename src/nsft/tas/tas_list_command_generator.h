#pragma once
// Stage 5 of the TAS test in list mode, LTE and NR FR1: per command the instrument's ports on the
// command's car kits with their averaged loss, the instrument's list configured and started,
// the phone's sequencer request sent in one call and its confirm judged step by step (the Rx
// RSSI of each measuring step kept), then the instrument's Tx results fetched. Before the first
// command the instrument gets its list-mode presetting; after the last the reports are put in
// report order and the instrument's list mode is stopped. Every Tx and Rx report lands in its
// test case's reports, a retried step's report in place of the one it retries.

#include <cstdint>
#include <memory>

#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_list_inst_command.h"
#include "nsft/tas/tas_list_request.h"
#include "nsft/tas/tas_step_reports.h"
#include "nsft/tas/tas_strategy.h"

namespace QUORCalibrationLibrary {

struct TasListCallRow;

struct TasListRunSettings {
    TasListTiming timing;
    float dlSyncPowerDbm = 0;
    uint8_t rxMeasCount = 1;
    bool rxBroadcast = false;  // configured on and the instrument broadcasts
    bool burstMode = false;    // "Enable Burst Mode": NR TDD steps in burst slots
};

// The generator of one RAT: the RAT's sequencer row and its peers' calls are a row, the
// steps are the same.
class LteNrFr1TasListModeCommandGenerator : public CommandGenerator {
  public:
    // Neither the strategy nor the reports are owned.
    LteNrFr1TasListModeCommandGenerator(const TasListCallRow& calls, uint32_t handleId,
                                        TestFrameworkLogger* logger, TasActionStrategy* strategy,
                                        TasStepReports* reports, const TasListRunSettings& run);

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
    int StopInstrumentListMode(TestSettings& settings);

  private:
    int PreSetting(TestSettings& settings);
    int SetPortAndLoss(TestSettings& settings, const ListModeCommand& command);
    int ConfigListMode(TestSettings& settings, const ListModeCommand& command);
    // The list step's Tx or Rx record, as the instrument gets it.
    void PrintInstRecords(size_t step) const;
    int StartDutList(TestSettings& settings, const ListModeCommand& command);
    int FetchTxResults(TestSettings& settings, const ListModeCommand& command);
    // 0, or 1 with the cause in the status (an instrument's silence as `code` and the call).
    int InstrumentOutcome(TestSettings& settings, int result, const char* name, int32_t code);
    bool EmptyCommand(TestSettings& settings, const ListModeCommand& command, const char* where);
    TasInstCommandContext InstContext(TestSettings& settings) const;
    TasListRequestContext RequestContext(TestSettings& settings) const;
    // A reading of a step corrected by its port's offset from the averaged loss (port kind
    // 0 Tx, 1 Rx main, 2 Rx diversity).
    double WithLossOffset(TestSettings& settings, const ListModeStepInfo& step, uint32_t kind,
                          double value) const;
    uint16_t PortBand(const ListModeStepInfo& step) const;

    const TasListCallRow& m_calls;
    TasActionStrategy* m_strategy;
    TasStepReports* m_reports;
    TasListRunSettings m_run;
    std::unique_ptr<TasInstCommand> m_inst;
};

class LteTasListModeCommandGenerator : public LteNrFr1TasListModeCommandGenerator {
  public:
    LteTasListModeCommandGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                                   TasActionStrategy* strategy, TasStepReports* reports,
                                   const TasListRunSettings& run);
};

class NrTasListModeCommandGenerator : public LteNrFr1TasListModeCommandGenerator {
  public:
    NrTasListModeCommandGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                                  TasActionStrategy* strategy, TasStepReports* reports,
                                  const TasListRunSettings& run);
};

}  // namespace QUORCalibrationLibrary
