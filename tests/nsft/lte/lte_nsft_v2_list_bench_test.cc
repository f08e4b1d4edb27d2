// The LTE NSFT V2 test run in list mode on a bench phone with bands 1, 3 and 40: the plans
// the instrument receives against the accounting worked out by hand from the configuration
// text below and the bench's limits, the Rx and Tx figures against the bench's truth (the PA
// gain error per band, the true cable losses against their compensation, the noise), and the
// run's failures: a phone that cannot sync, mixed modulations in a band, a case no plan can
// hold and each call of a passing run failed on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

#include "nsft/lte/lte_nsft_v2_list_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_v2_bench;

// Every byte the bench's instrument sets in its list settings reaches the item's limits.
TEST_F(LteNsftV2ListBenchTest, TheInstrumentsListSettingsReachTheItem) {
    quorsim::LteNsftInstrumentSettings settings;
    settings.fddStepWidthMs[0] = 4;
    settings.fddStepWidthMs[1] = 6;
    settings.tddStepWidthMs[4] = 12;
    settings.fddToTddSwitchMs = 21;
    settings.tddFrequencySwitchMs = 7;
    settings.fddBandSwitchMs = 9;
    settings.fddDownlinkSyncMs = 310;
    settings.tddDownlinkSyncMs = 620;
    settings.mixedMcs = 1;
    settings.routeOverheadA = 1;
    settings.routeOverheadB = 1;
    settings.duplexChange = 0;
    settings.combine = 0;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    V2ListTest test(handle_, id_);
    test.ParseNsftConfig();
    const LteNsftV2InstLimits& l = test.InstLimits();
    EXPECT_EQ(l.timing.fddTxStepWidth[0], 4);
    EXPECT_EQ(l.timing.fddTxStepWidth[1], 6) << "3 MHz";
    EXPECT_EQ(l.timing.fddTxStepWidth[2], 6) << "5 MHz shares the 3 MHz byte";
    EXPECT_EQ(l.timing.tddTxStepWidth[5], 12);
    EXPECT_EQ(l.timing.fddToTddSwitchTime, 21);
    EXPECT_EQ(l.timing.tddFrequencySwitchTime, 7);
    EXPECT_EQ(l.timing.fddBandSwitchTime, 9);
    EXPECT_EQ(l.timing.fddDownlinkSyncTime, 310);
    EXPECT_EQ(l.timing.tddDownlinkSyncTime, 620);
    EXPECT_TRUE(l.mcsCheckBypass);
    EXPECT_EQ(l.routeOverheadA, 1);
    EXPECT_EQ(l.routeOverheadB, 1);
    EXPECT_EQ(l.duplexChange, 0);
    EXPECT_FALSE(l.combine);
    EXPECT_EQ(l.maxTotalTime, 4000u);
}

// Per case, from the text and the routes: band 1 Tx 3 steps x 4 entries = 12, Rx 2 x 4 = 8,
// time 5 + (3 x 5 + 2 x 12) + (100 x 8 + 3 x 5) = 859 ms; band 3 Tx 6, Rx 4, time 5 + (5 + 12)
// + (400 + 5) = 427; band 40 (TDD, width 10, gap 10) Tx 6, Rx 4, time 10 + (10 + 60) + (400 +
// 10) = 490. Against 4,000 ms: cases 1-5 (3,863 ms), case 6 would make 4,290; cases 6-8; the
// TDD cases apart. The same three plans at 20 MHz (the same step widths).
TEST_F(LteNsftV2ListBenchTest, ThePlansTheInstrumentGetsFollowTheAccounting) {
    V2ListTest test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    EXPECT_EQ(test.InstLimits().maxTotalSteps, 200u);
    EXPECT_EQ(test.InstLimits().duplexChange, 1);
    EXPECT_TRUE(test.InstLimits().combine);
    EXPECT_TRUE(test.InstLimits().timing.listModeSupport);
    EXPECT_EQ(test.InstLimits().timing.fddTxStepWidth[3], 2) << "the bench's 10 MHz width";
    const std::string plans[] = {
        "layout=1x4(4/4),3x1(2/2) tx=54 rx=36 time=3863",
        "layout=3x3(2/2) tx=18 rx=12 time=1281",
        "layout=40x2(2/2) tx=12 rx=8 time=980",
    };
    const std::vector<std::string> sent = InitiatedPlans();
    ASSERT_EQ(sent.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(sent[i], plans[i % 3]) << "plan " << i;
    }
    // The phone gets the same plans, 20 s per band slot; the instrument is preset once per
    // bandwidth for a run of FDD and TDD bands.
    std::vector<std::string> requests, presets;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_ERf_Start_TrxNsft_r") {
            requests.push_back(e.fields);
        } else if (e.function == "VANTIX_LTE_NSFT_ListMode_PreSetting_r") {
            presets.push_back(e.fields);
        }
    }
    const std::vector<std::string> expectedRequests = {
        "timeout=40000 slots=2", "timeout=20000 slots=1", "timeout=20000 slots=1",
        "timeout=40000 slots=2", "timeout=20000 slots=1", "timeout=20000 slots=1"};
    EXPECT_EQ(requests, expectedRequests);
    const std::vector<std::string> expectedPresets = {"bw=3 fdd=1 tdd=1", "bw=5 fdd=1 tdd=1"};
    EXPECT_EQ(presets, expectedPresets);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_FetchResult_r", Id()), 6u);
    // The plan of two bands asks the offset of each band, frequency and Tx route entry (band 1:
    // 4 frequencies of 4 entries, band 3: one of 2), once per bandwidth; single-band plans ask
    // none.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_GetCableLossOffset_r", Id()), 2u * (16u + 2u));

    // With the combine flag off every plan holds one case.
    quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
    settings.combine = 0;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    quorsim::journal::Clear();
    V2ListTest single(handle_, id_);
    ASSERT_EQ(Run(single), 0);
    const std::vector<std::string> alone = InitiatedPlans();
    ASSERT_EQ(alone.size(), 20u);
    EXPECT_EQ(alone[0], "layout=1x1(4/4) tx=12 rx=8 time=859");
    EXPECT_EQ(alone[9], "layout=40x1(2/2) tx=6 rx=4 time=490");
    EXPECT_EQ(single.TxV2Results().size(), 20u);
}

