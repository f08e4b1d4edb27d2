// The multi-port traditional V5 item on the multi-port bench (lte_nsft_mp_v5_bench_fixture.h):
// every Tx route measured step by step through its own car kit's port, every Rx route on its
// car kits merged or path by path, each figure compared with the bench's truth; a path without
// a car kit, the bench making each family fail, and each call failed on its own.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "handle/flows/flow_report_rows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "nsft/lte/lte_nsft_mp_v5_bench_fixture.h"
#include "nsft/lte/lte_trad_nsft_mp_v5_class.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

constexpr char kPusch[] = "QUOR_ERf_TxPusch_V5_r";
constexpr char kMixRx[] = "QUOR_ERf_StartMixRx_CaMode_V5_r";

// The step-by-step test compensates the port of each route's car kit; a car kit's own Tx cable
// offset is the list plans' (here the car kits' Tx cables are short enough to lose nothing).
Wiring WithoutCarkitTxCables(Wiring wiring) {
    for (auto& [carkit, w] : wiring) {
        w.txCable = {0.0, 0.0};
    }
    return wiring;
}
const Wiring kTradMatched = WithoutCarkitTxCables(kMatchedWiring);
const Wiring kTradLossy = WithoutCarkitTxCables(kLossyWiring);

class LteTradNsftMpV5BenchTest : public LteNsftMpV5BenchTest {
  protected:
    void SetUp() override {
        LteNsftMpV5BenchTest::SetUp();
        Wire(kTradMatched);
    }
    void Fresh(const Wiring& wiring = kTradMatched) {
        TearDown();
        SetUp();
        Wire(wiring);
    }
    int32_t Run(CLteTradNsftV5MultiPortClass& test, std::string* text = nullptr) {
        return RunAndCheck(test, true, text);
    }
    // Band 1's case holds 101 (car kit 0), 102 (car kit 3) and 103 (car kit 2, its partial band
    // leaves out the uplink: no step); band 3's case 111 (car kit 2); band 29 is Rx only.
    void ExpectTxIsTheTruth(const CLteTradNsftV5MultiPortClass& test, double toleranceDb) {
        const std::vector<std::vector<uint16_t>> routes = {{101, 102, kTxOutsideRoute}, {111}};
        ASSERT_EQ(test.TxV2Results().size(), routes.size());
        for (size_t i = 0; i < routes.size(); ++i) {
            const LteNsftTxResult& tx = test.TxV2Results()[i];
            EXPECT_EQ(tx.testCaseIndex, i + 1);
            ASSERT_EQ(tx.routeCount, routes[i].size()) << i;
            for (size_t r = 0; r < tx.routeCount; ++r) {
                SCOPED_TRACE("route " + std::to_string(routes[i][r]));
                EXPECT_EQ(tx.routes[r].route, routes[i][r]);
                if (routes[i][r] == kTxOutsideRoute) {
                    EXPECT_EQ(tx.blocks[r].stepCount, 0u);
                    continue;
                }
                ASSERT_EQ(tx.blocks[r].stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(tx.blocks[r].powerDbm[s],
                                ExpectedMpTxDbm(routes[i][r], kTxPowersDbm[s]), toleranceDb)
                        << "step " << s;
                }
            }
        }
    }
};

TEST_F(LteTradNsftMpV5BenchTest, TxAndRxOnEachRoutesOwnCarkitAreTheTruth) {
    const struct {
        const char* what;
        Wiring wiring;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"matched cables", kTradMatched, 0.0, 0.02},
        {"lossy compensated cables", kTradLossy, 0.0, 0.02},
        {"noisy instrument", kTradMatched, 0.3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(c.wiring);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteTradNsftV5MultiPortClass test(handle_, id_, true);
        std::string text;
        const int32_t code = Run(test, &text);
        quorsim::rf::SetNoise({});
        ASSERT_EQ(code, 0) << text;
        // One PUSCH per test case: the phone's transmission moves from route to route.
        EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 2u);
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
        EXPECT_EQ(Rows("", true), 0u);
        EXPECT_GT(Rows(""), 0u);
        ExpectRxMarks(test, {false, false, false});
        // Each case's Tx line counts it from one past its index; each route names its car kit.
        for (const char* line :
             {"CLteTradNsftV5MultiPortClass::ExecuteTraditionalTxTest(): Test Case[2]: Band 1, "
              "UplinkFreq 19500, Route Number 3",
              "CLteTradNsftV5MultiPortClass::ExecuteTraditionalTxTest(): Test Case[3]: Band 3, "
              "UplinkFreq 17475, Route Number 1",
              "ExecuteTraditionalTxTest() band = 1, tx comp_route = 101, tx carkit = 0",
              "ExecuteTraditionalTxTest() band = 1, tx comp_route = 102, tx carkit = 3",
              "ExecuteTraditionalTxTest() band = 1, tx comp_route = 103, tx carkit = 2",
              "ExecuteTraditionalTxTest() band = 3, tx comp_route = 111, tx carkit = 2"}) {
            EXPECT_EQ(LinesWith(line), 1u) << line;
        }
    }
}

