// The multi-port V7 list-mode LTE test on its bench (lte_nsft_mp_v7_bench_fixture.h), judged by
// what leaves it: the report rows the handle's caller receives (item, case, route, power step,
// value, limits, verdict), the run's status, the log lines and what the phone was asked. Each
// reading is compared with the bench's truth: the cell's level or the route's power less what
// the port and car-kit cables lose beyond their compensation.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "items/base/driver_test_support.h"
#include "nsft/lte/lte_nsft_mp_v7_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

constexpr char kPusch[] = "QUOR_ERf_TxPusch_V5_r";
constexpr char kMixRx[] = "QUOR_ERf_StartMixRx_CaMode_V5_r";

// The Rx routes each case's band is heard on: every route of its table but 210, whose partial
// band leaves the case's downlink out.
std::vector<uint16_t> HeardRxRoutes(size_t c) {
    std::vector<uint16_t> routes;
    for (uint16_t route : kBands[c].rxRoutes) {
        if (route != kRxOutsideRoute) {
            routes.push_back(route);
        }
    }
    return routes;
}

// The Tx routes each case sends on: band 1's on car kit 0 but 103 (its partial band ends below
// the uplink), band 3's 111; the downlink-only band 29 has none.
std::vector<uint16_t> SentTxRoutes(size_t c, const std::vector<uint16_t>& band1) {
    std::vector<uint16_t> routes;
    if (c == 0) {
        for (uint16_t route : band1) {
            if (route != kTxOutsideRoute) {
                routes.push_back(route);
            }
        }
    } else if (c == 1) {
        routes.push_back(111);
    }
    return routes;
}

struct Noise {
    const char* what;
    bool lossy;
    double noiseDb;
    double toleranceDb;
};
constexpr Noise kBenches[] = {
    {"matched cables with measurement noise", false, 0.05, 0.3},
    {"lossy compensated cables", true, 0.0, 0.02},
};

