// The NR list-mode plan: units packed into stages, band and frequency slots and the stage
// costs, against limits an instrument could report (60 Tx and 60 Rx steps, 2,000 ms). Every
// expected slot and cost is worked out by hand from the units and the limits.

#include "nsft/nr/nr_list_v7_plan.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

using Slots = std::vector<std::pair<uint32_t, uint32_t>>;

// Builds a Tx unit with Tx routes 1 to txRoutes and the single Rx route 100. With rxPowerStepCount
// fixed at 1, a unit adds txSteps x txRoutes Tx steps and one Rx step to its stage: TxUnit(3, 5,
// 2) adds 10 and 1. It leaves testUnitIndex alone, so lists go through Numbered before they are
// arranged.
NrListModeTestUnit TxUnit(uint16_t band, uint32_t txSteps, size_t txRoutes, int8_t carkit = 1,
                          uint8_t bandwidth = 20) {
    NrListModeTestUnit u;
    u.bandNo = band;
    u.testType = kNrListTx;
    u.txCarkit = carkit;
    u.rxmCarkit = 1;
    u.duplexMode = 1;
    u.bandwidth = bandwidth;
    u.scs = 1;
    u.txPowerStepCount = txSteps;
    u.rxPowerStepCount = 1;
    for (size_t r = 0; r < txRoutes; ++r) {
        u.txRoutes.push_back(static_cast<uint16_t>(r + 1));
    }
    u.rxRoutes = {100};
    return u;
}

// Gives each unit its place in the list as testUnitIndex. Plan steps name their unit by this
// number, so the tests that check which unit went where depend on it.
NrListUnits Numbered(NrListUnits units) {
    for (size_t i = 0; i < units.size(); ++i) {
        units[i].testUnitIndex = static_cast<uint32_t>(i);
    }
    return units;
}

// Holds the three inputs of the arranger. Arrange builds a new NrListArranger from their current
// values on each call, so a test can change a limit or a permission right up to the call.
class NrListPlanTest : public ::testing::Test {
  protected:
    // Combining and waveform changes are allowed here, while switchPort keeps its default, which
    // the description checked in the last test shows as 0. The two 20 ms timings give a unit (20 x
    // steps + 20) x routes ms, so 2 steps on 1 route take 60 ms.
    void SetUp() override {
        limits = NrListDefaultInstrumentSettings();
        limits.maxTxSteps = 60;
        limits.maxRxSteps = 60;
        limits.maxTotalTimeMs = 2000;
        permissions.testCaseCombine = true;
        permissions.changeWaveform = true;
        timing.txStepWidth = 20;
        timing.routeSwitchTime = 20;
    }
    // Takes the units by non-const reference because arranging writes stageIndex and stepIndex
    // back into them. Tests read those fields and NrListAllArranged afterwards.
    NrListPlan Arrange(NrListUnits& units) const {
        NrListPlan plan;
        NrListArranger(limits, timing, permissions).ArrangePlan(units, plan);
        return plan;
    }
    static Slots SlotsOf(const NrListPlanStage& stage) {
        Slots slots;
        for (const NrListPlanStep& s : stage.steps) {
            slots.emplace_back(s.posX, s.posY);
        }
        return slots;
    }

    NrNsftSpecificSettings limits;
    NrListModeTiming timing;
    NrListPermissions permissions;
};

TEST_F(NrListPlanTest, NineUnitsOfOneBandOpenASecondBandSlot) {
    // Nine of these units need 18 Tx steps, 9 Rx steps and 540 ms, well inside the limits, so the
    // slot grid alone decides the positions.
    NrListUnits units = Numbered(NrListUnits(9, TxUnit(3, 2, 1)));
    const NrListPlan plan = Arrange(units);
    ASSERT_EQ(plan.stages.size(), 1u);
    EXPECT_EQ(SlotsOf(plan.stages[0]),
              (Slots{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 0}}));
    // The count is of band slots in use, not of different bands: band 3 alone takes two slots once
    // its ninth unit needs a place.
    EXPECT_EQ(plan.stages[0].bandCount, 2u);
    EXPECT_TRUE(NrListAllArranged(units));
    EXPECT_EQ(units[8].stageIndex, 0u);
    EXPECT_EQ(units[8].stepIndex, 8u);
    EXPECT_EQ(plan.name, "List Mode Plan");
}

