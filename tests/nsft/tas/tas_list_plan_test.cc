// The TAS list-mode plan as value rules: which sequencer steps a run of TAS steps becomes,
// where commands and synchronisations break, and the request layout and time-out of a
// command. Expected figures are worked out here from the sequencer's record sizes and the
// configured timing, never read back from the plan's own tables.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_plan.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

enum : uint32_t {
    kSyncTx = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,
    kDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
    kTxUpd = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,
    kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
    kRxUpd = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE,
    kReset = DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER,
    kGet = DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT,
    kFreq = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,
    kStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
    kTas = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE,
    kTasDefault = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT,
};

// The phone's request parameter and confirm sizes of LTE sequencer steps (unit excluded for
// the request, included for the confirm), as the sequencer's records define them.
const std::map<uint32_t, std::pair<uint32_t, uint32_t>> kLteSizes = {
    {kSyncTx, {84, 12}}, {kDummy, {84, 12}}, {kTxUpd, {12, 8}},     {kRssi, {28, 16}},
    {kRxUpd, {8, 8}},    {kReset, {0, 8}},   {kGet, {0, 260}},      {kFreq, {4, 8}},
    {kStop, {0, 8}},     {kTas, {8, 10}},    {kTasDefault, {8, 10}}};

TasListTiming LteDefaultTiming() {
    TasListTiming t;
    t.switchTasState = 5;
    t.txStart = 20;
    t.stop = 15;
    t.txUpdate = 2;
    t.switchFrequency = 10;
    t.switchRoute = 1;
    t.rxRssiStart = 3;
    t.rxRssiUpdate = 2;
    t.rxRssiResetCounter = 1;
    t.rxRssiGetReport = 2;
    t.otfcOffset = 20;
    return t;
}

std::vector<uint32_t> Actions(const ListModeCommand& command) {
    std::vector<uint32_t> out;
    for (const auto& e : command.listModeStepInfoVec) {
        out.push_back(e.actionType);
    }
    return out;
}

class TasListPlanTest : public ::testing::Test {
  protected:
    TasListPlanTest() {
        band3_.bandNo = 3;
        band3_.duplexMode = 1;
        band1_.bandNo = 1;
        band1_.duplexMode = 1;
    }

    TestStep Tx(const TestcaseHead& testcase, uint8_t carkit = 0, uint8_t txState = 0,
                uint8_t rxState = 0) const {
        TestStep s;
        s.testType = TEST_TYPE_PUSCH_TX;
        s.testcase = &testcase;
        s.bandwidth = 3;
        s.fr1Param.ulFrequency = 17475;
        s.fr1Param.dlFrequency = 18425;
        s.fr1Param.route = 7;
        s.fr1Param.antennaMask = 3;
        s.fr1Param.txCarkit = carkit;
        s.txState = txState;
        s.rxState = rxState;
        return s;
    }
    TestStep MixRx(const TestcaseHead& testcase, uint8_t powerStep = 0) const {
        TestStep s = Tx(testcase);
        s.testType = TEST_TYPE_MIX_RX;
        s.powerStepIndex = powerStep;
        return s;
    }

    TasListPlan Plan(const TasListRatRow& rat, const std::vector<TestStep>& steps,
                     TasListLimits limits = {}, TasTriggerLookup trigger = Trigger()) {
        return TasListPlanner(rat, limits, LteDefaultTiming(), trigger, logger_).Plan(steps);
    }
    static TasTriggerLookup Trigger() {
        return [](uint16_t band, TasTriggerPath* path) {
            path->route = 99;
            path->carkit = 0;
            path->pathBand = band;
            return 0u;
        };
    }

    TestFrameworkLogger logger_{3, nullptr};
    TestcaseHead band3_, band1_;
};