class LteNsftMpV7Reports : public LteNsftMpV7BenchTest {
  protected:
    static constexpr uint16_t kAnyBandwidth = 0xFFFF;
    void SetUp() override {
        LteNsftMpV7BenchTest::SetUp();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        driver_testing::g_rows.clear();
    }
    void TearDown() override {
        lte_nsft_bench::SetPowerNoise(0.0);
        quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
        LteNsftMpV7BenchTest::TearDown();
    }
    void Fresh() {
        TearDown();
        SetUp();
    }
    // The common settings and a case's section with keys replaced: each pair is the key's
    // line as the bench's text has it and its new line.
    void UseCfgEdited(const std::vector<std::pair<std::string, std::string>>& common, size_t c = 0,
                      const std::vector<std::pair<std::string, std::string>>& caseKeys = {}) {
        std::string cfg = Cfg();
        const std::string header = "[LTE NSFT Common Settings]\n";
        for (const auto& [from, to] : common) {
            const size_t at = from.empty() ? std::string::npos : cfg.find(from);
            if (at == std::string::npos) {
                cfg.insert(cfg.find(header) + header.size(), to);
            } else {
                cfg.replace(at, from.size(), to);
            }
        }
        const size_t section = cfg.find("[LTE NSFT Test Case_" + std::to_string(c + 1) + "]\n");
        for (const auto& [from, to] : caseKeys) {
            const size_t at = cfg.find(from, section);
            ASSERT_NE(at, std::string::npos) << from;
            cfg.replace(at, from.size(), to);
        }
        UseCfg(cfg);
    }
    // The whole run as the NSFT driver makes it: test, retry, check; the status code (0 for a
    // pass) and its text; the steps the retry sent and heard and the rows it wrote. Only the
    // final check's rows are kept.
    int32_t RunAll(CLteNsftV7MultiPortClass& test, std::string* text = nullptr,
                   size_t* retryPusch = nullptr, size_t* retryMixRx = nullptr,
                   size_t* retryRows = nullptr) {
        driver_testing::g_rows.clear();
        try {
            test.ParseNsftConfig();
            test.StartTest();
            const size_t pusch = quorsim::journal::Count(kPusch, Id());
            const size_t mixRx = quorsim::journal::Count(kMixRx, Id());
            const size_t rows = driver_testing::g_rows.size();
            test.StartRetry();
            if (retryPusch != nullptr) {
                *retryPusch = quorsim::journal::Count(kPusch, Id()) - pusch;
            }
            if (retryMixRx != nullptr) {
                *retryMixRx = quorsim::journal::Count(kMixRx, Id()) - mixRx;
            }
            if (retryRows != nullptr) {
                *retryRows = driver_testing::g_rows.size() - rows;
            }
            driver_testing::g_rows.clear();
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            if (text != nullptr) {
                *text = e.GetStatusText();
            }
            return e.GetCode();
        }
        return 0;
    }
    // The final check's rows of an item for a case (its number), route and power step.
    // With `mhz`, only the rows of that Rx bandwidth (the row's bandwidth field holds the MHz).
    static std::vector<S_REPORT_ITEM_T> RowsOf(const std::string& item, uint32_t testCase,
                                               uint16_t route, uint16_t step,
                                               uint16_t mhz = kAnyBandwidth) {
        std::vector<S_REPORT_ITEM_T> found;
        for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
            if (item == row.item && row.testCase == testCase && row.route == route &&
                row.powerStep == step && (mhz == kAnyBandwidth || row.bandwidth == mhz)) {
                found.push_back(row);
            }
        }
        return found;
    }
    static size_t RowsNamed(const std::string& item, bool failedOnly = false) {
        size_t n = 0;
        for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
            n += item == row.item && (!failedOnly || row.result == 0) ? 1 : 0;
        }
        return n;
    }
    static size_t FailedRows() {
        size_t n = 0;
        for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
            n += row.result == 0 ? 1 : 0;
        }
        return n;
    }
    // One row of the item for the step, its value `expected`; whether it passed.
    static bool ExpectOneRow(const std::string& item, uint32_t testCase, uint16_t route,
                             uint16_t step, double expected, double toleranceDb,
                             uint16_t mhz = kAnyBandwidth) {
        const std::vector<S_REPORT_ITEM_T> rows = RowsOf(item, testCase, route, step, mhz);
        EXPECT_EQ(rows.size(), 1u)
            << item << " case " << testCase << " route " << route << " step " << step;
        if (rows.empty()) {
            return false;
        }
        EXPECT_NEAR(rows[0].value, expected, toleranceDb)
            << item << " case " << testCase << " route " << route << " step " << step;
        return rows[0].result == 1;
    }
    // Each Rx route of the case heard at `cellDbm` on step s at the truth over `rbs` resource
    // blocks: its whole-band RSSI and its RSRP on both paths (one row each), its BER once; the
    // rows that failed are counted by item.
    void ExpectRxStepAtTheTruth(size_t c, uint16_t route, uint16_t step, double cellDbm, double rbs,
                                double toleranceDb, std::map<std::string, size_t>& failed,
                                uint16_t mhz = kAnyBandwidth) const {
        const uint16_t band = kBands[c].band;
        const auto testCase = static_cast<uint32_t>(c + 1);
        const double perRe = 10.0 * std::log10(12.0 * rbs);
        for (int path = 0; path < 2; ++path) {
            const double level = ExpectedV7RxDbm(band, path, cellDbm);
            const std::string prefix = path == 0 ? "PRx" : "DRx";
            if (!ExpectOneRow(prefix + "RSSI", testCase, route, step, level, toleranceDb, mhz)) {
                ++failed[prefix + "RSSI"];
            }
            if (!ExpectOneRow(prefix + "RSRP", testCase, route, step, level - perRe, toleranceDb,
                              mhz)) {
                ++failed[prefix + "RSRP"];
            }
        }
        // Both paths judged, neither kept apart: one BER row.
        const std::vector<S_REPORT_ITEM_T> ber = RowsOf("BER", testCase, route, step, mhz);
        EXPECT_EQ(ber.size(), 1u) << "case " << testCase << " route " << route << " step " << step;
        EXPECT_EQ(RowsOf("PRxBER", testCase, route, step, mhz).size(), 0u);
        EXPECT_EQ(RowsOf("DRxBER", testCase, route, step, mhz).size(), 0u);
        for (const S_REPORT_ITEM_T& row : ber) {
            EXPECT_EQ(row.value, 0.0) << "the cell is far above the routes' sensitivity";
        }
    }
};

