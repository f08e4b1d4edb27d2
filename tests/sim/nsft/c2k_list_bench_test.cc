// The legacy C2K list mode on the bench: the phone runs its plan step by step and the
// instrument its armed plan beside it, each step with the step test's measurement and hearing,
// so a list reads what the step test reads of the same phone. Expected values come from the
// truth set here, the plans' own fields, the cable losses and the formulas of
// quorsim/c2k_nsft.h and quorsim/c2k_list.h.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "quorsim/c2k_list.h"
#include "quorsim/c2k_nsft.h"
#include "quorsim/nsft.h"
#include "sim/nsft/c2k_list_support.h"
#include "sim/nsft/c2k_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace c2k_bench;

using quorsim::SimRat;

constexpr double kThermalDb = 0.01;  // the phone heats a little as it sends
constexpr double kRxFlatnessDb = 0.05;
constexpr double kSensitivityDbm = -106.0;
constexpr double kCellSearchDbm = -70.0;
constexpr double kExpectedMaxDbm = 24.0;
constexpr double kExpectedMinDbm = -62.0;

// The PA mode a legacy phone takes for a target: 0 from 10 dBm, 1 from -10 dBm, 2 below.
int PaMode(double targetDbm) {
    return targetDbm >= 10.0 ? 0 : targetDbm >= -10.0 ? 1 : 2;
}

struct Step {
    unsigned int channel;
    double ferLevelDbm;
    unsigned int frames;
    double maxTargetDbm;
};

struct Plan {
    std::vector<Step> steps;
    std::vector<double> rssiLevels;
    std::vector<double> txLevels;
    double inLossDb = kMainCableDb;
    double outLossDb = kTxCableDb;
};

// A step lasts its frames, at least two per Tx segment (maximum, minimum, each level); a later
// step 3 frames more.
unsigned int StepFrames(const Plan& plan, std::size_t k) {
    const auto segments = static_cast<unsigned int>(2 * plan.txLevels.size() + 4);
    return std::max(plan.steps[k].frames, segments) + (k == 0 ? 0 : 3);
}

C2kListDutPlan DutPlan(const Plan& plan) {
    C2kListDutPlan dut{};
    dut.stepCount = static_cast<std::uint32_t>(plan.steps.size());
    dut.enabled = 1;
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        dut.stepIndex[k] = static_cast<std::uint32_t>(k);
        dut.rssiLevelCount[k] = static_cast<std::uint32_t>(plan.rssiLevels.size());
        dut.stepFrames[k] = StepFrames(plan, k);
        dut.bandClass[k] = kBandClass;
        dut.channel[k] = plan.steps[k].channel;
        dut.rate[k] = 10;
        dut.radioConfiguration[k] = 3;
        dut.ferFrames[k] = plan.steps[k].frames;
        dut.maxTargetDbm[k] = static_cast<float>(plan.steps[k].maxTargetDbm);
    }
    return dut;
}

C2kListTesterPlan TesterPlan(const Plan& plan) {
    std::vector<C2kTesterStep> steps;
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        steps.push_back({plan.steps[k].channel, plan.steps[k].ferLevelDbm, StepFrames(plan, k),
                         plan.inLossDb, plan.outLossDb});
    }
    return C2kTesterPlanOf(steps, plan.rssiLevels, plan.txLevels, kCellSearchDbm, kExpectedMaxDbm,
                           kExpectedMinDbm);
}

double DurationMs(const Plan& plan) {
    double frames = 0.0;
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        frames += StepFrames(plan, k) + 3.0 * plan.rssiLevels.size();
    }
    return 20.0 * frames;
}

struct ListFigures {
    alignas(8) C2kListTesterResult tester{};
    int fetch = -1;
    unsigned int steps = 0;
    unsigned int bad[kC2kListMaxSteps] = {};
    unsigned int total[kC2kListMaxSteps] = {};
    alignas(8) C2kListRssiReport rssi{};
};

