// The V5 test's downlink-only band measured route by route on the V5 bench
// (lte_nsft_v5_bench_fixture.h): band 29 gets a second Rx route (230) and both routes run through
// the Rx car kits; the phone counts a set number of frames per 100 ms report. Every reading is
// compared with the cell level the CFG asks for, less what the port and car-kit cables lose
// beyond their compensation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v5_bench_fixture.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

constexpr uint16_t kRxOnlyRoute = 229;
constexpr uint16_t kOutsideRoute = 230;  // its partial band stops below 722.5 MHz
// The rows of the route tables the fixture fills: band 29's second Rx route after the 14 there.
constexpr size_t kSecondRouteRow = 3700 + 58 * 14;

class LteNsftV5RxRouteTest : public LteNsftV5BenchTest {
  protected:
    void SetUp() override {
        LteNsftV5BenchTest::SetUp();
        UseCfg(std::string("[LTE NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=10\n") +
               lte_nsft_v2_bench::run::kLimits +
               "[LTE NSFT Test Case_1]\nBAND Indicator=BAND29\nUplink Frequency(100Khz)=7225\n"
               "Downlink Frequency(100Khz)=7225\nUplink Power (dBm)=10\nRB Length=12\n"
               "RB offset=0\nDownlink Power (dBm)=-60,-75\n");
        WireRxOnlyCarkits();
        FramesPerReport(100);
    }
    void WireRxOnlyCarkits() {
        std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
        for (const auto& [route, carkit] : TxCarkits()) {
            tx.push_back({route, BandOfRoute(route), carkit, 0});
        }
        for (const BandRow& b : kBands) {
            for (uint16_t route : b.rxRoutes) {
                rx.push_back({route, b.band, kRxMainCarkit, kRxDiversityCarkit});
            }
        }
        quorsim::lte_v5::SetRouteCarkits(Id(), tx, rx);
        Phone().carkits.lteRx.push_back({kRxOnlyRoute, 29, kRxMainCarkit, kRxDiversityCarkit});
    }
    void AddOutsideRoute() {
        PutU16(kSecondRouteRow, 29);
        PutU16(kSecondRouteRow + 2, kOutsideRoute);
        EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
            p.partialRx.push_back({29, kOutsideRoute, 7170, 7200});
            p.partialRxCount = static_cast<uint16_t>(p.partialRx.size());
        });
    }
    void FramesPerReport(uint32_t frames, bool stuck = false) {
        quorsim::NsftFaults faults = quorsim::nsft::Faults(Id());
        faults.mixRxBlocksPerReport = frames;
        faults.mixRxCountsStuck = stuck;
        quorsim::nsft::SetFaults(Id(), faults);
    }
    // The phone's CA-mode reports of this generation; the older forms are never asked.
    size_t Polls() const {
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_GetMixRxReport_CaMode_V3_r", Id()) +
                      quorsim::journal::Count("QUOR_ERf_GetMixRxReport_CaMode_V2_r", Id()) +
                      quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V3_r", Id()) +
                      quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V2_r", Id()),
                  0u);
        return quorsim::journal::Count("QUOR_ERf_GetMixRxReport_CaMode_V5_r", Id());
    }
    int32_t RunChecked(CLteNsftV5Class& test, std::string* text = nullptr) {
        return lte_nsft_v2_bench::run::RunAndCheck(test, true, text);
    }
    void ExpectRouteIsTheTruth(const LteNsftTrxRouteBlock& block, double toleranceDb) {
        ASSERT_EQ(block.stepCount, 2u);
        for (size_t s = 0; s < 2; ++s) {
            const LteNsftRxStepResult& step = block.steps[s];
            for (int path = 0; path < 2; ++path) {
                const double level = ExpectedRxDbm(kRxPowersDbm[s], path, true);
                EXPECT_NEAR(step.rssi[path] / 128.0, level, toleranceDb)
                    << "step " << s << " path " << path;
                EXPECT_NEAR(step.rsrp[path] / 128.0, level - 10.0 * std::log10(12.0 * kRbs),
                            toleranceDb)
                    << "step " << s << " path " << path;
            }
            // Three reports of 100 frames reach the 250 the CFG asks for; a cell this strong
            // loses none of them.
            EXPECT_EQ(step.crcOk, 300u) << s;
            EXPECT_EQ(step.crcNg, 0u) << s;
        }
    }
};