// Every Tx route's steps and every Rx route's steps on both paths reach the rows at the bench's
// truth, once each: band 1's eleven Tx routes and band 3's 111 at 26 and 10 dBm; the Rx routes of
// the three bands (band 29's heard step by step) at -60 and -75 dBm over 10 MHz (50 RBs). Car kit
// 3's Rx cable 4 dB lossier than its offset takes the RSRP of the paths on it out of their 3 dB
// (the diversity paths of bands 1 and 3, band 29's main path) and nothing else: the RSSI stays
// within its 5 dB.
TEST_F(LteNsftMpV7Reports, TxAndRxReadingsReachTheRowsAtTheBenchsTruth) {
    struct Run {
        Noise bench;
        double carkit3RxErrorDb;
        int32_t status;
    };
    const Run runs[] = {
        {kBenches[0], 0.0, 0},
        {kBenches[1], 0.0, 0},
        {{"car kit 3's Rx cable 4 dB lossier", false, 0.0, 0.02}, 4.0, 4000},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.bench.what);
        Fresh();
        V7Wiring wiring = run.bench.lossy ? kV7Lossy : kV7Matched;
        wiring.at(3).rxCable.trueDb += run.carkit3RxErrorDb;
        WireV7(wiring);
        lte_nsft_bench::SetPowerNoise(run.bench.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunAll(test, &text), run.status) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        if (run.status != 0) {
            EXPECT_NE(text.find("DUT - RF performance check failed"), std::string::npos) << text;
        }
        size_t txRows = 0;
        for (size_t c = 0; c < 3; ++c) {
            for (uint16_t route : SentTxRoutes(c, Band1TxRoutes())) {
                for (uint16_t s = 0; s < 2; ++s) {
                    EXPECT_TRUE(ExpectOneRow("TxPower", static_cast<uint32_t>(c + 1), route, s,
                                             ExpectedV7TxDbm(route, kTxPowersDbm[s]),
                                             run.bench.toleranceDb));
                    ++txRows;
                }
            }
        }
        EXPECT_EQ(RowsNamed("TxPower"), txRows);
        std::map<std::string, size_t> failed;
        size_t rxSteps = 0;
        for (size_t c = 0; c < 3; ++c) {
            for (uint16_t route : HeardRxRoutes(c)) {
                for (uint16_t s = 0; s < 2; ++s) {
                    ExpectRxStepAtTheTruth(c, route, s, kRxPowersDbm[s], kRbs,
                                           run.bench.toleranceDb, failed);
                    ++rxSteps;
                }
            }
        }
        EXPECT_EQ(RowsNamed("PRxRSSI"), rxSteps);
        EXPECT_EQ(RowsNamed("DRxRSSI"), rxSteps);
        // Band 1's eleven routes and band 3's one on their diversity paths, band 29's one on its
        // main path, two steps each.
        const std::map<std::string, size_t> expectedFailed =
            run.carkit3RxErrorDb > 0
                ? std::map<std::string, size_t>{{"DRxRSRP", 24}, {"PRxRSRP", 2}}
                : std::map<std::string, size_t>{};
        EXPECT_EQ(failed, expectedFailed);
        EXPECT_EQ(FailedRows(), run.carkit3RxErrorDb > 0 ? 26u : 0u) << "no other row fails";
    }
}