TEST_F(TasListPlanTest, OneTxStepIsOneByteExactCommand) {
    const TasListPlan plan = Plan(LteTasListRow(), {Tx(band3_, 0, 1, 2)});
    ASSERT_EQ(plan.error, 0u);
    ASSERT_EQ(plan.commands.size(), 1u);
    EXPECT_EQ(Actions(plan.commands[0]),
              (std::vector<uint32_t>{kTas, kSyncTx, kStop, kTasDefault}));
    // The TAS switch carries the step's states, the closing reset none.
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec[0].txState, 1);
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec[0].rxState, 2);
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec[3].txState, 0);
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec[3].rxState, 0);

    // 4 units of 8 B, then force TAS 8 B, PUSCH 84 B, stop none, force TAS 8 B.
    const TasListTiming timing = LteDefaultTiming();
    TasListRequestLayout layout = LayoutTasListRequest(LteTasListRow(), timing, plan.commands[0]);
    ASSERT_EQ(layout.error, 0u);
    EXPECT_EQ(layout.requestBytes, 132u);
    EXPECT_EQ(layout.timeoutMs, 5045u);  // 5000 + 5 + 20 + 15 + 5
    ASSERT_EQ(layout.units.size(), 4u);
    const uint16_t expected[4][4] = {
        {0x8082, 5, 32, 40}, {101, 20, 40, 124}, {7, 15, 124, 124}, {0x8082, 5, 124, 132}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.units[i].cmdType, expected[i][0]) << i;
        EXPECT_EQ(layout.units[i].cmdTimeMs, expected[i][1]) << i;
        EXPECT_EQ(layout.units[i].paramOffset, expected[i][2]) << i;
        EXPECT_EQ(layout.units[i].pduOffset, expected[i][3]) << i;
    }
}

TEST_F(TasListPlanTest, MixedRxSyncOpensOnTheDummyUplinkPerRat) {
    TestcaseHead band41 = band3_;
    band41.bandNo = 41;
    band41.duplexMode = 0;
    uint16_t askedBand = 0;
    auto trigger = [&askedBand](uint16_t band, TasTriggerPath* path) {
        askedBand = band;
        path->route = 55;
        path->carkit = 4;
        path->pathBand = 40;  // the band's trigger path lies on another band
        path->ulFrequency = 23000;
        path->dlFrequency = 23000;
        return 0u;
    };
    TestStep rx = MixRx(band41, 2);
    rx.txState = 1;
    const TasListPlan lte = Plan(LteTasListRow(), {rx}, {}, trigger);
    ASSERT_EQ(lte.error, 0u);
    EXPECT_EQ(askedBand, 41);
    EXPECT_EQ(Actions(lte.commands.at(0)),
              (std::vector<uint32_t>{kTasDefault, kDummy, kStop, kTas, kRssi, kReset, kGet, kStop,
                                     kTasDefault}));
    const ListModeStepInfo& dummy = lte.commands[0].listModeStepInfoVec[1];
    EXPECT_EQ(dummy.fr1Param.route, 55u);
    EXPECT_EQ(dummy.fr1Param.txCarkit, 4);
    EXPECT_EQ(dummy.fr1Param.ulFrequency, 23000u);
    EXPECT_EQ(dummy.txState, 0);
    EXPECT_EQ(dummy.powerStepIndex, 0);
    EXPECT_EQ(lte.commands[0].listModeStepInfoVec[3].txState, 1);

    const TasListPlan nr = Plan(NrTasListRow(), {rx}, {}, trigger);
    ASSERT_EQ(nr.error, 0u);
    EXPECT_EQ(Actions(nr.commands.at(0)),
              (std::vector<uint32_t>{kTasDefault, kDummy, kStop, kTas, kRssi, kStop, kTasDefault}));
}

TEST_F(TasListPlanTest, StepsContinueSwitchOrBreakAsTheirKeysDiffer) {
    // Same sync key and TAS states: an update only; other states: a switch first; another
    // band: stop, frequency change and a new sync; another Tx car kit: a new command.
    const TasListPlan plan = Plan(LteTasListRow(), {Tx(band3_), Tx(band3_), Tx(band3_, 0, 1, 0),
                                                    Tx(band1_, 0, 1, 0), Tx(band1_, 2, 1, 0)});
    ASSERT_EQ(plan.error, 0u);
    ASSERT_EQ(plan.commands.size(), 2u);
    EXPECT_EQ(Actions(plan.commands[0]),
              (std::vector<uint32_t>{kTas, kSyncTx, kTxUpd, kTas, kTxUpd, kStop, kFreq, kTas,
                                     kSyncTx, kStop, kTasDefault}));
    EXPECT_EQ(Actions(plan.commands[1]),
              (std::vector<uint32_t>{kTas, kSyncTx, kStop, kTasDefault}));
    EXPECT_EQ(plan.commands[1].listModeStepInfoVec[1].fr1Param.txCarkit, 2);
}

