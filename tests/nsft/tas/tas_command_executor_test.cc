// The traditional TAS executor's refusals: an action it has no command for, a phone or
// instrument action type outside its flow, and a switch action each end the action with 3000
// and their detail, before any phone or instrument command is sent.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/status/quor_status.h"
#include "nsft/tas/tas_command_executor.h"
#include "quorsim/control.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

struct Refusal {
    const char* what;
    uint32_t target;
    uint32_t type;
    uint32_t command;
    const char* detail;
};

TEST(TasCommandExecutor, ActionsOutsideTheFlowAreRefused) {
    TestFrameworkLogger logger(0, nullptr);
    CQuorErrorStatus strategyStatus;
    LteTasActionStrategy strategy(nullptr, &logger, &strategyStatus, 0);
    TasStepReports reports;
    LteNrFr1TasCommandExecutor executor(0, &logger, &strategy, &reports);
    TxTestcase testcase;
    testcase.bandNo = 1;
    testcase.txTestStepCfg.resize(1);
    ListModeCommands commands(1);
    ListModeStepInfo step;
    step.testcase = &testcase;
    commands[0].listModeStepInfoVec.push_back(step);

    const Refusal refusals[] = {
        {"a report fetch of the list mode", ACTION_TARGET_DUT, DUT_ACTION_TYPE_RX_FETCH, 0,
         "Invalid ENUM:E_DUT_ACTION"},
        {"a list command", ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, 0,
         "Invalid ENUM:E_DUT_ACTION"},
        {"a port switch without loss", ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT, 0,
         "Invalid ENUM:E_INST_ACTION"},
        {"a list start", ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START, 0,
         "Invalid ENUM:E_INST_ACTION"},
        {"a command that does not exist", ACTION_TARGET_DUT, DUT_ACTION_TYPE_STOP, 1,
         "Index out of range:listModeStepInfoIndex"},
        {"a switch action", ACTION_TARGET_SWITCH, 0, 0,
         "Unkonwn switch action, should not have switch action"},
    };
    for (const Refusal& r : refusals) {
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        CommonTestInfo info;
        TxTestcases tx;
        RxTestcases rx;
        TestAction action;
        action.actionTarget = r.target;
        action.actionType = r.type;
        action.listModeStepInfoIndex = r.command;
        quorsim::journal::Clear();
        const int result =
            r.target == ACTION_TARGET_DUT
                ? executor.ExecuteDutAction(info, settings, tx, rx, commands, action)
            : r.target == ACTION_TARGET_INST
                ? executor.ExecuteInstAction(info, settings, tx, rx, commands, action)
                : executor.ExecuteSwitchAction(info, settings, tx, rx, commands, action);
        EXPECT_EQ(result, 1) << r.what;
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000) << r.what;
        EXPECT_EQ(std::string(settings.nsftErrorStatus->GetDetail()), r.detail) << r.what;
        EXPECT_TRUE(quorsim::journal::Entries().empty()) << r.what;
    }
    // No refused action left a report behind.
    EXPECT_TRUE(reports.TxOf(&testcase).empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
