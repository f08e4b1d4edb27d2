// The TAS steps of a phone's verify list: which (power step, entry) pairs send, which entries
// receive and on which antenna masks, the order they are measured in and the actions that
// run them. The verify list and the test cases are written out here; the expected steps are
// worked out by hand from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "nsft/tas/tas_action_plan.h"
#include "nsft/tas/tas_sequence.h"
#include "nsft/tas/tas_step_generation.h"

namespace QUORCalibrationLibrary {
namespace {

MMTST_TAS_VERIFY_INFO_T Entry(uint16_t band, uint16_t txRoute, uint16_t rxRoute, uint8_t txState,
                              uint8_t rxState, uint8_t txKit, uint8_t rxmKit, uint8_t rxdKit) {
    MMTST_TAS_VERIFY_INFO_T e{};
    e.band = band;
    e.txVerifyIndex = txRoute;
    e.rxVerifyIndex = rxRoute;
    e.tasState[0] = txState;
    e.tasState[1] = rxState;
    e.txGroup[2] = txKit;
    e.rxGroup1[2] = rxmKit;
    e.rxGroup2[2] = rxdKit;
    return e;
}

// Band 1 sends on car kits 0 and 1 in TAS states (0,0), (1,0) and (1,1); the last two differ
// only in the Rx state. Band 3 (FDD) has one entry.
std::vector<MMTST_TAS_VERIFY_INFO_T> PhoneList() {
    return {Entry(1, 10, 20, 0, 0, 0, 0, 1), Entry(1, 10, 20, 1, 0, 1, 1, 0),
            Entry(1, 10, 21, 1, 1, 1, 1, 2), Entry(3, 30, 40, 0, 0, 0, 0, 1)};
}

struct Cases {
    TxTestcases tx;
    RxTestcases rx;
    std::vector<TasTxCaseExtra> extras;

    // A Tx and an Rx case of one section: powers on car kits, one bandwidth.
    void Add(uint16_t number, uint16_t band, uint8_t duplex, uint8_t bw, std::vector<float> powers,
             std::vector<uint8_t> kits, int32_t cid = -1) {
        TxTestcase t = Section<TxTestcase>(number, tx.size(), band, duplex, bw);
        for (float p : powers) {
            TxTestStepCfg step;
            step.targetPower = p;
            t.txTestStepCfg.push_back(step);
        }
        tx.push_back(t);
        extras.push_back(TasTxCaseExtra{cid, kits});
        RxTestcase r = Section<RxTestcase>(number, rx.size(), band, duplex, bw);
        r.rxTestStepCfg.resize(1);
        rx.push_back(r);
    }

