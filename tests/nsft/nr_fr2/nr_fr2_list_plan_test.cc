// The NR FR2 list mode's plan on hand-made cases: which steps exist, their order, and the
// commands and actions that run them, worked out by hand from the cases' frequencies, ports
// and power steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/nr_fr2/nr_fr2_list_plan.h"

namespace QUORCalibrationLibrary {
namespace {

// Head h, polarisation p: instrument port h + 1, switch port 2h + p + 1; head 2 has none.
bool Ports(uint16_t head, uint32_t polar, uint16_t* inst, uint16_t* sw) {
    // The outputs are left unwritten here, so a caller may read them only after a true result.
    if (head == 2) {
        return false;
    }
    *inst = static_cast<uint16_t>(head + 1);
    *sw = static_cast<uint16_t>(2 * head + polar + 1);
    // Head 1 gives pair 2,3 for V and 2,4 for H. The two polarisations of a head thus differ in
    // switch port and end up in separate commands.
    return true;
}

// steps is the number of power steps, each left at its defaults. With both v and h set, every
// power step is measured twice, once per polarisation.
Fr2ListTxCase Tx(uint16_t no, uint16_t index, uint16_t head, uint32_t khz, size_t steps,
                 bool v = true, bool h = false) {
    Fr2ListTxCase c;
    c.rat = 2;
    c.testCaseNo = no;
    c.testCaseIndex = index;
    c.bandNo = 257;
    c.frequency = khz;
    c.bandwidthList = {100};
    c.txAimCfg.headIdx = head;
    c.txAimCfg.enablePolarV = v ? 1 : 0;
    c.txAimCfg.enablePolarH = h ? 1 : 0;
    c.txTestStepCfg.resize(steps);
    return c;
}

// Each pair adds one power step: first whether RSSI is measured, then whether sensitivity is. A
// pair of two trues gives two plan steps, RSSI_RX and SEN_RX, from one power step. Only
// polarisation V is enabled.
Fr2ListRxCase Rx(uint16_t no, uint16_t index, uint16_t head, uint32_t khz,
                 std::vector<std::pair<bool, bool>> rssiSen) {
    Fr2ListRxCase c;
    c.rat = 2;
    c.testCaseNo = no;
    c.testCaseIndex = index;
    c.bandNo = 257;
    c.frequency = khz;
    c.bandwidthList = {100};
    c.rxAimCfg.headIdx = head;
    c.rxAimCfg.enablePolarV = 1;
    for (const auto& [rssi, sen] : rssiSen) {
        RxTestStepCfg s;
        s.rssiCheck = rssi;
        // Set on every power step, yet {false, false} is expected to give no plan step: this check
        // alone does not cause a measurement.
        s.blerCheck = true;
        s.snrCheck = sen;
        c.rxTestStepCfg.push_back(s);
    }
    return c;
}

// A case is measured only at bandwidths listed here. The builders' 100 MHz is in both lists, while
// a case at 200 MHz yields no step until a test adds that value.
Fr2ListPlanFacts Facts() {
    Fr2ListPlanFacts facts;
    facts.txBandwidths = {50, 100};
    facts.rxBandwidths = {100};
    return facts;
}

// The frequency is what the tests vary: when it equals that of the first measured step, the
// command goes from its syncs straight to the measurement, otherwise a CHANGE_FREQ comes between.
Fr2ListRxCase SyncAt(uint32_t khz) {
    Fr2ListRxCase c;
    c.testCaseNo = 1;
    c.testCaseIndex = kFr2SyncCaseIndex;
    c.frequency = khz;
    return c;
}

// The entries of a command as their short names, each measured one with its case, power
// step and polarisation: "PUSCH_TX 1/0/V".
std::vector<std::string> Entries(const ListModeCommand& command) {
    std::vector<std::string> out;
    for (const ListModeStepInfo& e : command.listModeStepInfoVec) {
        std::string text = ListModeShortName(e.actionType);
        // Polarisation 2 marks an entry that has none, such as TX_START or END, and leaves just
        // the short name.
        if (e.fr2stepInfo.polar != 2) {
            text += " " + std::to_string(e.testCaseNo) + "/" + std::to_string(e.powerStepIndex) +
                    "/" + (e.fr2stepInfo.polar == 0 ? "V" : "H");
        }
        out.push_back(text);
    }
    return out;
}

// The text reads name, instrument port, switch port, command index and mode. An action type has a
// meaning only within its target, so the target picks the vocabulary before the type is looked up.
// A dash means the action belongs to no command, and ports 65535 that it belongs to no pair.
std::string ActionText(const TestAction& a) {
    Vocabulary v = Vocabulary::kDutAction;
    VocabularyOfTarget(a.actionTarget, &v);
    return std::string(NameOf(v, a.actionType)) + " " + std::to_string(a.instPortNo) + "," +
           std::to_string(a.switchPortNo) + " " +
           (a.listModeStepInfoIndex == kFr2NoCommand ? "-"
                                                     : std::to_string(a.listModeStepInfoIndex)) +
           " m" + std::to_string(a.actionMode);
}

// result starts at -1, neither the 0 of success nor the 1 of failure, so a plan that never reached
// the action stage cannot pass for a good one. Entries point at the caller's cases, which must
// therefore outlive the plan.
struct Plan {
    int result = -1;
    std::vector<TestStep> steps;
    std::vector<ListModeCommand> commands;
    std::vector<TestAction> actions;
    std::vector<std::string> errors;
    CQuorErrorStatus status;
};

// Every head and polarisation on instrument port 1, switch port 1.
bool OnePair(uint16_t, uint32_t, uint16_t* inst, uint16_t* sw) {
    *inst = 1;
    *sw = 1;
    // With Ports the V and H steps of a head would fall into two commands; sharing one pair keeps
    // them in one, so that the entries between them can be checked.
    return true;
}

// Ordering has to come between the two generators: steps are made case by case and may alternate
// between switch ports 1 and 2, while a command serves one port pair. A failed ASSERT leaves only
// this function, so the test goes on and has to check plan.result itself.
void Build(Plan& plan, const Fr2ListPlanFacts& facts, const std::vector<Fr2ListTxCase>& tx,
           const std::vector<Fr2ListRxCase>& rx, const std::map<Fr2PortPair, Fr2ListRxCase>& sync,
           const Fr2PortLookup& ports = Ports) {
    ASSERT_TRUE(GenerateFr2ListSteps(facts, tx, rx, ports, plan.status, plan.steps));
    OrderFr2ListSteps(plan.steps);
    plan.result = GenerateFr2ListActions(plan.steps, sync, facts, plan.status, plan.commands,
                                         plan.actions, &plan.errors);
}

// Two TX cases of two power steps on two heads and one RX case with an RSSI and a
// sensitivity step on the first head; each port pair has its own sync case, at another
// frequency than the cases.
TEST(NrFr2ListPlan, CommandsAreSplitByPortPairEachWithItsSyncEntriesAndSixActions) {
    // Head 0 puts the first TX case and the RX case on pair 1,1, and head 1 puts the second TX
    // case on 2,3. The first pair syncs at 27.5 GHz, so it has to change to 27.0 for TX and back
    // to 27.5 for RX; the second changes from 28.5 to 28.0.
    const std::vector<Fr2ListTxCase> tx = {Tx(1, 0, 0, 27000000, 2), Tx(2, 1, 1, 28000000, 2)};
    const std::vector<Fr2ListRxCase> rx = {Rx(1, 0, 0, 27500000, {{true, true}})};
    const std::map<Fr2PortPair, Fr2ListRxCase> sync = {{{1, 1}, SyncAt(27500000)},
                                                       {{2, 3}, SyncAt(28500000)}};
    Fr2ListPlanFacts facts = Facts();
    // These facts add three actions for the whole run: the AIF flag set at the start, the timing,
    // and the flag cleared at the very end. With the pre-setting and two commands of six that
    // makes 16; the default facts leave the pre-setting alone.
    facts.fr2SfftSupport = 2;
    facts.aifOnlyTest = 1;
    facts.aifOnlySupported = 1;
    Plan plan;
    Build(plan, facts, tx, rx, sync);
    ASSERT_EQ(plan.result, 0);
    ASSERT_EQ(plan.commands.size(), 2u);
    // The second power step needs just an update because the transmission goes on, while the move
    // to RX at another frequency needs a TX_STOP first. The syncs carry the case, power step and
    // polarisation of the first measured step.
    EXPECT_EQ(Entries(plan.commands[0]),
              (std::vector<std::string>{"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "CHANGE_FREQ", "TX_START",
                                        "PUSCH_TX 1/0/V", "TX_CONFIG_UPDATE 1/1/V", "TX_STOP",
                                        "CHANGE_FREQ", "RSSI_RX 1/0/V", "SEN_RX 1/0/V", "END"}));
    EXPECT_EQ(
        Entries(plan.commands[1]),
        (std::vector<std::string>{"SYNC_TX 2/0/V", "SYNC_RX 2/0/V", "CHANGE_FREQ", "TX_START",
                                  "PUSCH_TX 2/0/V", "TX_CONFIG_UPDATE 2/1/V", "TX_STOP", "END"}));
    std::vector<std::string> actions;
    for (const TestAction& a : plan.actions) {
        actions.push_back(ActionText(a));
    }
    EXPECT_EQ(actions, (std::vector<std::string>{
                           "INST_ACTION_TYPE_LIST_MODE_PRESETTING 65535,65535 - m0",
                           "DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG 65535,65535 - m1",
                           "DUT_ACTION_TYPE_SET_TIMING 65535,65535 - m0",
                           "SWITCH_ACTION_TYPE_SWITCH_PORT 1,1 0 m0",
                           "INST_ACTION_TYPE_SET_PORT 1,1 0 m0",
                           "INST_ACTION_TYPE_CONFIG_LOSS 1,1 0 m0",
                           "INST_ACTION_TYPE_LIST_MODE_START 1,1 0 m0",
                           "DUT_ACTION_TYPE_LIST_MODE_CMD 1,1 0 m0",
                           "INST_ACTION_TYPE_LIST_MODE_FETCH 1,1 0 m0",
                           "SWITCH_ACTION_TYPE_SWITCH_PORT 2,3 1 m0",
                           "INST_ACTION_TYPE_SET_PORT 2,3 1 m0",
                           "INST_ACTION_TYPE_CONFIG_LOSS 2,3 1 m0",
                           "INST_ACTION_TYPE_LIST_MODE_START 2,3 1 m0",
                           "DUT_ACTION_TYPE_LIST_MODE_CMD 2,3 1 m0",
                           "INST_ACTION_TYPE_LIST_MODE_FETCH 2,3 1 m0",
                           "DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG 65535,65535 - m0",
                       }));
    // The closing entries belong to no case; a frequency change or TX start to no polarisation.
    const ListModeStepInfo& stop = plan.commands[0].listModeStepInfoVec[6];
    // Whoever walks a command must test for these values before using them as an index, and for
    // the null case before reading through it.
    EXPECT_EQ(stop.testCaseNo, 0xFFFF);
    EXPECT_EQ(stop.testCaseIndex, 0xFFFF);
    EXPECT_EQ(stop.bandwidth, 0xFF);
    EXPECT_EQ(stop.powerStepIndex, 0xFF);
    EXPECT_EQ(stop.testcase, nullptr);
    const ListModeStepInfo& change = plan.commands[0].listModeStepInfoVec[7];
    // The change belongs to the case it leads to, the RX case, not to the TX case just finished.
    // Comparing addresses shows that the entry refers to the caller's element and not to a copy.
    EXPECT_EQ(change.testcase, &rx[0]);
    EXPECT_EQ(change.bandwidth, 100);
    EXPECT_EQ(change.fr2stepInfo.polar, 2);
    EXPECT_EQ(plan.commands[1].listModeStepInfoVec[5].testCaseIndex, 1);
}

TEST(NrFr2ListPlan, APortPairWithoutRxSyncCaseFailsWith3000) {
    // The second case is on pair 2,3, for which the map below has no entry, so the failure comes
    // after a command has already been completed.
    const std::vector<Fr2ListTxCase> tx = {Tx(1, 0, 0, 27000000, 1), Tx(2, 1, 1, 28000000, 1)};
    Plan plan;
    Build(plan, Facts(), tx, {}, {{{1, 1}, SyncAt(27000000)}});
    EXPECT_EQ(plan.result, 1);
    EXPECT_EQ(plan.status.GetCode(), 3000);
    EXPECT_STREQ(plan.status.GetDetail(), "NULL pointer:rxTestcase");
    // One failure leaves three messages: the second names the ports and the third describes the
    // step at hand.
    ASSERT_EQ(plan.errors.size(), 3u);
    EXPECT_EQ(plan.errors[1], "Fail to find Rx sync Test at instPortNo(2), switchPortNo(3)");
    EXPECT_EQ(plan.errors[2].rfind("for testStep: {", 0), 0u);
    // The first pair's command was built and stays.
    EXPECT_EQ(plan.commands.size(), 2u);
    // The failing pair is already counted as a second command, so the number of commands says
    // nothing about success; the result and the status do.
    EXPECT_EQ(Entries(plan.commands[0]),
              (std::vector<std::string>{"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "TX_START",
                                        "PUSCH_TX 1/0/V", "TX_STOP", "END"}));
}

// What a step adds to the command after the step before it; every case is on one port pair
// whose sync case is at 27 GHz.
TEST(NrFr2ListPlan, AJoiningStepAddsWhatTheSequencerNeedsBetweenMeasurements) {
    // entries is the whole expected command, opening syncs and closing entries included, so an
    // entry too many fails as well as a missing one.
    struct Case {
        const char* name;
        std::vector<Fr2ListTxCase> tx;
        std::vector<Fr2ListRxCase> rx;
        std::vector<std::string> entries;
    };
    const uint32_t f = 27000000;
    // Number and index differ from the first case as they do in the row that only updates; the
    // beam index is what forces the stop and restart.
    Fr2ListTxCase otherBeam = Tx(2, 1, 0, f, 1);
    otherBeam.txAimCfg.awvV_Idx = 7;
    Fr2ListTxCase wider = Tx(1, 0, 0, f, 1);
    wider.bandwidthList = {200};  // sorts after the RX case of 100 MHz
    for (const Case& c : {
             // A new polarisation or beam needs TX_STOP, CHANGE_FREQ and TX_START even at an
             // unchanged frequency. A TX step that follows an RX step at the same frequency needs
             // just TX_START, and an RX step after an RX step nothing at all. TX_STOP closes a
             // command only if it was still transmitting: those ending on RX go straight to END.
             Case{"another polarisation at the same frequency",
                  {Tx(1, 0, 0, f, 1, true, true)},
                  {},
                  {"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "TX_START", "PUSCH_TX 1/0/V", "TX_STOP",
                   "CHANGE_FREQ", "TX_START", "PUSCH_TX 1/0/H", "TX_STOP", "END"}},
             Case{"another beam at the same frequency",
                  {Tx(1, 0, 0, f, 1), otherBeam},
                  {},
                  {"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "TX_START", "PUSCH_TX 1/0/V", "TX_STOP",
                   "CHANGE_FREQ", "TX_START", "PUSCH_TX 2/0/V", "TX_STOP", "END"}},
             Case{"another case of the same configuration updates only",
                  {Tx(1, 0, 0, f, 1), Tx(2, 1, 0, f, 1)},
                  {},
                  {"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "TX_START", "PUSCH_TX 1/0/V",
                   "TX_CONFIG_UPDATE 2/0/V", "TX_STOP", "END"}},
             Case{"an RX step after an RX step at the same frequency",
                  {},
                  {Rx(1, 0, 0, f, {{true, false}, {true, true}})},
                  {"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "RSSI_RX 1/0/V", "RSSI_RX 1/1/V",
                   "SEN_RX 1/1/V", "END"}},
             Case{"a TX step after an RX step at the same frequency",
                  {wider},
                  {Rx(1, 0, 0, f, {{true, false}})},
                  {"SYNC_TX 1/0/V", "SYNC_RX 1/0/V", "RSSI_RX 1/0/V", "TX_START", "PUSCH_TX 1/0/V",
                   "TX_STOP", "END"}},
             Case{"an RX step after a TX step at another frequency",
                  {Tx(2, 0, 0, f, 1)},
                  {Rx(1, 0, 0, f + 100000, {{true, false}})},
                  {"SYNC_TX 2/0/V", "SYNC_RX 2/0/V", "TX_START", "PUSCH_TX 2/0/V", "TX_STOP",
                   "CHANGE_FREQ", "RSSI_RX 1/0/V", "END"}},
         }) {
        SCOPED_TRACE(c.name);
        Fr2ListPlanFacts facts = Facts();
        // Without this the 200 MHz case would give no step, and at 100 MHz its TX step would sort
        // before the RX step, so the change from RX to TX would never occur.
        facts.txBandwidths.push_back(200);
        Plan plan;
        Build(plan, facts, c.tx, c.rx, {{{1, 1}, SyncAt(f)}}, OnePair);
        ASSERT_EQ(plan.result, 0);
        ASSERT_EQ(plan.commands.size(), 1u);
        EXPECT_EQ(Entries(plan.commands[0]), c.entries);
    }
}

// A request holds at most 111 entries of 568 bytes (63,488 bytes): a step joins only when
// its entries and the command's closing TX_STOP and END still fit.
TEST(NrFr2ListPlan, ACommandNeverOutgrowsThePhonesRequest) {
    // One case of 107 steps of one configuration at the sync frequency: the first command
    // opens with 4 entries (SYNC_TX, SYNC_RX, TX_START, PUSCH_TX), each further step adds one
    // update; 105 updates bring it to 109, the closing TX_STOP and END to 111.
    std::vector<Fr2ListTxCase> tx = {Tx(1, 0, 0, 27000000, 107)};
    Plan plan;
    Build(plan, Facts(), tx, {}, {{{1, 1}, SyncAt(27000000)}});
    ASSERT_EQ(plan.result, 0);
    // The opening entries cover power step 0 and the 105 updates cover steps 1 to 105, so step 106
    // is the first that no longer fits. 111 entries take 63,048 bytes; one more would make 63,616,
    // over the limit.
    ASSERT_EQ(plan.commands.size(), 2u);
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec.size(), 111u);
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec[109].actionType,
              DUT_LIST_MODE_ACTION_TYPE_TX_STOP);
    // A new command cannot continue the transmission of the one before, so it syncs again and its
    // first step is a PUSCH_TX, not an update, although port pair and configuration are unchanged.
    EXPECT_EQ(Entries(plan.commands[1]),
              (std::vector<std::string>{"SYNC_TX 1/106/V", "SYNC_RX 1/106/V", "TX_START",
                                        "PUSCH_TX 1/106/V", "TX_STOP", "END"}));
    // The pre-setting comes once; the six actions repeat for each command, even where both use the
    // same port pair.
    EXPECT_EQ(plan.actions.size(), 1u + 2 * 6);
}

