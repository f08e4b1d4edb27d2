// The multi-mode C2K list mode on the bench: the phone runs its whole plan in one command and
// reports each step's frames and RSSI while the instrument's armed plan measures each step's
// uplink, each step with the multi-mode step test's hearing and measurement. Expected values
// come from the truth set here, the held Tx record, the plans' fields, the cable losses the
// ports compensate and the formulas of quorsim/c2k_mm_nsft.h and quorsim/c2k_list.h.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quorsim/c2k_list.h"
#include "quorsim/c2k_mm_nsft.h"
#include "quorsim/capability.h"
#include "quorsim/nsft.h"
#include "sim/nsft/c2k_list_support.h"
#include "sim/nsft/c2k_mm_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace mm_c2k_bench;
using quorsim::SimRat;

constexpr double kCellSearchDbm = -70.0;
constexpr double kExpectedMaxDbm = 24.0;
constexpr double kExpectedMinDbm = -62.0;
// The confirm statuses of quorsim/c2k_mm_nsft.h.
constexpr std::int32_t kCellSearchFail = 2;
constexpr std::int32_t kTrafficChannelFail = 4;

struct Step {
    unsigned channel;
    double ferLevelDbm;
    unsigned frames;
};

struct Plan {
    std::vector<Step> steps;
    std::vector<double> rssiLevels;
    std::vector<double> txLevels;
};

// A main plan's step lasts its frames, at least five per Tx segment (maximum, minimum, each
// level); a later step 3 frames more.
unsigned StepFrames(const Plan& plan, std::size_t k) {
    const auto base = static_cast<unsigned>((plan.txLevels.size() + 2) * 5);
    return std::max(plan.steps[k].frames, base) + (k == 0 ? 0 : 3);
}

double DurationMs(const Plan& plan) {
    double frames = 0.0;
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        frames += StepFrames(plan, k) + 3.0 * plan.rssiLevels.size();
    }
    return 20.0 * frames;
}

MmC2kListPlan DutPlan(const Plan& plan) {
    MmC2kListPlan dut{};
    dut.stepCount = static_cast<std::uint8_t>(plan.steps.size());
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        dut.stepFrames[k] = static_cast<std::uint8_t>(StepFrames(plan, k));
        dut.bandClass[k] = static_cast<std::uint16_t>(kBandClass);
        dut.channel[k] = static_cast<std::uint16_t>(plan.steps[k].channel);
        dut.rate[k] = 10;
        dut.radioConfiguration[k] = 3;
        dut.ferFrames[k] = static_cast<std::uint16_t>(plan.steps[k].frames);
        dut.txLevelCount[k] = static_cast<std::uint8_t>(plan.txLevels.size());
        for (std::size_t i = 0; i < plan.txLevels.size(); ++i) {
            dut.txLevelDbm[k][i] = plan.txLevels[i];
        }
        dut.rssiLevelCount[k] = static_cast<std::uint8_t>(plan.rssiLevels.size());
    }
    return dut;
}

// The multi-mode form: no cable losses in the plan (the ports compensate), the list flag set.
C2kListTesterPlan TesterPlan(const Plan& plan) {
    std::vector<C2kTesterStep> steps;
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        steps.push_back(
            {plan.steps[k].channel, plan.steps[k].ferLevelDbm, StepFrames(plan, k), 0.0, 0.0});
    }
    C2kListTesterPlan tester = C2kTesterPlanOf(steps, plan.rssiLevels, plan.txLevels,
                                               kCellSearchDbm, kExpectedMaxDbm, kExpectedMinDbm);
    tester.listModeFlag = 1;
    return tester;
}

struct ListFigures {
    int answer = -1;
    alignas(8) MmC2kListReport report{};
    int fetch = -1;
    alignas(8) C2kListTesterResult tester{};
};