// Without Rx broadcast an Rx-diversity step (mask 2) cannot follow a step of another mask on
// the same car kits in one command; one after another diversity step, or with broadcast, can.
TEST_F(TasListPlanTest, ADiversityStepWithoutBroadcastFollowsOnlyADiversityStep) {
    const auto rx = [&](uint8_t mask) {
        TestStep s = MixRx(band3_);
        s.fr1Param.antennaMask = mask;
        return s;
    };
    const struct {
        const char* what;
        bool broadcast;
        std::vector<uint8_t> masks;
        size_t commands;
    } cases[] = {
        {"main then diversity", false, {1, 2}, 2},
        {"diversity then diversity", false, {2, 2}, 1},
        {"diversity then main", false, {2, 1}, 1},
        {"main then diversity, broadcast", true, {1, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TestStep> steps;
        for (const uint8_t mask : c.masks)
            steps.push_back(rx(mask));
        TasListLimits limits;
        limits.rxBroadcast = c.broadcast;
        const TasListPlan plan = Plan(LteTasListRow(), steps, limits);
        ASSERT_EQ(plan.error, 0u);
        EXPECT_EQ(plan.commands.size(), c.commands);
    }
}

TEST_F(TasListPlanTest, SixtyFirstTxStepOpensANewSync) {
    std::vector<TestStep> steps(61, Tx(band3_));
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].powerStepIndex = static_cast<uint8_t>(i);
    }
    const TasListPlan plan = Plan(LteTasListRow(), steps);
    ASSERT_EQ(plan.error, 0u);
    ASSERT_EQ(plan.commands.size(), 1u);
    const auto actions = Actions(plan.commands[0]);
    std::vector<uint32_t> expected = {kTas, kSyncTx};
    expected.insert(expected.end(), 59, kTxUpd);
    expected.insert(expected.end(), {kStop, kFreq, kTas, kSyncTx, kStop, kTasDefault});
    EXPECT_EQ(actions, expected);
    EXPECT_EQ(plan.commands[0].listModeStepInfoVec[64].powerStepIndex, 60);
}

TEST_F(TasListPlanTest, RxStepThatWouldOverrunTheSyncTimeOpensANewSync) {
    // LTE Rx step time: reset 1 + start 3 + report 2 + stop 15 + route 1 + TAS 5 = 27 ms.
    // The first sync takes 5 + 20 + 15 + 5 + 3 + 1 + 2 = 51 ms, an Rx update 2 + 1 + 2 = 5 ms:
    // the second step fits 80 ms (51 + 27), the third does not (56 + 27).
    TasListLimits limits;
    limits.maxSyncTimeMs = 80;
    const TasListPlan plan =
        Plan(LteTasListRow(), {MixRx(band3_), MixRx(band3_), MixRx(band3_)}, limits);
    ASSERT_EQ(plan.error, 0u);
    ASSERT_EQ(plan.commands.size(), 1u);
    EXPECT_EQ(Actions(plan.commands[0]),
              (std::vector<uint32_t>{kTasDefault, kDummy, kStop,      kTas, kRssi, kReset,
                                     kGet,        kRxUpd, kReset,     kGet, kStop, kFreq,
                                     kTasDefault, kDummy, kStop,      kTas, kRssi, kReset,
                                     kGet,        kStop,  kTasDefault}));
}

