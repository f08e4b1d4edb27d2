/*
 * Expands test steps into a flat list of phone and instrument actions plus one command per step
 * that those actions point to by index. The Tx and Rx sequences are constant tables, and a single
 * routine walks the steps once per table, so changing a sequence means editing its table. Both
 * passes append to the same two vectors.
 */
#include "nsft/tas/tas_action_plan.h"

#include <initializer_list>
#include <utility>

namespace QUORCalibrationLibrary {
namespace {

using Act = std::pair<uint32_t, uint32_t>;  // target, type

constexpr Act Dut(uint32_t type) {
    return {ACTION_TARGET_DUT, type};
}
constexpr Act Inst(uint32_t type) {
    return {ACTION_TARGET_INST, type};
}

// One kind of step: which steps it picks, the preset before a bandwidth change, and the actions
// run for each step in order.
struct Group {
    uint32_t testType;
    uint32_t presetting;   // the instrument action when the bandwidth changes
    uint32_t commandType;  // the command's step action
    std::initializer_list<Act> perStep;
};

// The instrument is initialised before the phone starts sending and fetches the result before the
// phone stops; moving either would measure without a signal.
const Group kTx{TEST_TYPE_PUSCH_TX,
                INST_ACTION_TYPE_TX_PRESETTING,
                DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX,
                {Dut(DUT_ACTION_TYPE_SWITCH_STATE), Inst(INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS),
                 Inst(INST_ACTION_TYPE_TX_INIT), Dut(DUT_ACTION_TYPE_PUSCH_TX_START),
                 Inst(INST_ACTION_TYPE_TX_FETCH), Dut(DUT_ACTION_TYPE_STOP)}};

// The phone synchronises at the sync power before the instrument drops to the test power, and the
// counters are reset after that change, just before the measurement starts.
const Group kRx{TEST_TYPE_MIX_RX,
                INST_ACTION_TYPE_RX_PRESETTING,
                DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
                {Dut(DUT_ACTION_TYPE_SWITCH_STATE), Inst(INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS),
                 Inst(INST_ACTION_TYPE_RX_INIT), Inst(INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER),
                 Dut(DUT_ACTION_TYPE_RX_SYNC), Inst(INST_ACTION_TYPE_RX_CHANGE_TO_TEST_POWER),
                 Dut(DUT_ACTION_TYPE_RESET_COUNTER), Dut(DUT_ACTION_TYPE_MIX_RX_START),
                 Dut(DUT_ACTION_TYPE_STOP)}};

TestAction MakeAction(Act act, uint32_t command) {
    TestAction action;
    action.actionTarget = act.first;
    action.actionType = act.second;
    action.listModeStepInfoIndex = command;
    return action;
}

void RunGroup(const Group& group, const TestSteps& steps, ListModeCommands& commands,
              TestActions& actions) {
    // Bandwidth 0 could be a real first value, so a flag rather than lastBandwidth forces the
    // first preset. Bandwidths 5, 5, 100, 5 preset before the first, third and fourth step.
    bool first = true;
    uint8_t lastBandwidth = 0;
    for (const TestStep& step : steps) {
        if (step.testType != group.testType)
            continue;
        // Taken before the command is appended at the end of the loop, so the preset and the
        // step's actions carry the index this command will get, even when the vector already held
        // entries.
        const auto command = static_cast<uint32_t>(commands.size());
        if (first || step.bandwidth != lastBandwidth) {
            actions.push_back(MakeAction(Inst(group.presetting), command));
        }
        first = false;
        lastBandwidth = step.bandwidth;
        for (const Act& act : group.perStep)
            actions.push_back(MakeAction(act, command));
        ListModeStepInfo info;
        info.rat = static_cast<int32_t>(step.rat);
        info.bandwidth = step.bandwidth;
        if (step.testcase) {
            info.testCaseNo = step.testcase->testCaseNo;
            info.testCaseIndex = step.testcase->testCaseIndex;
        }
        info.powerStepIndex = step.powerStepIndex;
        info.testcase = step.testcase;
        info.actionType = group.commandType;
        info.fr1Param = step.fr1Param;
        info.txState = step.txState;
        info.rxState = step.rxState;
        commands.push_back(ListModeCommand{{info}});
    }
}

}  // namespace

void GenerateTasTraditionalActions(const TestSteps& steps, ListModeCommands& commands,
                                   TestActions& actions) {
    RunGroup(kTx, steps, commands, actions);
    // Starts with its own first-step flag, so the Rx preset is issued even if the last Tx step had
    // the same bandwidth.
    RunGroup(kRx, steps, commands, actions);
}

}  // namespace QUORCalibrationLibrary
