// The LTE NSFT V2 test without the instrument's list mode, on the bench of the list-mode tests
// (bands 1, 3 and 40, ten cases, 10 and 20 MHz): the Tx step mode measures what the phone truly
// sends on each route, equal to what list mode measures and judged alike, quiet, with noise and
// on lossy cables; each step goes out at its entry's bandwidth and its exact power; a phone that
// cannot synchronise to a step's downlink fails the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v2_list_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_v2_bench;

class LteNsftV2TxStepBenchTest : public LteNsftV2ListBenchTest {
  protected:
    void UseListMode(uint8_t listMode) {
        quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
        settings.listMode = listMode;
        quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    }
    std::vector<quorsim::JournalEntry> Sent(const std::string& function) const {
        std::vector<quorsim::JournalEntry> sent;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                sent.push_back(e);
            }
        }
        return sent;
    }
};

// What one whole run (then its check) gave: the status, the Tx and Rx results and the rows.
struct Outcome {
    int32_t status = 0;
    std::vector<LteNsftTxResult> tx;
    std::vector<LteNsftRxResult> rx;
    std::vector<std::string> rows;
};

// A row's name and verdict, without its figures.
std::string Verdict(const std::string& row) {
    return row.substr(0, row.find(' ')) +
           (row.find("FAIL") != std::string::npos ? " FAIL" : " PASS");
}