void ArmTester(const Plan& plan) {
    const C2kNsftPreSetting pre{5000.0, kCellSearchDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
    ASSERT_EQ(platform::VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(0, &pre, sizeof pre), 0);
    const C2kListTesterPlan tester = TesterPlan(plan);
    ASSERT_EQ(platform::VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(0, &tester, sizeof tester), 0);
}

ListFigures RunPhone(const Plan& plan, const MmC2kListPlan& dut) {
    ListFigures f;
    const MmC2kNsftControlRequest request{0};
    MmC2kNsftStatusConfirm confirm{-1};
    EXPECT_EQ(platform::QUOR_MMC2K_NsftEnterTestMode_r(0, 5000, &request, &confirm), 0);
    const auto wait = static_cast<unsigned>(DurationMs(plan) + 5000);
    f.answer = platform::QUOR_MMC2K_NsftListMode_r(0, wait, &dut, &f.report);
    EXPECT_EQ(platform::QUOR_MMC2K_NsftExitTestMode_r(0, 5000, &request, &confirm), 0);
    f.fetch =
        platform::VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r(0, &f.tester, sizeof f.tester);
    return f;
}

ListFigures RunList(const Plan& plan) {
    ArmTester(plan);
    return RunPhone(plan, DutPlan(plan));
}

// Two steps on two channels; the -104 dBm sensitivity fails none of 100 frames at -101 dBm
// and half of them at -104 dBm.
Plan TwoSteps() {
    Plan plan;
    plan.steps = {{384, -101.0, 100}, {500, -104.0, 100}};
    plan.rssiLevels = {-80.0, -60.0};
    plan.txLevels = {15.0, -5.0};  // nearest held levels 20 dBm (PA mode 0) and 0 dBm (mode 1)
    return plan;
}

class MmC2kListBenchTest : public MmC2kNsftBench {
  protected:
    void SetUp() override {
        MmC2kNsftBench::SetUp();
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(0);
        profile.mmc2k[6] = 1;  // list mode supported
        quorsim::capability::SetProfile(0, profile);
        CompensatePorts(kTxCableDb, kMainCableDb, kDiversityCableDb);
        CalibrateTx();
    }
    // The losses the instrument's ports compensate, as the list's port handling configures.
    static void CompensatePorts(double txDb, double mainDb, double diversityDb) {
        const double losses[3] = {txDb, mainDb, diversityDb};
        const int ports[3] = {kTxPort, kRxPort, kRxdPort};
        for (unsigned type = 0; type < 3; ++type) {
            // Car kit 1 of band class 0 reaches the phone through the fixture's ports.
            quorsim::ports::SetPort(SimRat::kC2k, kBandClass, 1, static_cast<int>(type),
                                    ports[type]);
            quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, static_cast<int>(type), 1,
                                        {{8000, losses[type]}});
            ASSERT_EQ(platform::VANTIX_C2K_ConfigCableLoss_r(0, kBandClass, type), 0);
        }
    }
};