// Without broadcast the Rx main paths are heard in plans of their own and the diversity paths in
// others: both plans of a route and bandwidth fill one report, so each step is judged once on
// both paths (one RSSI and one RSRP row per path, one BER row of the two), at the truth.
TEST_F(LteNsftMpV7Reports, TheMainAndDiversityPlansOfARouteFillOneReport) {
    for (const Noise& bench : kBenches) {
        SCOPED_TRACE(bench.what);
        Fresh();
        WireV7(bench.lossy ? kV7Lossy : kV7Matched);
        InstrumentWithoutBroadcast();
        lte_nsft_bench::SetPowerNoise(bench.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunAll(test, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_FALSE(test.BroadcastOn());
        std::map<std::string, size_t> failed;
        for (size_t c = 0; c < 2; ++c) {
            for (uint16_t route : HeardRxRoutes(c)) {
                for (uint16_t s = 0; s < 2; ++s) {
                    ExpectRxStepAtTheTruth(c, route, s, kRxPowersDbm[s], kRbs, bench.toleranceDb,
                                           failed);
                }
            }
        }
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(FailedRows(), 0u);
    }
}

// Route 201's diversity path has no car kit (255): broadcast hears the route on its main path
// alone, corrected by car kit 2's offset only and read at the truth; nothing is asked of the
// path without a car kit, and the route is judged on its main path only (its BER as the main
// path's). Every other route keeps both paths.
TEST_F(LteNsftMpV7Reports, APathOnACarkitOf14OrAboveTakesNoCableCorrection) {
    for (const Noise& bench : kBenches) {
        SCOPED_TRACE(bench.what);
        Fresh();
        WireV7(bench.lossy ? kV7Lossy : kV7Matched);
        std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
        V7CarkitMap(tx, rx);
        for (quorsim::lte_v5::RouteCarkit& r : rx) {
            if (r.route == 201) {
                r.diversityCarkit = 255;
            }
        }
        MapCarkits(tx, rx);
        lte_nsft_bench::SetPowerNoise(bench.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunAll(test, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        for (uint16_t s = 0; s < 2; ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            const double main = ExpectedV7RxDbm(1, 0, kRxPowersDbm[s]);
            EXPECT_TRUE(ExpectOneRow("PRxRSSI", 1, 201, s, main, bench.toleranceDb));
            EXPECT_TRUE(ExpectOneRow("PRxRSRP", 1, 201, s, main - 10.0 * std::log10(12.0 * kRbs),
                                     bench.toleranceDb));
            for (const char* item : {"DRxRSSI", "DRxRSRP", "DRxRSRQ", "DRxBER", "BER"}) {
                EXPECT_EQ(RowsOf(item, 1, 201, s).size(), 0u) << item;
            }
            EXPECT_EQ(RowsOf("PRxBER", 1, 201, s).size(), 1u);
            std::map<std::string, size_t> failed;
            ExpectRxStepAtTheTruth(0, 202, s, kRxPowersDbm[s], kRbs, bench.toleranceDb, failed);
            EXPECT_TRUE(failed.empty());
        }
        EXPECT_EQ(FailedRows(), 0u);
    }
}

// The phone reports its RSSI per resource block; the test adds 10 log10 of the Rx bandwidth's
// resource blocks, so every route's RSSI row holds the level over the whole bandwidth at each
// of the six bandwidths, and its RSRP the level over one resource element.
TEST_F(LteNsftMpV7Reports, TheRssiRowHoldsTheLevelOverTheWholeRxBandwidth) {
    const struct {
        const char* mhz;
        double rbs;
    } bandwidths[] = {{"1.4", 6}, {"3", 15}, {"5", 25}, {"10", 50}, {"15", 75}, {"20", 100}};
    for (const auto& bw : bandwidths) {
        SCOPED_TRACE(std::string(bw.mhz) + " MHz");
        Fresh();
        UseCfgEdited({{"RX Measurement Bandwidth(MHz)=10\n",
                       std::string("RX Measurement Bandwidth(MHz)=") + bw.mhz + "\n"}});
        lte_nsft_bench::SetPowerNoise(kBenches[0].noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunAll(test, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        std::map<std::string, size_t> failed;
        for (size_t c = 0; c < 2; ++c) {
            for (uint16_t route : HeardRxRoutes(c)) {
                for (uint16_t s = 0; s < 2; ++s) {
                    ExpectRxStepAtTheTruth(c, route, s, kRxPowersDbm[s], bw.rbs,
                                           kBenches[0].toleranceDb, failed);
                }
            }
        }
        EXPECT_TRUE(failed.empty());
    }
}

// Two Rx bandwidths, 10 and 20 MHz (the Tx at 10 MHz alone, so broadcast is off): each route
// has its rows at each, each at the truth of that bandwidth's resource blocks.
TEST_F(LteNsftMpV7Reports, EachRxBandwidthJudgesEveryRouteAtItsOwnTruth) {
    const struct {
        uint16_t mhz;
        double rbs;
    } bandwidths[] = {{10, 50}, {20, 100}};
    for (const Noise& bench : kBenches) {
        SCOPED_TRACE(bench.what);
        Fresh();
        WireV7(bench.lossy ? kV7Lossy : kV7Matched);
        UseCfgEdited(
            {{"RX Measurement Bandwidth(MHz)=10\n", "RX Measurement Bandwidth(MHz)=10,20\n"}});
        lte_nsft_bench::SetPowerNoise(bench.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunAll(test, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_FALSE(test.BroadcastOn());
        std::map<std::string, size_t> failed;
        size_t rxSteps = 0;
        for (const auto& bw : bandwidths) {
            SCOPED_TRACE(std::to_string(bw.mhz) + " MHz");
            for (size_t c = 0; c < 3; ++c) {
                for (uint16_t route : HeardRxRoutes(c)) {
                    for (uint16_t s = 0; s < 2; ++s) {
                        ExpectRxStepAtTheTruth(c, route, s, kRxPowersDbm[s], bw.rbs,
                                               bench.toleranceDb, failed, bw.mhz);
                        ++rxSteps;
                    }
                }
            }
        }
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(RowsNamed("PRxRSRP"), rxSteps);
        EXPECT_EQ(FailedRows(), 0u);
    }
}

// A list Rx step that counts no block ends the run 3000 with the counts in the detail, before
// any check row.
TEST_F(LteNsftMpV7Reports, AListRxStepWithoutBlocksFailsTheRun3000) {
    quorsim::NsftFaults faults;
    faults.listRxCountsNothing = true;
    quorsim::nsft::SetFaults(Id(), faults);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunAll(test, &text), 3000);
    EXPECT_NE(text.find("FillInRxListModeResults"), std::string::npos) << text;
    EXPECT_NE(text.find(": total CRC count is zero. crcOK_cnt(0), crcNG_cnt(0)!"),
              std::string::npos)
        << text;
    EXPECT_TRUE(driver_testing::g_rows.empty());
}

// "SKIP_ALL_CHECK" passes a run whose Tx the bench makes fail (car kit 0's Tx cable 4 dB
// lossier than its offset) without judging anything: no row at all.
TEST_F(LteNsftMpV7Reports, SkipAllCheckPassesWithoutJudging) {
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "SKIP_ALL_CHECK=1" : "checked");
        Fresh();
        V7Wiring wiring = kV7Matched;
        wiring.at(0).txCable.trueDb += 4.0;
        WireV7(wiring);
        if (skip) {
            UseCfgEdited({{"", "SKIP_ALL_CHECK=1\n"}});
        }
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunAll(test, &text), skip ? 0 : 4000) << text;
        // Band 1's eleven Tx routes, two steps each.
        EXPECT_EQ(RowsNamed("TxPower", true), skip ? 0u : 22u);
        if (skip) {
            EXPECT_TRUE(driver_testing::g_rows.empty());
        }
    }
}

// The retry by step, as the run's "NSFT Retry Count By Step" sets it: with 0 the retry only logs
// its line and the bench's failure stands; when every step passes, one Rx and one Tx check (to
// the log only) and nothing runs again; a list fault (route 102 sent 3 dB high, every Rx level
// reported 3.5 dB high in the list plans) retried step by step passes with the retry's readings
// at the truth, a second retry number finding nothing left to run; a cable fault every retry
// meets keeps its failed readings and fails 4000. Each retry run is checked again to the log.
TEST_F(LteNsftMpV7Reports, FailedStepsAreRetriedStepByStepUpToTheRetryCount) {
    const struct {
        const char* what;
        int retries;
        bool listFault;
        double carkit0TxErrorDb;
        Noise bench;
        int32_t status;
        size_t retryStarts;  // retry numbers begun
        size_t retryRuns;    // retry lists run step by step
        size_t allPass;      // "All steps pass" lines
    } cases[] = {
        {"retry count 0", 0, true, 0.0, kBenches[0], 4000, 0, 0, 0},
        {"every step passes", 2, false, 0.0, kBenches[0], 0, 0, 0, 1},
        // The second retry number finds no failed step left.
        {"a list fault retried to a pass", 2, true, 0.0, kBenches[0], 0, 2, 1, 1},
        {"the same on lossy cables, one retry", 1, true, 0.0, kBenches[1], 0, 1, 1, 0},
        {"a cable fault every retry meets", 2, false, 4.0, kBenches[1], 4000, 2, 2, 0},
    };
    const std::string retryLine =
        "Check result and retry by traditional NSFT when fail, retry count = ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        V7Wiring wiring = c.bench.lossy ? kV7Lossy : kV7Matched;
        wiring.at(0).txCable.trueDb += c.carkit0TxErrorDb;
        WireV7(wiring);
        UseCfgEdited({{"", "NSFT Retry Count By Step=" + std::to_string(c.retries) + "\n"}});
        quorsim::NsftFaults faults;
        faults.listTxRoute = c.listFault ? kHpueRoute : 0;
        faults.listTxOffsetDb = c.listFault ? 3.0 : 0.0;
        faults.listRxLevelOffsetDb = c.listFault ? 3.5 : 0.0;
        quorsim::nsft::SetFaults(Id(), faults);
        lte_nsft_bench::SetPowerNoise(c.bench.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        size_t pusch = 0, mixRx = 0, retryRows = 0;
        EXPECT_EQ(RunAll(test, &text, &pusch, &mixRx, &retryRows), c.status) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_EQ(LinesWith(retryLine + std::to_string(c.retries)), 1u);
        // The retry's checks go to the log only.
        EXPECT_EQ(retryRows, 0u);
        if (c.retries == 0) {
            EXPECT_EQ(LinesWith("CLteNsftV7MultiPortClass::CheckAndRetry()"), 0u);
            EXPECT_EQ(LinesWith("=== Start RX Check For Retry ==="), 0u);
            EXPECT_EQ(LinesWith("=== Start TX Check For Retry ==="), 0u);
        } else {
            // The first pair of checks, then one pair per retry run.
            EXPECT_EQ(LinesWith("=== Start RX Check For Retry ==="), 1u + c.retryRuns);
            EXPECT_EQ(LinesWith("=== Start TX Check For Retry ==="), 1u + c.retryRuns);
        }
        EXPECT_EQ(LinesWith("====== Check And Retry Start : retryNo("), c.retryStarts);
        for (size_t n = 1; n <= c.retryStarts; ++n) {
            EXPECT_EQ(LinesWith("====== Check And Retry Start : retryNo(" + std::to_string(n) +
                                ") ======"),
                      1u);
        }
        if (c.retryRuns == 0) {
            EXPECT_EQ(pusch, 0u) << "nothing is sent again";
            EXPECT_EQ(mixRx, 0u) << "nothing is heard again";
        }
        EXPECT_EQ(LinesWith("All steps pass, no further retry is needed."), c.allPass);
        EXPECT_EQ(LinesWith("Sorry ! Failed steps stil exist after retry"),
                  c.retryRuns > 0 && c.status != 0 ? 1u : 0u);
        if (c.listFault && c.retries > 0) {
            // Route 102's two steps sent again; the Rx routes heard again.
            EXPECT_EQ(pusch, 2u);
            EXPECT_GT(mixRx, 0u);
            EXPECT_EQ(LinesWith("Good ! Already no failed steps after retry"), 1u);
        }
        if (c.carkit0TxErrorDb > 0) {
            EXPECT_GT(pusch, 0u);
            EXPECT_NE(text.find("DUT - RF performance check failed"), std::string::npos) << text;
        }
        // The final rows: each step at the truth of the bench, failed only where the bench fails.
        const double listTxDb = c.listFault && c.retries == 0 ? 3.0 : 0.0;
        const double listRxDb = c.listFault && c.retries == 0 ? 3.5 : 0.0;
        for (uint16_t route : SentTxRoutes(0, Band1TxRoutes())) {
            for (uint16_t s = 0; s < 2; ++s) {
                const bool passed = ExpectOneRow(
                    "TxPower", 1, route, s,
                    ExpectedV7TxDbm(route, kTxPowersDbm[s]) + (route == kHpueRoute ? listTxDb : 0),
                    c.bench.toleranceDb);
                EXPECT_EQ(passed,
                          c.carkit0TxErrorDb == 0.0 && (route != kHpueRoute || listTxDb == 0))
                    << "route " << route << " step " << s;
            }
        }
        for (size_t k = 0; k < 2; ++k) {
            for (uint16_t route : HeardRxRoutes(k)) {
                for (uint16_t s = 0; s < 2; ++s) {
                    const double perRe = 10.0 * std::log10(12.0 * kRbs);
                    const double read =
                        ExpectedV7RxDbm(kBands[k].band, 0, kRxPowersDbm[s]) - perRe + listRxDb;
                    const bool passed = ExpectOneRow("PRxRSRP", static_cast<uint32_t>(k + 1), route,
                                                     s, read, c.bench.toleranceDb);
                    // Judged within the CFG's 3 dB of the cell's level per resource element.
                    EXPECT_EQ(passed, std::fabs(read - (kRxPowersDbm[s] - perRe)) <= 3.0)
                        << "route " << route << " step " << s;
                }
            }
        }
    }
}

// A step that passes on retry is shown with its retry number in the report's rows: route 102's
// two Tx steps sent 3 dB high in the list plans, and the list Rx levels 3.5 dB high (past the
// RSRP's 3 dB), each pass on the first retry; the other Tx routes and the downlink-only case
// heard step by step keep their first readings, unmarked.
TEST_F(LteNsftMpV7Reports, AStepPassingOnRetryIsReportedWithItsRetryNumber) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    UseCfgEdited({{"", "NSFT Retry Count By Step=2\n"}});
    quorsim::NsftFaults faults;
    faults.listTxRoute = kHpueRoute;
    faults.listTxOffsetDb = 3.0;
    faults.listRxLevelOffsetDb = 3.5;
    quorsim::nsft::SetFaults(Id(), faults);
    lte_nsft_bench::SetPowerNoise(kBenches[0].noiseDb);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunAll(test, &text), 0) << text;
    lte_nsft_bench::SetPowerNoise(0.0);
    handle_->FlushReports(false);
    const std::vector<std::string> lines =
        testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    // The report's lines of an item for a route and power step, and how many carry the mark.
    const auto count = [&lines](const std::string& item, uint16_t route, uint16_t step) {
        std::pair<size_t, size_t> n{0, 0};
        const std::string name = "_Route" + std::to_string(route) + "_";
        const std::string powerStep = "_PowerStep" + std::to_string(step) + "_";
        for (const std::string& line : lines) {
            if (line.find(name) != std::string::npos && line.find(powerStep) != std::string::npos &&
                line.find("_" + item + " ") != std::string::npos) {
                ++n.first;
                n.second += line.find("(retry1)") != std::string::npos ? 1 : 0;
            }
        }
        return n;
    };
    for (uint16_t s = 0; s < 2; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        EXPECT_EQ(count("TxPower", kHpueRoute, s), (std::pair<size_t, size_t>{1, 1}));
        EXPECT_EQ(count("TxPower", 101, s), (std::pair<size_t, size_t>{1, 0}));
        EXPECT_EQ(count("PRxRSRP", 201, s), (std::pair<size_t, size_t>{1, 1}));
        EXPECT_EQ(count("DRxRSRP", 221, s), (std::pair<size_t, size_t>{1, 1}));
        EXPECT_EQ(count("PRxRSRP", 229, s), (std::pair<size_t, size_t>{1, 0}));
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("(retry2)"), std::string::npos) << line;
        EXPECT_EQ(line.find(" FAIL"), std::string::npos) << line;
    }
}

// Without the downlink-only case 3, and with every band's Rx sync route in reach, nothing is
// left to step mode: the phase only says it is skipped, and the phone is asked nothing step by
// step.
TEST_F(LteNsftMpV7Reports, NothingLeftToStepModeOnlyLogsThatThePhaseIsSkipped) {
    std::string cfg = Cfg();
    const size_t third = cfg.find("[LTE NSFT Test Case_3]\n");
    ASSERT_NE(third, std::string::npos);
    const size_t next = cfg.find("\n[", third + 1);
    cfg.erase(third, next == std::string::npos ? std::string::npos : next + 1 - third);
    UseCfg(cfg);
    lte_nsft_bench::SetPowerNoise(kBenches[0].noiseDb);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunAll(test, &text), 0) << text;
    EXPECT_EQ(LinesWith("StartTRxTradTest(): no tx/ rx need to run on traitional mode. Skip "
                        "Traditional phase."),
              1u);
    EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count(kMixRx, Id()), 0u);
    EXPECT_EQ(LinesWith("CLteTradNsftV7Class::StartTest(): isDivideFlow("), 0u);
    EXPECT_EQ(RowsNamed("PRxRSSI"), 2u * (HeardRxRoutes(0).size() + HeardRxRoutes(1).size()));
}