TEST_F(NrListPlanTest, SixtyFourStepsFillEveryBandSlotOfOneStage) {
    NrListUnits units = Numbered(NrListUnits(65, TxUnit(3, 1, 1)));
    // The fixture's limits would close the stage too early: at 40 ms a unit, 2,000 ms is used up
    // after 50 units, and 60 Tx steps after 60. The defaults let the 8 x 8 grid fill first.
    limits = NrListDefaultInstrumentSettings();
    const NrListPlan plan = Arrange(units);
    ASSERT_EQ(plan.stages.size(), 2u);
    const Slots slots = SlotsOf(plan.stages[0]);
    ASSERT_EQ(slots.size(), 64u);
    for (uint32_t i = 0; i < 64; ++i) {
        // posY runs fastest, so step 13 sits at {1, 5}.
        EXPECT_EQ(slots[i], (std::pair<uint32_t, uint32_t>{i / 8, i % 8}));
    }
    EXPECT_EQ(plan.stages[0].bandCount, 8u);
    // With 64 slots taken, the 65th unit, index 64, has to open the second stage.
    EXPECT_EQ(plan.stages[1].steps[0].testUnitIndex, 64u);
}

TEST_F(NrListPlanTest, NinthBandStartsTheNextStage) {
    // Nine different bands with one unit each. Every band needs a band slot of its own, so eight
    // units use up the band slots while 56 frequency slots are still free.
    const uint16_t bands[] = {1, 3, 7, 28, 38, 41, 66, 77, 78};
    NrListUnits units;
    for (uint16_t band : bands) {
        units.push_back(TxUnit(band, 2, 1));
    }
    units = Numbered(units);
    const NrListPlan plan = Arrange(units);
    ASSERT_EQ(plan.stages.size(), 2u);
    EXPECT_EQ(plan.stages[0].steps.size(), 8u);
    EXPECT_EQ(plan.stages[0].bandCount, 8u);
    EXPECT_EQ(SlotsOf(plan.stages[0]).back(), (std::pair<uint32_t, uint32_t>{7, 0}));
    ASSERT_EQ(plan.stages[1].steps.size(), 1u);
    EXPECT_EQ(plan.stages[1].steps[0].testUnitIndex, 8u);
    // stepIndex counts within a stage, so the ninth unit starts again at 0 instead of carrying on
    // at 8.
    EXPECT_EQ(units[8].stageIndex, 1u);
    EXPECT_EQ(units[8].stepIndex, 0u);
}

TEST_F(NrListPlanTest, StageCostIsCountedFromStepsRoutesAndTiming) {
    // Each unit: 5 Tx steps on 2 routes, 1 sync step on 1 route.
    // tx 10, rx 1, total 11, with switch 11 + 2 x 20 = 51, time (20 x 5 + 20) x 2 = 240 ms.
    // Eight make 1,920 ms; a ninth would reach 2,160 > 2,000.
    NrListUnits units = Numbered(NrListUnits(9, TxUnit(3, 5, 2)));
    // At 10 Tx steps a unit, the fixture's limit of 60 would end the stage after six units.
    // Raising both step limits leaves the time limit as the one that decides.
    limits.maxTxSteps = limits.maxRxSteps = 1000;
    const NrListPlan plan = Arrange(units);
    ASSERT_EQ(plan.stages.size(), 2u);
    const NrListStageCost& c = plan.stages[0].cost;
    EXPECT_EQ(plan.stages[0].steps.size(), 8u);
    EXPECT_EQ(c.txPowerStepCount, 80u);
    EXPECT_EQ(c.rxPowerStepCount, 8u);
    EXPECT_EQ(c.totalPowerStepCount, 88u);
    // 88 steps plus 20 for each of the 16 Tx routes: 88 + 320 = 408, the same as 8 x 51.
    EXPECT_EQ(c.totalPowerStepCountWithSwitchTime, 408u);
    EXPECT_EQ(c.totalTime, 1920u);
    // The second stage counts from zero, so it holds the cost of the ninth unit only.
    EXPECT_EQ(plan.stages[1].cost.totalTime, 240u);
}