    template <class Case>
    static Case Section(uint16_t number, size_t index, uint16_t band, uint8_t duplex, uint8_t bw) {
        Case c;
        c.testCaseNo = number;
        c.testCaseIndex = static_cast<uint16_t>(index);
        c.bandNo = band;
        c.duplexMode = duplex;
        c.bandwidthList = {bw};
        c.scs = 15;
        c.ulFrequency = 19500 + band;
        c.dlFrequency = 21400 + band;
        return c;
    }
};

TasStepInputs Inputs(const Cases& cases, std::vector<uint32_t> bandwidths) {
    TasStepInputs in;
    in.verifyList = PhoneList();
    in.txBandwidths = bandwidths;
    in.rxBandwidths = bandwidths;
    in.txExtras = cases.extras;
    in.lookups.txRouteCid = [](uint16_t route) { return route == 10 ? 5 : 7; };
    in.lookups.rfPort = [](uint16_t band, uint32_t type, uint8_t kit) {
        return static_cast<uint16_t>(band * 100 + type * 10 + kit);
    };
    in.lookups.txRouteCarkit = [](uint16_t route) { return static_cast<uint8_t>(route % 10); };
    return in;
}

// type, test case, power step, route, mask, car kits (tx/rxm/rxd), states (tx/rx), port
using Row = std::tuple<int, int, int, int, int, int, int, int, int, int, int>;

std::vector<Row> Rows(const TestSteps& steps) {
    std::vector<Row> rows;
    for (const TestStep& s : steps) {
        rows.emplace_back(s.testType, s.testcase->testCaseNo, s.powerStepIndex, s.fr1Param.route,
                          s.fr1Param.antennaMask, s.fr1Param.txCarkit, s.fr1Param.rxmCarkit,
                          s.fr1Param.rxdCarkit, s.txState, s.rxState, s.instPortNo);
    }
    return rows;
}

TEST(TasStepGeneration, CrossesPowerStepsWithTheVerifyList) {
    Cases cases;
    cases.Add(0, 1, 1, 50, {20, 15, 0}, {0, 1, 2});
    cases.Add(1, 3, 1, 50, {23}, {0});
    TasStepInputs in = Inputs(cases, {50});
    in.txRouteTable = nullptr;  // no Tx trigger lookup here: the Rx steps keep the entry's kit
    TestSteps steps;
    TasStepNotes notes;
    GenerateTasSteps(in, cases.tx, cases.rx, steps, notes);
    // Power step 2 asks for car kit 2, which no band-1 entry sends on: no step. The (1,0) and
    // (1,1) entries differ only in the Rx state: one Tx step. The Tx steps sync on the first
    // entry of their states with both Rx car kits.
    const std::vector<Row> expected = {
        {1, 0, 0, 10, 0, 0, 0, 1, 0, 0, 100}, {1, 0, 1, 10, 0, 1, 1, 0, 1, 0, 101},
        {1, 1, 0, 30, 0, 0, 0, 1, 0, 0, 300}, {2, 0, 0, 20, 1, 0, 0, 1, 0, 0, 110},
        {2, 0, 0, 20, 2, 0, 0, 1, 0, 0, 111}, {2, 0, 0, 20, 1, 1, 1, 0, 1, 0, 111},
        {2, 0, 0, 20, 2, 1, 1, 0, 1, 0, 110}, {2, 0, 0, 21, 1, 1, 1, 2, 1, 1, 111},
        {2, 0, 0, 21, 2, 1, 1, 2, 1, 1, 112}, {2, 1, 0, 40, 1, 0, 0, 1, 0, 0, 310},
        {2, 1, 0, 40, 2, 0, 0, 1, 0, 0, 311}};
    EXPECT_EQ(Rows(steps), expected);
    EXPECT_EQ(notes.triggerMissingBands, (std::vector<uint16_t>{1, 1, 1, 1, 1, 1, 3, 3}));
}

// A Tx case the loader gave no power-step car kits has nothing to send on.
TEST(TasStepGeneration, ACaseWithoutCarkitsSendsNothing) {
    Cases cases;
    cases.Add(0, 1, 1, 50, {20}, {0});
    TasStepInputs in = Inputs(cases, {50});
    in.txExtras.clear();
    TestSteps steps;
    TasStepNotes notes;
    GenerateTasTxSteps(in, cases.tx, steps, notes);
    EXPECT_TRUE(steps.empty());
    in.txExtras = cases.extras;
    GenerateTasTxSteps(in, cases.tx, steps, notes);
    EXPECT_EQ(steps.size(), 1u);  // the same case with its car kit sends
}

TEST(TasStepGeneration, SkipsWhatTheCaseOrSettingsRuleOut) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bypass;
        bool broadcast;
        int32_t cid;        // of test case 0
        uint8_t caseWidth;  // of test case 0
        size_t txSteps, rxSteps;
    };
    const Case table[] = {
        // Car kit 1 bypassed: its Tx step goes, and of the Rx steps only the paths on other kits.
        {"bypass kit 1", {1}, false, -1, 50, 2, 4},
        // Broadcast measures both paths in one step per entry.
        {"broadcast", {}, true, -1, 50, 3, 4},
        // Broadcast with one path bypassed falls back to the other path alone.
        {"broadcast, kit 2 bypassed", {2}, true, -1, 50, 3, 4},
        // A CID other than the route's (5) rules the whole case out.
        {"wrong CID", {}, false, 9, 50, 1, 8},
        {"matching CID", {}, false, 5, 50, 3, 8},
        // A bandwidth that is not measured gives no step at all for the case.
        {"bandwidth not measured", {}, false, -1, 25, 1, 2},
    };
    for (const Case& c : table) {
        Cases cases;
        cases.Add(0, 1, 1, c.caseWidth, {20, 15, 0}, {0, 1, 2}, c.cid);
        cases.Add(1, 3, 1, 50, {23}, {0});
        TasStepInputs in = Inputs(cases, {50});
        in.bypassedCarkits = c.bypass;
        in.rxBroadcast = c.broadcast;
        TestSteps steps;
        TasStepNotes notes;
        GenerateTasSteps(in, cases.tx, cases.rx, steps, notes);
        const auto tx = std::count_if(steps.begin(), steps.end(),
                                      [](const TestStep& s) { return s.testType == 1; });
        EXPECT_EQ(static_cast<size_t>(tx), c.txSteps) << c.what;
        EXPECT_EQ(steps.size() - static_cast<size_t>(tx), c.rxSteps) << c.what;
        if (c.broadcast && c.bypass.empty()) {
            for (const TestStep& s : steps) {
                if (s.testType == 2) {
                    EXPECT_EQ(s.fr1Param.antennaMask, 3) << c.what;
                }
            }
        }
    }
}

