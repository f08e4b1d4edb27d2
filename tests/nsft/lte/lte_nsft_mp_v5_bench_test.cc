// The multi-port V5 list-mode item on its bench (lte_nsft_mp_v5_bench_fixture.h): Tx once per
// car kit with every route merged at the truth, Rx merged or path by path with the same
// figures, a retry, a path without a car kit, the bench making each family fail, and each
// call failed on its own.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v5_bench_fixture.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

TEST_F(LteNsftMpV5BenchTest, RunsTxOncePerCarkitAndMergesEveryRouteAtTheTruth) {
    const struct {
        const char* what;
        Wiring wiring;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"matched cables", kMatchedWiring, 0.0, 0.02},
        {"lossy compensated cables", kLossyWiring, 0.0, 0.02},
        {"noisy instrument", kMatchedWiring, 0.3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Wire(c.wiring);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        const int32_t code = RunMp(test);
        quorsim::rf::SetNoise({});
        ASSERT_EQ(code, 0);
        // Car kits 0, 2 and 3 serve Tx routes: one run each, in that order, on its own port.
        EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:"), 3u);
        EXPECT_EQ(LinesWith("TX carkit:(0)"), 1u);
        EXPECT_EQ(LinesWith("TX carkit:(2)"), 1u);
        EXPECT_EQ(LinesWith("TX carkit:(3)"), 1u);
        EXPECT_EQ(Initiates(), 3u);
        EXPECT_EQ(test.CarkitRoutes().tx[0], (std::vector<uint16_t>{101}));
        EXPECT_EQ(test.CarkitRoutes().tx[2], (std::vector<uint16_t>{103, 111}));
        EXPECT_EQ(test.CarkitRoutes().tx[3], (std::vector<uint16_t>{102}));
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
        EXPECT_EQ(Rows("", true), 0u);
        ExpectRxMarks(test, {false, false, false});
    }
}

// The plan lines name this class. Route 103 (car kit 2) does not cover band 1's 1950 MHz: it is
// logged as left out in car kit 2's run only. Route 210 does not cover 2140 MHz, but the list
// takes only the first Rx route of the case (201): 210 is not logged.
TEST_F(LteNsftMpV5BenchTest, ThePlanLinesNameThisClassAndOnlyTheRoutesItWouldTake) {
    Wire(kMatchedWiring);
    CLteNsftV5MultiPortClass test(handle_, id_, true);
    ASSERT_EQ(RunMp(test), 0);
    EXPECT_GT(LinesWith("CLteNsftV5MultiPortClass::SetupNsftArrange2DutAndInstCmd(0, 0, 0)"), 0u);
    EXPECT_EQ(LinesWith("CLteNsftV5Class::SetupNsftArrange2DutAndInstCmd("), 0u);
    EXPECT_EQ(LinesWith("CLteNsftV5MultiPortClass::SetupNsftArrange2FreqCmdForTxPart() "
                        "Route:(103) does not support the UL Freq:(19500), bypass it"),
              1u);
    EXPECT_EQ(LinesWith("CLteNsftV5Class::SetupNsftArrange2FreqCmdFor"), 0u);
    EXPECT_EQ(LinesWith("SetupNsftArrange2FreqCmdForRxPart() Route:(210)"), 0u);
}

// Each car kit's plan holds only the cases whose band has a Tx route on it: band 1's case in the
// runs of car kits 0, 2 and 3 (route 103 left out in car kit 2's), band 3's (route 111) in car
// kit 2's alone, in a band slot of its own; the downlink-only case in none.
TEST_F(LteNsftMpV5BenchTest, EachCarkitsPlanHoldsOnlyTheCasesWithATxRouteOnIt) {
    Wire(kLossyWiring);
    CLteNsftV5MultiPortClass test(handle_, id_, true);
    ASSERT_EQ(RunMp(test), 0);
    const std::string carkitLine = "TrxTestByCarkit() TX carkit:(";
    const std::string placement = "CLteNsftV5MultiPortClass::SetupNsftArrange2DutAndInstCmd(";
    std::map<int, std::vector<std::string>> placed;
    int carkit = -1;
    for (const std::string& line : mmrf_testing::g_lines) {
        const size_t kit = line.find(carkitLine);
        if (kit != std::string::npos) {
            carkit = std::stoi(line.substr(kit + carkitLine.size()));
            continue;
        }
        const size_t at = line.find(placement);
        if (at != std::string::npos) {
            placed[carkit].push_back(line.substr(at + placement.size()));
        }
    }
    const std::map<int, std::vector<std::string>> expected = {
        {0, {"0, 0, 0)"}}, {2, {"0, 0, 0)", "0, 1, 0)"}}, {3, {"0, 0, 0)"}}};
    EXPECT_EQ(placed, expected);
    ExpectTxIsTheTruth(test, 0.02);
}

