// The TD-SCDMA list mode on the bench: the phone runs a plan of one or two frequencies while the
// instrument's armed plan sends each one's BER and RSCP levels and measures its transmission,
// each with the step test's measurement and hearing. Expected values come from the truth and
// the Tx DAC record of the TD-SCDMA fixture, the plans' fields, the cables and the formulas of
// quorsim/tdscdma_nsft.h.

#include <gtest/gtest.h>

#include <cmath>

#include "quorsim/nsft.h"
#include "sim/nsft/tdscdma_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace tdscdma_bench;
using quorsim::SimRat;

constexpr std::uint16_t kSecondUarfcn = 10100;  // 2020 MHz, the same NV band
constexpr double kThermalDb = 0.01;             // the phone heats a little as it sends

struct Frequency {
    std::uint16_t uarfcn;
    double berLevelDbm;
    double rscpLevelsDbm[3];
};

TdscdmaListTesterPlan TesterPlan(const std::vector<Frequency>& frequencies,
                                 double cableDb = kCableDb) {
    TdscdmaListTesterPlan plan{};
    plan.frequencyCount = static_cast<std::uint16_t>(frequencies.size());
    plan.cableLossDb = cableDb;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        plan.uarfcn[s] = frequencies[s].uarfcn;
        plan.berLevelDbm[s] = frequencies[s].berLevelDbm;
        for (std::size_t j = 0; j < 3; ++j) {
            plan.rscpLevelDbm[s][j] = frequencies[s].rscpLevelsDbm[j];
        }
    }
    return plan;
}

TdscdmaListDutPlan DutPlan(const std::vector<Frequency>& frequencies) {
    TdscdmaListDutPlan plan{};
    plan.fixed0[2] = 8;
    plan.fixed0[3] = 16;
    plan.frequencyCount = static_cast<std::uint32_t>(frequencies.size());
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        plan.uarfcn[s] = frequencies[s].uarfcn;
    }
    plan.firstUarfcn = frequencies[0].uarfcn;
    return plan;
}

std::vector<Frequency> TwoFrequencies() {
    return {{kUarfcn, -95.0, {-90.0, -70.0, -50.0}},
            {kSecondUarfcn, -108.0, {-85.0, -65.0, -45.0}}};
}

struct ListRun {
    int answer = -1;
    TdscdmaListConfirm confirm{};
    int fetch = -1;
    alignas(8) TdscdmaListTesterResult result{};
};

void Arm(const TdscdmaListTesterPlan& plan) {
    const TdscdmaNsftPreSetting pre{0, {}, 1, 0, {}};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r(0, &pre, 8), 0);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &plan, 0), 0);
}

ListRun RunPhone(const TdscdmaListDutPlan& dut) {
    ListRun run;
    run.answer = platform::ZEB_LIST_MODE_start_r(0, 120000, &dut, &run.confirm);
    run.fetch = platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(0, &run.result,
                                                                              sizeof run.result);
    return run;
}

ListRun RunList(const std::vector<Frequency>& frequencies, double cableDb = kCableDb) {
    Arm(TesterPlan(frequencies, cableDb));
    return RunPhone(DutPlan(frequencies));
}

class TdscdmaListBenchTest : public TdscdmaNsftBench {
  protected:
    void SetUp() override {
        TdscdmaNsftBench::SetUp();
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kTdscdma, kNvBand, 0, -108.0);
        Calibrate();
    }
};

