// NR FR1 list-mode runs started by the phone's own Tx, and in BIFT, on the bench: the phone
// holds Tx tables whose gains leave a route error against its truth, the instrument measures
// each power step through the link, and the phone measures itself in BIFT. Expected values
// come from the configuration text (targets, deltas) and the truth set here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "items/base/driver_test_support.h"
#include "nr_fr1_bench_fixture.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_rows;

constexpr int kTxPort = 3;
constexpr int kMainPort = 5;
constexpr int kRxCalIndex = 7;
// The case's two power steps.
constexpr double kTargets[] = {20.0, 10.0};
// The phone takes a power to 1/32 dB and the instrument reads to 1/64 dB.
constexpr double kRounding = 1.0 / 32 + 1.0 / 64;

constexpr char kCommon[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "NSFT Retry Count By Step=0\n";
// An n1 case at 20 and 10 dBm, each power step checked against the default +-2 dB.
constexpr char kTxCase[] =
    "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
    "Uplink Power (dBm)=20,10\nTx Power Test Bit Map=1,1\n";

class TxRunFramework : public NrFr1NsftFramework {
  public:
    TxRunFramework(IItemHandle* handle, uint32_t id)
        : NrFr1NsftFramework(handle, id, ITEM_INDEX_NSFT, {true, false, false, false}) {}
};

class NrFr1TxRunBenchTest : public nr_fr1_testing::NrFr1FrameworkBenchTest {
  protected:
    void SetUp() override {
        NrFr1FrameworkBenchTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        NrFr1FrameworkBenchTest::TearDown();
    }

    // The n1 Tx route's truth: every PA entry `routeErrorDb` above the gain the phone's tables
    // hold, so each step leaves the phone that much above its target; the Rx route the phone
    // synchronises on, with its held losses; the Tx link: `trueLossDb` on the Tx port and
    // `compensationDb` configured.
    void Bench(double routeErrorDb, double trueLossDb, double compensationDb,
               bool txTables = true) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth tx;
        tx.band = 1;
        tx.calIndex = 3;
        tx.lowKhz = 1920000;
        tx.highKhz = 1980000;
        tx.bandwidthsKhz = {10000};
        for (double& gain : tx.paGainDb) {
            gain = tx.nominalPaGainDb + routeErrorDb;
        }
        tx.gainDbPerC = 0.0;
        tx.apt2Table1GainDb = 0.0;
        tx.saturationDbm = 40.0;
        truth.mmrf.tx[{1, 50}] = tx;  // NR, verify index 50
        quorsim::MmrfRxRouteTruth rx;
        rx.band = 1;
        rx.calIndex = kRxCalIndex;
        rx.lowKhz = 2110000;
        rx.highKhz = 2170000;
        rx.lossDb[0] = 0.9;
        rx.lossDb[1] = 1.6;
        rx.saturationDbm = 0.0;
        truth.mmrf.rx[{1, 60}] = rx;
        quorsim::truth::Set(Id(), truth);
        // The phone holds nominal-gain tables for every Tx route of its truth.
        if (txTables) {
            quorsim::mmrf_caldata::UseApt2Phone(Id(), 1);
        }
        handle_->ResetTargetInfo();
        quorsim_test::HoldNrRxLosses(Id(), rx, 60, {2110000, 2140000, 2170000}, 0.0, 1,
                                     kRxCalIndex);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{19000, trueLossDb}, {22000, trueLossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 0, quorsim::ports::kEveryCarkit,
                                    {{19000, compensationDb}, {22000, compensationDb}});
        quorsim::rf::SetTrueLoss(Id(), kMainPort, 1, {{19000, 2.0}, {22000, 2.0}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 1, quorsim::ports::kEveryCarkit,
                                    {{19000, 2.0}, {22000, 2.0}});
    }
    int Run(const std::string& cfg) {
        UseCfg(cfg);
        TxRunFramework framework(handle_, id_);
        g_rows.clear();
        const int result = framework.Run();
        status_ = framework.GetErrorStatus();
        return result;
    }

    CQuorErrorStatus status_;
};

// Started by the phone's Tx: each power step reads its target plus the route error, through
// the link's true loss less what the instrument compensates; power noise averages within four
// deviations of one reading.
TEST_F(NrFr1TxRunBenchTest, TxTriggerRunReadsTargetPlusRouteErrorThroughTheLink) {
    const struct {
        const char* name;
        double routeErrorDb, trueLossDb, compensationDb, noiseDb;
        int passes;  // 1 each row passes
    } cases[] = {
        {"exact link", 0.4, 2.0, 2.0, 0.0, 1},
        {"lossy compensated link", -0.6, 4.5, 4.5, 0.0, 1},
        {"noise on a lossy compensated link", 0.4, 4.5, 4.5, 0.2, 1},
        {"link 1 dB under-compensated", 0.4, 5.5, 4.5, 0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(c.routeErrorDb, c.trueLossDb, c.compensationDb);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(Run(std::string(kCommon) + kTxCase), 0) << status_.GetStatusText();
        const std::vector<S_REPORT_ITEM_T> power = driver_testing::RowsNamed("TxPower");
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value,
                        kTargets[k] + c.routeErrorDb - (c.trueLossDb - c.compensationDb),
                        kRounding + 4 * c.noiseDb)
                << k;
            EXPECT_EQ(power[k].result, c.passes) << k;
        }
        EXPECT_TRUE(driver_testing::RowsNamed("TxPowerBift").empty());
    }
}