TEST_F(LteTradNsftMpV5BenchTest, MergedAndSeparateRxGiveTheSameFigures) {
    const struct {
        const char* what;
        bool disable;
        bool instrumentBroadcasts;
        size_t syncs;  // the phone's Rx starts: one a route merged, two separately
    } cases[] = {
        {"broadcast", false, true, 14},
        {"broadcast disabled by the CFG", true, true, 28},
        {"an instrument that cannot broadcast", false, false, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(kTradLossy);
        if (c.disable) {
            DisableBroadcast();
        }
        quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(Id());
        limits.broadcastSupported = c.instrumentBroadcasts;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 0);
        CLteTradNsftV5MultiPortClass test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(Run(test, &text), 0) << text;
        EXPECT_EQ(test.RxPortBroadcastDisabled(), c.disable);
        EXPECT_EQ(quorsim::journal::Count(kMixRx, Id()), c.syncs);
        // Without the Tx flag nothing is transmitted and only the Rx banners appear.
        EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 0u);
        EXPECT_EQ(LinesWith("Traditional NSFT TX Test"), 0u);
        EXPECT_EQ(LinesWith("Traditional NSFT RX Test"), 2u);
        ExpectRxIsTheTruth(test, 0.02);
        EXPECT_EQ(Rows("", true), 0u);
        ExpectRxMarks(test, {false, false, false});
    }
}

TEST_F(LteTradNsftMpV5BenchTest, APathWithoutACarkitFails4005BeforeAnythingIsSent) {
    const PathWithoutCarkit cases[] = {
        {"a Tx route", true, 102, "Tx Route102"},
        {"an Rx main path", false, 221, "Rx Route221"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireWithoutCarkit(kTradMatched, c);
        CLteTradNsftV5MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(Run(test, &text), 4005);
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        for (const char* call :
             {kPusch, kMixRx, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r",
              "VANTIX_LTE_NSFT_V3_InitiateBER_r", "VANTIX_LTE_NSFT_ConfigTxMeasure_r"}) {
            EXPECT_EQ(quorsim::journal::Count(call, Id()), 0u) << call;
        }
    }
}

TEST_F(LteTradNsftMpV5BenchTest, TheBenchMakesEachFamilyFail) {
    {
        SCOPED_TRACE("route 102 sends 3 dB too much");
        SetTruth({{102, 3.0}});
        CLteTradNsftV5MultiPortClass test(handle_, id_, true);
        EXPECT_EQ(Run(test), 4000);
        EXPECT_GT(Rows("", true), 0u);
        // The power measured through car kit 3's port is the truth (3 dB above the target).
        EXPECT_NEAR(test.TxV2Results().at(0).blocks[1].powerDbm[1],
                    ExpectedMpTxDbm(102, kTxPowersDbm[1]), 0.02);
        EXPECT_NEAR(test.TxV2Results().at(0).blocks[1].powerDbm[1], kTxPowersDbm[1] + 3.0, 0.02);
        ExpectRxMarks(test, {false, false, false});
    }
    {
        SCOPED_TRACE("car kit 5's port loses 4 dB more than compensated");
        Wiring wiring = kTradMatched;
        wiring.at(5).portCable.trueDb += 4.0;
        Fresh(wiring);
        CLteTradNsftV5MultiPortClass test(handle_, id_, true);
        EXPECT_EQ(Run(test), 4000);
        EXPECT_EQ(Rows("", true), 0u);
        // Only band 1's routes hear their diversity path through car kit 5.
        ExpectRxMarks(test, {true, false, false});
    }
}

TEST_F(LteTradNsftMpV5BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    const auto run = [this] {
        CLteTradNsftV5MultiPortClass test(handle_, id_, true);
        return Run(test);
    };
    ASSERT_EQ(run(), 0);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, kPusch));
    ASSERT_TRUE(testing_support::CallsInclude(calls, kMixRx));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Fresh(); };
    const std::map<std::string, int32_t> codes = {
        {kPusch, 4008},
        {"QUOR_ERf_TxCfgUpdate_r", 4001},
        {"VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", 5009},
        {"VANTIX_LTE_NSFT_V3_InitiateBER_r", 5009},
        {kMixRx, 4009},
    };
    sweep.expectFailed = testing_support::ExpectCodes(codes, run);
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The chain's LTE traditional step on a generation-4 phone with the two-port flag builds this
// item; its Tx power rows reach the caller at the truth of each route's car-kit port.
TEST_F(LteTradNsftMpV5BenchTest, TheTraditionalStepWithTwoPortsRunsThisItemAtTheTruth) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_NSFT, 1);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_OPTION, 1);
    ConnectForFlow();
    Wire(kTradLossy);
    EXPECT_EQ(RunLteNsft(*handle_), 0);
    EXPECT_EQ(mmrf_testing::LinesWith("-- LTE Multi-Port Traditional NSFT V5 start --"), 1u);
    const uint16_t routes[] = {101, 101, 102, 102, 111, 111};
    const std::vector<S_REPORT_ITEM_T> tx = flow_testing::RowsEndingWith("TxPower");
    ASSERT_EQ(tx.size(), std::size(routes));
    for (size_t i = 0; i < tx.size(); ++i) {
        EXPECT_EQ(tx[i].route, routes[i]) << "row " << i;
        EXPECT_NEAR(tx[i].value, ExpectedMpTxDbm(routes[i], kTxPowersDbm[i % 2]), 0.02)
            << "row " << i;
    }
    EXPECT_TRUE(driver_testing::FailedRows("").empty());
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