TEST(NrFr2ListPlan, StepsExistPerPowerStepPolarisationAndMeasuredKind) {
    // The first case has three power steps in two polarisations, which makes six TX steps. The
    // second would add two more if its bandwidth were among the facts.
    const std::vector<Fr2ListTxCase> tx = {Tx(1, 0, 0, 27000000, 3, true, true), [] {
                                               Fr2ListTxCase c = Tx(2, 1, 0, 27000000, 2);
                                               c.bandwidthList = {200};  // not measured
                                               return c;
                                           }()};
    const std::vector<Fr2ListRxCase> rx = {
        Rx(1, 0, 0, 27000000, {{false, true}, {false, false}, {true, false}})};
    Plan plan;
    // Called directly and not through Build, so that the steps can be seen before they are
    // ordered. This function returns true on success, whereas GenerateFr2ListActions returns 0.
    ASSERT_TRUE(GenerateFr2ListSteps(Facts(), tx, rx, Ports, plan.status, plan.steps));
    std::vector<std::string> steps;
    for (const TestStep& s : plan.steps) {
        // The text reads type, case, power step and polarisation, then the two ports. Type 1 is
        // TX, 2 RSSI and 3 sensitivity.
        steps.push_back(std::to_string(s.testType) + ":" + std::to_string(s.testcase->testCaseNo) +
                        "/" + std::to_string(s.powerStepIndex) + "/" +
                        std::to_string(s.fr2Param.polar) + "@" + std::to_string(s.instPortNo) +
                        "," + std::to_string(s.switchPortNo));
    }
    // Polarisation runs fastest, then the power step. The RX case gives sensitivity for its step
    // 0, nothing for step 1 and RSSI for step 2.
    EXPECT_EQ(steps, (std::vector<std::string>{"1:1/0/0@1,1", "1:1/0/1@1,2", "1:1/1/0@1,1",
                                               "1:1/1/1@1,2", "1:1/2/0@1,1", "1:1/2/1@1,2",
                                               "3:1/0/0@1,1", "2:1/2/0@1,1"}));

    // Switch port decides first; on one pair a TX step goes before an RX step.
    OrderFr2ListSteps(plan.steps);
    std::vector<std::string> ordered;
    for (const TestStep& s : plan.steps) {
        ordered.push_back(std::to_string(s.testType) + ":" + std::to_string(s.powerStepIndex) +
                          "@" + std::to_string(s.switchPortNo));
    }
    // The kind of measurement counts before the power step: RSSI at step 2 goes ahead of
    // sensitivity at step 0.
    EXPECT_EQ(ordered, (std::vector<std::string>{"1:0@1", "1:1@1", "1:2@1", "2:2@1", "3:0@1",
                                                 "1:0@2", "1:1@2", "1:2@2"}));

    // Without steps there is nothing to set up, so not even the pre-setting is made. The null
    // error list is accepted here.
    Plan none;
    EXPECT_EQ(
        GenerateFr2ListActions({}, {}, Facts(), none.status, none.commands, none.actions, nullptr),
        0);
    EXPECT_TRUE(none.actions.empty());

    // A head without ports fails instead of filing its steps under made-up ports.
    Plan missing;
    // The case is on head 2, the one for which Ports returns false.
    EXPECT_FALSE(GenerateFr2ListSteps(Facts(), {Tx(3, 0, 2, 27000000, 1)}, {}, Ports,
                                      missing.status, missing.steps));
    EXPECT_EQ(missing.status.GetCode(), 5005);
    EXPECT_TRUE(missing.steps.empty());
}