// The list plan takes only the first Rx route of a case: when that route (201 here) does not
// cover the case's 2140 MHz, it is logged as left out in each car kit's run that arranges the
// case (0, 2 and 3), and no later route of the case is named instead.
TEST_F(LteNsftMpV5BenchTest, AFirstRxRouteOutsideTheDownlinkIsLoggedAsLeftOut) {
    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
        p.partialRx = {{1, 201, 21100, 21300}};
        p.partialRxCount = 1;
    });
    Wire(kMatchedWiring);
    CLteNsftV5MultiPortClass test(handle_, id_, true);
    std::string text;
    RunMp(test, false, &text);
    EXPECT_EQ(LinesWith("CLteNsftV5MultiPortClass::SetupNsftArrange2FreqCmdForRxPart() "
                        "Route:(201) does not support the DL Freq:(21400), bypass it"),
              3u)
        << text;
    EXPECT_EQ(LinesWith("SetupNsftArrange2FreqCmdForRxPart() Route:("), 3u);
}

TEST_F(LteNsftMpV5BenchTest, MergedAndSeparateRxGiveTheSameFiguresWithBothPaths) {
    const struct {
        const char* what;
        bool disable;
        bool instrumentBroadcasts;
        size_t broadcasts;  // multi-port Rx switches
    } cases[] = {
        {"broadcast", false, true, 14},
        {"broadcast disabled by the CFG", true, true, 0},
        {"an instrument that cannot broadcast", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Wire(kLossyWiring);
        if (c.disable) {
            DisableBroadcast();
        }
        quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(Id());
        limits.broadcastSupported = c.instrumentBroadcasts;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        std::string why;
        const int32_t code = RunMp(test, true, &why);
        ASSERT_EQ(code, 0) << why;
        EXPECT_EQ(test.RxPortBroadcastDisabled(), c.disable);
        EXPECT_EQ(test.MergedRxSupported(), c.instrumentBroadcasts);
        // One phone sync a route merged, two separately (main pass, then diversity pass).
        const size_t syncs = LinesWith("CLteNsftV2Class::DutRxTestCaseSyncTest()");
        EXPECT_EQ(syncs, c.broadcasts != 0 ? 14u : 28u);
        EXPECT_EQ(LinesWith("CLteNsftV5MultiPortClass::RxmRxdTestRunMerged() band"),
                  c.broadcasts != 0 ? 14u : 0u);
        EXPECT_EQ(LinesWith("CLteNsftV5MultiPortClass::RxmRxdTestRunSeparately() band"),
                  c.broadcasts != 0 ? 0u : 28u);
        ExpectRxIsTheTruth(test, 0.02);
        EXPECT_EQ(Rows("", true), 0u);
        ExpectRxMarks(test, {false, false, false});
    }
}

TEST_F(LteNsftMpV5BenchTest, ARetryGivesTheSameRows) {
    Wire(kLossyWiring);
    CLteNsftV5MultiPortClass test(handle_, id_, true);
    ASSERT_EQ(RunMp(test), 0);
    const std::vector<std::string> firstTx = lte_nsft_v2_bench::run::g_rows;
    ASSERT_FALSE(firstTx.empty());
    // The retry runs the test and its check again on the same item.
    ASSERT_EQ(RunMp(test), 0);
    EXPECT_EQ(lte_nsft_v2_bench::run::g_rows, firstTx);
    ExpectRxMarks(test, {false, false, false});
    ExpectTxIsTheTruth(test, 0.02);
    ExpectRxIsTheTruth(test, 0.02);
    EXPECT_EQ(Initiates(), 6u);
}

TEST_F(LteNsftMpV5BenchTest, APathWithoutACarkitFails4005BeforeAnyPlan) {
    const PathWithoutCarkit cases[] = {
        {"a Tx route", true, 111, "Tx Route111"},
        {"an Rx main path", false, 221, "Rx Route221"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireWithoutCarkit(kMatchedWiring, c);
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunMp(test, true, &text), 4005);
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        EXPECT_EQ(Initiates(), 0u);
    }
}

TEST_F(LteNsftMpV5BenchTest, AStopRequestEnds6002BeforeAnyPlan) {
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    CLteNsftV5MultiPortClass test(handle_, id_, true);
    EXPECT_EQ(RunMp(test), 6002);
    EXPECT_EQ(Initiates(), 0u);
    handle_->SetStopFlag(nullptr);
}

// A case's own Tx bandwidth list keeps it out of the other common bandwidths: every car kit's
// plans at 20 MHz pass case 1 by, those at 10 MHz case 2, the merge leaves each out where its
// plans did, and the Tx check passes each by there (a merged record of a case not measured
// would put the results out of step, 3000). The Rx figures, measured route by route at the Rx
// bandwidth, stay every case's. With route 111 (case 2's) 3 dB hot the run fails on its two
// Tx power rows at 20 MHz and on nothing else.
TEST_F(LteNsftMpV5BenchTest, ACasesOwnTxListKeepsItOutOfTheOtherBandwidths) {
    const struct {
        const char* what;
        Wiring wiring;
        double noiseDb;
        double toleranceDb;
        double route111ErrorDb;
        int32_t status;
        size_t failedTxPower;
    } cases[] = {
        {"noisy instrument", kMatchedWiring, 0.3, 0.5, 0.0, 0, 0},
        {"lossy compensated cables", kLossyWiring, 0.0, 0.02, 0.0, 0, 0},
        {"route 111 Tx 3 dB hot", kMatchedWiring, 0.0, 0.02, 3.0, 4000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Wire(c.wiring);
        SetTruth({{111, c.route111ErrorDb}});
        UseCfg(OwnBandwidthListCfg());
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        const int32_t code = RunMp(test);
        quorsim::rf::SetNoise({});
        EXPECT_EQ(code, c.status);
        // Three Tx car kits, each walking every case at each bandwidth.
        EXPECT_EQ(
            LinesWith("Bypass test case 1 because user does not want to test bandwidth 100 !"), 3u);
        EXPECT_EQ(LinesWith("Bypass test case 2 because user does not want to test bandwidth 50 !"),
                  3u);
        EXPECT_EQ(LinesWith("because user does not want to test bandwidth"), 6u);
        EXPECT_EQ(
            LinesWith("Bypass test case  1 check because user did not test Tx bandwidth 100 !"),
            1u);
        EXPECT_EQ(
            LinesWith("Bypass test case  2 check because user did not test Tx bandwidth  50 !"),
            1u);
        ASSERT_EQ(test.TxV2Results().size(), 2u);
        EXPECT_EQ(test.TxV2Results()[0].txBandwidth, 3);  // 10 MHz
        EXPECT_EQ(test.TxV2Results()[1].txBandwidth, 5);  // 20 MHz
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
        // Routes 101 and 102 of case 1, route 111 of case 2, two steps each.
        EXPECT_EQ(Rows("TxPower"), 2u * 3);
        EXPECT_EQ(Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(Rows("", true), c.failedTxPower) << "no other row fails";
    }
}

TEST_F(LteNsftMpV5BenchTest, TheBenchMakesEachFamilyFail) {
    // Route 102 sends 3 dB too much: its Tx power fails; an Rx car kit's port loses 4 dB more
    // than the library compensates: every RSRP it hears fails.
    {
        SetTruth({{102, 3.0}});
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        EXPECT_EQ(RunMp(test), 4000);
        EXPECT_GT(Rows("", true), 0u);
        ExpectRxMarks(test, {false, false, false});
    }
    {
        TearDown();
        SetUp();
        Wiring wiring = kMatchedWiring;
        wiring.at(5).portCable.trueDb += 4.0;
        Wire(wiring);
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        EXPECT_EQ(RunMp(test), 4000);
        EXPECT_EQ(Rows("", true), 0u);
        // Band 1's routes hear their diversity path through car kit 5: each of their steps
        // fails; bands 3 and 29 use other car kits and pass.
        ExpectRxMarks(test, {true, false, false});
    }
}

TEST_F(LteNsftMpV5BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const auto prepare = [this] {
        TearDown();
        SetUp();
    };
    const auto run = [this] {
        CLteNsftV5MultiPortClass test(handle_, id_, true);
        return RunMp(test);
    };
    ASSERT_EQ(run(), 0);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = prepare;
    sweep.expectFailed = testing_support::ExpectCodes({}, run);
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
