// The multi-port V7 test on a station whose instrument runs no lists (its settings record says
// so, lte_nsft_mp_v7_bench_fixture.h otherwise): each arranged plan is measured step by step,
// its Rx routes heard and its Tx routes sent one at a time, and the readings are filed and
// judged as a list plan's. The figures are read where a station reads them, in the report rows
// (Tx) and the lines that file each Rx step, and compared with the bench's truth.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v7_bench_fixture.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

class LteNsftMpV7StepFallback : public LteNsftMpV7BenchTest {
  protected:
    void SetUp() override {
        LteNsftMpV7BenchTest::SetUp();
        lte_nsft_bench::UseStepMode(Id());
    }
    void UseCfgWith(const std::string& section, const std::string& keys) {
        std::string cfg = Cfg();
        const std::string header = "[" + section + "]\n";
        cfg.insert(cfg.find(header) + header.size(), keys);
        UseCfg(cfg);
    }
    // A fresh station without list mode, wired as `wiring`, with or without broadcast.
    void Fresh(const V7Wiring& wiring, bool broadcast) {
        TearDown();
        SetUp();
        WireV7(wiring);
        if (!broadcast) {
            InstrumentWithoutBroadcast();
        }
    }

    // A TxPower row: its case, route and power step (from its name), its value and verdict.
    struct TxRow {
        int testCase = 0;
        int route = 0;
        int step = 0;
        double dbm = 0;
        bool passed = false;
    };
    static std::vector<TxRow> TxPowerRows() {
        std::vector<TxRow> rows;
        for (const std::string& row : lte_nsft_v2_bench::run::g_rows) {
            const std::string name = row.substr(0, row.find(' '));
            const std::string item = "_TxPower";
            if (name.size() < item.size() ||
                name.compare(name.size() - item.size(), item.size(), item) != 0) {
                continue;
            }
            TxRow r;
            const auto number = [&name](const std::string& key) {
                const size_t at = name.find(key);
                return at == std::string::npos ? -1 : std::stoi(name.substr(at + key.size()));
            };
            r.testCase = number("_Case");
            r.route = number("_Route");
            r.step = number("_PowerStep");
            r.dbm = std::stod(row.substr(name.size()));
            r.passed = row.find("PASS") != std::string::npos;
            rows.push_back(r);
        }
        return rows;
    }

