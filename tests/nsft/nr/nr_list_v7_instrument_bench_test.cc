// The NR list-mode plan under the limits, abilities and shortest times the bench instrument
// reports: the stages split where those figures, set on the bench, say they must.

#include <gtest/gtest.h>

#include "nsft/nr/nr_list_v7_instrument.h"
#include "nsft/nr/nr_list_v7_plan.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

// `count` units of band n3, each `txSteps` Tx steps on one route and `rxSteps` Rx steps on
// two routes.
NrListUnits Units(size_t count, uint32_t txSteps, uint32_t rxSteps) {
    NrListUnits units(count);
    for (size_t i = 0; i < count; ++i) {
        NrListModeTestUnit& u = units[i];
        u.testUnitIndex = static_cast<uint32_t>(i);
        u.bandNo = 3;
        u.testType = kNrListTxRxm;
        u.txPowerStepCount = txSteps;
        u.rxPowerStepCount = rxSteps;
        u.txRoutes = {1};
        u.rxRoutes = {100, 101};
    }
    return units;
}

std::vector<size_t> StepsPerStage(const NrListPlan& plan) {
    std::vector<size_t> steps;
    for (const NrListPlanStage& stage : plan.stages) {
        steps.push_back(stage.steps.size());
    }
    return steps;
}

class NrListInstrumentBenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        bench.maxTxSteps = 60;
        bench.maxRxSteps = 60;
        bench.maxTotalSteps = 1000;
        bench.maxTotalTimeMs = 2000;
        bench.txStepWidthMs = 25;
        bench.frequencySwitchTimeMs = 8;
        config.bEnableSwitchPortInOneSequence = 1;
    }
    NrListPlan Plan(NrListUnits& units, bool otfc) {
        quorsim::nsft::SetInstrumentLimits(Id(), bench);
        CQuorErrorStatus status;
        NrNsftSpecificSettings settings{};
        EXPECT_EQ(ReadNrListInstrumentSettings(id_, &status, &settings), 0u)
            << status.GetCode() << " " << status.GetDetail();
        timing = MakeNrListTiming(config, settings, otfc);
        permissions = MakeNrListPermissions(config, settings);
        NrListPlan plan;
        NrListArranger(settings, timing, permissions).ArrangePlan(units, plan);
        return plan;
    }

    quorsim::NsftInstrumentLimits bench;
    NrNsftCommonSettings config;  // Tx step 20 ms, route switch 20 ms, OTFC offset 30 ms
    NrListModeTiming timing;
    NrListPermissions permissions;
};

TEST_F(NrListInstrumentBenchTest, ReportedTimesAndLimitsSplitTheStages) {
    // Tx step max(20, 25) + 30 = 55 ms: a unit of 10 Tx steps costs 55 x 10 + 20 = 570 ms,
    // three fit in 2,000 ms.
    NrListUnits units = Units(7, 10, 1);
    NrListPlan plan = Plan(units, true);
    EXPECT_EQ(timing.txStepWidth, 55);
    EXPECT_EQ(timing.freqSwitchTime, 8);
    EXPECT_EQ(StepsPerStage(plan), (std::vector<size_t>{3, 3, 1}));
    EXPECT_EQ(plan.stages[0].cost.totalTime, 1710u);
    EXPECT_EQ(plan.description,
              "Test case combine=1, Change waveform in a sequence=1, Switch port in a "
              "sequence=1, RX broadcast=1, TX RX combine=1");

    // Without the capability 25 ms: 270 ms a unit, so the 60 Tx steps bind at six.
    units = Units(7, 10, 1);
    plan = Plan(units, false);
    EXPECT_EQ(StepsPerStage(plan), (std::vector<size_t>{6, 1}));
    EXPECT_EQ(plan.stages[0].cost.txPowerStepCount, 60u);

    // Rx: 7 steps on two routes are 14; four make 56 of the 60.
    units = Units(5, 1, 7);
    plan = Plan(units, false);
    EXPECT_EQ(StepsPerStage(plan), (std::vector<size_t>{4, 1}));
    EXPECT_EQ(plan.stages[0].cost.rxPowerStepCount, 56u);
}

TEST_F(NrListInstrumentBenchTest, AnInstrumentWithoutFrequencyChangeTestsOneStepAStage) {
    bench.frequencyChangeSupported = false;
    NrListUnits units = Units(3, 1, 1);
    EXPECT_EQ(StepsPerStage(Plan(units, false)), (std::vector<size_t>{1, 1, 1}));
    EXPECT_FALSE(permissions.testCaseCombine);
}

TEST_F(NrListInstrumentBenchTest, AFailedQueryKeepsTheAssumedDefaults) {
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_NR_NSFT_GET_SpecificSettings_r";
    spec.handle = Id();
    spec.result = -1;
    spec.errorCode = 5011;
    quorsim::failures::Inject(spec);
    quorsim::nsft::SetInstrumentLimits(Id(), bench);
    CQuorErrorStatus status;
    status.SetError(999, "");
    NrNsftSpecificSettings settings{};
    EXPECT_EQ(ReadNrListInstrumentSettings(id_, &status, &settings), 1u);
    EXPECT_EQ(status.GetCode(), 5011);
    EXPECT_EQ(settings.maxTxSteps, 0xFFFFFFFFu);
    EXPECT_EQ(settings.maxTotalTimeMs, 0xFFFFFFFFu);
    EXPECT_EQ(settings.txStepWidthMs, 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