// The tester's plan armed, then the phone's: its Tx levels, its plan, its counts and RSSI.
void ArmTester(const Plan& plan) {
    const C2kNsftPreSetting pre{5000.0, kCellSearchDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
    ASSERT_EQ(platform::VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(0, &pre, sizeof pre), 0);
    const C2kListTesterPlan tester = TesterPlan(plan);
    ASSERT_EQ(platform::VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(0, &tester, 1776), 0);
}

ListFigures RunPhone(const Plan& plan, const C2kListDutPlan& dut) {
    ListFigures f;
    EXPECT_EQ(platform::QUOR_C2K_NsftSetTestMode_r(0, 5000), 0);
    EXPECT_EQ(platform::QUOR_C2K_PsPower_r(0, 5000, 0), 0);
    C2kListTxLevelRequest levels{};
    levels.levelCount = static_cast<std::uint8_t>(plan.txLevels.size());
    for (std::size_t i = 0; i < plan.txLevels.size(); ++i) {
        levels.levelDbm[i] = plan.txLevels[i];
    }
    EXPECT_EQ(platform::QUOR_C2K_NsftListModeSetPower_r(0, 5000, &levels), 0);
    EXPECT_EQ(platform::QUOR_C2K_NsftListModeStart_r(0, 5000, &dut), 0);
    const auto wait = static_cast<unsigned int>(DurationMs(plan) + 5000);
    EXPECT_EQ(platform::QUOR_C2K_NsftListModeGetFer_r(0, wait, &f.steps, f.bad, f.total), 0);
    EXPECT_EQ(platform::QUOR_C2K_NsftListModeRssi_r(0, 5000, &f.rssi), 0);
    EXPECT_EQ(platform::QUOR_C2K_NsftExitTestMode_r(0, 5000), 0);
    f.fetch =
        platform::VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r(0, &f.tester, sizeof f.tester);
    return f;
}

ListFigures RunList(const Plan& plan) {
    ArmTester(plan);
    return RunPhone(plan, DutPlan(plan));
}

// The same case by the step test's calls.
struct StepFigures {
    C2kNsftMaxPowerResult max{};
    double min = 0.0;
    std::vector<double> tx;
    std::pair<unsigned int, unsigned int> frames;
    std::vector<C2kNsftRssiReport> rssi;
};

StepFigures RunStep(const Plan& plan, const Step& step) {
    StepFigures f;
    const C2kNsftPreSetting pre{5000.0, kCellSearchDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
    EXPECT_EQ(platform::VANTIX_C2K_NSFT_PreSetting_r(0, &pre), 0);
    const C2kNsftTestCase testCase{kBandClass, step.channel, plan.outLossDb, plan.inLossDb,
                                   kCellSearchDbm};
    EXPECT_EQ(platform::VANTIX_C2K_NSFT_InitiateTestCase_r(0, &testCase), 0);
    EXPECT_EQ(platform::QUOR_C2K_NsftSetTestMode_r(0, 5000), 0);
    EXPECT_EQ(platform::QUOR_C2K_NsftPowerUp_r(0, 5000, kBandClass, step.channel, 10, 3, 5, 1), 0);
    const auto send = [](double target, std::uint32_t mode) {
        EXPECT_EQ(platform::QUOR_C2K_NsftTxTrafficChannel_r(0, 5000, 3, 0, target), 0);
        const C2kNsftPowerSetting setting{mode, 1, 1, {}, target};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
    };
    send(step.maxTargetDbm, 0);
    EXPECT_EQ(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &f.max), 0);
    for (double level : plan.txLevels) {
        send(level, 1);
        f.tx.push_back(std::nan(""));
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_MinPower_FetchResult_r(0, &f.tx.back()), 0);
    }
    send(kExpectedMinDbm, 1);
    EXPECT_EQ(platform::VANTIX_C2K_NSFT_MinPower_FetchResult_r(0, &f.min), 0);
    EXPECT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, step.ferLevelDbm), 0);
    EXPECT_EQ(
        platform::QUOR_C2K_NsftPowerUp_r(0, 5000, kBandClass, step.channel, 10, 3, step.frames, 1),
        0);
    EXPECT_EQ(platform::QUOR_C2K_NsftGetFer_r(0, 8000, &f.frames.first, &f.frames.second), 0);
    for (double level : plan.rssiLevels) {
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, level), 0);
        f.rssi.emplace_back();
        EXPECT_EQ(platform::QUOR_C2K_NsftRssi_r(0, 5000, kBandClass, step.channel, &f.rssi.back()),
                  0);
    }
    EXPECT_EQ(platform::QUOR_C2K_NsftExitTestMode_r(0, 5000), 0);
    return f;
}