TEST_F(LteNsftV2ListBenchTest, RxAndTxFiguresAreTheBenchsTruth) {
    struct Case {
        const char* what;
        Link link;
        double band3TxExtraDb;
        double noiseDb;
        double txToleranceDb, rxToleranceDb;
    };
    const Case cases[] = {
        {"clean link", Link{}, 0.0, 0.0, 1.0 / 64, 0.02},
        {"noise", Link{}, 0.0, 0.05, 4 * 0.05, 0.02},
        {"lossy compensated cable",
         {{4.5, 3.0}, {4.0, 2.5}, {1.5, 1.5}},
         0.8,
         0.05,
         4 * 0.05,
         0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetLink(c.link, c.band3TxExtraDb);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        V2ListTest test(handle_, id_);
        ASSERT_EQ(Run(test), 0);
        ExpectFiguresAreTheTruth(test, c.txToleranceDb, c.rxToleranceDb);
        // The run's lines name this class: its start, and a walk of the cases per plan.
        using mmrf_testing::LinesWith;
        EXPECT_EQ(LinesWith("CLteNsftV2Class::StartTest()"), 1u);
        EXPECT_EQ(LinesWith("CLteNsftV2Class::TrxTestByTestCase()"),
                  quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()));
        EXPECT_EQ(LinesWith("MultiPort"), 0u);
    }
}

// Each plan entry's fill is printed: the Tx result's bandwidth, case, band and uplink, the Rx
// record's two bandwidths (measured at 10 and 20 MHz, Rx at 10 MHz), case, band and downlink,
// and per Rx route and step the readings as received and as stored. The ten cases at two
// bandwidths; band 1's four Rx routes, bands 3 and 40's two, two steps each.
TEST_F(LteNsftV2ListBenchTest, EachListFillIsPrintedEntryByEntry) {
    V2ListTest test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    using mmrf_testing::LinesWith;
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInTxListModeResults() TX BandWidth(RB):("), 20u);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInTxListModeResults() TX BandWidth(RB):(50) Test "
                        "Case:( 1) Band:( 1) Freq:(19500)"),
              1u);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInTxListModeResults() TX BandWidth(RB):(100) Test "
                        "Case:( 6) Band:( 3) Freq:(17495)"),
              1u);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInRxListModeResults() Tx BandWidth(RB):(50) Rx "
                        "BandWidth(RB):(50)"),
              10u);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInRxListModeResults() Tx BandWidth(RB):(100) Rx "
                        "BandWidth(RB):(50)"),
              10u);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInRxListModeResults() Test Case:( 2) Band:( 1) "
                        "Freq:(21420)"),
              2u);
    const size_t steps = 2 * 2 * (4 * 4 + 4 * 2 + 2 * 2);
    EXPECT_EQ(LinesWith("Band:(  1), Freq:( 21400), RX Route:(201), RX Step Index:(1)"), 2u);
    EXPECT_EQ(LinesWith(", RX Step Index:("), steps);
    EXPECT_EQ(LinesWith("Original RSRP: "), steps);
    EXPECT_EQ(LinesWith("BER receivd: "), 2 * steps);
}