TEST_F(TdscdmaListBenchTest, EachFrequencyReadsTheTruthAndWhatTheStepTestReads) {
    const auto frequencies = TwoFrequencies();
    const ListRun run = RunList(frequencies);
    ASSERT_EQ(run.answer, 0);
    ASSERT_EQ(run.fetch, 0);
    ASSERT_EQ(run.result.frequencyCount, 2u);
    // The plan compensates the 2 dB cable: the record's points at 10087 land on the truth.
    EXPECT_NEAR(run.result.frequency[0].maxPowerDbm, Output(0, TrueDac(0, kMaxDbm)), kThermalDb);
    EXPECT_NEAR(run.result.frequency[0].minPowerDbm, Output(2, TrueDac(2, kMinDbm)), kThermalDb);
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const Frequency& f = frequencies[s];
        const TdscdmaNsftPreSetting pre{0, {}, 1, 0x1F, {}};
        ASSERT_EQ(platform::VANTIX_TDSCDMA_NSFT_PreSetting_r(0, &pre), 0);
        const TdscdmaNsftTestCase testCase{f.uarfcn, {}, kCableDb, f.berLevelDbm};
        ASSERT_EQ(platform::VANTIX_TDSCDMA_ConfigTesterForNSFT(0, &testCase), 0);
        ASSERT_EQ(
            platform::ZEB_NSFT_Start_r(0, 5000, f.uarfcn, 0, 4, 3, 1, 65536, 1, 0, 0, 0, 0, 24, 0),
            0);
        const TdscdmaNsftResult alone = Measure();
        const TdscdmaNsftResult& listed = run.result.frequency[s];
        EXPECT_NEAR(listed.maxPowerDbm, alone.maxPowerDbm, kThermalDb);
        EXPECT_NEAR(listed.minPowerDbm, alone.minPowerDbm, kThermalDb);
        EXPECT_NEAR(listed.evmPct, alone.evmPct, kThermalDb);
        EXPECT_NEAR(listed.aclrDb[0], alone.aclrDb[0], kThermalDb);
        EXPECT_NEAR(listed.frequencyErrorHz, alone.frequencyErrorHz, 1e-6);
        // Its bit counts at the BER level, as one query of the step test's counters.
        unsigned int bits = 0, errors = 0;
        ASSERT_EQ(platform::ZEB_NSFT_GetBitCount_r(0, 5000, &bits, &errors), 0);
        EXPECT_EQ(run.confirm.berTotalBits[s], bits);
        EXPECT_EQ(run.confirm.berErrorBits[s], errors);
        // Each RSCP level as the step test's report of it, in whole dBm.
        for (std::size_t j = 0; j < 3; ++j) {
            Downlink(f.rscpLevelsDbm[j]);
            short quarter = 0;
            ASSERT_EQ(platform::ZEB_NSFT_GetRscp_r(0, 5000, &quarter), 0);
            EXPECT_NEAR(run.confirm.rscpDbm[s][j], quarter / 4.0, 0.5);
            EXPECT_GT(run.confirm.rscpDbm[s][j], f.rscpLevelsDbm[j] - 10.0);
        }
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
    // The second BER level at the sensitivity fails bits, the first 13 dB above it none.
    EXPECT_GT(run.confirm.berErrorBits[1], run.confirm.berErrorBits[0]);
}

// An RSCP level is the P-CCPCH's: with the P-CCPCH 5 dB below the downlink, each level reads as
// the step test reads it with the downlink 5 dB above the level. With BER mode 1 the instrument
// counts too: byte 400 of each block holds its loopback BER at the frequency's BER level; with
// mode 3 (the phone counts) it holds nothing.
TEST_F(TdscdmaListBenchTest, TheRscpLevelsAreTheirPccpchsAndTheInstrumentCountsInModeOne) {
    quorsim::instrument::SetTdscdmaPccpchCalDb(0, -5);
    const auto frequencies = TwoFrequencies();
    const ListRun run = RunList(frequencies);
    ASSERT_EQ(run.fetch, 0);
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const Frequency& f = frequencies[s];
        const TdscdmaNsftPreSetting pre{0, {}, 1, 0x1F, {}};
        ASSERT_EQ(platform::VANTIX_TDSCDMA_NSFT_PreSetting_r(0, &pre), 0);
        const TdscdmaNsftTestCase testCase{f.uarfcn, {}, kCableDb, f.berLevelDbm};
        ASSERT_EQ(platform::VANTIX_TDSCDMA_ConfigTesterForNSFT(0, &testCase), 0);
        ASSERT_EQ(
            platform::ZEB_NSFT_Start_r(0, 5000, f.uarfcn, 0, 4, 3, 1, 65536, 1, 0, 0, 0, 0, 24, 0),
            0);
        for (std::size_t j = 0; j < 3; ++j) {
            Downlink(f.rscpLevelsDbm[j] + 5.0);
            short quarter = 0;
            ASSERT_EQ(platform::ZEB_NSFT_GetRscp_r(0, 5000, &quarter), 0);
            EXPECT_NEAR(run.confirm.rscpDbm[s][j], quarter / 4.0, 0.5);
        }
        EXPECT_DOUBLE_EQ(run.result.frequency[s].testerBerPct, TesterBer(f.berLevelDbm));
        ASSERT_EQ(platform::ZEB_NSFT_Stop_r(0, 5000), 0);
    }
    EXPECT_GT(run.result.frequency[1].testerBerPct, 0.0) << "the second level is at sensitivity";

    const TdscdmaNsftPreSetting phoneCounts{0, {}, 3, 0, {}};
    ASSERT_EQ(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r(0, &phoneCounts, 8), 0);
    const TdscdmaListTesterPlan plan = TesterPlan(frequencies);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &plan, 0), 0);
    const ListRun counted = RunPhone(DutPlan(frequencies));
    ASSERT_EQ(counted.fetch, 0);
    EXPECT_TRUE(std::isnan(counted.result.frequency[0].testerBerPct));
    EXPECT_GT(counted.confirm.berTotalBits[0], 0u);
}