TEST_F(TasListPlanTest, NoCommandOutgrowsThePhoneOrTheInstrumentList) {
    // Alternating bands make every step a sync of its own, the heaviest case per step.
    struct Case {
        const char* name;
        TasListLimits limits;
    };
    TasListLimits inst;
    inst.maxInstSteps = 50;
    inst.maxInstTxSteps = 12;
    inst.maxInstRxSteps = 9;
    const Case cases[] = {{"phone buffers", {}}, {"instrument list", inst}};
    for (const Case& c : cases) {
        std::vector<TestStep> steps;
        for (int i = 0; i < 400; ++i) {
            steps.push_back(MixRx(i % 2 ? band1_ : band3_, static_cast<uint8_t>(i % 8)));
        }
        const TasListPlan plan = Plan(LteTasListRow(), steps, c.limits);
        ASSERT_EQ(plan.error, 0u) << c.name;
        EXPECT_GT(plan.commands.size(), 1u) << c.name;
        size_t measured = 0;
        for (const ListModeCommand& command : plan.commands) {
            uint32_t request = 0, confirm = 0, total = 0, tx = 0, rx = 0;
            for (uint32_t a : Actions(command)) {
                request += 8 + kLteSizes.at(a).first;
                confirm += kLteSizes.at(a).second;
                const bool isTx = a == kSyncTx || a == kDummy || a == kTxUpd;
                const bool isRx = a == kRssi || a == kRxUpd;
                total += (isTx || isRx || a == kFreq || a == kStop) ? 1 : 0;
                tx += isTx ? 1 : 0;
                rx += isRx ? 1 : 0;
                measured += isRx ? 1 : 0;
            }
            EXPECT_LE(request, 61440u) << c.name;
            EXPECT_LE(confirm, 61440u) << c.name;
            if (c.limits.maxInstSteps) {
                EXPECT_LE(total, c.limits.maxInstSteps) << c.name;
                EXPECT_LE(tx, c.limits.maxInstTxSteps) << c.name;
                EXPECT_LE(rx, c.limits.maxInstRxSteps) << c.name;
            }
            EXPECT_EQ(
                LayoutTasListRequest(LteTasListRow(), LteDefaultTiming(), command).requestBytes,
                request)
                << c.name;
            const auto& entries = command.listModeStepInfoVec;
            EXPECT_EQ(entries.back().actionType, kTasDefault) << c.name;
            EXPECT_EQ(entries[entries.size() - 2].actionType, kStop) << c.name;
        }
        EXPECT_EQ(measured, steps.size()) << c.name;  // every step placed once
    }
}

TEST_F(TasListPlanTest, RefusedStepsFailThePlan) {
    TestStep bad = Tx(band3_);
    bad.testType = 9;
    EXPECT_EQ(Plan(LteTasListRow(), {Tx(band3_), bad}).error, 3000u);

    auto noPath = [](uint16_t, TasTriggerPath*) { return 4011u; };
    EXPECT_EQ(Plan(LteTasListRow(), {MixRx(band3_)}, {}, noPath).error, 4011u);
    auto noBand = [](uint16_t, TasTriggerPath* path) {
        path->route = 5;
        path->pathBand = 0;
        return 0u;
    };
    const TasListPlan inSync = Plan(NrTasListRow(), {Tx(band3_), MixRx(band1_)}, {}, noBand);
    EXPECT_EQ(inSync.error, 4005u);
    EXPECT_EQ(inSync.errorText, "Get Tx test path band info failed(5)");
    // The band changes inside the command: the failed step opened a sync.
    EXPECT_EQ(inSync.stageLine, "[GenerateAction] Add sub action sync failed - StepIndex:(1)");
    // The command keeps the stop, the frequency change and the TAS reset added before the
    // dummy uplink failed.
    ASSERT_EQ(inSync.commands.size(), 1u);
    EXPECT_EQ(Actions(inSync.commands[0]),
              (std::vector<uint32_t>{kTas, kSyncTx, kStop, kFreq, kTasDefault}));
    const TasListPlan opening = Plan(LteTasListRow(), {MixRx(band3_)}, {}, noPath);
    EXPECT_EQ(opening.errorText, "Tx trigger path not found from CMR table, Band: 3");
    EXPECT_EQ(opening.stageLine,
              "[GenerateAction] Create new list mode command failed - StepIndex:(0)");
    const TasListPlan badType = Plan(LteTasListRow(), {Tx(band3_), bad});
    EXPECT_EQ(badType.errorText, "Invalid ENUM:E_TEST_TYPE");
    EXPECT_TRUE(badType.stageLine.empty());

    // An LTE-only sequencer step cannot be sent to an NR phone.
    ListModeCommand lteOnly;
    lteOnly.listModeStepInfoVec.resize(1);
    lteOnly.listModeStepInfoVec[0].actionType = kGet;
    const TasListRequestLayout layout =
        LayoutTasListRequest(NrTasListRow(), LteDefaultTiming(), lteOnly);
    EXPECT_EQ(layout.error, 3000u);
    EXPECT_TRUE(layout.units.empty());
}