TEST_F(LteNsftV5RxRouteTest, TheDownlinkOnlyBandFinishesInThreePollsAStepWithTheTruth) {
    const struct {
        const char* what;
        Bench bench;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"matched cables", kMatched, 0.0, 0.02},
        {"lossy compensated cables", kLossy, 0.0, 0.02},
        {"noisy receiver", kMatched, 0.4, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetBench(c.bench);
        WireRxOnlyCarkits();
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        CLteNsftV5Class test(handle_, id_);
        const int32_t code = RunChecked(test);
        quorsim::rf::SetNoise({});
        ASSERT_EQ(code, 0);
        EXPECT_EQ(Polls(), 2u * 3);
        ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
        const LteNsftRxResult& record = test.RxTraditionalResults()[0];
        ASSERT_EQ(record.frequency.rxRouteCount, 1u);
        EXPECT_EQ(record.frequency.routes[0].route, kRxOnlyRoute);
        ExpectRouteIsTheTruth(record.frequency.routes[0], c.toleranceDb);
        EXPECT_EQ(Rows("", true), 0u);
        EXPECT_GT(Rows(""), 0u);
    }
}

// Route 230 does not hear 722.5 MHz: its entry names it with its two steps and holds nothing,
// and nothing is sent for it.
TEST_F(LteNsftV5RxRouteTest, ARouteOutsideItsPartialBandKeepsAnEmptyEntry) {
    AddOutsideRoute();
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
    const LteNsftTrxFrequencyBlock& f = test.RxTraditionalResults()[0].frequency;
    ASSERT_EQ(f.rxRouteCount, 2u);
    EXPECT_EQ(f.routes[0].route, kRxOnlyRoute);
    ExpectRouteIsTheTruth(f.routes[0], 0.02);
    EXPECT_EQ(f.routes[1].route, kOutsideRoute);
    EXPECT_EQ(f.routes[1].stepCount, 2u);
    for (size_t s = 0; s < 2; ++s) {
        const LteNsftRxStepResult& step = f.routes[1].steps[s];
        EXPECT_EQ(step.rssi[0], 0);
        EXPECT_EQ(step.rsrp[0], 0);
        EXPECT_EQ(step.crcOk + step.crcNg, 0);
    }
    EXPECT_EQ(LinesWith("Route:(230) is not supported DL Freq:( 7225), bypass it"), 1u);
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        EXPECT_EQ(e.fields.find("route=230"), std::string::npos) << e.function;
    }
    EXPECT_EQ(Polls(), 2u * 3);
}