TEST(TasStepGeneration, DuplicatesAreTheSameMeasurementOnly) {
    Cases cases;
    cases.Add(0, 1, 1, 50, {20, 10}, {0, 0});  // two powers on one car kit: both measured
    cases.Add(1, 1, 1, 50, {20}, {0});         // the first case's measurement again: none
    TasStepInputs in = Inputs(cases, {50});
    // A band-1 entry in states (2,0) with no sync entry of its own.
    in.verifyList.push_back(Entry(1, 12, 20, 2, 0, 0, 255, 255));
    TestSteps steps;
    TasStepNotes notes;
    GenerateTasSteps(in, cases.tx, {}, steps, notes);
    std::vector<std::tuple<int, int, int, int, int>> got;
    for (const TestStep& s : steps) {
        got.emplace_back(s.testcase->testCaseNo, s.powerStepIndex, s.fr1Param.route,
                         s.fr1Param.rxmCarkit, s.fr1Param.rxdCarkit);
    }
    // Without a sync entry the Rx car kits name none (255), never car kit 0.
    const std::vector<std::tuple<int, int, int, int, int>> expected = {
        {0, 0, 10, 0, 1}, {0, 0, 12, 255, 255}, {0, 1, 10, 0, 1}, {0, 1, 12, 255, 255}};
    EXPECT_EQ(got, expected);
}

// An entry that lacks either Rx car kit (255) receives nothing, even with the other one valid.
TEST(TasStepGeneration, AnEntryWithoutBothRxCarkitsReceivesNothing) {
    for (const auto& kits : {std::make_pair(255, 3), std::make_pair(3, 255)}) {
        SCOPED_TRACE(kits.first);
        Cases cases;
        cases.Add(0, 7, 1, 50, {20}, {0});
        TasStepInputs in = Inputs(cases, {50});
        in.verifyList = {Entry(7, 70, 80, 0, 0, 0, static_cast<uint8_t>(kits.first),
                               static_cast<uint8_t>(kits.second)),
                         Entry(7, 71, 81, 1, 0, 0, 1, 2)};
        TestSteps steps;
        TasStepNotes notes;
        GenerateTasRxSteps(in, cases.rx, steps, notes);
        std::vector<int> routes;
        for (const TestStep& s : steps)
            routes.push_back(static_cast<int>(s.fr1Param.route));
        EXPECT_EQ(routes, (std::vector<int>{81, 81}));  // masks 1 and 2 of the full entry only
    }
}

TEST(TasStepGeneration, CaseWithoutCidYieldsToOneWithCid) {
    Cases cases;
    cases.Add(0, 1, 1, 50, {20}, {0});     // no CID
    cases.Add(1, 1, 1, 50, {20}, {0}, 5);  // same band, frequency and bandwidth, CID of route 10
    TasStepInputs in = Inputs(cases, {50});
    TestSteps steps;
    TasStepNotes notes;
    GenerateTasSteps(in, cases.tx, {}, steps, notes);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].testcase->testCaseNo, 1);
}