// Three steps on three channels, each counting its frames at its own level: the block curve
// of the -106 dBm sensitivity gives 0, 50 and 75 bad frames of 100.
Plan ThreeSteps() {
    Plan plan;
    plan.steps = {{384, -100.0, 100, 20.0}, {500, -106.0, 100, 23.0}, {650, -107.5, 100, 12.0}};
    plan.rssiLevels = {-90.0, -70.0, -50.0};
    plan.txLevels = {23.0, 2.0, -48.0};
    return plan;
}
constexpr unsigned int kBadOfThreeSteps[] = {0, 50, 75};

class C2kListBenchTest : public C2kNsftBench {
  protected:
    void SetUp() override {
        C2kNsftBench::SetUp();
        for (int path : {0, 1}) {
            quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, path, kSensitivityDbm);
        }
        CalibratePa();
        CalibrateRx();
    }

    // Each step's figures against the truth: the output of each target through the PA record
    // (shifted by `shiftDb`), the Tx cable's loss the plan leaves uncompensated off, and the
    // RSSI of each level less the main cable's uncompensated loss.
    void ExpectTruth(const Plan& plan, const ListFigures& f, double shiftDb, double txLowDb,
                     double rxLowDb) {
        ASSERT_EQ(f.tester.stepCount, plan.steps.size());
        ASSERT_EQ(f.steps, plan.steps.size());
        ASSERT_EQ(f.rssi.levelCount, plan.rssiLevels.size());
        for (std::size_t k = 0; k < plan.steps.size(); ++k) {
            SCOPED_TRACE(k);
            const Step& step = plan.steps[k];
            const auto truth = [&](double target) {
                return Expected(target, PaMode(target), shiftDb, step.channel) - txLowDb;
            };
            EXPECT_NEAR(f.tester.maxPowerDbm[k], truth(step.maxTargetDbm), kThermalDb);
            EXPECT_NEAR(f.tester.minPowerDbm[k], truth(kExpectedMinDbm), kThermalDb);
            for (std::size_t j = 0; j < plan.txLevels.size(); ++j) {
                EXPECT_NEAR(f.tester.txPowerDbm[k][j], truth(plan.txLevels[j]), kThermalDb);
            }
            EXPECT_NEAR(f.tester.modulation[k].timeErrorUs, 0.3, 1e-9);
            EXPECT_NEAR(f.tester.modulation[k].iqOriginOffsetDb, -40.0, 1e-6);
            EXPECT_EQ(f.total[k], step.frames);
            // The Rx tables hold one subband measured at channel 384: across the band the
            // chain's response moves the report by a few hundredths of a dB.
            for (std::size_t j = 0; j < plan.rssiLevels.size(); ++j) {
                EXPECT_NEAR(f.rssi.mainDbm[k][j], plan.rssiLevels[j] - rxLowDb, kRxFlatnessDb);
                // The plan compensates the main cable's loss; the diversity cable loses 2.5 dB.
                EXPECT_NEAR(f.rssi.diversityDbm[k][j],
                            plan.rssiLevels[j] + plan.inLossDb - kDiversityCableDb, kRxFlatnessDb);
            }
        }
    }
};

TEST_F(C2kListBenchTest, EachStepReadsTheTruthAndWhatTheStepTestReadsOfTheSamePhone) {
    const Plan plan = ThreeSteps();
    const ListFigures list = RunList(plan);
    ASSERT_EQ(list.fetch, 0);
    ExpectTruth(plan, list, 0.0, 0.0, 0.0);
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.bad[k], kBadOfThreeSteps[k]);
        const StepFigures step = RunStep(plan, plan.steps[k]);
        EXPECT_NEAR(list.tester.maxPowerDbm[k], step.max.maxPowerDbm, kThermalDb);
        EXPECT_NEAR(list.tester.minPowerDbm[k], step.min, kThermalDb);
        EXPECT_NEAR(list.tester.modulation[k].evmRmsPct, step.max.evmRmsPct, kThermalDb);
        EXPECT_NEAR(list.tester.modulation[k].rho, step.max.rho, 1e-4);
        EXPECT_NEAR(list.tester.modulation[k].frequencyErrorHz, step.max.frequencyErrorHz, 1e-6);
        EXPECT_NEAR(list.tester.spur[k].lowerAdjacentDbc, step.max.lowerAdjacentDbc, kThermalDb);
        EXPECT_EQ(list.tester.spur[k].spurFlag, step.max.spurFlag);
        for (std::size_t j = 0; j < plan.txLevels.size(); ++j) {
            EXPECT_NEAR(list.tester.txPowerDbm[k][j], step.tx[j], kThermalDb);
        }
        EXPECT_EQ(std::make_pair(list.bad[k], list.total[k]), step.frames);
        for (std::size_t j = 0; j < plan.rssiLevels.size(); ++j) {
            EXPECT_NEAR(list.rssi.mainDbm[k][j], step.rssi[j].mainDbm, 1e-9);
            EXPECT_NEAR(list.rssi.diversityDbm[k][j], step.rssi[j].diversityDbm, 1e-9);
        }
    }
}