// The phone cannot decode the cell: the run fails 4006 and the phone leaves its test mode.
TEST_F(LteNsftV2ListBenchTest, APhoneThatCannotSyncFailsTheRun) {
    quorsim::NsftFaults faults;
    faults.txStartStatus = 15;
    quorsim::nsft::SetFaults(Id(), faults);
    V2ListTest test(handle_, id_);
    const Failed failed = FailedRun(test);
    EXPECT_EQ(failed.code, 4006);
    // The failure is the code alone: the lines before it name the call and the phone's status.
    EXPECT_EQ(failed.detail, "") << failed.text;
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_ERf_Start_TrxNsft_r L1cStatus :(15)"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("E_ERF_NSFT_NRML_MIB_DECODE_ERROR"), 1u);
    EXPECT_TRUE(test.TxV2Results().empty());
    EXPECT_GE(quorsim::journal::Count("QUOR_ERf_StopTestMode_r", Id()), 1u);
}

TEST_F(LteNsftV2ListBenchTest, PlansTheInstrumentCannotTakeAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        int mcsOfCase2;
        uint32_t maxTxSteps;
        const char* detail;
        const char* method;  // the step whose failure lines name this class
        size_t lines;
        const char* userKeys;  // the user's own limits, when any
    };
    const Case cases[] = {
        // Its inconsistency, then its failure.
        {"16QAM beside QPSK in band 1's entry", 16, 100, "CheckExcuteNsftPlanMcsModeSettingByBand",
         "CheckExcuteNsftPlanMcsModeSettingByBand", 2, ""},
        // Band 1's case alone needs 12 Tx steps.
        {"a case alone over the Tx step limit", 4, 10, "Test case 1 alone exceeds",
         "TrxTestByTestCase", 1, ""},
        // A user's limit of 0 is read as it stands, and no case fits under it.
        {"a user's Tx step limit of 0", 4, 100, "Test case 1 alone exceeds", "TrxTestByTestCase",
         1, "USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_TX MAX STEP COUNT=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string header = "[LTE NSFT Common Settings]\n";
        UseCfg(header + c.userKeys + Cfg(c.mcsOfCase2).substr(header.size()));
        quorsim::NsftInstrumentLimits limits;
        limits.maxTotalSteps = 200;
        limits.maxTxSteps = c.maxTxSteps;
        limits.maxRxSteps = 100;
        limits.maxTotalTimeMs = 4000;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        V2ListTest test(handle_, id_);
        const Failed failed = FailedRun(test);
        EXPECT_EQ(failed.code, 3000);
        EXPECT_NE(failed.text.find(c.detail), std::string::npos) << failed.text;
        EXPECT_EQ(mmrf_testing::LinesWith(std::string("QUORCalibrationLibrary::CLteNsftV2Class::") +
                                          c.method + "() "),
                  c.lines);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_Start_TrxNsft_r", Id()), 0u);
    }
}

// A generation built on this one may keep a case out of the plans, or close a plan after a
// case: case 3 is never measured and every plan closes after its second band-1 entry.
TEST_F(LteNsftV2ListBenchTest, DerivedGenerationsSteerTheArrangement) {
    class Steered : public V2ListTest {
      public:
        using V2ListTest::V2ListTest;
        bool NeedArrangeTestCase(const LteNsftBaseTestCase& c) override { return c.number != 3; }
        bool IsPlanClosedAfterTestCase(uint8_t, uint8_t& slot, uint8_t& count) override {
            return slot == 0 && count == 2;
        }
    };
    Steered test(handle_, id_);
    test.ParseNsftConfig();
    test.StartTest();
    ASSERT_EQ(test.TxV2Results().size(), 18u);
    for (const LteNsftTxResult& tx : test.TxV2Results()) {
        EXPECT_NE(+tx.testCaseIndex, 3);
    }
    // Cases 1 and 2 (2 x 859 ms); then 4 alone in band 1's slot and 5-8 in band 3's (859 + 4 x
    // 427 = 2,567 ms, the slot being 1 when they close nothing); the TDD pair apart.
    const std::vector<std::string> plans = {
        "layout=1x2(4/4) tx=24 rx=16 time=1718",
        "layout=1x1(4/4),3x4(2/2) tx=36 rx=24 time=2567",
        "layout=40x2(2/2) tx=12 rx=8 time=980",
    };
    const std::vector<std::string> sent = InitiatedPlans();
    ASSERT_EQ(sent.size(), 6u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i], plans[i % 3]) << "plan " << i;
    }
}