TEST(TasStepGeneration, RxTriggerComesFromAnotherBandWhenItsOwnIsBypassed) {
    // Band 1's only Tx route (10) is on car kit 0, bypassed; band 3's route 31 is on kit 1.
    const std::vector<RouteTableEntry> table = {{1, {10}}, {3, {30, 31}}};
    const auto kit = [](uint16_t route) { return static_cast<uint8_t>(route % 10); };
    uint16_t route = 0;
    uint8_t carkit = 0;
    ASSERT_TRUE(FindTasTxTrigger(table, kit, {0}, 1, route, carkit));
    EXPECT_EQ(route, 31);
    EXPECT_EQ(carkit, 1);
    ASSERT_TRUE(FindTasTxTrigger(table, kit, {}, 1, route, carkit));
    EXPECT_EQ(route, 10);
    EXPECT_FALSE(FindTasTxTrigger(table, kit, {0, 1}, 1, route, carkit));
    // A route the mapping knows no car kit for (255) cannot trigger.
    const auto unknown = [](uint16_t) { return static_cast<uint8_t>(255); };
    EXPECT_FALSE(FindTasTxTrigger(table, unknown, {}, 1, route, carkit));

    // The sync entry needs a real diversity kit: a dummy (254) one is passed over.
    std::vector<MMTST_TAS_VERIFY_INFO_T> list = {Entry(1, 10, 20, 0, 0, 0, 0, 254),
                                                 Entry(1, 11, 22, 0, 0, 1, 3, 4)};
    TasRxSync sync;
    ASSERT_TRUE(FindTasRxSync(list, 1, 0, 0, sync));
    EXPECT_EQ(sync.rxRoute, 22);
    EXPECT_EQ(sync.rxmCarkit, 3);
    EXPECT_EQ(sync.rxdCarkit, 4);
    EXPECT_FALSE(FindTasRxSync(list, 1, 1, 0, sync));
}

TEST(TasStepOrderOnSteps, FddBeforeTddAndTasStatesLast) {
    Cases cases;
    cases.Add(0, 38, 0, 50, {20}, {0});  // TDD, generated first
    cases.Add(1, 1, 1, 50, {20, 15}, {0, 1});
    TasStepInputs in = Inputs(cases, {50});
    in.verifyList.push_back(Entry(38, 50, 60, 0, 0, 0, 0, 1));
    TestSteps steps;
    TasStepNotes notes;
    GenerateTasSteps(in, cases.tx, {}, steps, notes);
    ASSERT_EQ(steps.size(), 3u);
    ASSERT_EQ(steps[0].testcase->bandNo, 38);
    OrderTasSteps(steps, false);
    std::vector<std::pair<int, int>> bandKit;
    for (const TestStep& s : steps)
        bandKit.emplace_back(s.testcase->bandNo, s.fr1Param.txCarkit);
    EXPECT_EQ(bandKit, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {38, 0}}));
}

TEST(TasTraditionalActions, TxBeforeRxAndPresettingOnlyOnBandwidthChange) {
    Cases cases;
    cases.Add(0, 1, 1, 50, {20, 15}, {0, 1});
    cases.Add(1, 3, 1, 25, {23}, {0});
    TasStepInputs in = Inputs(cases, {25, 50});
    TestSteps steps;
    TasStepNotes notes;
    GenerateTasSteps(in, cases.tx, cases.rx, steps, notes);
    // The order interleaves Tx and Rx steps of the same car kits; the actions still run every
    // Tx step first.
    OrderTasSteps(steps, false);
    ASSERT_EQ(steps.size(), 11u);
    ASSERT_EQ(steps[1].testType, 2u);
    ListModeCommands commands;
    TestActions actions;
    GenerateTasTraditionalActions(steps, commands, actions);
    ASSERT_EQ(commands.size(), steps.size());
    for (size_t k = 0; k < commands.size(); ++k) {
        EXPECT_EQ(commands[k].listModeStepInfoVec.at(0).actionType, k < 3 ? 3u : 4u) << k;
    }
    // Tx: bandwidths 25 (case 1), then 50 twice: two Tx presettings. Rx: 25 (band 3, two
    // masks) then 50 (band 1): two Rx presettings, at the first step of each width.
    std::vector<uint32_t> presetCommands[2];
    for (const TestAction& a : actions) {
        if (a.actionTarget != ACTION_TARGET_INST)
            continue;
        if (a.actionType == INST_ACTION_TYPE_TX_PRESETTING)
            presetCommands[0].push_back(a.listModeStepInfoIndex);
        if (a.actionType == INST_ACTION_TYPE_RX_PRESETTING)
            presetCommands[1].push_back(a.listModeStepInfoIndex);
    }
    EXPECT_EQ(presetCommands[0], (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(presetCommands[1], (std::vector<uint32_t>{3, 5}));
    // Per Tx step: switch state, port and loss, Tx init, PUSCH start, fetch, stop; per Rx step
    // nine actions; plus the four presettings.
    EXPECT_EQ(actions.size(), 3u * 6 + (steps.size() - 3) * 9 + 4);
    EXPECT_EQ(actions.back().actionType, static_cast<uint32_t>(DUT_ACTION_TYPE_STOP));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