// A case whose downlink powers fill two segments (seven, five to a segment) is heard on every
// step, the later segment's steps numbered on from the first's as the merged case numbers them;
// a case of ten uplink powers (eight to a segment) is sent and judged on all ten. Every reading
// at the truth of its own power; car kit 2's Rx cable 4 dB lossier than its offset fails the
// RSRP of band 1's main paths on every step, the later segment's too.
TEST_F(LteNsftMpV7Reports, ACaseOfSeveralSegmentsIsMeasuredAndJudgedOnEveryStep) {
    const double rxPowers[] = {-60, -62, -64, -66, -68, -52, -54};
    const double txPowers[] = {23, 20, 17, 14, 11, 8, 5, 2, 0, -3};
    std::string rxList, txList, twelves, zeros;
    for (double p : rxPowers) {
        rxList += (rxList.empty() ? "" : ",") + std::to_string(static_cast<int>(p));
    }
    for (double p : txPowers) {
        txList += (txList.empty() ? "" : ",") + std::to_string(static_cast<int>(p));
        twelves += twelves.empty() ? "12" : ",12";
        zeros += zeros.empty() ? "0" : ",0";
    }
    struct Run {
        Noise bench;
        double carkit2RxErrorDb;
        int32_t status;
    };
    const Run runs[] = {
        {kBenches[0], 0.0, 0},
        {kBenches[1], 0.0, 0},
        {{"car kit 2's Rx cable 4 dB lossier", false, 0.0, 0.02}, 4.0, 4000},
    };
    for (const bool uplink : {false, true}) {
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(uplink ? "ten uplink powers, " : "seven downlink powers, ") +
                         run.bench.what);
            Fresh();
            V7Wiring wiring = run.bench.lossy ? kV7Lossy : kV7Matched;
            wiring.at(2).rxCable.trueDb += run.carkit2RxErrorDb;
            WireV7(wiring);
            if (uplink) {
                // Case 2: band 3's route 111.
                UseCfgEdited({}, 1,
                             {{"Uplink Power (dBm)=26,10\n", "Uplink Power (dBm)=" + txList + "\n"},
                              {"RB Length=12,12\n", "RB Length=" + twelves + "\n"},
                              {"RB offset=0,0\n", "RB offset=" + zeros + "\n"}});
            } else {
                // Case 1: band 1's Rx routes.
                UseCfgEdited(
                    {}, 0,
                    {{"Downlink Power (dBm)=-60,-75\n", "Downlink Power (dBm)=" + rxList + "\n"}});
            }
            lte_nsft_bench::SetPowerNoise(run.bench.noiseDb);
            CLteNsftV7MultiPortClass test(handle_, id_, true);
            std::string text;
            EXPECT_EQ(RunAll(test, &text), run.status) << text;
            lte_nsft_bench::SetPowerNoise(0.0);
            if (uplink) {
                for (uint16_t s = 0; s < std::size(txPowers); ++s) {
                    EXPECT_TRUE(ExpectOneRow("TxPower", 2, 111, s,
                                             ExpectedV7TxDbm(111, txPowers[s]),
                                             run.bench.toleranceDb));
                }
                EXPECT_EQ(RowsOf("TxPower", 2, 111, 10).size(), 0u);
            }
            const size_t steps = uplink ? 2 : std::size(rxPowers);
            std::map<std::string, size_t> failed;
            for (uint16_t route : HeardRxRoutes(0)) {
                for (uint16_t s = 0; s < steps; ++s) {
                    const double cell = uplink ? kRxPowersDbm[s] : rxPowers[s];
                    ExpectRxStepAtTheTruth(0, route, s, cell, kRbs, run.bench.toleranceDb, failed);
                    for (const S_REPORT_ITEM_T& row : RowsOf("PRxRSSI", 1, route, s)) {
                        EXPECT_EQ(row.power, cell) << "the row names the step's downlink power";
                    }
                }
                EXPECT_EQ(RowsOf("PRxRSSI", 1, route, static_cast<uint16_t>(steps)).size(), 0u);
            }
            // Band 1's eleven heard routes on their main path, every step; band 3's route 221
            // too.
            const std::map<std::string, size_t> expectedFailed =
                run.carkit2RxErrorDb > 0 ? std::map<std::string, size_t>{{"PRxRSRP", 11 * steps}}
                                         : std::map<std::string, size_t>{};
            EXPECT_EQ(failed, expectedFailed);
            EXPECT_EQ(FailedRows(), run.carkit2RxErrorDb > 0 ? 11 * steps + 2 : 0u);
        }
    }
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
