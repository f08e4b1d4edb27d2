// Stage 4 of the TAS list mode: the actions that run the planned commands, in their fixed order,
// each command's on the instrument port of the step that opened it; a step whose mixed-Rx sync
// finds no Tx route to start on fails the stage with its cause.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_action_generator.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
void Capture(char* text) {
    Lines().emplace_back(text);
}

class TasListActionGeneratorTest : public ::testing::Test {
  protected:
    TasListActionGeneratorTest() {
        logger_.SetOutputMode(TestFrameworkLogger::kCallback);
        logger_.SetCallback(&Capture);
        band3_.bandNo = rx3_.bandNo = 3;
        band3_.duplexMode = rx3_.duplexMode = 1;
        band3_.txTestStepCfg.resize(1);
        rx3_.rxTestStepCfg.resize(1);
        settings_.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        timing_.txStart = 20;
        timing_.stop = 15;
        timing_.switchTasState = 5;
    }
    TestStep Step(uint32_t testType, uint8_t carkit, uint16_t port) const {
        TestStep s;
        s.testType = testType;
        s.testcase = testType == TEST_TYPE_MIX_RX ? static_cast<const TestcaseHead*>(&rx3_)
                                                  : static_cast<const TestcaseHead*>(&band3_);
        s.bandwidth = 50;
        s.fr1Param.ulFrequency = 17475;
        s.fr1Param.dlFrequency = 18425;
        s.fr1Param.route = 12;
        s.fr1Param.antennaMask = 3;
        s.fr1Param.txCarkit = carkit;
        s.instPortNo = port;
        return s;
    }
    int Generate(TestSteps steps) {
        LteNrFr1TasListModeActionGenerator generator(&logger_, LteTasListRow(), TasListLimits{},
                                                     timing_);
        TxTestcases tx;
        RxTestcases rx;
        return generator.GenerateAction(info_, settings_, tx, rx, steps, commands_, actions_);
    }

    TestFrameworkLogger logger_{3, nullptr};
    // The cases the printer reads the power steps of.
    TxTestcase band3_;
    RxTestcase rx3_;
    TasListTiming timing_;
    CommonTestInfo info_;
    TestSettings settings_;
    ListModeCommands commands_;
    TestActions actions_;
};

TEST_F(TasListActionGeneratorTest, PresettingOnceThenFourActionsPerCommandOnItsPort) {
    // Two car kits: two commands.
    ASSERT_EQ(Generate({Step(TEST_TYPE_PUSCH_TX, 0, 11), Step(TEST_TYPE_PUSCH_TX, 1, 12)}), 0);
    ASSERT_EQ(commands_.size(), 2u);
    ASSERT_EQ(actions_.size(), 9u);
    EXPECT_EQ(actions_[0].actionTarget, ACTION_TARGET_INST);
    EXPECT_EQ(actions_[0].actionType, INST_ACTION_TYPE_LIST_MODE_PRESETTING);
    EXPECT_EQ(actions_[0].instPortNo, 0xFFFF);
    const struct {
        uint32_t target, type;
    } order[] = {{ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS},
                 {ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START},
                 {ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD},
                 {ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH}};
    for (uint32_t c = 0; c < 2; ++c) {
        for (size_t k = 0; k < 4; ++k) {
            const TestAction& a = actions_[1 + 4 * c + k];
            EXPECT_EQ(a.actionTarget, order[k].target) << c << "/" << k;
            EXPECT_EQ(a.actionType, order[k].type) << c << "/" << k;
            EXPECT_EQ(a.listModeStepInfoIndex, c);
            EXPECT_EQ(a.instPortNo, c == 0 ? 11 : 12);
            EXPECT_EQ(a.switchPortNo, 0xFFFF);
        }
    }
}

TEST_F(TasListActionGeneratorTest, MixedRxSyncWithoutATxRouteFailsWithItsCause) {
    // No Tx route table: the dummy uplink has nowhere to start.
    Lines().clear();
    EXPECT_EQ(Generate({Step(TEST_TYPE_MIX_RX, 0, 13)}), 1);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 4005);
    EXPECT_STREQ(settings_.nsftErrorStatus->GetDetail(),
                 "Tx trigger path not found from CMR table, Band: 3");
    // What was built stays: the pre-setting, the command's four actions and the command with
    // the TAS reset its sync added before the dummy uplink failed.
    ASSERT_EQ(actions_.size(), 5u);
    EXPECT_EQ(actions_[0].actionType, INST_ACTION_TYPE_LIST_MODE_PRESETTING);
    EXPECT_EQ(actions_[3].actionTarget, ACTION_TARGET_DUT);
    EXPECT_EQ(actions_[3].actionType, DUT_ACTION_TYPE_LIST_MODE_CMD);
    ASSERT_EQ(commands_.size(), 1u);
    ASSERT_EQ(commands_[0].listModeStepInfoVec.size(), 1u);
    EXPECT_EQ(commands_[0].listModeStepInfoVec[0].actionType,
              DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT);
    const std::vector<std::string> order = {"Initialize variable",
                                            "Create first command and add first test step",
                                            "[GetTxTriggerRouteCarkit] ",
                                            "[GenerateAction] Create new list mode command failed "
                                            "- StepIndex:(0)"};
    ASSERT_EQ(Lines().size(), order.size());
    for (size_t k = 0; k < order.size(); ++k)
        EXPECT_NE(Lines()[k].find(order[k]), std::string::npos) << Lines()[k];

    // With the band's route its car kit mapping cannot name, still none.
    settings_.txRouteTable = {{3, {12}}};
    EXPECT_EQ(Generate({Step(TEST_TYPE_MIX_RX, 0, 13)}), 1);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 4005);
}