// A generation that does not test case 5 at the second measured bandwidth (100 RBs) leaves it
// out of that bandwidth's plans with the line that says so; the arrangement logs each case it
// places, band slot and frequency entry.
TEST_F(LteNsftV2ListBenchTest, ACaseNotTestedAtABandwidthIsLeftOutOfItsPlans) {
    class Narrowed : public V2ListTest {
      public:
        using V2ListTest::V2ListTest;
        bool IsTestCaseBandwidth(const LteNsftBaseTestCase& c, uint8_t b) const override {
            return !(c.number == 5 && b == 1);
        }
    };
    Narrowed test(handle_, id_);
    test.ParseNsftConfig();
    test.StartTest();
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "Bypass test case 5 because user does not want to test bandwidth 100 !"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("because user does not want to test bandwidth"), 1u);
    size_t at50 = 0, at100 = 0;
    for (const LteNsftTxResult& tx : test.TxV2Results()) {
        if (tx.testCaseIndex == 5) {
            (tx.txBandwidth == 3 ? at50 : at100) += 1;
        }
    }
    EXPECT_GT(at50, 0u);
    EXPECT_EQ(at100, 0u);
    // Each of a bandwidth's three plans (bands 1 and 3, band 3, band 40) opens slot 0 with its
    // first frequency entry.
    EXPECT_EQ(mmrf_testing::LinesWith("CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(0, 0, 0)"),
              3u);
    EXPECT_EQ(mmrf_testing::LinesWith("CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(1, 0, 0)"),
              3u);
    EXPECT_GE(mmrf_testing::LinesWith("CLteNsftV2Class::SetupNsftArrange2BandCmd Band(1) Freq(1)"),
              2u);
    EXPECT_GE(mmrf_testing::LinesWith("CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(1)"), 2u);
}