    // The levels an Rx step was filed with, as its lines say: the step's line ("Band:(..),
    // Freq:(..), Route<r>, RX Step Index:(s)"), then, after its test type, the corrected
    // readings ("RSRP: main, div  RSRQ: ..  RSSI: main, div ...").
    struct RxLine {
        int band = 0;
        int route = 0;
        int step = 0;
        double rsrp[2] = {0, 0};
        double rssi[2] = {0, 0};
    };
    static std::vector<RxLine> FiledRxLines() {
        std::vector<RxLine> filed;
        const std::vector<std::string>& lines = mmrf_testing::g_lines;
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t at = lines[i].find("Band:(");
            if (at == std::string::npos || lines[i].find("RX Step Index:(") == std::string::npos) {
                continue;
            }
            RxLine l;
            if (std::sscanf(lines[i].c_str() + at,
                            "Band:(%d), Freq:(%*d), Route%d, RX Step Index:(%d)", &l.band, &l.route,
                            &l.step) != 3) {
                continue;
            }
            size_t k = i + 1;
            while (k < lines.size() && lines[k].find("rxTestType : ") == std::string::npos) {
                ++k;
            }
            EXPECT_LT(k + 1, lines.size()) << lines[i];
            if (k + 1 >= lines.size()) {
                continue;
            }
            const size_t values = lines[k + 1].find("RSRP: ");
            double rsrq[2];
            EXPECT_EQ(
                values == std::string::npos
                    ? 0
                    : std::sscanf(lines[k + 1].c_str() + values,
                                  "RSRP: %lf, %lf  RSRQ: %lf, %lf  RSSI: %lf, %lf", &l.rsrp[0],
                                  &l.rsrp[1], &rsrq[0], &rsrq[1], &l.rssi[0], &l.rssi[1]),
                6)
                << lines[k + 1];
            filed.push_back(l);
        }
        return filed;
    }

    // Case 1 (band 1): every Tx route but 103, whose partial band leaves the case's uplink
    // out; case 2 (band 3): 111. Both power steps of each at the truth of its car kit's cables,
    // `txErrorDb` lower, and judged `passed`.
    void ExpectTxRowsAtTheTruth(double toleranceDb, double txErrorDb, bool passed) {
        std::set<std::pair<int, int>> expected;
        for (uint16_t route : Band1TxRoutes()) {
            if (route != kTxOutsideRoute) {
                expected.insert({1, route});
            }
        }
        expected.insert({2, 111});
        std::map<std::tuple<int, int, int>, int> seen;
        for (const TxRow& r : TxPowerRows()) {
            SCOPED_TRACE("case " + std::to_string(r.testCase) + " route " +
                         std::to_string(r.route) + " step " + std::to_string(r.step));
            EXPECT_EQ(expected.count({r.testCase, r.route}), 1u);
            ASSERT_TRUE(r.step == 0 || r.step == 1);
            EXPECT_NEAR(r.dbm, ExpectedV7TxDbm(r.route, kTxPowersDbm[r.step]) - txErrorDb,
                        toleranceDb);
            EXPECT_EQ(r.passed, passed);
            ++seen[{r.testCase, r.route, r.step}];
        }
        // One row per route and step.
        EXPECT_EQ(seen.size(), expected.size() * 2);
        for (const auto& [key, count] : seen) {
            EXPECT_EQ(count, 1) << std::get<1>(key) << " step " << std::get<2>(key);
        }
    }

    // Every Rx route of bands 1 and 3 but 210, whose partial band leaves the downlink out,
    // filed for both power steps, each path heard at its car kit's truth (`mainErrorDb` lower
    // on the main paths) on some filing of the step: over the whole bandwidth of `rbs`
    // resource blocks for the RSSI, per resource element for the RSRP.
    void ExpectRxFiledAtTheTruth(double toleranceDb, double mainErrorDb, double rbs = kRbs) {
        const std::vector<RxLine> filed = FiledRxLines();
        std::set<std::pair<int, int>> expected, routes;
        for (size_t c = 0; c < 2; ++c) {
            for (uint16_t route : kBands[c].rxRoutes) {
                if (route != kRxOutsideRoute) {
                    expected.insert({kBands[c].band, route});
                }
            }
        }
        for (const RxLine& l : filed) {
            routes.insert({l.band, l.route});
        }
        EXPECT_EQ(routes, expected);
        const double perRe = 10.0 * std::log10(12.0 * rbs);
        for (const auto& [band, route] : expected) {
            for (int s = 0; s < 2; ++s) {
                for (int path = 0; path < 2; ++path) {
                    const double level =
                        ExpectedV7RxDbm(static_cast<uint16_t>(band), path, kRxPowersDbm[s]) -
                        (path == 0 ? mainErrorDb : 0.0);
                    bool heard = false;
                    for (const RxLine& l : filed) {
                        heard = heard || (l.band == band && l.route == route && l.step == s &&
                                          std::fabs(l.rssi[path] - level) <= toleranceDb &&
                                          std::fabs(l.rsrp[path] - (level - perRe)) <= toleranceDb);
                    }
                    EXPECT_TRUE(heard) << "band " << band << " route " << route << " step " << s
                                       << " path " << path << " at " << level << " dBm";
                }
            }
        }
    }

    // No plan goes to the instrument's list or to the phone's list test; the steps go out one
    // by one.
    void ExpectStepsSentOneByOne() const {
        for (const char* list :
             {"VANTIX_LTE_NSFT_ListMode_Initiate_r", "VANTIX_LTE_NSFT_ListMode_FetchResult_r",
              "QUOR_ERf_Start_TrxNsft_r"}) {
            EXPECT_EQ(quorsim::journal::Count(list, Id()), 0u) << list;
        }
        // Eleven Tx routes of band 1 and one of band 3, two steps each.
        EXPECT_GE(quorsim::journal::Count("QUOR_ERf_TxPusch_V2_r", Id()), 24u);
        // Eleven Rx routes of band 1 and one of band 3 (band 29's are the step-mode test's).
        size_t heard = 0;
        for (const std::string& f :
             testing_support::FieldsOfCalls("QUOR_ERf_StartMixRx_CaMode_V5_r", Id())) {
            heard +=
                f.find(" band=1 ") != std::string::npos || f.find(" band=3 ") != std::string::npos
                    ? 1
                    : 0;
        }
        EXPECT_GE(heard, 12u);
    }
};

TEST_F(LteNsftMpV7StepFallback, EveryRoutesTxAndRxStepsAreMeasuredAtTheTruthAndJudged) {
    const struct {
        const char* what;
        const V7Wiring* wiring;
        bool broadcast;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"matched cables, broadcast", &kV7Matched, true, 0.0, 0.02},
        {"matched cables, a phase per path", &kV7Matched, false, 0.0, 0.02},
        {"lossy compensated cables, broadcast", &kV7Lossy, true, 0.0, 0.02},
        {"lossy compensated cables, a phase per path", &kV7Lossy, false, 0.0, 0.02},
        {"lossy compensated cables with noise", &kV7Lossy, true, 0.05, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(*c.wiring, c.broadcast);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_FALSE(test.InstLimits().timing.listModeSupport);
        EXPECT_EQ(test.BroadcastOn(), c.broadcast);
        ExpectTxRowsAtTheTruth(c.toleranceDb, 0.0, true);
        ExpectRxFiledAtTheTruth(c.toleranceDb, 0.0);
        EXPECT_EQ(Rows("", true), 0u);
        ExpectStepsSentOneByOne();
    }
}