TEST_F(LteNsftV2TxStepBenchTest, StepModeMeasuresAndJudgesAsListModeDoes) {
    struct Case {
        const char* what;
        Link link;
        double noiseDb;
        double toleranceDb;  // of each reading against the truth
        int32_t status;
        size_t failedRows;
    };
    const Case cases[] = {
        {"quiet", Link{}, 0.0, 0.02, 0, 0},
        {"noise", Link{}, 0.05, 0.25, 0, 0},
        {"lossy compensated cable", {{4.5, 5.0}, {4.0, 2.5}, {1.5, 1.5}}, 0.05, 0.25, 0, 0},
        // The Tx cable 2 dB above its compensation: every power reads 2 dB low. Band 1 (0.7 dB
        // high) stays within the 1.5 dB margin; bands 3 (-1.3) and 40 (+0.4) leave it: 2
        // bandwidths x 3 steps x (4 cases x 2 route entries + 2 x 2).
        {"Tx cable 2 dB uncompensated",
         {{5.0, 3.0}, {2.5, 2.5}, {1.5, 1.5}},
         0.05,
         0.25,
         4000,
         2u * 3 * (4 * 2 + 2 * 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcomes[2];
        for (uint8_t listMode : {1, 0}) {
            SCOPED_TRACE("list mode " + std::to_string(listMode));
            TearDown();
            SetUp();
            SetLink(c.link);
            SetSteadyCrystal();
            quorsim::NoiseSigma noise;
            noise.powerDb = c.noiseDb;
            quorsim::rf::SetNoise(noise);
            UseListMode(listMode);
            std::string text = Cfg();
            text.insert(text.find("[LTE NSFT Test Case_1]"), run::kLimits);
            UseCfg(text);
            run::g_rows.clear();
            run::V2Run test(handle_, id_);
            test.ICommonInterface::Reports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
            test.ICommonInterface::Reports().SetUtReportCallback(&run::KeepRow);
            Outcome& o = outcomes[listMode];
            try {
                test.ParseNsftConfig();
                test.StartTest();
                test.StartCheck();
            } catch (const CQuorErrorStatus& e) {
                o.status = e.GetCode();
            }
            o.tx = test.TxV2Results();
            o.rx = test.RxV2Results();
            o.rows = run::g_rows;
            EXPECT_EQ(o.status, c.status);
            EXPECT_EQ(run::Rows("", true), c.failedRows);
            EXPECT_EQ(run::Rows("TxPower", true), c.failedRows);
            EXPECT_EQ(run::Rows("TxPower"), 2u * 3 * (4 * 4 + 6 * 2));
            // Each Tx reading is the phone's true output through the cable's uncompensated part.
            ASSERT_EQ(o.tx.size(), 20u);
            for (const LteNsftTxResult& tx : o.tx) {
                ASSERT_EQ(+tx.routeCount, BandOf(tx.band).band == 1 ? 4u : 2u);
                for (size_t r = 0; r < tx.routeCount; ++r) {
                    ASSERT_EQ(+tx.blocks[r].stepCount, 3u);
                    for (size_t s = 0; s < 3; ++s) {
                        EXPECT_NEAR(tx.blocks[r].powerDbm[s],
                                    ExpectedTxDbm(tx.band, kTxPowersDbm[s]), c.toleranceDb)
                            << "case " << tx.testCaseIndex << " route " << tx.routes[r].route
                            << " step " << s;
                    }
                }
            }
            ASSERT_EQ(o.rx.size(), 20u);
        }
        const Outcome& list = outcomes[1];
        const Outcome& step = outcomes[0];
        // The same cases, routes and paths in the same order, the readings within the noise.
        for (size_t i = 0; i < list.tx.size(); ++i) {
            const LteNsftTxResult& a = list.tx[i];
            const LteNsftTxResult& b = step.tx[i];
            EXPECT_EQ(a.testCaseIndex, b.testCaseIndex);
            EXPECT_EQ(a.txBandwidth, b.txBandwidth);
            ASSERT_EQ(a.routeCount, b.routeCount);
            for (size_t r = 0; r < a.routeCount; ++r) {
                EXPECT_EQ(a.routes[r].route, b.routes[r].route);
                EXPECT_EQ(a.routes[r].path, b.routes[r].path);
                for (size_t s = 0; s < 3; ++s) {
                    EXPECT_NEAR(a.blocks[r].powerDbm[s], b.blocks[r].powerDbm[s],
                                2 * c.toleranceDb);
                    EXPECT_NEAR(a.blocks[r].modulation[s].evmPct, b.blocks[r].modulation[s].evmPct,
                                2 * c.toleranceDb);
                }
            }
            ASSERT_EQ(list.rx[i].frequency.rxRouteCount, step.rx[i].frequency.rxRouteCount);
            for (size_t r = 0; r < list.rx[i].frequency.rxRouteCount; ++r) {
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(list.rx[i].frequency.routes[r].steps[s].rssi[0] / 128.0,
                                step.rx[i].frequency.routes[r].steps[s].rssi[0] / 128.0,
                                2 * c.toleranceDb);
                }
            }
        }
        ASSERT_EQ(list.rows.size(), step.rows.size());
        for (size_t i = 0; i < list.rows.size(); ++i) {
            EXPECT_EQ(Verdict(list.rows[i]), Verdict(step.rows[i])) << "row " << i;
        }
    }
}

// Each step goes out at the bandwidth of the entry being measured (the one the instrument is
// preset for) and at its exact power: 20.5 dBm is not sent as 20 dBm.
TEST_F(LteNsftV2TxStepBenchTest, EachStepGoesOutAtItsEntrysBandwidthAndExactPower) {
    UseListMode(0);
    std::string text = Cfg();
    for (size_t at = text.find("Uplink Power (dBm)=20,10,0"); at != std::string::npos;
         at = text.find("Uplink Power (dBm)=20,10,0", at)) {
        text.replace(at, 26, "Uplink Power (dBm)=20.5,10.25,-0.75");
    }
    UseCfg(text);
    V2ListTest test(handle_, id_);
    ASSERT_EQ(Run(test), 0);
    const double powers[] = {20.5, 10.25, -0.75};
    ASSERT_EQ(test.TxV2Results().size(), 20u);
    for (const LteNsftTxResult& tx : test.TxV2Results()) {
        for (size_t r = 0; r < tx.routeCount; ++r) {
            for (size_t s = 0; s < 3; ++s) {
                EXPECT_NEAR(tx.blocks[r].powerDbm[s], ExpectedTxDbm(tx.band, powers[s]), 0.02)
                    << "case " << tx.testCaseIndex << " step " << s;
            }
        }
    }
    // Per bandwidth 4 x 4 + 6 x 2 route entries of 3 steps; the 10 MHz plans first.
    const std::vector<quorsim::JournalEntry> pusch = Sent("QUOR_ERf_TxPusch_V2_r");
    ASSERT_EQ(pusch.size(), 2u * 3 * (4 * 4 + 6 * 2));
    for (size_t i = 0; i < pusch.size(); ++i) {
        const std::string bw = i < pusch.size() / 2 ? " bw=3 " : " bw=5 ";
        EXPECT_NE(pusch[i].fields.find(bw + "rb=0/12 "), std::string::npos) << pusch[i].fields;
        const char* power = i % 3 == 0   ? " power=5248 "
                            : i % 3 == 1 ? " power=2624 "
                                         : " power=-192 ";
        EXPECT_NE(pusch[i].fields.find(power), std::string::npos) << pusch[i].fields;
    }
    // Band 1's second route goes out once on its own path and once on path 1.
    EXPECT_NE(pusch[3].fields.find(" route=102 path=0 "), std::string::npos) << pusch[3].fields;
    EXPECT_NE(pusch[6].fields.find(" route=102 path=1 "), std::string::npos) << pusch[6].fields;
}

// A phone that cannot synchronise to a step's downlink sends nothing: the run fails 4008
// naming the case and route, before any figure is fetched.
TEST_F(LteNsftV2TxStepBenchTest, APhoneThatCannotSyncToAStepFailsTheRun) {
    UseListMode(0);
    quorsim::NsftFaults faults;
    faults.txStartStatus = 2;
    quorsim::nsft::SetFaults(Id(), faults);
    V2ListTest test(handle_, id_);
    const Failed failed = FailedRun(test);
    EXPECT_EQ(failed.code, 4008);
    EXPECT_NE(failed.text.find("Route101"), std::string::npos) << failed.text;
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V2_r").size(), 1u);
    EXPECT_TRUE(Sent("VANTIX_LTE_NSFT_FetchTxResult_r").empty());
    EXPECT_TRUE(test.TxV2Results().empty());
}

// Band 74 (1427-1470 MHz up, 1475-1518 MHz down) has no duplex distance of the item's: its
// case's Tx steps would have no downlink to sync to, so the run fails 1002 naming it before
// any case is measured.
TEST_F(LteNsftV2TxStepBenchTest, AnFddBandWithoutADuplexDistanceFailsBeforeAnythingIsSent) {
    UseListMode(0);
    PutU16(2u * 50, 74);
    for (int direction = 0; direction < 3; ++direction) {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 73, direction, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 73, 1, direction, 2 + direction);
    }
    UseCfg(Cfg() +
           "[LTE NSFT Test Case_11]\nBAND Indicator=BAND74\nUplink Frequency(100Khz)=14400\n"
           "Downlink Frequency(100Khz)=14880\nUplink Power (dBm)=20\nRB Length=12\n"
           "RB offset=0\nDownlink Power (dBm)=-60\n");
    V2ListTest test(handle_, id_);
    const Failed failed = FailedRun(test);
    EXPECT_EQ(failed.code, 1002);
    for (const char* part : {"LTE NSFT Test Case_11", "BAND Indicator", "value:74"}) {
        EXPECT_NE(failed.text.find(part), std::string::npos) << failed.text;
    }
    for (const char* call : {"QUOR_ERf_StartMixRx_CaMode_V2_r", "QUOR_ERf_TxPusch_V2_r",
                             "VANTIX_LTE_NSFT_ConfigTxMeasure_r"}) {
        EXPECT_TRUE(Sent(call).empty()) << call;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
