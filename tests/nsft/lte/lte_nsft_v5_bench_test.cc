// The LTE NSFT V5 list-mode test on the V5 bench (lte_nsft_v5_bench_fixture.h): the plans its
// route tables, partial bands and HPUE routes give, every figure against the bench's truth, and
// the ways the bench makes it fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "nsft/lte/lte_nsft_v5_bench_fixture.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

TEST_F(LteNsftV5BenchTest, SegmentsPartialBandsAndHpueShapeThePlan) {
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    // Band 1's twelve Rx routes give case 1 a copy for segment 1.
    const std::vector<LteNsftBaseTestCase>& cases = test.TestCases();
    ASSERT_EQ(cases.size(), 4u);
    const uint16_t numbers[] = {1, 1, 2, 3};
    const uint8_t segments[] = {0, 1, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cases[i].number, numbers[i]) << i;
        EXPECT_EQ(cases[i].rxRouteGroup, segments[i]) << i;
    }
    // One plan: each segment in a band slot of its own, then band 3; route 103 and 210 out.
    ASSERT_NE(test.LastPlan(), nullptr);
    const LteNsftPlanDutRequest& request = test.LastPlan()->Request();
    ASSERT_EQ(request.bandSlotCount, 3);
    const uint16_t bands[] = {1, 1, 3};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(request.slots[k].band, bands[k]);
        EXPECT_EQ(request.slots[k].frequencyCount, 1);
    }
    const LteNsftTrxFrequency& first = request.slots[0].frequencies[0];
    ASSERT_EQ(first.txRouteCount, 2);
    EXPECT_EQ(first.txRoutes[0].route, 101);
    EXPECT_EQ(first.txRoutes[1].route, 102);
    EXPECT_EQ(request.slots[1].frequencies[0].rxRouteCount, 3);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 1u);
    EXPECT_EQ(LinesWith("Route:(103) does not support the UL Freq:(19500), bypass it"), 2u);
    EXPECT_EQ(LinesWith("Route:(210) does not support the DL Freq:(21400), bypass it"), 1u);
    // Each placement names this class with the measured bandwidth's place in the list (one
    // bandwidth: 0), band slot and place in the slot; the frequency entry is announced once.
    for (const char* line : {"CLteNsftV5Class::SetupNsftArrange2DutAndInstCmd(0, 0, 0)",
                             "CLteNsftV5Class::SetupNsftArrange2DutAndInstCmd(0, 1, 0)",
                             "CLteNsftV5Class::SetupNsftArrange2DutAndInstCmd(0, 2, 0)",
                             "CLteNsftV5Class::StartRxOnlyBandTest()"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd"), 0u);
    EXPECT_EQ(LinesWith("SetupNsftArrange2FreqCmd Band("), 3u);
}

TEST_F(LteNsftV5BenchTest, ACaseARouteCoversSendsOnItAndTheOthersDoNot) {
    // Route 103 covers 1920-1940 MHz and route 210 2110-2130 MHz: case 1 (1930 MHz up, 2120
    // down) takes both, case 2 (1950/2140 MHz) neither; each case's segments in slots of
    // their own, every figure the route's truth.
    std::ostringstream cfg;
    cfg << "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\nLTE_NSFT_TEST_CASE_COMBINE=1\n";
    const int uplinks[] = {19300, 19500};
    for (int n = 1; n <= 2; ++n) {
        cfg << "[LTE NSFT Test Case_" << n
            << "]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=" << uplinks[n - 1]
            << "\nDownlink Frequency(100Khz)=" << uplinks[n - 1] + 1900
            << "\nMCS Mode=4\nUplink Power (dBm)=10\nRB Length=12\nRB offset=0\n"
               "Downlink Power (dBm)=-60\n";
    }
    UseCfg(cfg.str());
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    const std::vector<std::vector<uint16_t>> tx = {
        {101, 102, 103}, {101, 102, 103}, {101, 102}, {101, 102}};
    const size_t rx[] = {8, 4, 8, 3};
    ASSERT_EQ(test.TxV2Results().size(), 4u);
    ASSERT_EQ(test.RxV2Results().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const LteNsftTxResult& result = test.TxV2Results()[i];
        ASSERT_EQ(result.routeCount, tx[i].size());
        for (size_t r = 0; r < result.routeCount; ++r) {
            EXPECT_EQ(result.routes[r].route, tx[i][r]);
            ASSERT_EQ(result.blocks[r].stepCount, 1u);
            EXPECT_NEAR(result.blocks[r].powerDbm[0], ExpectedTxDbm(tx[i][r], 10.0), 0.02);
        }
        EXPECT_EQ(test.RxV2Results()[i].frequency.rxRouteCount, rx[i]);
    }
    EXPECT_EQ(test.LastPlan()->Request().bandSlotCount, 4);
}

TEST_F(LteNsftV5BenchTest, A65thTestCaseStartsASecondPlan) {
    // 65 cases on band 3, 100 kHz apart: eight band slots of eight cases, then one more.
    std::ostringstream cfg;
    cfg << "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\nLTE_NSFT_TEST_CASE_COMBINE=1\n";
    for (int n = 1; n <= 65; ++n) {
        const int ul = 17200 + n;
        cfg << "[LTE NSFT Test Case_" << n
            << "]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=" << ul
            << "\nDownlink Frequency(100Khz)=" << ul + 950
            << "\nMCS Mode=4\nUplink Power (dBm)=10\nRB Length=12\nRB offset=0\n"
               "Downlink Power (dBm)=-60\n";
    }
    UseCfg(cfg.str());
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 2u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_Start_TrxNsftV3_r", Id()), 2u);
    ASSERT_NE(test.LastPlan(), nullptr);
    EXPECT_EQ(test.LastPlan()->CaseCount(), 1u);
    EXPECT_EQ(test.LastPlan()->MapAt(0, 0).testCase, 65);
    ASSERT_EQ(test.TxV2Results().size(), 65u);
    for (size_t i = 0; i < 65; ++i) {
        EXPECT_EQ(test.TxV2Results()[i].testCaseIndex, i + 1);
        ASSERT_EQ(test.TxV2Results()[i].routeCount, 1u);
        EXPECT_NEAR(test.TxV2Results()[i].blocks[0].powerDbm[0], ExpectedTxDbm(111, 10.0), 0.02)
            << "case " << i + 1;
    }
}

// A test case's plan lines come in the order it is placed: the placement, the band entry,
// the frequency entry, then the routes the entry leaves out (Tx, then Rx).
TEST_F(LteNsftV5BenchTest, AFrequencyEntrysLinesFollowItsPlacement) {
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(RunAndCheck(test), 0);
    const std::vector<std::pair<const char*, int>> stages = {
        {"CLteNsftV5Class::SetupNsftArrange2DutAndInstCmd(", 0},
        {"CLteNsftV2Class::SetupNsftArrange2BandCmd Band(", 1},
        {"CLteNsftV5Class::SetupNsftArrange2FreqCmd Band(", 2},
        {"CLteNsftV5Class::SetupNsftArrange2FreqCmdForTxPart() Route:(", 3},
        {"CLteNsftV5Class::SetupNsftArrange2FreqCmdForRxPart() Route:(", 4},
    };
    std::string order;
    int last = -1;
    size_t placements = 0, entries = 0, bypassed = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const auto& [text, stage] : stages) {
            if (line.find(text) == std::string::npos) {
                continue;
            }
            // A placement starts a test case's lines; every other line follows its own stage
            // or the one before it.
            EXPECT_TRUE(stage == 0 || stage == last || stage == last + 1 ||
                        (stage == 4 && last == 2))
                << "after stage " << last << ": " << line;
            placements += stage == 0 ? 1 : 0;
            entries += stage == 2 ? 1 : 0;
            bypassed += stage >= 3 ? 1 : 0;
            last = stage;
        }
    }
    EXPECT_GT(placements, 0u);
    EXPECT_EQ(entries, placements);
    // Tx route 103 ends below 1950 MHz, Rx route 210 below 2140 MHz.
    EXPECT_GT(bypassed, 0u);
}