// A cable 4 dB lossier than its offset makes the steps through it fail their limits (the
// configuration's 1.5 dB of Uplink Power Margin, 3 dB of RSRP Delta Range): the run fails 4000.
TEST_F(LteNsftMpV7StepFallback, AStepTheBenchMakesFailFailsTheRun4000) {
    const struct {
        const char* what;
        uint8_t carkit;
        bool txCable;
    } cases[] = {
        // Car kit 0 carries band 1's Tx routes, car kit 2 band 3's Tx route 111.
        {"car kit 0's Tx cable", 0, true},
        // Car kit 2 carries the Rx main paths of bands 1 and 3.
        {"car kit 2's Rx cable", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        V7Wiring wiring = kV7Matched;
        (c.txCable ? wiring.at(c.carkit).txCable : wiring.at(c.carkit).rxCable).trueDb += 4.0;
        Fresh(wiring, true);
        v7Wiring_ = kV7Matched;  // the truth the figures are compared with, less the error
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        EXPECT_EQ(RunV7(test), 4000);
        if (c.txCable) {
            // Band 1's eleven routes read 4 dB low and fail, two steps each; 111 passes.
            size_t failed = 0;
            for (const TxRow& r : TxPowerRows()) {
                const bool band1 = r.testCase == 1;
                EXPECT_NEAR(r.dbm,
                            ExpectedV7TxDbm(r.route, kTxPowersDbm[r.step]) - (band1 ? 4.0 : 0.0),
                            0.02)
                    << "route " << r.route << " step " << r.step;
                EXPECT_EQ(r.passed, !band1) << "route " << r.route;
                failed += r.passed ? 0 : 1;
            }
            EXPECT_EQ(failed, 22u);
            ExpectRxFiledAtTheTruth(0.02, 0.0);
        } else {
            ExpectTxRowsAtTheTruth(0.02, 0.0, true);
            ExpectRxFiledAtTheTruth(0.02, 4.0);
        }
        ExpectStepsSentOneByOne();
    }
}

// Every call of a passing run on a station without list mode, failed on its own at its first
// occurrence on a fresh bench, fails the run; the phone's step-mode Rx calls with their own
// codes (the sync start 4009, the counter reset 4010, the report read 4011).
TEST_F(LteNsftMpV7StepFallback, EachCallOfAPassingStepModeRunFailedOnItsOwnFailsTheRun) {
    for (const bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast ? "broadcast" : "a phase per path");
        const auto prepare = [this, broadcast] { Fresh(kV7Matched, broadcast); };
        const auto run = [this] {
            CLteNsftV7MultiPortClass test(handle_, id_, true);
            return RunV7(test);
        };
        prepare();
        ASSERT_EQ(run(), 0);
        // The RF stop only logs its refusal; the step-mode Rx part's end mark is not judged.
        const std::vector<testing_support::JournalCall> calls =
            testing_support::DistinctJournalCalls(
                Id(), {"QUOR_ERf_StopTestMode_r", "VANTIX_LTE_TRAD_NSFT_StartRxTest_r"});
        ASSERT_FALSE(calls.empty());
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = prepare;
        sweep.expectFailed =
            testing_support::ExpectCodes({{"QUOR_ERf_StartMixRx_CaMode_V5_r", 4009},
                                          {"QUOR_ERf_ResetCounter_r", 4010},
                                          {"QUOR_ERf_GetMixRxReport_CaMode_V5_r", 4011}},
                                         run);
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

// Measured at 10 and 20 MHz with broadcast, each plan's downlink is heard over the plan's
// bandwidth, not the case's first Rx one: every route is filed at the truth over 50 RBs and
// over 100.
TEST_F(LteNsftMpV7StepFallback, EachPlanIsHeardOverItsOwnBandwidth) {
    UseCfgWith("LTE NSFT Common Settings",
               "TX Measurement Bandwidth(MHz)=10,20\nRX Measurement Bandwidth(MHz)=10,20\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_TRUE(test.BroadcastOn());
    for (const double rbs : {50.0, 100.0}) {
        SCOPED_TRACE(std::to_string(rbs) + " RBs");
        ExpectRxFiledAtTheTruth(0.02, 0.0, rbs);
    }
    ExpectStepsSentOneByOne();
}

// An instrument that runs lists, told by the user's instrument configuration that it does not:
// the plans are measured step by step, at the truth.
TEST_F(LteNsftMpV7StepFallback, TheUsersInstrumentConfigurationTurnsListModeOff) {
    quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
    settings.listMode = 1;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    UseCfgWith("LTE NSFT Common Settings",
               "USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_LIST_MODE_SUPPORT=0\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    // The instrument's own record offers lists.
    EXPECT_TRUE(test.InstLimits().timing.listModeSupport);
    ExpectTxRowsAtTheTruth(0.02, 0.0, true);
    ExpectRxFiledAtTheTruth(0.02, 0.0);
    ExpectStepsSentOneByOne();
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