// A dummy uplink on another band's trigger path sends at that band's centre, the fraction of
// a megahertz dropped before scaling to the step's unit.
TEST(TasBandCentres, WholeMegahertzInTheStepUnit) {
    struct Case {
        bool lte;
        uint16_t band;
        uint32_t ul, dl;
    } const cases[] = {
        {true, 3, 17470, 18420},       // 1710-1785 and 1805-1880 MHz: 1747.5 and 1842.5
        {true, 1, 19500, 21400},       // 1920-1980 and 2110-2170 MHz
        {false, 1, 1950000, 2140000},  // n1 in kHz
        {false, 3, 1747000, 1842000},  // n3: 1747.5 MHz counts as 1747
        {true, 999, 0, 0},             // not an LTE band
    };
    for (const Case& c : cases) {
        uint32_t ul = 1, dl = 1;
        TasBandCentreFrequencies(c.lte, c.band, &ul, &dl);
        EXPECT_EQ(ul, c.ul) << c.band;
        EXPECT_EQ(dl, c.dl) << c.band;
    }
}

// The sequencer's command types and parameter sizes of every step of each RAT, laid out in
// one command.
TEST_F(TasListPlanTest, StepsLayOutWithTheirCommandTypesAndSizes) {
    struct Unit {
        uint32_t kind;
        uint16_t type, bytes;
    };
    const std::vector<Unit> nr = {{kTas, 0x8082, 8}, {kSyncTx, 3, 96},        {kTxUpd, 89, 20},
                                  {kStop, 1, 0},     {kDummy, 3, 96},         {kRssi, 92, 80},
                                  {kFreq, 87, 4},    {kTasDefault, 0x8082, 8}};
    const std::vector<Unit> lte = {{kTas, 0x8082, 8}, {kSyncTx, 101, 84},      {kTxUpd, 126, 12},
                                   {kStop, 7, 0},     {kDummy, 101, 84},       {kRssi, 99, 28},
                                   {kRxUpd, 136, 8},  {kReset, 6, 0},          {kGet, 100, 0},
                                   {kFreq, 149, 4},   {kTasDefault, 0x8082, 8}};
    for (const bool isLte : {false, true}) {
        const std::vector<Unit>& units = isLte ? lte : nr;
        ListModeCommand command;
        for (const Unit& unit : units) {
            ListModeStepInfo entry;
            entry.actionType = unit.kind;
            command.listModeStepInfoVec.push_back(entry);
        }
        const TasListRequestLayout layout = LayoutTasListRequest(
            isLte ? LteTasListRow() : NrTasListRow(), LteDefaultTiming(), command);
        ASSERT_EQ(layout.error, 0u);
        ASSERT_EQ(layout.units.size(), units.size());
        uint32_t offset = 8 * static_cast<uint32_t>(units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(layout.units[i].cmdType, units[i].type) << isLte << " " << i;
            EXPECT_EQ(layout.units[i].paramOffset, offset) << isLte << " " << i;
            offset += units[i].bytes;
            EXPECT_EQ(layout.units[i].pduOffset, offset) << isLte << " " << i;
        }
        EXPECT_EQ(layout.requestBytes, offset);
    }
}

std::vector<std::string>& PlanLines() {
    static std::vector<std::string> lines;
    return lines;
}
void KeepPlanLine(char* text) {
    PlanLines().emplace_back(text);
}

// A step that would take the confirm past its limit logs the size rule's line: the limits,
// the command's sizes so far and with the step. The second LTE power step's update (8) and
// the closing stop and reset (8 + 10) take 22 confirm bytes to 48, one above a limit of 47.
TEST_F(TasListPlanTest, AStepPastTheSizeLimitLogsTheSizeRulesLine) {
    PlanLines().clear();
    logger_.SetOutputMode(TestFrameworkLogger::kCallback);
    logger_.SetCallback(&KeepPlanLine);
    TasListLimits limits;
    limits.maxConfirmBytes = 47;
    TestStep next = Tx(band3_);
    next.powerStepIndex = 1;
    ASSERT_EQ(Plan(LteTasListRow(), {Tx(band3_), next}, limits).commands.size(), 2u);
    const std::string prefix =
        "[IsMeetDutCmdSizeLimit] Need to change command due to command size - MaxSize:( 61440 / "
        "47), CurSize:( ";
    size_t found = 0;
    for (const std::string& line : PlanLines()) {
        if (line.find(prefix) != std::string::npos) {
            ++found;
            EXPECT_NE(line.find(" / 22), NextSize:( "), std::string::npos) << line;
            EXPECT_NE(line.find(" / 48)"), std::string::npos) << line;
        }
        EXPECT_EQ(line.find("[TasListPlan]"), std::string::npos) << line;
    }
    EXPECT_EQ(found, 1u);
}