// In BIFT the phone measures its own output at the antenna: the route error shows, the cable
// does not.
TEST_F(NrFr1TxRunBenchTest, BiftRunReportsThePhonesOwnPower) {
    Bench(0.7, 4.0, 2.0);
    ASSERT_EQ(Run(std::string(kCommon) + "Enable BIFT=1\n" + kTxCase), 0)
        << status_.GetStatusText();
    EXPECT_TRUE(driver_testing::RowsNamed("TxPower").empty());
    const std::vector<S_REPORT_ITEM_T> power = driver_testing::RowsNamed("TxPowerBift");
    ASSERT_EQ(power.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(power[k].value, kTargets[k] + 0.7, kRounding) << k;
        EXPECT_EQ(power[k].result, 1) << k;
    }
}

// What the bench makes fail: a route error beyond the 2 dB delta fails both rows and the run
// with 4000, tolerated by the NR FR1 bypass bit; the phone without Tx tables on the band
// answers "not calibrated".
TEST_F(NrFr1TxRunBenchTest, TheBenchMakesTheTxRunFail) {
    const std::string bypass = "[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x20\n";
    const struct {
        const char* name;
        double routeErrorDb;
        std::string more;
        bool bift;
        int result;
        int32_t code;  // of a failed run
        const char* row;
    } cases[] = {
        {"+3 dB route error", 3.0, "", false, 1, 4000, "TxPower"},
        {"+3 dB route error, NR FR1 failures tolerated", 3.0, bypass, false, 0, 0, "TxPower"},
        {"+3 dB route error in BIFT", 3.0, "", true, 1, 4000, "TxPowerBift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench(c.routeErrorDb, 2.0, 2.0);
        const std::string cfg =
            c.more + kCommon + (c.bift ? "Enable BIFT=1\n" : "") + std::string(kTxCase);
        EXPECT_EQ(Run(cfg), c.result);
        if (c.result != 0) {
            EXPECT_EQ(status_.GetCode(), c.code) << status_.GetStatusText();
        }
        const std::vector<S_REPORT_ITEM_T> power = driver_testing::RowsNamed(c.row);
        ASSERT_EQ(power.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(power[k].value, kTargets[k] + c.routeErrorDb, kRounding) << k;
            EXPECT_EQ(power[k].result, 0) << k;
        }
    }
}

TEST_F(NrFr1TxRunBenchTest, APhoneWithoutTxTablesFailsNotCalibrated) {
    Bench(0.0, 2.0, 2.0, false);
    EXPECT_EQ(Run(std::string(kCommon) + kTxCase), 1);
    EXPECT_EQ(status_.GetCode(), 4006);
    EXPECT_STREQ(status_.GetDetail(), "Band 1 is not calibrated before testing");
}

// Each phone and instrument call of a passing Tx-triggered run, failed on its own, ends it
// failed.
TEST_F(NrFr1TxRunBenchTest, EachCallOfTheTxRunFailedOnItsOwnFailsIt) {
    const std::string cfg = std::string(kCommon) + kTxCase;
    Bench(0.0, 3.0, 3.0);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(cfg), 0) << status_.GetStatusText();
    auto calls = testing_support::JournalCalls(Id(), {});
    // The first dynamic query asks every id at once and, refused, is asked again id by id.
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const testing_support::JournalCall& call) {
                                   return call.function ==
                                              "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r" &&
                                          call.nth == 1;
                               }),
                calls.end());
    for (const char* call :
         {"VANTIX_NR_NSFT_ListMode_PreSetting_r", "VANTIX_NRFR1_SFFT_List_Config_r",
          "VANTIX_NRFR1_SFFT_List_Start_r", "QUOR_NRf_Sfft_List_Mode_Start_V8_r",
          "VANTIX_NRFR1_SFFT_List_FetchResult_r", "VANTIX_NR_NSFT_ListMode_Stop_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] { handle_->ResetTargetInfo(); };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        try {
            EXPECT_NE(Run(cfg), 0);
            EXPECT_NE(status_.GetCode(), 0);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_NE(thrown.GetCode(), 0);
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