// A case's own Tx bandwidth list keeps it out of the other common bandwidths: case 1 (both
// its segments) is arranged and measured at 10 MHz only, case 2 at 20 MHz only, each plan
// passing the other by with the line that says so, and both checks pass each by where it was
// not measured (a case measured where a check skips it would put the results out of step,
// 3000). Every figure is the bench's truth; with route 111 (case 2's) 3 dB hot the run fails
// on its two Tx power rows at 20 MHz and on nothing else.
TEST_F(LteNsftV5BenchTest, ACasesOwnTxListKeepsItOutOfTheOtherBandwidths) {
    const struct {
        const char* what;
        Bench bench;
        double noiseDb;
        double toleranceDb;
        double route111ErrorDb;
        int32_t status;
        size_t failedTxPower;
    } cases[] = {
        {"noise", kMatched, 0.05, 0.2, 0.0, 0, 0},
        {"lossy compensated cables", kLossy, 0.0, 0.02, 0.0, 0, 0},
        {"route 111 Tx 3 dB hot", kMatched, 0.0, 0.02, 3.0, 4000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetBench(c.bench);
        SetTruth({{111, c.route111ErrorDb}});
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        UseCfg(OwnBandwidthListCfg());
        CLteNsftV5Class test(handle_, id_);
        EXPECT_EQ(RunAndCheck(test), c.status);
        EXPECT_EQ(
            LinesWith("Bypass test case 1 because user does not want to test bandwidth 100 !"), 2u);
        EXPECT_EQ(LinesWith("Bypass test case 2 because user does not want to test bandwidth 50 !"),
                  1u);
        EXPECT_EQ(LinesWith("because user does not want to test bandwidth"), 3u);
        // The Rx check and the Tx check each, for both of case 1's segments.
        EXPECT_EQ(
            LinesWith("Bypass test case  1 check because user did not test Tx bandwidth 100 !"),
            4u);
        EXPECT_EQ(
            LinesWith("Bypass test case  2 check because user did not test Tx bandwidth  50 !"),
            2u);
        EXPECT_EQ(LinesWith("check because user did not test Tx bandwidth"), 6u);
        // 10 MHz (code 3): case 1's two segments; 20 MHz (code 5): case 2.
        const std::vector<std::pair<int, int>> expected = {{3, 1}, {3, 1}, {5, 2}};
        std::vector<std::pair<int, int>> tx, rx;
        for (const LteNsftTxResult& r : test.TxV2Results()) {
            tx.emplace_back(r.txBandwidth, r.testCaseIndex);
        }
        for (const LteNsftRxResult& r : test.RxV2Results()) {
            rx.emplace_back(r.txBandwidth, r.testCaseIndex);
        }
        EXPECT_EQ(tx, expected);
        EXPECT_EQ(rx, expected);
        // Case 2's downlink goes out in the 20 MHz plan: 100 resource blocks.
        ExpectFiguresAreTheTruth(test, c.toleranceDb, {kRbs, kRbs, 100.0});
        // Two Tx routes of band 1 in each segment, route 111 of band 3, two steps each.
        EXPECT_EQ(Rows("TxPower"), 2u * (2 + 2 + 1));
        EXPECT_EQ(Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(Rows("", true), c.failedTxPower) << "no other row fails";
    }
}

TEST_F(LteNsftV5BenchTest, EveryFigureIsTheBenchsTruth) {
    const struct {
        const char* what;
        Bench bench;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"noise", kMatched, 0.05, 0.2},
        {"lossy compensated cables", kLossy, 0.0, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetBench(c.bench);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV5Class test(handle_, id_);
        ASSERT_EQ(RunAndCheck(test), 0);
        ExpectFiguresAreTheTruth(test, c.toleranceDb);
        EXPECT_EQ(Rows("", true), 0u);
        // Route 101 asked for 26 dBm is judged at 23; the HPUE route keeps 26.
        EXPECT_EQ(LinesWith("Tx Route:(101) not support HPUE, Check Power become (23.000)"), 2u);
        EXPECT_EQ(LinesWith("Tx Route:(102) not support HPUE"), 0u);
        // Each row names the power its step is judged around: 26 dBm on the HPUE route only.
        const size_t hpue = Rows("TxPower", false, "_Route102_MCS-QPSK_BW10_PowerStep0_");
        EXPECT_GT(hpue, 0u);
        EXPECT_EQ(Rows("TxPower", false, "[26.000]"), hpue);
        EXPECT_EQ(Rows("TxPower", false, "_Route111_MCS-QPSK_BW10_PowerStep0_[23.000]_"), 1u);
        EXPECT_EQ(Rows("TxPower", false, "PowerStep0_[23.000]_"),
                  Rows("TxPower", false, "PowerStep0_") - hpue);
        // The checks name this class; the downlink-only band 29 is judged on its own.
        for (const char* line : {"QUORCalibrationLibrary::CLteNsftV5Class::StartCheck()",
                                 "QUORCalibrationLibrary::CLteNsftV5Class::StartRxCheck()",
                                 "QUORCalibrationLibrary::CLteNsftV5Class::StartTxCheck()",
                                 "CLteNsftV5Class::StartTraditionalRxTestCheck()"}) {
            EXPECT_EQ(LinesWith(line), 1u) << line;
        }
        for (const char* line : {"CLteNsftV2Class::StartCheck()", "CLteNsftV2Class::StartRxCheck()",
                                 "CLteNsftV2Class::StartTxCheck()",
                                 "CLteNsftV2Class::StartTraditionalRxTestCheck()"}) {
            EXPECT_EQ(LinesWith(line), 0u) << line;
        }
        // The routes band 1's frequency entries leave out, under this class: Tx route 103 ends
        // below 1950 MHz, Rx route 210 (in the second block of eight) below 2140 MHz.
        EXPECT_GT(LinesWith("CLteNsftV5Class::SetupNsftArrange2FreqCmdForTxPart() Route:(103) "
                            "does not support the UL Freq:(19500), bypass it"),
                  0u);
        EXPECT_EQ(LinesWith("CLteNsftV5Class::SetupNsftArrange2FreqCmdForRxPart() Route:(210) "
                            "does not support the DL Freq:(21400), bypass it"),
                  1u);
        // The Rx rows carry the modulation QPSK.
        EXPECT_GT(Rows("PRxRSRP", false, "QPSK"), 0u);
        EXPECT_EQ(Rows("", false, "QPKS"), 0u);
        // Every Rx row names its case, band, downlink (kHz) and bandwidth: case 1 of band 1 at
        // 2140 MHz, case 2 of band 3 at 1842.5 MHz, the downlink-only case 3 at 722.5 MHz.
        const size_t rxRows = Rows("PRxRSRP");
        EXPECT_GT(rxRows, 0u);
        EXPECT_EQ(Rows("PRxRSRP", false, "_Case1_Band1_DL2140000_") +
                      Rows("PRxRSRP", false, "_Case2_Band3_DL1842500_") +
                      Rows("PRxRSRP", false, "_Case3_Band29_DL722500_"),
                  rxRows);
        EXPECT_EQ(Rows("PRxRSRP", false, "_BW10_"), rxRows);
    }
}

// Result records out of step with their cases fail 3000 under this class's check names, as a
// failed figure's 4000 does.
TEST_F(LteNsftV5BenchTest, TheCheckFailuresNameThisClass) {
    const struct {
        const char* what;
        std::function<void(CLteNsftV5Class&)> spoil;
        int32_t code;
        const char* line;
        const char* method;
    } cases[] = {
        {"an Rx record of another case",
         [](CLteNsftV5Class& t) { t.RxV2Results().at(0).testCaseIndex = 7; }, 3000,
         "sLteRxResult.ucTestCaseIndex:( 7) != sLteTestCmd.ucTestCaseIndex:( 1)",
         "StartRxListModeCheckByTxBandWidth"},
        {"a Tx record of another bandwidth",
         [](CLteNsftV5Class& t) { t.TxV2Results().at(0).txBandwidth = 5; }, 3000,
         "sLteTxResult.ucTxBandwidth:(100) != m_ucTxBandwidth[0]:(50)",
         "StartTxCheckByTxBandWidth"},
        {"a figure off its limits",
         [](CLteNsftV5Class& t) {
             t.RxV2Results().at(0).frequency.routes[0].steps[0].rssi[0] -= 128 * 20;
         },
         4000, nullptr, "StartCheck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CLteNsftV5Class test(handle_, id_);
        ASSERT_EQ(RunAndCheck(test, false), 0);
        c.spoil(test);
        std::string text;
        int32_t code = 0;
        try {
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            code = e.GetCode();
            text = e.GetStatusText();
        }
        EXPECT_EQ(code, c.code);
        if (c.line != nullptr) {
            EXPECT_EQ(LinesWith(c.line), 1u) << c.line;
        }
        EXPECT_EQ(LinesWith(std::string("QUORCalibrationLibrary::CLteNsftV5Class::") + c.method +
                            "() " + text),
                  1u);
        EXPECT_EQ(LinesWith(std::string("QUORCalibrationLibrary::CLteNsftV2Class::") + c.method),
                  0u);
    }
}

// The item whose downlink-only check begins with the user's stop raised.
class StoppedAtDownlinkOnlyCheck : public CLteNsftV5Class {
  public:
    StoppedAtDownlinkOnlyCheck(IItemHandle* owner, uint32_t id, std::function<void()> stop)
        : CLteNsftV5Class(owner, id), m_stop(std::move(stop)) {}

  protected:
    void StartTraditionalRxTestCheck(bool& fail) override {
        m_stop();
        CLteNsftV5Class::StartTraditionalRxTestCheck(fail);
    }

  private:
    std::function<void()> m_stop;
};

// A stop the user raises once the list's records are judged ends the check with 6002 before the
// downlink-only case 3 writes a row.
TEST_F(LteNsftV5BenchTest, AStopRaisedAtTheDownlinkOnlyCheckEndsIt6002BeforeItsRows) {
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    StoppedAtDownlinkOnlyCheck test(handle_, id_, [&] { handle_->SetStopFlag(&stop); });
    ASSERT_EQ(RunAndCheck(test, false), 0);
    int32_t code = 0;
    try {
        test.StartCheck();
    } catch (const CQuorErrorStatus& e) {
        code = e.GetCode();
    }
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(code, 6002);
    EXPECT_GT(Rows("PRxRSRP", false, "_Case1_Band1_"), 0u) << "the list's records were judged";
    EXPECT_EQ(Rows("", false, "_Case3_"), 0u);
    EXPECT_EQ(LinesWith("[RX Test Case 3]"), 0u);
}

// The list's Rx records are logged in this class's own form: the report status, then per
// entry its case line (case 1: "Test Case_1") before its bandwidth line, then per route and step
// the phone's readings and the stored ones, once, after the car kits' offsets and the 50 RB of 10
// MHz on the RSSI.
TEST_F(LteNsftV5BenchTest, TheRxFillLogsEachReadingAsReceivedAndAsStored) {
    CLteNsftV5Class test(handle_, id_);
    ASSERT_EQ(RunAndCheck(test), 0);
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    const auto at = [&](const std::string& text) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
        return static_cast<size_t>(it - lines.begin());
    };
    const size_t status = at("CLteNsftV5Class::FillInRxListModeResults() RX Report Status:(0) ");
    const size_t testCase =
        at("CLteNsftV5Class::FillInRxListModeResults() Test Case:( 1) Band:( 1) Freq:(21400)");
    const size_t bandwidth = at(
        "CLteNsftV5Class::FillInRxListModeResults() Tx BandWidth(RB):(50) Rx BandWidth(RB):(50)");
    const size_t step = at("Band:(  1), Freq:( 21400), RX Route:(201), RX Step Index:(1)");
    ASSERT_LT(step + 2, lines.size());
    EXPECT_LT(status, testCase);
    EXPECT_LT(testCase, bandwidth);
    EXPECT_LT(bandwidth, step);
    EXPECT_EQ(LinesWith("CLteNsftV2Class::FillInRxListModeResults()"), 0u);
    EXPECT_EQ(LinesWith("RX Route:(201), RX Step Index:(1)"), 1u);
    // RSRP, RSRQ and RSSI of both paths, as received and as stored.
    const auto figures = [](const std::string& line, const char* head) {
        std::vector<double> v(6, 0.0);
        unsigned frames = 0;
        const std::string format =
            std::string(head) + "RSRP: %lf, %lf  RSRQ: %lf, %lf  RSSI: %lf, %lf BER receivd: %u";
        const size_t from = line.find(std::string(head) + "RSRP: ");
        EXPECT_NE(from, std::string::npos) << line;
        EXPECT_EQ(std::sscanf(line.c_str() + std::min(from, line.size()), format.c_str(), &v[0],
                              &v[1], &v[2], &v[3], &v[4], &v[5], &frames),
                  7)
            << line;
        EXPECT_GT(frames, 0u) << line;
        return v;
    };
    const std::vector<double> received = figures(lines[step + 1], "Original ");
    const std::vector<double> stored = figures(lines[step + 2], "");
    // What the instrument library holds for the Rx main (4) and diversity (5) car kits.
    const double mainDb = kMatched.carkits.at(kRxMainCarkit).offsetDb;
    const double diversityDb = kMatched.carkits.at(kRxDiversityCarkit).offsetDb;
    const double rbDb = 10.0 * std::log10(kRbs);
    const double raised[6] = {mainDb, diversityDb, 0.0, 0.0, mainDb + rbDb, diversityDb + rbDb};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(stored[i] - received[i], raised[i], 0.02) << i;
    }
}

TEST_F(LteNsftV5BenchTest, TheBenchFailsTheRun) {
    {
        SCOPED_TRACE("a route 3 dB strong");
        SetTruth({{101, 3.0}});
        CLteNsftV5Class test(handle_, id_);
        EXPECT_EQ(RunAndCheck(test), 4000);
        // Both steps of route 101, in case 1's two records: judged at 23 and 10 dBm within
        // the 1.5 dB margin while the route sends 26 and 13.
        EXPECT_EQ(Rows("", true, "TxPower"), 4u);
        EXPECT_EQ(Rows("", true), 4u);
        for (const std::string& row : lte_nsft_v2_bench::run::g_rows) {
            if (row.find("FAIL") != std::string::npos) {
                const bool first = row.find("26.000 [    21.500,     24.500]") != std::string::npos;
                const bool second =
                    row.find("13.000 [     8.500,     11.500]") != std::string::npos;
                EXPECT_TRUE(first || second) << row;
            }
        }
    }
    {
        SCOPED_TRACE("no frame counted");
        TearDown();
        SetUp();
        quorsim::NsftFaults faults;
        faults.mixRxBlocksPerReport = 0;
        quorsim::nsft::SetFaults(Id(), faults);
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(Run(test, &text), 3000);
        EXPECT_NE(text.find("QUORCalibrationLibrary::CLteNsftV5Class::FillInRxListModeResults: "
                            "total CRC count is zero. crcOK_cnt(0), crcNG_cnt(0)!"),
                  std::string::npos)
            << text;
    }
    // A route table row naming a band the phone's band table lacks: the table cannot be read.
    const struct {
        const char* what;
        size_t row;
        const char* detail;
    } tables[] = {
        {"Tx route table", 100 + 24 * 4, "Get Tx test path table failed"},
        {"Rx route table", 3700 + 58 * 14, "Get Rx test path table failed"},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.what);
        TearDown();
        SetUp();
        PutU16(t.row, 7);
        PutU16(t.row + 2, 150);
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(Run(test, &text), 4005);
        EXPECT_NE(text.find(t.detail), std::string::npos) << text;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
    }
    // A route table the phone lists without a single route: nothing to test, named at once.
    const struct {
        const char* what;
        size_t firstRow;
        const char* detail;
        const char* line;
    } empty[] = {
        {"empty Tx route table", 100, "Get Tx test path table failed",
         "ParseTrxCaInfoForTxRoute() [Fail Cause] The phone's TX route table holds no route."},
        {"empty Rx route table", 3700, "Get Rx test path table failed",
         "ParseTrxCaInfoForRxRoute() [Fail Cause] The phone's RX route table holds no route."},
    };
    for (const auto& e : empty) {
        SCOPED_TRACE(e.what);
        TearDown();
        SetUp();
        PutU16(e.firstRow, 0);  // a first row of band 0 ends the list
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(Run(test, &text), 4005);
        EXPECT_NE(text.find(e.detail), std::string::npos) << text;
        EXPECT_EQ(LinesWith(e.line), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
    }
    const struct {
        const char* what;
        std::vector<std::array<uint16_t, 4>> tx, rx;
        const char* detail;
    } partial[] = {
        {"no Rx route of band 3 hears its downlink",
         {},
         {{3, 221, 18000, 18100}},
         "All Rx test paths are bypassed"},
        {"no Tx route of band 3 covers its uplink",
         {{3, 111, 17100, 17200}},
         {},
         "All Tx test paths are bypassed"},
    };
    for (const auto& p : partial) {
        SCOPED_TRACE(p.what);
        TearDown();
        SetUp();
        EditModes([&](quorsim::lte_nr_modes::ModeProfile& m) {
            m.partialTx = p.tx;
            m.partialTxCount = static_cast<uint16_t>(p.tx.size());
            m.partialRx = p.rx;
            m.partialRxCount = static_cast<uint16_t>(p.rx.size());
        });
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(Run(test, &text), 4005);
        EXPECT_NE(text.find(p.detail), std::string::npos) << text;
        EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id()), 0u);
    }
}