// An LTE mixed-Rx command confirms 10 + 12 + 8 + 10 + 16 + 8 + 260 + 8 + 10 = 342 bytes: a
// confirm limit of 342 holds it, one of 341 cannot. A sensitivity step adds no sequencer step.
TEST_F(TasListPlanTest, TheConfirmLimitCountsEverySequencerStep) {
    TasListLimits limits;
    limits.maxConfirmBytes = 342;
    EXPECT_EQ(Plan(LteTasListRow(), {MixRx(band3_)}, limits).error, 0u);
    limits.maxConfirmBytes = 341;
    EXPECT_EQ(Plan(LteTasListRow(), {MixRx(band3_)}, limits).error, 3000u);

    // NR mixed Rx: 10 + 24 + 8 + 10 + 184 + 8 + 10 = 254 bytes.
    limits.maxConfirmBytes = 254;
    EXPECT_EQ(Plan(NrTasListRow(), {MixRx(band3_)}, limits).error, 0u);
    limits.maxConfirmBytes = 253;
    EXPECT_EQ(Plan(NrTasListRow(), {MixRx(band3_)}, limits).error, 3000u);
    // A second power step updates the running uplink: LTE 10 + 12 + 8 + 8 + 10 = 48 bytes, NR
    // 10 + 24 + 8 + 8 + 10 = 60; one byte less and it opens a command of its own.
    TestStep next = Tx(band3_);
    next.powerStepIndex = 1;
    for (const bool isLte : {true, false}) {
        const TasListRatRow& row = isLte ? LteTasListRow() : NrTasListRow();
        limits.maxConfirmBytes = isLte ? 48 : 60;
        EXPECT_EQ(Plan(row, {Tx(band3_), next}, limits).commands.size(), 1u) << isLte;
        limits.maxConfirmBytes -= 1;
        EXPECT_EQ(Plan(row, {Tx(band3_), next}, limits).commands.size(), 2u) << isLte;
    }
    // A second LTE mixed-Rx step updates the running reception: 324 for the sync, then
    // 8 + 8 + 260, then the closing 8 + 10 = 618 bytes.
    limits.maxConfirmBytes = 618;
    EXPECT_EQ(Plan(LteTasListRow(), {MixRx(band3_), MixRx(band3_, 1)}, limits).commands.size(), 1u);
    limits.maxConfirmBytes = 617;
    EXPECT_EQ(Plan(LteTasListRow(), {MixRx(band3_), MixRx(band3_, 1)}, limits).commands.size(), 2u);
    // NR Tx: 10 + 24 + 8 + 10 = 52 bytes.
    limits.maxConfirmBytes = 52;
    EXPECT_EQ(Plan(NrTasListRow(), {Tx(band3_)}, limits).error, 0u);
    limits.maxConfirmBytes = 51;
    EXPECT_EQ(Plan(NrTasListRow(), {Tx(band3_)}, limits).error, 3000u);
    // LTE Tx on band 3, then band 1 in a new sync: 10 + 12 + 8 + 8 + 10 + 12 + 8 + 10 = 78
    // bytes; one byte less and band 1 opens a command of its own.
    limits.maxConfirmBytes = 78;
    EXPECT_EQ(Plan(LteTasListRow(), {Tx(band3_), Tx(band1_)}, limits).commands.size(), 1u);
    limits.maxConfirmBytes = 77;
    EXPECT_EQ(Plan(LteTasListRow(), {Tx(band3_), Tx(band1_)}, limits).commands.size(), 2u);

    TestStep sensitivity = Tx(band3_);
    sensitivity.testType = TEST_TYPE_SENS_RX;
    const TasListPlan plan = Plan(LteTasListRow(), {sensitivity});
    ASSERT_EQ(plan.error, 0u);
    ASSERT_EQ(plan.commands.size(), 1u);
    EXPECT_EQ(Actions(plan.commands[0]), (std::vector<uint32_t>{kStop, kTasDefault}));
}

TEST_F(TasListPlanTest, EmptyRunPlansNothing) {
    const TasListPlan plan = Plan(LteTasListRow(), {});
    EXPECT_EQ(plan.error, 0u);
    EXPECT_TRUE(plan.commands.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