// A phone that never counts the CFG's 250 frames: ten polls, then 4012.
TEST_F(LteNsftV5RxRouteTest, APhoneShortOfTheBerBlocksFails4012AfterTenPolls) {
    const struct {
        const char* what;
        uint32_t frames;
        bool stuck;
    } cases[] = {{"24 frames a poll", 24, false}, {"counters that stop", 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FramesPerReport(c.frames, c.stuck);
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(Run(test, &text), 4012);
        EXPECT_NE(text.find("Route229"), std::string::npos) << text;
        EXPECT_EQ(Polls(), 10u);
        EXPECT_EQ(LinesWith("CLteNsftV5Class::RunSberTest() iteration == 10)"), 1u);
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV5Class::RunSberTest() "), 1u);
        EXPECT_EQ(LinesWith("CLteNsftV2Class::RunSberTest"), 0u);
    }
}

// The route's lines name this generation: the walk, each step with its power from the CFG's
// list, and a step no bit map asks for, passed over with its zeros and no poll.
TEST_F(LteNsftV5RxRouteTest, EachStepIsLoggedAndAStepNoMapAsksForIsPassedOver) {
    UseCfg(std::string("[LTE NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=10\n") +
           lte_nsft_v2_bench::run::kLimits +
           "[LTE NSFT Test Case_1]\nBAND Indicator=BAND29\nUplink Frequency(100Khz)=7225\n"
           "Downlink Frequency(100Khz)=7225\nUplink Power (dBm)=10\nRB Length=12\n"
           "RB offset=0\nDownlink Power (dBm)=-60,-75\nBER Test Bit Map=1,0\n"
           "RSRP Test Bit Map=1,0\nRSRQ Test Bit Map=1,0\nRSSI Test Bit Map=1,0\n");
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    const std::vector<std::string> expected = {
        "CLteNsftV5Class::StartRxTraditionalTest()",
        "CLteNsftV5Class::TraditionalRxTestByRoute(): Test Case[1]: Band 29, Route: 229, "
        "DownlinkFreq 7225, Step 0, Power: -60.00",
        "CLteNsftV5Class::TraditionalRxTestByRoute(): Test Case[1]: Band 29, Route: 229, "
        "DownlinkFreq 7225, Step 1, Power: -75.00",
        "CLteNsftV5Class::RunRxTest() Test Case( 1) Band(29) Frequency( 7225) step(2) does not "
        "need to check.",
    };
    size_t at = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        if (at < expected.size() && line.find(expected[at]) != std::string::npos) {
            ++at;
        }
    }
    EXPECT_EQ(at, expected.size())
        << "missing or out of order: " << expected[std::min(at, expected.size() - 1)];
    EXPECT_EQ(LinesWith("CLteNsftV2Class::StartRxTraditionalTest()"), 0u);
    EXPECT_EQ(Polls(), 3u);
    ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
    const LteNsftTrxRouteBlock& block = test.RxTraditionalResults()[0].frequency.routes[0];
    EXPECT_EQ(block.steps[0].crcOk, 300u);
    EXPECT_EQ(block.steps[1].crcOk + block.steps[1].crcNg, 0);
    EXPECT_EQ(block.steps[1].rssi[0], 0);
}

// The instrument refusing a step's downlink level ends the run with 5006, no detail, before the
// phone's counters are reset; refusing the synchronisation level before it is not 5006.
TEST_F(LteNsftV5RxRouteTest, AStepsRefusedCellPowerFails5006) {
    const struct {
        const char* what;
        unsigned int nth;
        bool step;
    } cases[] = {{"the sync level", 1, false}, {"the first step's level", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::FailureSpec refusal;
        refusal.function = "VANTIX_LTE_NSFT_ChangeCellPower_r";
        refusal.handle = Id();
        refusal.nthCall = c.nth;
        quorsim::failures::Inject(refusal);
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = Run(test, &text);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        quorsim::failures::Clear();
        EXPECT_NE(code, 0);
        if (c.step) {
            EXPECT_EQ(code, 5006);
            EXPECT_EQ(text, "Instrument - Change downlink signal power failed") << text;
            EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV5Class::RunRxTest() Instrument - "
                                "Change downlink signal power failed"),
                      1u);
        } else {
            EXPECT_NE(code, 5006);
        }
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_ResetCounter_r", Id()), 0u);
        EXPECT_EQ(Polls(), 0u);
    }
}

// What the bench gets wrong fails the check: a receiver far below its sensitivity truth loses
// frames, and a car-kit cable the library holds no offset for reads low.
TEST_F(LteNsftV5RxRouteTest, TheBenchFailsTheCheck) {
    {
        SCOPED_TRACE("deaf receiver");
        quorsim::nsft::SetSensitivityWorseDb(Id(), quorsim::SimRat::kLte, 40.0);
        CLteNsftV5Class test(handle_, id_);
        EXPECT_EQ(RunChecked(test), 4000);
        EXPECT_GT(Rows("", true), 0u);
        const LteNsftRxStepResult& step =
            test.RxTraditionalResults().at(0).frequency.routes[0].steps[1];
        EXPECT_GT(step.crcNg, 0u);
    }
    {
        SCOPED_TRACE("uncompensated car-kit cable");
        TearDown();
        SetUp();
        Bench bench = kMatched;
        bench.carkits[kRxMainCarkit] = {6.0, 0.0};
        SetBench(bench);
        WireRxOnlyCarkits();
        CLteNsftV5Class test(handle_, id_);
        EXPECT_EQ(RunChecked(test), 4000);
        const LteNsftRxStepResult& step =
            test.RxTraditionalResults().at(0).frequency.routes[0].steps[0];
        EXPECT_NEAR(step.rssi[0] / 128.0, kRxPowersDbm[0] - 6.0, 0.02);
    }
}