TEST(NrFr2ListPlan, TheCommandLogLabelsEachCommandByTheNameItsReadersExpect) {
    struct Case {
        Fr2ListCommandKind kind;
        const char* label;
    };
    // Nothing here walks the enumeration, so a new kind of command is checked only once it gets a
    // row of its own.
    for (const Case& c : {
             Case{Fr2ListCommandKind::kDutList, "QUOR_NRf_FR2_SFFT_List_mode_r"},
             Case{Fr2ListCommandKind::kDutTiming, "NL1TST_FR2_Listmode_Timing"},
             Case{Fr2ListCommandKind::kInstPort, "VANTIX_NRFR2_SetRfPortSetting"},
             Case{Fr2ListCommandKind::kPreSetting, "VANTIX_NRFR2_NSFT_ListMode_PreSetting"},
             Case{Fr2ListCommandKind::kListInit, "VANTIX_NRFR2_NSFT_ListMode_Init"},
             Case{Fr2ListCommandKind::kListFetch, "VANTIX_NRFR2_NSFT_ListMode_Fetch"},
             Case{Fr2ListCommandKind::kOtaLoss, "VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss"},
             Case{Fr2ListCommandKind::kSwitchPort, "VANTIX_NRFR2_SetSwitchSetting"},
         }) {
        // The comparison is exact, letter case and underscores included, so changing a label means
        // changing whatever reads the log by it.
        EXPECT_STREQ(Fr2ListCommandLabel(c.kind), c.label);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