TEST_F(LteNsftV5BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const auto prepare = [this] {
        TearDown();
        SetUp();
    };
    ASSERT_EQ(Run(), 0);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = prepare;
    const std::map<std::string, int32_t> codes = {
        {"QUOR_ERf_Start_TrxNsftV3_r", 4006},
        {"VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", 5009},
        {"QUOR_ERf_GetPartialBandInfo_r", 4001},
    };
    sweep.expectFailed = testing_support::ExpectCodes(codes, [this] { return Run(); });
    testing_support::ExpectEachCallFails(calls, sweep);
}

// A measurement bandwidth key holding no number would leave the enabled test without a
// bandwidth to measure; a number naming none of the six is 5 MHz and runs.
TEST_F(LteNsftV5BenchTest, AMeasurementBandwidthWithNoNumberIsRefusedBeforeAnythingIsSent) {
    const struct {
        const char* line;
        const char* key;
        const char* value;
    } refused[] = {
        {"TX Measurement Bandwidth(MHz)=nan\n", "TX Measurement Bandwidth(MHz)", "nan"},
        {"TX Measurement Bandwidth(MHz)=\n", "TX Measurement Bandwidth(MHz)", ""},
    };
    const std::string kTx = "TX Measurement Bandwidth(MHz)=10\n";
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        std::string cfg = Cfg();
        cfg.replace(cfg.find(kTx), kTx.size(), c.line);
        UseCfg(cfg);
        CLteNsftV5Class test(handle_, id_);
        std::string text;
        EXPECT_EQ(RunAndCheck(test, true, &text), 1002);
        const std::string detail = std::string("Section:[LTE NSFT Common Settings], Keyword:") +
                                   c.key + ", value:" + c.value;
        EXPECT_NE(text.find(detail), std::string::npos) << text;
        EXPECT_EQ(Rows(""), 0u);
    }
    {
        SCOPED_TRACE("-1 MHz names no bandwidth: measured at 5 MHz");
        std::string cfg = Cfg();
        cfg.replace(cfg.find(kTx), kTx.size(), "TX Measurement Bandwidth(MHz)=-1\n");
        UseCfg(cfg);
        CLteNsftV5Class test(handle_, id_);
        EXPECT_EQ(RunAndCheck(test), 0);
        EXPECT_GT(Rows("", false, "TxPower"), 0u);
    }
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