// Each measured step asks the instrument once for the Rx cable loss of the route's two car kits
// (main 4, diversity 5) at the case's band and downlink, and that loss raises the diversity
// readings alone: a diversity car-kit cable compensated a little short reads the truth (its
// cable less its offset) on that path only, with noise near it, and one losing 4 dB beyond its
// offset reads low and fails the check. The per-port offsets of the older generations are not
// asked for.
TEST_F(LteNsftV5RxRouteTest, TheDiversityReadingsTakeTheRxCableLossOfTheRoutesCarkits) {
    const struct {
        const char* what;
        CarkitCable diversity;
        double noiseDb;
        double toleranceDb;
        int32_t code;
    } cases[] = {
        {"lossy compensated diversity car kit", {3.0, 2.7}, 0.0, 0.02, 0},
        {"the same with noise", {3.0, 2.7}, 0.4, 0.6, 0},
        {"diversity car kit 4 dB beyond its offset", {5.0, 1.0}, 0.0, 0.02, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Bench bench = kMatched;
        bench.carkits[kRxMainCarkit] = {1.0, 0.8};
        bench.carkits[kRxDiversityCarkit] = c.diversity;
        SetBench(bench);
        WireRxOnlyCarkits();
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        CLteNsftV5Class test(handle_, id_);
        const int32_t code = RunChecked(test);
        quorsim::rf::SetNoise({});
        EXPECT_EQ(code, c.code);
        std::vector<std::string> asked;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "VANTIX_LTE_GetRxCableLoss_V2_r") {
                asked.push_back(e.fields);
            }
            if (e.function == "VANTIX_LTE_GetCableLossOffset_r") {
                ADD_FAILURE() << "asked " << e.function << " " << e.fields;
            }
        }
        const std::string fields = "band=29 dlFrequency=7225 mainCarkit=4 diversityCarkit=5";
        EXPECT_EQ(asked, std::vector<std::string>(2, fields));
        ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
        ExpectRouteIsTheTruth(test.RxTraditionalResults()[0].frequency.routes[0], c.toleranceDb);
        EXPECT_EQ(Rows("", true) > 0u, c.code != 0);
    }
}

// A station that runs several ports asks for no Rx cable loss.
TEST_F(LteNsftV5RxRouteTest, AMultiPortStationAsksForNoRxCableLoss) {
    CLteNsftV5Class test(handle_, id_, true);
    Run(test);
    EXPECT_GT(Polls(), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_GetRxCableLoss_V2_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_GetCableLossOffset_r", Id()), 0u);
}

// A refused Rx cable loss ends the run as the instrument's failure before the step's reports are
// read or anything is judged.
TEST_F(LteNsftV5RxRouteTest, ARefusedRxCableLossFailsTheRun) {
    quorsim::FailureSpec refusal;
    refusal.function = "VANTIX_LTE_GetRxCableLoss_V2_r";
    refusal.handle = Id();
    quorsim::failures::Inject(refusal);
    CLteNsftV5Class test(handle_, id_);
    std::string text;
    const int32_t code = RunChecked(test, &text);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    quorsim::failures::Clear();
    EXPECT_EQ(code, 5011) << text;
    EXPECT_EQ(Polls(), 0u);
    EXPECT_EQ(Rows(""), 0u);
}

TEST_F(LteNsftV5RxRouteTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    CLteNsftV5Class good(handle_, id_);
    ASSERT_EQ(RunChecked(good), 0);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    const std::map<std::string, int32_t> codes = {
        {"QUOR_ERf_ResetCounter_r", 4010},
        {"QUOR_ERf_GetMixRxReport_CaMode_V5_r", 4011},
    };
    sweep.expectFailed = testing_support::ExpectCodes(codes, [this] {
        CLteNsftV5Class test(handle_, id_);
        return RunChecked(test);
    });
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