TEST_F(MmC2kListBenchTest, EachStepReadsTheTruthAndWhatTheStepTestReads) {
    struct Case {
        const char* what;
        double txTrueDb, txConfiguredDb;
    };
    for (const Case& c : {Case{"compensated", kTxCableDb, kTxCableDb},
                          Case{"lossy, compensated", 6.5, 6.5}, Case{"1.5 dB short", 6.5, 5.0}}) {
        SCOPED_TRACE(c.what);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, c.txTrueDb}});
        CompensatePorts(c.txConfiguredDb, kMainCableDb, kDiversityCableDb);
        const Plan plan = TwoSteps();
        const ListFigures f = RunList(plan);
        ASSERT_EQ(f.answer, 0);
        ASSERT_EQ(f.report.status, 0);
        ASSERT_EQ(f.fetch, 0);
        ASSERT_EQ(f.report.stepCount, 2u);
        const double low = c.txTrueDb - c.txConfiguredDb;
        const unsigned bad[] = {BadFrames(100, 3.0), BadFrames(100, 0.0)};
        for (std::size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const unsigned channel = plan.steps[k].channel;
            const auto truth = [&](double power, int paMode) {
                return C2kOutputDbm(kBandClass, paMode, power - Gain(paMode), channel) - low;
            };
            // The instrument drives the phone to the maximum and minimum it expects.
            EXPECT_NEAR(f.tester.maxPowerDbm[k], truth(kExpectedMaxDbm, 0), kThermalDb);
            EXPECT_NEAR(f.tester.minPowerDbm[k], truth(kExpectedMinDbm, 2), kThermalDb);
            EXPECT_NEAR(f.tester.txPowerDbm[k][0], truth(15.0, 0), kThermalDb);
            EXPECT_NEAR(f.tester.txPowerDbm[k][1], truth(-5.0, 1), kThermalDb);
            EXPECT_EQ(f.report.totalFrames[k], 100u);
            EXPECT_EQ(f.report.badFrames[k], bad[k]);

            // The step test of the same case on the same bench.
            // Its case leaves the cables to the ports' compensation too.
            const C2kNsftPreSetting pre{5000.0, kCellSearchDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
            ASSERT_EQ(platform::VANTIX_C2K_NSFT_PreSetting_r(0, &pre), 0);
            const C2kNsftTestCase testCase{kBandClass, channel, 0.0, 0.0, kCellSearchDbm};
            ASSERT_EQ(platform::VANTIX_C2K_NSFT_InitiateTestCase_r(0, &testCase), 0);
            ASSERT_EQ(Enter(), 0);
            const MmC2kNsftPowerUpRequest up{kBandClass, static_cast<std::uint16_t>(channel), 10,
                                             3};
            MmC2kNsftStatusConfirm confirm{-1};
            ASSERT_EQ(platform::QUOR_MMC2K_NsftPowerUp_r(0, 5000, &up, &confirm), 0);
            MmC2kNsftTxPowerRequest tx{
                kBandClass, static_cast<std::uint16_t>(channel), {}, kExpectedMaxDbm};
            ASSERT_EQ(platform::QUOR_MMC2K_NsftSetTxPower_r(0, 5000, &tx, &confirm), 0);
            const C2kNsftPowerSetting setting{0, 1, 1, {}, kExpectedMaxDbm};
            ASSERT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
            C2kNsftMaxPowerResult max{};
            ASSERT_EQ(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &max), 0);
            EXPECT_NEAR(f.tester.maxPowerDbm[k], max.maxPowerDbm, kThermalDb);
            EXPECT_NEAR(f.tester.modulation[k].evmRmsPct, max.evmRmsPct, kThermalDb);
            EXPECT_NEAR(f.tester.modulation[k].frequencyErrorHz, max.frequencyErrorHz, 1e-6);
            EXPECT_EQ(f.tester.spur[k].spurFlag, max.spurFlag);
            for (std::size_t j = 0; j < plan.rssiLevels.size(); ++j) {
                ASSERT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, plan.rssiLevels[j]), 0);
                const MmC2kNsftRssiRequest rssi{kBandClass, static_cast<std::uint16_t>(channel)};
                MmC2kNsftRssiConfirm heard{};
                ASSERT_EQ(platform::QUOR_MMC2K_NsftGetRssi_r(0, 5000, &rssi, &heard), 0);
                EXPECT_NEAR(f.report.mainDbm[k][j], heard.mainDbm, 1e-9);
                EXPECT_NEAR(f.report.diversityDbm[k][j], heard.diversityDbm, 1e-9);
                EXPECT_GT(f.report.mainDbm[k][j], -150.0) << "the path hears the cell";
            }
            MmC2kNsftControlRequest leave{0};
            ASSERT_EQ(platform::QUOR_MMC2K_NsftExitTestMode_r(0, 5000, &leave, &confirm), 0);
        }
    }
}

TEST_F(MmC2kListBenchTest, NoiseScattersTheCountsAndPowersAroundTheTruth) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.5, 0.0});
    Plan plan;
    plan.steps = {{384, -104.0, 200}};
    constexpr int kRuns = 30;
    double power = 0.0, spread = 0.0, bad = 0.0;
    const double truth = Expected(kExpectedMaxDbm, 0);
    for (int i = 0; i < kRuns; ++i) {
        const ListFigures f = RunList(plan);
        ASSERT_EQ(f.fetch, 0);
        power += f.tester.maxPowerDbm[0] / kRuns;
        spread += std::fabs(f.tester.maxPowerDbm[0] - truth) / kRuns;
        bad += f.report.badFrames[0] / double(kRuns);
    }
    EXPECT_NEAR(power, truth, 4 * 0.1 / std::sqrt(kRuns) + kThermalDb);
    EXPECT_GT(spread, 0.03);
    EXPECT_NEAR(bad, 100.0, 6.0);
}