TEST_F(C2kListBenchTest, ACompensatedLossyCableReadsTheTruthAndAShortCompensationReadsLow) {
    struct Case {
        const char* what;
        double txTrueDb, txPlanDb, mainTrueDb, mainPlanDb, paShiftDb;
    };
    for (const Case& c : {Case{"lossy, compensated", 6.5, 6.5, 4.0, 4.0, 0.0},
                          Case{"Tx 1.5 dB short", 6.5, 5.0, 4.0, 4.0, 0.0},
                          Case{"main 1 dB short", 3.0, 3.0, 4.0, 3.0, 0.0},
                          Case{"PA record 2 dB off", 3.0, 3.0, 2.0, 2.0, 2.0}}) {
        SCOPED_TRACE(c.what);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, c.txTrueDb}});
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, c.mainTrueDb}});
        CalibratePa(c.paShiftDb);
        Plan plan = ThreeSteps();
        plan.outLossDb = c.txPlanDb;
        plan.inLossDb = c.mainPlanDb;
        // The diversity cable's own loss stays; the plan's compensation raises what it hears.
        const ListFigures f = RunList(plan);
        ASSERT_EQ(f.fetch, 0);
        ExpectTruth(plan, f, c.paShiftDb, c.txTrueDb - c.txPlanDb, c.mainTrueDb - c.mainPlanDb);
    }
}

TEST_F(C2kListBenchTest, NoiseScattersTheListAsItScattersTheStepTest) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.5, 0.05});
    Plan plan;
    plan.steps = {{384, -106.0, 200, 20.0}};
    plan.rssiLevels = {-70.0};
    constexpr int kRuns = 30;
    double listPower = 0.0, stepPower = 0.0, listEvm = 0.0, spread = 0.0;
    double listBad = 0.0, stepBad = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        const ListFigures list = RunList(plan);
        ASSERT_EQ(list.fetch, 0);
        const StepFigures step = RunStep(plan, plan.steps[0]);
        listPower += list.tester.maxPowerDbm[0] / kRuns;
        stepPower += step.max.maxPowerDbm / kRuns;
        spread += std::fabs(list.tester.maxPowerDbm[0] - step.max.maxPowerDbm) / kRuns;
        listEvm += list.tester.modulation[0].evmRmsPct / kRuns;
        listBad += list.bad[0] / double(kRuns);
        stepBad += step.frames.first / double(kRuns);
    }
    const double truth = Expected(20.0, 0);
    const double bound = 4 * 0.1 / std::sqrt(kRuns) + kThermalDb;
    EXPECT_NEAR(listPower, truth, bound);
    EXPECT_NEAR(stepPower, truth, bound);
    EXPECT_GT(spread, 0.03) << "each reading carries its own noise";
    EXPECT_NEAR(listEvm, 3.0, 4 * 0.05 / std::sqrt(kRuns));
    // At the sensitivity half the frames fail; the level noise averaged over 200 frames moves
    // the count a little either way, alike in both modes.
    EXPECT_NEAR(listBad, 100.0, 6.0);
    EXPECT_NEAR(stepBad, 100.0, 6.0);
}

