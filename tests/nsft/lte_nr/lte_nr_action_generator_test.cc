/*
 * Feeds hand-built test steps to a list-mode generator and compares the commands and actions it
 * produces as short texts. The fixture owns everything the generator reads or fills: Tx() and Rx()
 * make steps pointing at its two test cases, and Generate() writes into commands_ and actions_,
 * which each test then inspects. Limits go in when a generator is constructed and the info flags
 * when it runs, so a test must change limits before construction. The default limits are wide,
 * letting a test narrow one and see that one's effect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "lte_nr_list_framework_double.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nr_testing::ListFrameworkGenerator;

// "I:SET_PORT..." style texts of the actions, each with its command index.
std::string ActionsText(const TestActions& actions) {
    // The target selects the vocabulary, since an action type means nothing without it. The text
    // itself does not show the target.
    std::string text;
    for (const TestAction& a : actions) {
        const bool dut = a.actionTarget == ACTION_TARGET_DUT;
        const char* name =
            NameOf(dut ? Vocabulary::kDutAction : Vocabulary::kInstAction, a.actionType);
        // Drops the prefix, 17 characters for INST_ACTION_TYPE_ and 16 for the DUT one, so
        // INST_ACTION_TYPE_LIST_MODE_PRESETTING reads LIST_MODE_PRESETTING. A name shorter than
        // its prefix would make substr() throw.
        const std::string shortName = std::string(name).substr(dut ? 16 : 17);
        text +=
            (text.empty() ? "" : " ") + shortName + "#" + std::to_string(a.listModeStepInfoIndex);
    }
    return text;
}

std::string EntriesText(const ListModeCommand& command) {
    // Lists the entries in order, separated by single spaces, so that one string comparison checks
    // number, kind and sequence together.
    std::string text;
    for (const ListModeStepInfo& e : command.listModeStepInfoVec) {
        text += (text.empty() ? "" : " ") + ListModeShortName(e.actionType);
    }
    return text;
}

class LteNrActionGeneratorTest : public ::testing::Test {
  protected:
    LteNrActionGeneratorTest() : logger_(1, nullptr) {
        // Must exist before a failing run: the generator's error code and detail are read back
        // from this object.
        settings_.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        limits_.portCheck = limits_.waveformCheck = 1;
        limits_.maxInstSteps = limits_.maxInstTxSteps = limits_.maxInstRxSteps = 100;
        limits_.maxDutSyncTxSteps = limits_.maxDutSyncRxSteps = 100;
        limits_.maxDutSyncTimeMs = 100000;
        n1_.bandNo = 1;
        n1_.scs = 15;
        n1_.duplexMode = 1;
        // Four step configurations cover the power indices 0 to 2 that the tests use.
        n1_.txTestStepCfg.resize(4);
        n1rx_.bandNo = 1;
        n1rx_.scs = 15;
        n1rx_.duplexMode = 1;
        n1rx_.rxTestStepCfg.resize(4);
    }
    // The step keeps a pointer to the fixture's n1_, so it must not outlive the fixture. Power
    // index and uplink are the only things that vary; a different uplink is what makes two steps
    // unable to share a sync.
    TestStep Tx(uint8_t power, uint32_t ul = 1950000) const {
        TestStep step;
        step.rat = kStepRatNrFr1;
        step.testType = TEST_TYPE_PUSCH_TX;
        step.testcase = &n1_;
        step.bandwidth = 20;
        step.powerStepIndex = power;
        step.fr1Param = {ul, 2140000, 1, 0, 4, 6, 7};
        step.instPortNo = 3;
        return step;
    }
    // Built from Tx(), so it has the same frequencies and port. That is why a mixed Rx step can
    // follow a Tx step without a frequency change.
    TestStep Rx(uint32_t type, uint8_t power) const {
        TestStep step = Tx(power);
        step.testType = type;
        step.testcase = &n1rx_;
        step.fr1Param.route = 5;
        step.fr1Param.antennaMask = 1;
        return step;
    }
    // Steps are taken by value, giving callers braced lists and the generator a modifiable copy.
    // The Tx and Rx test case lists stay empty because each step already points to its own case.
    int Generate(ListFrameworkGenerator& generator, TestSteps steps) {
        TxTestcases tx;
        RxTestcases rx;
        return generator.GenerateAction(info_, settings_, tx, rx, steps, commands_, actions_);
    }

    TestFrameworkLogger logger_;
    TestSettings settings_;
    CommonTestInfo info_;
    LteNrCommandLimits limits_;
    TxTestcase n1_;
    RxTestcase n1rx_;
    // Kept between runs of one test. A run with steps starts the list afresh, which the loops
    // below rely on when they expect exactly one command each time.
    ListModeCommands commands_;
    TestActions actions_;
};

TEST_F(LteNrActionGeneratorTest, ActionPatternPerTriggerAndTestMode) {
    struct Row {
        uint8_t bift, biftWithInstrument, byRx;
        const char* actions;
    };
    // Triggering by Rx swaps the order: the command goes out before the instrument starts, and the
    // report is requested by a command instead of fetched. BIFT without the instrument leaves just
    // the command, with no instrument action around it.
    const Row rows[] = {
        {0, 0, 0,
         "LIST_MODE_PRESETTING#0 SET_PORT_AND_CONFIG_LOSS#0 LIST_MODE_CONFIG#0 LIST_MODE_START#0 "
         "LIST_MODE_CMD#0 LIST_MODE_FETCH#0"},
        {1, 1, 0,
         "LIST_MODE_PRESETTING#0 SET_PORT_AND_CONFIG_LOSS#0 LIST_MODE_CONFIG#0 LIST_MODE_START#0 "
         "LIST_MODE_CMD#0 LIST_MODE_FETCH#0"},
        {0, 0, 1,
         "LIST_MODE_PRESETTING#0 SET_PORT_AND_CONFIG_LOSS#0 LIST_MODE_CONFIG#0 LIST_MODE_CMD#0 "
         "LIST_MODE_START#0 LIST_MODE_GET_RPT_CMD#0"},
        {1, 0, 0, "LIST_MODE_CMD#0"},
    };
    for (const Row& r : rows) {
        info_.enableBift = r.bift;
        info_.enableBiftTestWithInstrument = r.biftWithInstrument;
        info_.enableTriggerByRx = r.byRx;
        ListFrameworkGenerator generator(&logger_, limits_);
        ASSERT_EQ(Generate(generator, {Tx(0)}), 0);
        EXPECT_EQ(ActionsText(actions_), r.actions) << int{r.bift} << int{r.byRx};
        ASSERT_EQ(commands_.size(), 1u);
        EXPECT_EQ(EntriesText(commands_[0]), "SYNC_TX TEST_STOP");
        // Every action of the command names the step's instrument port; the presetting none.
        for (const TestAction& a : actions_) {
            // Type and target are compared together because type values belong to separate
            // vocabularies per target.
            const bool presetting = a.actionType == INST_ACTION_TYPE_LIST_MODE_PRESETTING &&
                                    a.actionTarget == ACTION_TARGET_INST;
            // 65535 marks a port that is not set.
            EXPECT_EQ(a.instPortNo, presetting ? 65535 : 3);
            EXPECT_EQ(a.switchPortNo, 65535);
        }
    }
}

TEST_F(LteNrActionGeneratorTest, StepsJoinTheirSyncOrOpenANewOne) {
    struct Row {
        const char* what;
        uint32_t maxSyncTx;
        std::vector<TestStep> steps;
        const char* entries;
    };
    // A frequency change costs TEST_STOP, CHANGE_FREQ and a new SYNC_TX. In the last row the mixed
    // step gives TRIGGER_BY_RX and RSSI_RX; a TEST_STOP then separates it from the sensitivity
    // steps, which follow one another without a new sync.
    const Row rows[] = {
        {"same frequency",
         100,
         {Tx(0), Tx(1), Tx(2)},
         "SYNC_TX TX_CONFIG_UPDATE TX_CONFIG_UPDATE TEST_STOP"},
        {"another uplink",
         100,
         {Tx(0), Tx(1, 1960000)},
         "SYNC_TX TEST_STOP CHANGE_FREQ SYNC_TX TEST_STOP"},
        // A spent budget also changes the frequency entry, at the same frequency.
        {"two Tx per sync",
         2,
         {Tx(0), Tx(1), Tx(2)},
         "SYNC_TX TX_CONFIG_UPDATE TEST_STOP CHANGE_FREQ SYNC_TX TEST_STOP"},
        {"mixed Rx after Tx", 100, {Tx(0), Rx(TEST_TYPE_MIX_RX, 0)}, "SYNC_TX RSSI_RX TEST_STOP"},
        {"sensitivity twice",
         100,
         {Rx(TEST_TYPE_MIX_RX, 0), Rx(TEST_TYPE_SENS_RX, 1), Rx(TEST_TYPE_SENS_RX, 2)},
         "TRIGGER_BY_RX RSSI_RX TEST_STOP SEN_RX SEN_RX TEST_STOP"},
    };
    info_.enableTriggerByRx = 0;
    for (const Row& r : rows) {
        LteNrCommandLimits limits = limits_;
        // With a budget of 2, SYNC_TX uses the first Tx and TX_CONFIG_UPDATE the second, so the
        // third has to open another sync.
        limits.maxDutSyncTxSteps = r.maxSyncTx;
        ListFrameworkGenerator generator(&logger_, limits);
        // The Rx rows synchronise through the instrument's trigger rather than a dummy Tx.
        info_.enableTriggerByRx = r.steps[0].testType == TEST_TYPE_MIX_RX;
        ASSERT_EQ(Generate(generator, r.steps), 0) << r.what;
        ASSERT_EQ(commands_.size(), 1u) << r.what;
        EXPECT_EQ(EntriesText(commands_[0]), r.entries) << r.what;
    }
}

TEST_F(LteNrActionGeneratorTest, AFullCommandClosesAndTheNextOpensWithItsOwnActions) {
    // This limit closes the whole command, unlike the per-sync budget, which only opens a new sync
    // inside it: steps 0 and 1 fill command 0 and step 2 starts command 1.
    limits_.maxInstTxSteps = 2;
    ListFrameworkGenerator generator(&logger_, limits_);
    ASSERT_EQ(Generate(generator, {Tx(0), Tx(1), Tx(2)}), 0);
    ASSERT_EQ(commands_.size(), 2u);
    EXPECT_EQ(EntriesText(commands_[0]), "SYNC_TX TX_CONFIG_UPDATE TEST_STOP");
    EXPECT_EQ(EntriesText(commands_[1]), "SYNC_TX TEST_STOP");
    // The entry closing a command is the step that opens the next.
    EXPECT_EQ(commands_[0].listModeStepInfoVec.back().powerStepIndex, 2);
    // Presetting happens once for the run; the other five actions repeat for the second command
    // under index 1.
    EXPECT_EQ(ActionsText(actions_),
              "LIST_MODE_PRESETTING#0 SET_PORT_AND_CONFIG_LOSS#0 LIST_MODE_CONFIG#0 "
              "LIST_MODE_START#0 LIST_MODE_CMD#0 LIST_MODE_FETCH#0 SET_PORT_AND_CONFIG_LOSS#1 "
              "LIST_MODE_CONFIG#1 LIST_MODE_START#1 LIST_MODE_CMD#1 LIST_MODE_FETCH#1");
}

TEST_F(LteNrActionGeneratorTest, NoStepsIsNoWork) {
    ListFrameworkGenerator generator(&logger_, limits_);
    // Two commands placed beforehand show that an empty step list returns before the output is
    // reset.
    commands_.resize(2);
    EXPECT_EQ(Generate(generator, {}), 0);
    EXPECT_EQ(commands_.size(), 2u);  // left as handed in
    EXPECT_TRUE(actions_.empty());
}

TEST_F(LteNrActionGeneratorTest, AnUnknownStepTypeFails3000AndKeepsWhatWasBuilt) {
    ListFrameworkGenerator generator(&logger_, limits_);
    TestStep unknown = Tx(1);
    unknown.testType = 9;
    EXPECT_EQ(Generate(generator, {Tx(0), unknown}), 1);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 3000);
    EXPECT_STREQ(settings_.nsftErrorStatus->GetDetail(), "Invalid ENUM:E_TEST_TYPE");
    ASSERT_EQ(commands_.size(), 1u);
    // The first step's entry stays but has no TEST_STOP, so after a failure the list can hold an
    // unfinished command; the return value, not an empty list, tells the caller.
    EXPECT_EQ(EntriesText(commands_[0]), "SYNC_TX");
}

TEST_F(LteNrActionGeneratorTest, ARefusedSubActionFailsTheStage) {
    struct Row {
        uint32_t refused;
        std::vector<TestStep> steps;
    };
    limits_.maxInstTxSteps = 1;
    // Each row holds the shortest step list that makes the generator ask for the refused entry.
    const Row rows[] = {
        {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, {Tx(0), Tx(1)}},
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, {Tx(0), Tx(1, 1960000)}},
        {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, {Tx(0)}},
    };
    for (const Row& r : rows) {
        LteNrCommandLimits limits = limits_;
        // Both Tx steps need room in one command. With a limit of 1 the second would open a new
        // command and TX_CONFIG_UPDATE would not be requested.
        limits.maxInstTxSteps = 100;
        ListFrameworkGenerator generator(&logger_, limits);
        generator.refusedSubAction = r.refused;
        EXPECT_NE(Generate(generator, r.steps), 0) << ListModeShortName(r.refused);
    }
    // Rx-trigger RSSI entries come from the framework's own RSSI sub-action.
    info_.enableTriggerByRx = 1;
    ListFrameworkGenerator generator(&logger_, limits_);
    // The same steps must succeed first, so that the failure after the refusal is set can come
    // from nothing else.
    ASSERT_EQ(Generate(generator, {Rx(TEST_TYPE_MIX_RX, 0), Rx(TEST_TYPE_MIX_RX, 1)}), 0);
    generator.refusedSubAction = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
    EXPECT_NE(Generate(generator, {Rx(TEST_TYPE_MIX_RX, 0), Rx(TEST_TYPE_MIX_RX, 1)}), 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