TEST_F(TdscdmaListBenchTest, ACompensatedLossyCableReadsTheTruthAndAShortOneReadsLow) {
    struct Cable {
        const char* what;
        double trueDb, planDb;
    };
    for (const Cable& c : {Cable{"lossy, compensated", 4.5, 4.5}, Cable{"1 dB short", 4.5, 3.5}}) {
        SCOPED_TRACE(c.what);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, c.trueDb}});
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, c.trueDb}});
        const ListRun run = RunList({TwoFrequencies()[0]}, c.planDb);
        ASSERT_EQ(run.fetch, 0);
        EXPECT_NEAR(run.result.frequency[0].maxPowerDbm,
                    Output(0, TrueDac(0, kMaxDbm)) - (c.trueDb - c.planDb), kThermalDb);
    }
    // A record whose compensation is 2 dB off sends 2 dB off.
    quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, kCableDb}});
    quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, kCableDb}});
    Calibrate(2.0);
    const ListRun run = RunList({TwoFrequencies()[0]});
    EXPECT_NEAR(run.result.frequency[0].maxPowerDbm, kMaxDbm - 2.0, 1.0 / 32 + kThermalDb);
}

TEST_F(TdscdmaListBenchTest, NoiseScattersThePowerAroundTheTruth) {
    quorsim::rf::SetNoise({0.1, 0.0, 1.0, 0.0});
    constexpr int kRuns = 20;
    double power = 0.0, spread = 0.0;
    const double truth = Output(0, TrueDac(0, kMaxDbm));
    for (int i = 0; i < kRuns; ++i) {
        const ListRun run = RunList(TwoFrequencies());
        ASSERT_EQ(run.fetch, 0);
        power += run.result.frequency[0].maxPowerDbm / kRuns;
        spread += std::fabs(run.result.frequency[0].maxPowerDbm - truth) / kRuns;
    }
    EXPECT_NEAR(power, truth, 4 * 0.1 / std::sqrt(kRuns) + kThermalDb);
    EXPECT_GT(spread, 0.03);
}

TEST_F(TdscdmaListBenchTest, AFrequencyTheInstrumentDoesNotSendMeasuresNothing) {
    // The instrument's plan holds the first frequency only.
    const auto frequencies = TwoFrequencies();
    Arm(TesterPlan({frequencies[0]}));
    ListRun run = RunPhone(DutPlan(frequencies));
    ASSERT_EQ(run.answer, 0);
    EXPECT_EQ(run.fetch, 0) << "its one frequency was measured";
    EXPECT_EQ(run.confirm.berTotalBits[1], 0u);
    EXPECT_EQ(run.confirm.rscpDbm[1][0], 0);
    EXPECT_GT(run.confirm.berTotalBits[0], 0u);

    // The phone on another carrier than the instrument's first frequency.
    Arm(TesterPlan(frequencies));
    TdscdmaListDutPlan swapped = DutPlan(frequencies);
    std::swap(swapped.uarfcn[0], swapped.uarfcn[1]);
    run = RunPhone(swapped);
    EXPECT_NE(run.fetch, 0);
    EXPECT_TRUE(std::isnan(run.result.frequency[0].maxPowerDbm));
    EXPECT_EQ(run.confirm.berTotalBits[0], 0u);

    // Before the phone runs the plan the fetch has nothing.
    Arm(TesterPlan(frequencies));
    TdscdmaListTesterResult result{};
    EXPECT_NE(
        platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(0, &result, sizeof result),
        0);
    EXPECT_TRUE(std::isnan(result.frequency[0].maxPowerDbm));

    quorsim::tdscdma_nsft::SetFaults(0, {true, false});
    run = RunList(frequencies);
    EXPECT_EQ(run.confirm.berTotalBits[0], 0u) << "the bit counter reads 0";
}

TEST_F(TdscdmaListBenchTest, PlansOutsideTheLimitsAreRefused) {
    const auto frequencies = TwoFrequencies();
    const TdscdmaListTesterPlan good = TesterPlan(frequencies);
    EXPECT_NE(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &good, 0), 0)
        << "no pre-setting";
    const TdscdmaNsftPreSetting pre{0, {}, 1, 0, {}};
    EXPECT_NE(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r(0, &pre, 12), 0);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r(0, &pre, 8), 0);
    for (auto spoil : {+[](TdscdmaListTesterPlan& p) { p.frequencyCount = 0; },
                       +[](TdscdmaListTesterPlan& p) { p.frequencyCount = 3; },
                       +[](TdscdmaListTesterPlan& p) { p.uarfcn[1] = 5; },
                       +[](TdscdmaListTesterPlan& p) { p.rscpLevelDbm[0][2] = NAN; }}) {
        TdscdmaListTesterPlan spoilt = good;
        spoil(spoilt);
        EXPECT_NE(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &spoilt, 0), 0);
    }
    EXPECT_NE(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &good, 40), 0);
    ASSERT_EQ(platform::VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &good, 80), 0);
    for (auto spoil : {+[](TdscdmaListDutPlan& p) { p.frequencyCount = 0; },
                       +[](TdscdmaListDutPlan& p) { p.frequencyCount = 3; },
                       +[](TdscdmaListDutPlan& p) { p.uarfcn[0] = 5; }}) {
        TdscdmaListDutPlan spoilt = DutPlan(frequencies);
        spoil(spoilt);
        TdscdmaListConfirm confirm{};
        EXPECT_NE(platform::ZEB_LIST_MODE_start_r(0, 120000, &spoilt, &confirm), 0);
    }
}

}  // namespace
}  // namespace quorsim_test