TEST_F(MmC2kListBenchTest,
       TheDiversityReceiverCountsInAntennaMode2AndAStepThatHearsNothingSaysWhy) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, 1, -100.0);
    Plan plan;
    plan.steps = {{384, -101.0, 100}, {500, -101.0, 100}};
    ASSERT_EQ(platform::QUOR_MMC2K_SetRxAntennaMode_r(0, 5000, 2), 0);
    ListFigures f = RunList(plan);
    ASSERT_EQ(f.answer, 0);
    for (std::size_t k = 0; k < 2; ++k) {
        // The diversity path 1 dB below its sensitivity: (3 + 1) / 6 of the frames fail.
        EXPECT_EQ(f.report.badFrames[k], BadFrames(100, -1.0));
    }
    ASSERT_EQ(platform::QUOR_MMC2K_SetRxAntennaMode_r(0, 5000, 0), 0);

    // The phone's second step on a channel the instrument does not send: cell search fail.
    ArmTester(plan);
    Plan elsewhere = plan;
    elsewhere.steps[1].channel = 600;
    f = RunPhone(plan, DutPlan(elsewhere));
    EXPECT_NE(f.answer, 0);
    EXPECT_EQ(f.report.status, kCellSearchFail);
    EXPECT_EQ(f.report.totalFrames[1], 0u);
    EXPECT_EQ(f.report.badFrames[0], 0u);
    EXPECT_EQ(f.report.totalFrames[0], 100u);
    EXPECT_NE(f.fetch, 0);
    EXPECT_TRUE(std::isnan(f.tester.maxPowerDbm[1]));
    EXPECT_NEAR(f.tester.maxPowerDbm[0], Expected(kExpectedMaxDbm, 0), kThermalDb);

    // A traffic channel that fails to come up fails the command with its status.
    quorsim::c2k_mm_nsft::SetFaults(0, {true, false});
    f = RunList(plan);
    EXPECT_NE(f.answer, 0);
    EXPECT_EQ(f.report.status, kTrafficChannelFail);
    EXPECT_NE(f.fetch, 0);
}

TEST_F(MmC2kListBenchTest, WithoutListSupportOrOutsideItsLimitsThePlanIsRefused) {
    const Plan plan = TwoSteps();
    ArmTester(plan);
    const MmC2kListPlan good = DutPlan(plan);
    const MmC2kNsftControlRequest request{0};
    MmC2kNsftStatusConfirm confirm{-1};
    ASSERT_EQ(platform::QUOR_MMC2K_NsftEnterTestMode_r(0, 5000, &request, &confirm), 0);
    const auto wait = static_cast<unsigned>(DurationMs(plan) + 5000);
    for (auto spoil :
         {+[](MmC2kListPlan& p) { p.stepCount = 0; }, +[](MmC2kListPlan& p) { p.stepCount = 51; },
          +[](MmC2kListPlan& p) { p.stepFrames[1] = 0; },
          +[](MmC2kListPlan& p) { p.ferFrames[0] = 256; },
          +[](MmC2kListPlan& p) { p.txLevelCount[0] = 11; },
          +[](MmC2kListPlan& p) { p.rssiLevelCount[1] = 11; }}) {
        MmC2kListPlan spoilt = good;
        spoil(spoilt);
        MmC2kListReport report{};
        EXPECT_NE(platform::QUOR_MMC2K_NsftListMode_r(0, wait, &spoilt, &report), 0);
        EXPECT_EQ(report.stepCount, 0u);
    }
    // A time-out shorter than the plan's frames ends with nothing reported.
    alignas(8) MmC2kListReport report{};
    report.stepCount = 9;
    const auto duration = static_cast<unsigned>(DurationMs(plan));
    EXPECT_NE(platform::QUOR_MMC2K_NsftListMode_r(0, duration - 20, &good, &report), 0);
    EXPECT_EQ(report.stepCount, 0u);
    EXPECT_NE(report.status, 0);
    EXPECT_EQ(platform::QUOR_MMC2K_NsftListMode_r(0, duration, &good, &report), 0);
    EXPECT_EQ(report.stepCount, 2u);
    // A modem without list support does not run it.
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(0);
    profile.mmc2k[6] = 0;
    quorsim::capability::SetProfile(0, profile);
    EXPECT_EQ(platform::QUOR_MMC2K_NsftListMode_r(0, wait, &good, &report), 31);
}

}  // namespace
}  // namespace quorsim_test