// A case's own Tx bandwidth list: case 5 (band 3) names 10 MHz alone, case 9 (band 40) 100
// RBs alone; the common settings measure 10 and 20 MHz. Each is left out of the other
// bandwidth's plans with the line that says so, is measured nowhere there, and both checks pass
// it by with theirs: a case measured where the check skips it, or skipped where the check looks
// for it, would put the result lists out of step and fail 3000. By the accounting above (859 ms
// a band-1 case, 427 a band-3 one, 490 a band-40 one): at 10 MHz cases 1-5, 6-8 and 10 alone;
// at 20 MHz cases 1-4 and 6, then 7-8, then 9-10. With route 112 (band 3) 3 dB high the run
// fails on its rows of the cases measured: 4 at 10 MHz and 3 at 20 MHz, 3 steps each.
TEST_F(LteNsftV2ListBenchTest, ACasesOwnBandwidthListKeepsItOutOfTheOtherBandwidths) {
    struct Case {
        const char* what;
        bool listMode;
        Link link;
        double noiseDb;
        double route112ErrorDb;
        int32_t status;
        size_t failedTxPower;
    };
    const Case cases[] = {
        {"list mode, noise", true, Link{}, 0.05, 0.0, 0, 0},
        {"step mode, lossy compensated cable",
         false,
         {{4.5, 5.0}, {4.0, 2.5}, {1.5, 1.5}},
         0.05,
         0.0,
         0,
         0},
        {"list mode, route 112 Tx 3 dB high", true, Link{}, 0.05, 3.0, 4000, 7u * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetSteadyCrystal();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        BandRow route112 = kBands[1];
        route112.gainErrorDb += c.route112ErrorDb;
        truth.mmrf.tx[{0, 112}] = lte_nsft_bench::FlatTxRoute(route112);
        quorsim::truth::Set(Id(), truth);
        SetLink(c.link);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
        settings.listMode = c.listMode ? 1 : 0;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        std::string text = Cfg();
        text.insert(text.find("[LTE NSFT Test Case_1]"), run::kLimits);
        text.insert(text.find("\n", text.find("[LTE NSFT Test Case_5]")) + 1,
                    "TX Measurement Bandwidth(MHz)=10\n");
        text.insert(text.find("\n", text.find("[LTE NSFT Test Case_9]")) + 1,
                    "TX Measurement Bandwidth(RB)=100\n");
        UseCfg(text);

        run::V2Run test(handle_, id_);
        EXPECT_EQ(run::RunAndCheck(test), c.status);
        using mmrf_testing::LinesWith;
        EXPECT_EQ(
            LinesWith("Bypass test case 5 because user does not want to test bandwidth 100 !"), 1u);
        EXPECT_EQ(LinesWith("Bypass test case 9 because user does not want to test bandwidth 50 !"),
                  1u);
        EXPECT_EQ(LinesWith("because user does not want to test bandwidth"), 2u);
        // The Rx check and the Tx check each.
        EXPECT_EQ(
            LinesWith("Bypass test case  5 check because user did not test Tx bandwidth 100 !"),
            2u);
        EXPECT_EQ(
            LinesWith("Bypass test case  9 check because user did not test Tx bandwidth  50 !"),
            2u);
        EXPECT_EQ(LinesWith("check because user did not test Tx bandwidth"), 4u);

        // Ten cases at two bandwidths less the two left out, in bandwidth then case order.
        std::vector<std::pair<int, int>> expected;
        for (const uint8_t code : kBandwidthCodes) {
            for (int number = 1; number <= 10; ++number) {
                if ((number == 5 && code == 5) || (number == 9 && code == 3)) {
                    continue;
                }
                expected.emplace_back(code, number);
            }
        }
        for (const bool tx : {true, false}) {
            std::vector<std::pair<int, int>> got;
            if (tx) {
                for (const LteNsftTxResult& r : test.TxV2Results()) {
                    got.emplace_back(r.txBandwidth, r.testCaseIndex);
                }
            } else {
                for (const LteNsftRxResult& r : test.RxV2Results()) {
                    got.emplace_back(r.txBandwidth, r.testCaseIndex);
                }
            }
            EXPECT_EQ(got, expected) << (tx ? "Tx" : "Rx");
        }
        // Band 1's four cases at both bandwidths with four Tx route entries and four Rx routes
        // each; the ten measurements of bands 3 and 40 left with two of each; 3 Tx and 2 Rx
        // steps a route.
        EXPECT_EQ(run::Rows("TxPower"), 3u * (2 * 4 * 4 + 10 * 2));
        EXPECT_EQ(run::Rows("PRxRSSI"), 2u * (2 * 4 * 4 + 10 * 2));
        EXPECT_EQ(run::Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(run::Rows("", true), c.failedTxPower) << "no other row fails";
        for (const LteNsftTxResult& r : test.TxV2Results()) {
            for (size_t k = 0; k < r.routeCount; ++k) {
                const double error = r.routes[k].route == 112 ? c.route112ErrorDb : 0.0;
                for (size_t s = 0; s < 3; ++s) {
                    EXPECT_NEAR(r.blocks[k].powerDbm[s],
                                ExpectedTxDbm(r.band, kTxPowersDbm[s]) + error, 0.25)
                        << "case " << r.testCaseIndex << " route " << r.routes[k].route;
                }
            }
        }
        if (c.listMode) {
            const std::vector<std::string> plans = {
                "layout=1x4(4/4),3x1(2/2) tx=54 rx=36 time=3863",
                "layout=3x3(2/2) tx=18 rx=12 time=1281",
                "layout=40x1(2/2) tx=6 rx=4 time=490",
                "layout=1x4(4/4),3x1(2/2) tx=54 rx=36 time=3863",
                "layout=3x2(2/2) tx=12 rx=8 time=854",
                "layout=40x2(2/2) tx=12 rx=8 time=980",
            };
            EXPECT_EQ(InitiatedPlans(), plans);
        }
    }
}

// A case's own list that names no bandwidth would have the case measured nowhere: refused. The
// list is read as the case's Tx part begins, so its refusal comes before that of the case's Tx
// steps and of any later case.
TEST_F(LteNsftV2ListBenchTest, ACasesEmptyBandwidthListIsRefused) {
    const struct {
        const char* also;
        const char* from;
        const char* to;
        const char* at;
    } cases[] = {
        {"nothing else", "", "", ""},
        {"the case's own Tx steps", "RB offset=0,0,0", "RB offset=x", "[LTE NSFT Test Case_5]"},
        {"a later case's band", "BAND Indicator=BAND40", "BAND Indicator=BAND99",
         "[LTE NSFT Test Case_9]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.also);
        TearDown();
        SetUp();
        std::string text = Cfg();
        text.insert(text.find("\n", text.find("[LTE NSFT Test Case_5]")) + 1,
                    "TX Measurement Bandwidth(MHz)=\n");
        if (*c.from != '\0') {
            const size_t at = text.find(c.from, text.find(c.at));
            text.replace(at, std::string(c.from).size(), c.to);
        }
        UseCfg(text);
        V2ListTest test(handle_, id_);
        const Failed failed = FailedRun(test);
        EXPECT_EQ(failed.code, 1002);
        EXPECT_NE(failed.text.find("Section:[LTE NSFT Test Case_5], Keyword:TX Measurement "
                                   "Bandwidth(MHz), value:"),
                  std::string::npos)
            << failed.text;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
    }
}

// The default Rx antennas the phone takes stay with it: with the diversity check skipped only
// the main path is measured in the plans that follow. A refusal is only a false answer.
TEST_F(LteNsftV2ListBenchTest, TheDefaultRxAntennasTheChecksNeedStayWithThePhone) {
    std::string text = Cfg();
    text.insert(text.find("TX Measurement"), "SKIP_RXD_PATH_CHECK=1\n");
    UseCfg(text);
    V2ListTest test(handle_, id_);
    test.ParseNsftConfig();
    ASSERT_TRUE(test.SetRxDefaultAntMask_r());
    test.StartTest();
    ASSERT_EQ(test.RxV2Results().size(), 20u);
    for (const LteNsftRxResult& rx : test.RxV2Results()) {
        const LteNsftRxStepResult& step = rx.frequency.routes[0].steps[1];
        EXPECT_NEAR(step.rssi[0] / 128.0, ExpectedRxDbm(kRxPowersDbm[1], 0), 0.02);
        // A measured diversity RSRP would lie near -103 dBm; the unmeasured path reports none.
        EXPECT_EQ(+step.rsrp[1], 0) << "case " << rx.testCaseIndex;
        EXPECT_EQ(+step.rsrq[1], 0) << "case " << rx.testCaseIndex;
    }
    const std::vector<quorsim::JournalEntry> sent = quorsim::journal::EntriesOf(Id());
    const auto mask = std::find_if(sent.begin(), sent.end(), [](const quorsim::JournalEntry& e) {
        return e.function == "QUOR_ERf_SetRxDefaultAntMask_r";
    });
    ASSERT_NE(mask, sent.end());
    EXPECT_NE(mask->fields.find("mask=1"), std::string::npos) << mask->fields;

    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_SetRxDefaultAntMask_r";
    spec.handle = Id();
    spec.result = 0;
    quorsim::failures::Inject(spec);
    EXPECT_FALSE(test.SetRxDefaultAntMask_r());
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    quorsim::failures::Clear();
}

// Each phone and instrument call of a passing run, failed on its own, ends the run failed.
TEST_F(LteNsftV2ListBenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const auto prepare = [this] {
        TearDown();
        SetUp();
    };
    prepare();
    ASSERT_EQ(Run(), 0);
    // The stop at a plan's end is only logged: the figures are taken by then.
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = prepare;
    const std::map<std::string, int32_t> codes = {
        {"QUOR_ERf_Start_TrxNsft_r", 4006},
    };
    sweep.expectFailed = testing_support::ExpectCodes(codes, [this] { return Run(); });
    testing_support::ExpectEachCallFails(calls, sweep);
}

// Without list mode, the step road, Rx and Tx: each of its calls failed on its own ends the run
// failed.
TEST_F(LteNsftV2ListBenchTest, EachCallOfAPassingStepRunFailedOnItsOwnFailsTheRun) {
    const auto prepare = [this] {
        TearDown();
        SetUp();
        quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
        settings.listMode = 0;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    };
    prepare();
    {
        V2ListTest test(handle_, id_);
        ASSERT_EQ(Run(test), 0);
        ASSERT_EQ(test.RxV2Results().size(), 20u);
        ASSERT_EQ(test.TxV2Results().size(), 20u);
    }
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = prepare;
    const std::map<std::string, int32_t> codes = {
        {"QUOR_ERf_StartMixRx_CaMode_V2_r", 4009},
        {"QUOR_ERf_ResetCounter_r", 4010},
        {"QUOR_ERf_GetMixRxReport_CaMode_V2_r", 4011},
        {"QUOR_ERf_GetAfcSetting_r", 4001},
        {"QUOR_ERf_TxPusch_V2_r", 4008},
    };
    sweep.expectFailed = testing_support::ExpectCodes(codes, [this] { return Run(); });
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The whole item: the run, then its check, on limits written out here. Band 29 (downlink only,
// index 28, Rx route 229) joins with case 11, measured step by step after every bandwidth.

TEST_F(LteNsftV2ListBenchTest, TheRunAndItsCheckJudgeTheBenchsTruth) {
    struct Case {
        const char* what;
        uint8_t listMode;
        Link link;
        double noiseDb;
        double routeErrorDb;  // added to the true PA gain of band 3's route 112 alone
        int32_t status;
        size_t failedTxPower;
    };
    // Route 112 sends 1.7 dB high beyond the 1.5 dB margin: its entry of band 3's four cases x
    // 2 bandwidths x 3 steps fails, in the plan it shares with band 1 too; route 111 beside it
    // passes.
    const Case cases[] = {
        {"noise", 1, Link{}, 0.05, 0.0, 0, 0},
        {"lossy compensated cable", 1, {{4.5, 5.0}, {4.0, 2.5}, {1.5, 1.5}}, 0.05, 0.0, 0, 0},
        {"route 112 Tx 3 dB high", 1, Link{}, 0.05, 3.0, 4000, 4u * 2 * 3},
        {"step mode, lossy compensated cable",
         0,
         {{4.5, 5.0}, {4.0, 2.5}, {1.5, 1.5}},
         0.05,
         0.0,
         0,
         0},
        {"step mode, route 112 Tx 3 dB high", 0, Link{}, 0.05, 3.0, 4000, 4u * 2 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        BandRow bands[4] = {kBands[0], kBands[1], kBands[2], run::kBand29};
        lte_nsft_bench::SetFlatTruth(Id(), bands);
        SetSteadyCrystal();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        BandRow route112 = kBands[1];
        route112.gainErrorDb += c.routeErrorDb;
        truth.mmrf.tx[{0, 112}] = lte_nsft_bench::FlatTxRoute(route112);
        quorsim::truth::Set(Id(), truth);
        link_ = c.link;
        lte_nsft_bench::SetLink(Id(), c.link, bands);
        PutU16(2u * run::kBand29.index, run::kBand29.band);
        PutRoutes(kRxType1Rows + (kTableRows - 4) * kRxRowSize, run::kBand29.rxRoutes,
                  run::kBand29.band);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
        settings.listMode = c.listMode;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        std::string text = Cfg() + run::kRxOnlyCase;
        text.insert(text.find("[LTE NSFT Test Case_1]"), run::kLimits);
        UseCfg(text);
        run::g_rows.clear();

        run::V2Run test(handle_, id_);
        test.ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
        test.ICommonInterface::Reports().SetUtReportCallback(&run::KeepRow);
        int32_t status = 0;
        try {
            test.ParseNsftConfig();
            test.StartTest();
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            status = e.GetCode();
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(run::Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(run::Rows("", true), c.failedTxPower) << "no other row fails";
        // Rx of the ten cases at two bandwidths, two steps, band 1's four routes and two of
        // the others; the downlink-only case's one route, two steps.
        EXPECT_EQ(run::Rows("PRxRSSI"), 2u * 2 * (4 * 4 + 6 * 2) + 2);
        EXPECT_EQ(run::Rows("TxPower"), 2u * 3 * (4 * 4 + 6 * 2));
        // Each route entry reads its own route's true output.
        ASSERT_EQ(test.TxV2Results().size(), 20u);
        for (const LteNsftTxResult& tx : test.TxV2Results()) {
            for (size_t r = 0; r < tx.routeCount; ++r) {
                const double error = tx.routes[r].route == 112 ? c.routeErrorDb : 0.0;
                for (size_t s = 0; s < 3; ++s) {
                    EXPECT_NEAR(tx.blocks[r].powerDbm[s],
                                ExpectedTxDbm(tx.band, kTxPowersDbm[s]) + error, 0.25)
                        << "case " << tx.testCaseIndex << " route " << tx.routes[r].route;
                }
            }
        }
        if (c.routeErrorDb == 0.0) {
            ASSERT_EQ(test.RxV2Results().size(), 20u);
            for (const LteNsftRxResult& rx : test.RxV2Results()) {
                SCOPED_TRACE("case " + std::to_string(rx.testCaseIndex));
                const BandRow& b = BandOf(rx.band);
                ASSERT_EQ(+rx.frequency.rxRouteCount, b.rxRoutes.size());
                for (size_t r = 0; r < b.rxRoutes.size(); ++r) {
                    const LteNsftTrxRouteBlock& route = rx.frequency.routes[r];
                    EXPECT_EQ(+route.route, b.rxRoutes[r]);
                    ASSERT_EQ(+route.stepCount, 2u);
                    for (size_t s = 0; s < 2; ++s) {
                        for (int path = 0; path < 2; ++path) {
                            EXPECT_NEAR(route.steps[s].rssi[path] / 128.0,
                                        ExpectedRxDbm(kRxPowersDbm[s], path), 0.05)
                                << "route " << r << " step " << s << " path " << path;
                        }
                    }
                }
            }
        }
        // The downlink-only case read through its own compensated cable.
        ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
        const LteNsftRxResult& only = test.RxTraditionalResults()[0];
        EXPECT_EQ(+only.testCaseIndex, 11);
        ASSERT_EQ(+only.frequency.rxRouteCount, 1u);
        EXPECT_EQ(+only.frequency.routes[0].route, 229);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(only.frequency.routes[0].steps[s].rssi[0] / 128.0,
                        ExpectedRxDbm(kRxPowersDbm[s], 0), 0.05);
        }
    }
}

// The walk tries each case before it announces it: the try line, the placement lines, the
// plan's totals with the case (the accounting above), and only then the case's execute line,
// for the first plan's first two cases.
TEST_F(LteNsftV2ListBenchTest, TheWalkTriesEachCaseBeforeAnnouncingIt) {
    ASSERT_EQ(Run(), 0);
    const char* const starts[] = {"CLteNsftV2Class::TrxTestByTestCase()",
                                  "Trying to arrange test case ",
                                  "CLteNsftV2Class::SetupNsftArrange2",
                                  "Total step ",
                                  "Total time ",
                                  "<<<<< TEST CASE "};
    std::vector<std::string> walk;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* start : starts) {
            const size_t at = line.find(start);
            if (at != std::string::npos && at > 0 && line[at - 1] == ' ') {
                // The totals by their kind; their figures are the plan tests' business.
                const std::string text = line.substr(at);
                walk.push_back(text.rfind("Total ", 0) == 0 ? text.substr(0, 10) : text);
                break;
            }
        }
    }
    const std::vector<std::string> firstTwo = {
        "CLteNsftV2Class::TrxTestByTestCase()",
        "Trying to arrange test case 1...",
        "CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(0, 0, 0)",
        "CLteNsftV2Class::SetupNsftArrange2BandCmd Band(1) Freq(1)",
        "CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(1)",
        "Total step",
        "Total time",
        "<<<<< TEST CASE  1 Execute >>>>>",
        "Trying to arrange test case 2...",
        "CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(0, 0, 1)",
        "CLteNsftV2Class::SetupNsftArrange2BandCmd Band(1) Freq(2)",
        "CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(1)",
        "Total step",
        "Total time",
        "<<<<< TEST CASE  2 Execute >>>>>"};
    ASSERT_GE(walk.size(), firstTwo.size());
    EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + firstTwo.size()), firstTwo);
}

// A trial over a limit is set up and logs its totals before it is refused: the first plan's
// five cases make 90 steps (Tx 54, Rx 36) and 3,863 ms (Tx 173, Rx 3,665); the sixth, of band 3,
// set up as the second entry of band 3's slot 1, would make 100 steps (Tx 60, Rx 40) and
// 3,863 + 427 = 4,290 ms (Tx 173 + 17, Rx 3,665 + 405), above 4,000.
TEST_F(LteNsftV2ListBenchTest, ARefusedTrialLogsItsTotalsBeforeTheLimitRefusesIt) {
    V2ListTest test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    std::vector<std::string> lines;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* part : {"Total step", "Total time", "Exceed instrument limit",
                                 "CLteNsftV2Class::SetupNsftArrange2"}) {
            if (line.find(part) != std::string::npos) {
                lines.push_back(line.substr(line.find(part)));
            }
        }
    }
    const auto exceed = std::find(lines.begin(), lines.end(),
                                  "Exceed instrument limit, run arranged test cases first.");
    ASSERT_NE(exceed, lines.end());
    const size_t at = static_cast<size_t>(exceed - lines.begin());
    ASSERT_GE(at, 7u);
    EXPECT_EQ(lines[at - 7].rfind("Total step 90/200, TX 54/", 0), 0u) << lines[at - 7];
    EXPECT_EQ(lines[at - 6], "Total time 3863/4000, TX 173, RX 3665");
    EXPECT_EQ(lines[at - 5], "CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(0, 1, 1)");
    EXPECT_EQ(lines[at - 4], "CLteNsftV2Class::SetupNsftArrange2BandCmd Band(3) Freq(2)");
    EXPECT_EQ(lines[at - 3], "CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(3)");
    EXPECT_EQ(lines[at - 2].rfind("Total step 100/200, TX 60/", 0), 0u) << lines[at - 2];
    EXPECT_EQ(lines[at - 1], "Total time 4290/4000, TX 190, RX 4070");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