TEST_F(C2kListBenchTest, TheDiversityPlanCountsItsFramesOnTheDiversityReceiver) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, 1, -100.0);
    Plan plan;
    plan.steps = {{384, -100.0, 100, 20.0}, {500, -100.0, 100, 20.0}};
    const unsigned char diversity = 2, main = 0;
    ASSERT_EQ(platform::QUOR_C2K_SendCommand_r(0, 1405, &diversity, 1), 0);
    ListFigures f = RunList(plan);
    // The diversity path hears -100 + 2 (the main cable compensated) - 2.5 dB: 0.5 dB below its
    // sensitivity, (3 + 0.5) / 6 of the frames fail.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(f.bad[k], 58u);
        EXPECT_EQ(f.total[k], 100u);
    }
    ASSERT_EQ(platform::QUOR_C2K_SendCommand_r(0, 1405, &main, 1), 0);
    f = RunList(plan);
    EXPECT_EQ(f.bad[0], 0u) << "6 dB above the main path's sensitivity";
    // Another command or value is refused.
    const unsigned char other = 1;
    EXPECT_NE(platform::QUOR_C2K_SendCommand_r(0, 1405, &other, 1), 0);
    EXPECT_NE(platform::QUOR_C2K_SendCommand_r(0, 1406, &diversity, 1), 0);
}

TEST_F(C2kListBenchTest, AStepThatMeetsNoForwardLinkMeasuresNothing) {
    const Plan plan = ThreeSteps();
    ArmTester(plan);
    // The phone's second step listens on a channel the instrument's plan does not send.
    Plan heard = plan;
    heard.steps[1].channel = 600;
    const ListFigures f = RunPhone(plan, DutPlan(heard));
    EXPECT_NE(f.fetch, 0);
    EXPECT_EQ(f.total[1], 0u);
    EXPECT_EQ(f.rssi.mainDbm[1][0], -200.0);
    EXPECT_TRUE(std::isnan(f.tester.maxPowerDbm[1]));
    EXPECT_TRUE(std::isnan(f.tester.minPowerDbm[1]));
    EXPECT_TRUE(std::isnan(f.tester.modulation[1].rho));
    EXPECT_TRUE(std::isnan(f.tester.txPowerDbm[1][0]));
    // The other steps keep their own measurements.
    for (std::size_t k : {0u, 2u}) {
        EXPECT_NEAR(f.tester.maxPowerDbm[k],
                    Expected(plan.steps[k].maxTargetDbm, 0, 0.0, plan.steps[k].channel),
                    kThermalDb);
        EXPECT_EQ(f.bad[k], kBadOfThreeSteps[k]);
    }
    // A phone whose steps run 20 frames longer than the instrument's falls out of step: the
    // middle of its third step's frames (frame 324) meets the instrument's third step already
    // at its first RSSI level, -90 dBm, where no frame fails; the instrument's third step
    // measures while the phone still sends its second step's uplink.
    ArmTester(plan);
    C2kListDutPlan slow = DutPlan(plan);
    for (std::size_t k = 0; k < 3; ++k) {
        slow.stepFrames[k] += 20;
    }
    const ListFigures late = RunPhone(plan, slow);
    EXPECT_NE(late.fetch, 0);
    EXPECT_EQ(std::make_pair(late.bad[2], late.total[2]), std::make_pair(0u, 100u));
    EXPECT_TRUE(std::isnan(late.tester.maxPowerDbm[2]));
    // Without a plan armed, the fetch has nothing; before the phone runs, neither.
    ArmTester(plan);
    C2kListTesterResult result{};
    EXPECT_NE(platform::VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r(0, &result, sizeof result),
              0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm[0]));
}