// A planned run prints its actions in order with the command's entries under its phone
// action; a step of an unknown type after a planned one keeps that command and its actions.
TEST_F(TasListActionGeneratorTest, APlannedRunPrintsItsActionsAndAFailureKeepsWhatWasBuilt) {
    Lines().clear();
    ASSERT_EQ(Generate({Step(TEST_TYPE_PUSCH_TX, 0, 11)}), 0);
    const std::vector<std::string> printed = {
        "Test Action Count:(5) / List Mode Command Count:(1)",
        "[Action 0] [INST - Pre Setting - Command Index: 0]",
        "[Command Index 0]",
        "[Action 1] [INST - Set Port & Loss - Command Index: 0]",
        "[Action 2] [INST - Start List Mode - Command Index: 0]",
        "[Action 3] [DUT - Start List Mode - Command Index: 0]",
        "[Action 4] [INST - Fetch Tx Result - Command Index: 0]"};
    std::vector<size_t> at;
    for (const std::string& text : printed) {
        size_t k = at.empty() ? 0 : at.back() + 1;
        while (k < Lines().size() && Lines()[k].find(text) == std::string::npos) {
            ++k;
        }
        ASSERT_LT(k, Lines().size()) << text;
        at.push_back(k);
    }
    // SWITCH_TAS_STATE, SYNC_TX, TEST_STOP, SWITCH_TAS_STATE_DEFAULT.
    EXPECT_EQ(at[6] - at[5], 5u);

    TestStep bad = Step(TEST_TYPE_PUSCH_TX, 1, 12);
    bad.testType = 0;
    EXPECT_EQ(Generate({Step(TEST_TYPE_PUSCH_TX, 0, 11), bad}), 1);
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].listModeStepInfoVec.size(), 2u);  // SWITCH_TAS_STATE, SYNC_TX
    ASSERT_EQ(actions_.size(), 5u);
    EXPECT_EQ(actions_[4].actionType, INST_ACTION_TYPE_LIST_MODE_FETCH);
    // A first step of an unknown type builds nothing.
    EXPECT_EQ(Generate({bad}), 1);
    EXPECT_TRUE(commands_.empty());
    EXPECT_TRUE(actions_.empty());
}

// An unknown step type fails with the enumeration's name; a run that plans logs its stages.
TEST_F(TasListActionGeneratorTest, AnUnknownStepTypeNamesItsEnumeration) {
    TestStep bad = Step(TEST_TYPE_PUSCH_TX, 0, 11);
    bad.testType = 7;
    Lines().clear();
    EXPECT_EQ(Generate({Step(TEST_TYPE_PUSCH_TX, 0, 11), bad}), 1);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 3000);
    EXPECT_STREQ(settings_.nsftErrorStatus->GetDetail(), "Invalid ENUM:E_TEST_TYPE");
    ASSERT_FALSE(Lines().empty());
    EXPECT_NE(Lines().back().find("[GenerateAction] "), std::string::npos);
    EXPECT_NE(Lines().back().find("Invalid ENUM:E_TEST_TYPE"), std::string::npos);

    Lines().clear();
    ASSERT_EQ(Generate({Step(TEST_TYPE_PUSCH_TX, 0, 11)}), 0);
    ASSERT_GE(Lines().size(), 3u);
    EXPECT_NE(Lines()[0].find("Initialize variable"), std::string::npos);
    EXPECT_NE(Lines()[1].find("Create first command and add first test step"), std::string::npos);
    EXPECT_NE(Lines()[2].find("Continue with other test step"), std::string::npos);

    // The stage lines are information: a log kept from level 3 up drops them.
    Lines().clear();
    logger_.SetMinimumLevel(3);
    ASSERT_EQ(Generate({Step(TEST_TYPE_PUSCH_TX, 0, 11)}), 0);
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("Create first command"), std::string::npos) << line;
}

TEST_F(TasListActionGeneratorTest, NoStepsKeepWhatWasThere) {
    commands_.resize(1);
    actions_.resize(2);
    EXPECT_EQ(Generate({}), 0);
    EXPECT_EQ(commands_.size(), 1u);
    EXPECT_EQ(actions_.size(), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
