#pragma once
// Stage 5 of the traditional TAS flow: each action of the plan (tas_action_plan.h) through the
// RAT's strategy. A Tx fetch and an RSSI fetch each add one report to their step's test case,
// whatever the strategy answered (a failed fetch reports NaN, which no check passes). A
// strategy's failure ends the action with its code and its cause in the framework's status;
// a thrown status (a port that cannot be switched) does the same. After the last action the
// RF is stopped and the reports are put in report order.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_step_reports.h"
#include "nsft/tas/tas_strategy.h"

namespace QUORCalibrationLibrary {

// Asks the Tx (tx true) or Rx path of a route or verify index for attributes; false when they
// cannot be read.
using TasPathQuery =
    std::function<bool(bool tx, uint16_t route, const std::map<int32_t, uint32_t*>& asked)>;

// The line that names a step before its TAS state is forced, by the phone's interface
// generation: 5 the route; 6 the verify index with its FE and SX; 7 with its FE and FE-LG.
// A path that cannot be read or another generation gives an error line (level 5) instead;
// the action goes on either way.
struct TasStepInfoLine {
    int32_t level;
    std::string text;
};
TasStepInfoLine TasStepInfoText(const char* ratName, uint8_t generation,
                                const ListModeStepInfo& step, const TasPathQuery& query);

class LteNrFr1TasCommandExecutor : public CommandGenerator {
  public:
    // Neither the strategy nor the reports are owned.
    LteNrFr1TasCommandExecutor(uint32_t handleId, TestFrameworkLogger* logger,
                               TasActionStrategy* strategy, TasStepReports* reports)
        : CommandGenerator(handleId, logger), m_strategy(strategy), m_reports(reports) {}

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
    void PrintStepInfo(TestSettings& settings, const ListModeStepInfo& step) const;
    // The action through the strategy; a thrown status ends it with its cause in the status.
    int Execute(CommonTestInfo& info, TestSettings& settings, ListModeCommands& commands,
                const TestAction& action, bool dut);
    int Dut(CommonTestInfo& info, TestSettings& settings, const ListModeStepInfo& step,
            const TestAction& action);
    int Inst(CommonTestInfo& info, TestSettings& settings, const ListModeStepInfo& step,
             const TestAction& action);
    // The Tx request of a step, its 999 target replaced by the route's maximum power at the
    // step's bandwidth (kept when the route's maximum cannot be read, which the PUSCH refuses).
    bool TxRequestOf(TestSettings& settings, const ListModeStepInfo& step, TasTxRequestStep& out);
    // The step of the action's command; null (3000 in the status) when there is none.
    const ListModeStepInfo* StepOf(TestSettings& settings, const ListModeCommands& commands,
                                   const TestAction& action) const;

    TasActionStrategy* m_strategy;
    TasStepReports* m_reports;
};

// The Tx or Rx request view of a step: its test case and power step; false when the step's
// test case or power step is missing.
bool TasTxRequestOf(const ListModeStepInfo& step, TasTxRequestStep& out);
bool TasRxRequestOf(const ListModeStepInfo& step, TasRxRequestStep& out);
// The Rx report of a step: its route, power step, antennas, car kits and states, both RSSI
// unmeasured (NaN) until the step's fetch fills them.
TasRxStepReport TasRxReportOf(const ListModeStepInfo& step);

}  // namespace QUORCalibrationLibrary