TEST_F(C2kListBenchTest, PlansOutsideTheLimitsAreRefused) {
    const Plan plan = ThreeSteps();
    const C2kNsftPreSetting pre{5000.0, kCellSearchDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
    const C2kListTesterPlan good = TesterPlan(plan);
    // Without the list pre-setting no plan is taken.
    EXPECT_NE(platform::VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(0, &good, 1776), 0);
    EXPECT_NE(platform::VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(0, &pre, 48), 0);
    ASSERT_EQ(platform::VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(0, &pre, sizeof pre), 0);
    struct Case {
        const char* what;
        void (*spoil)(C2kListTesterPlan&);
        unsigned int size;
    };
    for (const Case& c : {
             Case{"another size", [](C2kListTesterPlan&) {}, 1780},
             Case{"no step", [](C2kListTesterPlan& p) { p.stepCount = 0; }, 1776},
             Case{"51 steps", [](C2kListTesterPlan& p) { p.stepCount = 51; }, 1776},
             Case{"11 RSSI levels", [](C2kListTesterPlan& p) { p.rssiLevelCount = 11; }, 1776},
             Case{"11 Tx levels", [](C2kListTesterPlan& p) { p.txLevelCount = 11; }, 1784},
             Case{"a channel off the band", [](C2kListTesterPlan& p) { p.channel[2] = 5000; },
                  1776},
             Case{"a step of no frames", [](C2kListTesterPlan& p) { p.stepFrames[1] = 0; }, 1776},
             Case{"a level not a number", [](C2kListTesterPlan& p) { p.ferLevelDbm[0] = NAN; },
                  1776},
         }) {
        SCOPED_TRACE(c.what);
        C2kListTesterPlan spoilt = good;
        c.spoil(spoilt);
        EXPECT_NE(platform::VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(0, &spoilt, c.size), 0);
    }
    ASSERT_EQ(platform::VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(0, &good, 1776), 0);

    const C2kListDutPlan dut = DutPlan(plan);
    C2kListTxLevelRequest eleven{};
    eleven.levelCount = 11;
    EXPECT_NE(platform::QUOR_C2K_NsftListModeStart_r(0, 5000, &dut), 0) << "not in test mode";
    ASSERT_EQ(platform::QUOR_C2K_NsftSetTestMode_r(0, 5000), 0);
    EXPECT_NE(platform::QUOR_C2K_NsftListModeSetPower_r(0, 5000, &eleven), 0);
    for (auto spoil :
         {+[](C2kListDutPlan& p) { p.stepCount = 0; }, +[](C2kListDutPlan& p) { p.stepCount = 51; },
          +[](C2kListDutPlan& p) { p.rssiLevelCount[1] = 11; },
          +[](C2kListDutPlan& p) { p.stepFrames[2] = 0; }}) {
        C2kListDutPlan spoilt = dut;
        spoil(spoilt);
        EXPECT_NE(platform::QUOR_C2K_NsftListModeStart_r(0, 5000, &spoilt), 0);
    }
    // A wait shorter than the plan's frames ends before the phone has counted.
    ASSERT_EQ(platform::QUOR_C2K_NsftListModeStart_r(0, 5000, &dut), 0);
    unsigned int steps = 7, bad[kC2kListMaxSteps], total[kC2kListMaxSteps];
    std::fill(std::begin(total), std::end(total), 9u);
    const auto duration = static_cast<unsigned int>(DurationMs(plan));
    EXPECT_NE(platform::QUOR_C2K_NsftListModeGetFer_r(0, duration - 20, &steps, bad, total), 0);
    EXPECT_EQ(steps, 0u);
    EXPECT_EQ(total[0], 0u);
    EXPECT_EQ(platform::QUOR_C2K_NsftListModeGetFer_r(0, duration, &steps, bad, total), 0);
    EXPECT_EQ(steps, 3u);
}

TEST_F(C2kListBenchTest, EachKnobMakesItsCallAnswerHonestly) {
    const Plan plan = ThreeSteps();
    quorsim::C2kNsftFaults faults;
    faults.listStepsShort = 1;
    quorsim::c2k_nsft::SetFaults(0, faults);
    EXPECT_EQ(RunList(plan).steps, 2u);

    faults = {};
    faults.rssiInvalid = true;
    faults.noFramesCounted = true;
    quorsim::c2k_nsft::SetFaults(0, faults);
    ListFigures f = RunList(plan);
    EXPECT_EQ(f.rssi.levelCount, 0u);
    EXPECT_EQ(f.rssi.mainDbm[0][0], 0.0);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(f.total[k], 0u);
        EXPECT_EQ(f.bad[k], 0u);
    }
    quorsim::c2k_nsft::SetFaults(0, {});

    quorsim::c2k_list::SetInstrumentFaults(0, {1});
    f = RunList(plan);
    EXPECT_EQ(f.fetch, 0);
    EXPECT_EQ(f.tester.stepCount, 2u);
    quorsim::c2k_list::SetInstrumentFaults(0, {});

    // An injected failure of the fetch leaves no figure behind.
    ArmTester(plan);
    quorsim::failures::Inject(
        {"VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r", 1, 1, 0, -1, "fetch", 5011});
    f = RunPhone(plan, DutPlan(plan));
    EXPECT_NE(f.fetch, 0);
    EXPECT_EQ(f.tester.stepCount, 0u);
    EXPECT_TRUE(std::isnan(f.tester.maxPowerDbm[0]));
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace quorsim_test