TEST_F(NrListPlanTest, LimitsReachedExactlyFitAndLaterSmallerUnitsJoin) {
    // Tx limit 20: 10 steps, then 15 (would make 25: skipped), then 10 (exactly 20).
    limits.maxTxSteps = 20;
    NrListUnits units = Numbered({TxUnit(3, 10, 1), TxUnit(3, 15, 1), TxUnit(3, 10, 1)});
    const NrListPlan plan = Arrange(units);
    ASSERT_EQ(plan.stages.size(), 2u);
    ASSERT_EQ(plan.stages[0].steps.size(), 2u);
    // The second step of the stage is unit 2, not unit 1: a unit that does not fit is passed over
    // and the search goes on, so a stage need not hold neighbouring units.
    EXPECT_EQ(plan.stages[0].steps[1].testUnitIndex, 2u);
    EXPECT_EQ(plan.stages[0].cost.txPowerStepCount, 20u);
    // The unit passed over is not lost. It opens the next stage, where its 15 steps fit under 20.
    EXPECT_EQ(plan.stages[1].steps[0].testUnitIndex, 1u);
}

TEST_F(NrListPlanTest, EachLimitRejectsOnItsOwnCounter) {
    // Each row changes the default limits through a lambda without captures, which converts to the
    // plain function pointer in set.
    struct Row {
        const char* name;
        void (*set)(NrNsftSpecificSettings&);
        bool fits;
    };
    // One unit: tx 8 x 3 = 24, rx 1, total 25, with switch 25 + 3 x 20 = 85, time 540 ms.
    const Row rows[] = {
        {"tx 24 fits", [](NrNsftSpecificSettings& l) { l.maxTxSteps = 24; }, true},
        {"tx 23", [](NrNsftSpecificSettings& l) { l.maxTxSteps = 23; }, false},
        {"rx 0", [](NrNsftSpecificSettings& l) { l.maxRxSteps = 0; }, false},
        {"total 84 with switch cost",
         [](NrNsftSpecificSettings& l) {
             // Without the number cost, the total including switch time is what counts, and 85 is
             // over 84.
             l.maxTotalSteps = 84;
             l.switchNumStepCost = 0;
         },
         false},
        {"total 84 with number cost only",
         [](NrNsftSpecificSettings& l) {
             // Without the time cost, the plain total of 25 counts, so the same limit of 84 now
             // accepts the unit.
             l.maxTotalSteps = 84;
             l.switchTimeStepCost = 0;
         },
         true},
        {"total 24 with number cost only",
         [](NrNsftSpecificSettings& l) {
             // One below the plain total of 25, which shows that the number cost is really
             // compared and not just ignored.
             l.maxTotalSteps = 24;
             l.switchTimeStepCost = 0;
         },
         false},
        {"total 1 without either cost",
         [](NrNsftSpecificSettings& l) {
             l.maxTotalSteps = 1;
             // With both costs at zero the total is not checked at all, so even a limit of 1
             // accepts 25 steps.
             l.switchNumStepCost = l.switchTimeStepCost = 0;
         },
         true},
        {"time 540 fits", [](NrNsftSpecificSettings& l) { l.maxTotalTimeMs = 540; }, true},
        {"time 539", [](NrNsftSpecificSettings& l) { l.maxTotalTimeMs = 539; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row from the defaults so that the limit set by one row cannot decide the
        // next.
        limits = NrListDefaultInstrumentSettings();
        row.set(limits);
        NrListStageCost cost;
        const NrListArranger arranger(limits, timing, permissions);
        EXPECT_EQ(arranger.CheckStageCost(cost, false, TxUnit(3, 8, 3)), row.fits);
        EXPECT_EQ(cost.totalTime, 0u);  // a probe changes nothing
    }
}

// The first unit needs 2 Tx steps and gets a stage. The second needs 8 x 3 = 24 against a limit of
// 20, so it cannot even open an empty stage, and arranging ends with an exception instead of
// leaving the unit out quietly.
TEST_F(NrListPlanTest, UnitAloneOverTheTxLimitIsPlanArrangementError) {
    limits.maxTxSteps = 20;
    NrListUnits units = Numbered({TxUnit(3, 2, 1), TxUnit(3, 8, 3)});  // the second: 24
    // Without combining, the second unit has to be tried as the first of its own stage, which is
    // the case that raises the error.
    permissions.testCaseCombine = false;
    NrListPlan plan;
    NrListLogLines lines;
    try {
        NrListArranger(limits, timing, permissions).ArrangePlan(units, plan, &lines);
        // FAIL returns from the test, so the checks below run only after the expected exception.
        FAIL() << "no error";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
        EXPECT_STREQ(e.GetDetail(), "Plan arrangement error");
    }
    EXPECT_EQ(plan.stages.size(), 1u);  // the stage built before stays
    // Each stage announced; the second's first unit named by what it exceeds, as an error.
    const std::string stage = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::ArrangeStage()";
    // The start line, one line for each of the two stages tried and the reason. No finishing line
    // is written when arranging fails.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Start to arrange plan");
    EXPECT_EQ(lines[1].text, stage);
    EXPECT_EQ(lines[2].text, stage);
    EXPECT_EQ(lines[3].text, "Fail to arrange the first step : too many power steps");
    EXPECT_TRUE(lines[3].error);
    EXPECT_FALSE(NrListAllArranged(units));
    // With the instrument's default limits nothing is rejected.
    limits = NrListDefaultInstrumentSettings();
    permissions.testCaseCombine = true;
    // Two units of 255 x 8 = 2,040 Tx steps each still share one stage under the default limits.
    NrListUnits big = Numbered({TxUnit(3, 255, 8), TxUnit(3, 255, 8)});
    NrListPlan one;
    NrListLogLines done;
    NrListArranger(limits, timing, permissions).ArrangePlan(big, one, &done);
    EXPECT_EQ(one.stages.size(), 1u);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[1].text, stage);
    EXPECT_EQ(done[2].text, "Finish arranging plan");
}

TEST_F(NrListPlanTest, CombiningRulesByPermission) {
    // Unit 1 differs in bandwidth, unit 2 in Tx car kit, unit 3 in nothing.
    const NrListUnits base =
        Numbered({TxUnit(3, 2, 1), TxUnit(3, 2, 1, 1, 40), TxUnit(3, 2, 1, 2), TxUnit(3, 2, 1)});
    struct Row {
        bool combine, waveform, port;
        std::vector<uint32_t> firstStage;
    };
    // Unit 0 opens the stage and the others join by what they change. Without waveform changes
    // unit 1 (40 against 20 in bandwidth) stays out, without port switching unit 2 (car kit 2
    // against 1) does, and without combining even the identical unit 3 does.
    const Row rows[] = {
        {true, true, true, {0, 1, 2, 3}}, {true, true, false, {0, 1, 3}},
        {true, false, true, {0, 2, 3}},   {true, false, false, {0, 3}},
        {false, true, true, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.combine << row.waveform << row.port);
        permissions.testCaseCombine = row.combine;
        permissions.changeWaveform = row.waveform;
        permissions.switchPort = row.port;
        // Arranging marks the units it places, so each row needs a fresh copy of the unmarked
        // list.
        NrListUnits units = base;
        const NrListPlan plan = Arrange(units);
        std::vector<uint32_t> first;
        for (const NrListPlanStep& s : plan.stages[0].steps) {
            first.push_back(s.testUnitIndex);
        }
        EXPECT_EQ(first, row.firstStage);
        // Units kept out of the first stage must still turn up in a later one.
        EXPECT_TRUE(NrListAllArranged(units));
    }
}

// An empty list is not an error: the plan has no stages, the list counts as fully arranged, and
// the description of the permissions is still written.
TEST_F(NrListPlanTest, NoUnitsGiveNoStages) {
    NrListUnits none;
    const NrListPlan plan = Arrange(none);
    EXPECT_TRUE(plan.stages.empty());
    EXPECT_TRUE(NrListAllArranged(none));
    EXPECT_EQ(plan.description,
              "Test case combine=1, Change waveform in a sequence=1, Switch port in a "
              "sequence=0, RX broadcast=0, TX RX combine=0");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
