// The multi-port V7 list-mode LTE test on its bench (lte_nsft_mp_v7_bench_fixture.h), phase by
// phase: the Tx routes of each car kit with the Rx routes that ride on its plans, then the
// other Rx main paths and the diversity paths in plans of their own, eight routes to a step;
// afterwards the owned step-mode test runs the downlink-only band and the Tx routes of a band
// without an Rx route to synchronise on, and its reports join the list ones; a route on a car
// kit of 14 or above is left out. Every figure is compared with the bench's truth and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "nsft/lte/lte_nsft_mp_v7_bench_fixture.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

class LteNsftMpV7Bench : public LteNsftMpV7BenchTest {
  protected:
    // The owned step-mode test on this bench: its configuration and, with `start`, its run; the
    // code thrown (0 for none) and its text.
    static int32_t RunStepMode(CLteTradNsftV7Class& test, bool start, std::string& text) {
        try {
            test.ParseNsftConfig();
            if (start) {
                test.StartTest();
            }
        } catch (const CQuorErrorStatus& e) {
            text = e.GetStatusText();
            return e.GetCode();
        }
        return 0;
    }
    // Case 1 (band 1): every Tx route of car kit 0 but 103, whose partial band leaves the
    // case's uplink out; case 2 (band 3): 111.
    void ExpectTxIsTheTruth(const CLteNsftV7MultiPortClass& test, double toleranceDb) {
        std::vector<uint16_t> band1;
        for (uint16_t route : Band1TxRoutes()) {
            if (route != kTxOutsideRoute) {
                band1.push_back(route);
            }
        }
        const std::vector<std::vector<uint16_t>> routes = {band1, {111}};
        // One Tx route report per route of the case at 10 MHz (code 3), its Tx car kit named,
        // each step at the truth.
        for (size_t c = 0; c < routes.size(); ++c) {
            const auto reports = TxReportsOf(test, static_cast<uint16_t>(c + 1), 3);
            std::vector<uint16_t> heard;
            for (const LteNsftTxRouteReport* r : reports) {
                heard.push_back(r->txRoute);
                EXPECT_EQ(r->carkit, V7TxCarkit(r->txRoute)) << "route " << r->txRoute;
                ASSERT_EQ(r->stepReports.size(), 2u) << "route " << r->txRoute;
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(r->stepReports[s].txPower,
                                ExpectedV7TxDbm(r->txRoute, kTxPowersDbm[s]), toleranceDb)
                        << "route " << r->txRoute << " step " << s;
                }
            }
            std::sort(heard.begin(), heard.end());
            EXPECT_EQ(heard, routes[c]) << "case " << c + 1;
        }
    }
    // Every Rx route of every case on both paths but 210, whose partial band leaves the
    // downlink out; the level over the whole Rx bandwidth of `rbs` resource blocks, the reports
    // of that bandwidth (the Tx phase may hear others beside it).
    // `measured`: whether each case was measured at all (a case left out has no report).
    void ExpectRxIsTheTruth(const CLteNsftV7MultiPortClass& test, double toleranceDb,
                            double rbs = kRbs,
                            const std::vector<bool>& measured = {true, true, true}) {
        // The bandwidth codes 0 (1.4 MHz) to 5 (20 MHz) by their resource blocks.
        const std::map<double, uint8_t> codes = {{6, 0},  {15, 1}, {25, 2},
                                                 {50, 3}, {75, 4}, {100, 5}};
        ASSERT_EQ(codes.count(rbs), 1u);
        for (size_t c = 0; c < 3; ++c) {
            const BandRow& b = kBands[c];
            std::vector<uint16_t> expected;
            for (uint16_t route : b.rxRoutes) {
                if (route != kRxOutsideRoute && measured.at(c)) {
                    expected.push_back(route);
                }
            }
            // One report per route at the bandwidth, the route's car kits named once, its two
            // power steps at the truth on both paths.
            const auto reports = RxReportsOf(test, static_cast<uint16_t>(c + 1), codes.at(rbs));
            std::vector<uint16_t> heard;
            for (const LteNsftRxRouteReport* report : reports) {
                SCOPED_TRACE("report of route " + std::to_string(report->rxRoute));
                heard.push_back(report->rxRoute);
                const RxCarkits kits = V7RxCarkits(b.band);
                EXPECT_EQ(report->carkits, (std::vector<uint8_t>{kits.main, kits.diversity}));
                ASSERT_EQ(report->stepReports.size(), 2u);
                for (size_t s = 0; s < 2; ++s) {
                    const LteNsftRxStepReport& step = report->stepReports[s];
                    EXPECT_EQ(step.checkAntennaMask, 3) << s;
                    EXPECT_EQ(step.powerStep, s);
                    EXPECT_EQ(step.rxTestType, kLteRxBerAndRssi) << s;
                    const double main = ExpectedV7RxDbm(b.band, 0, kRxPowersDbm[s]);
                    const double div = ExpectedV7RxDbm(b.band, 1, kRxPowersDbm[s]);
                    const double perRe = 10.0 * std::log10(12.0 * rbs);
                    EXPECT_NEAR(step.rssiMain / 128.0, main, toleranceDb) << s;
                    EXPECT_NEAR(step.rssiDiv / 128.0, div, toleranceDb) << s;
                    EXPECT_NEAR(step.rsrpMain / 128.0, main - perRe, toleranceDb) << s;
                    EXPECT_NEAR(step.rsrpDiv / 128.0, div - perRe, toleranceDb) << s;
                    EXPECT_GT(step.berOkMain, 0u);
                    EXPECT_GT(step.berOkDiv, 0u);
                }
            }
            std::sort(heard.begin(), heard.end());
            EXPECT_EQ(heard, expected) << "case " << c + 1;
        }
    }
    // Whether each case's Rx route reports failed their check.
    static void ExpectRxFailed(const CLteNsftV7MultiPortClass& test,
                               const std::vector<bool>& failed) {
        for (size_t c = 0; c < failed.size(); ++c) {
            const auto records = RecordsOf(test, static_cast<uint16_t>(c + 1));
            ASSERT_FALSE(records.empty()) << "case " << c + 1;
            for (const LteNsftRxRouteReport& report : records[0]->rxRouteReports) {
                EXPECT_EQ(report.failedSteps, (std::vector<bool>{failed[c], failed[c]}))
                    << "route " << report.rxRoute;
            }
        }
    }
    // The Rx route reports of a case's segment (none when the list has no such record).
    static const std::vector<LteNsftRxRouteReport>& RxRecordsOf(
        const CLteNsftV7MultiPortClass& test, uint16_t testCase, uint16_t segment = 0) {
        static const std::vector<LteNsftRxRouteReport> kNone;
        for (const LteNsftTestCase& c : test.ReportList()) {
            if (c.testCaseIndex == testCase && c.segment == segment) {
                return c.rxRouteReports;
            }
        }
        return kNone;
    }
    // The rows the last check wrote for an Rx route of case c (position) at a bandwidth ("10"
    // for 10 MHz); with `failedOnly`, the failing ones.
    static size_t RxRows(size_t c, uint16_t route, const std::string& mhz,
                         bool failedOnly = false) {
        const std::string name =
            "LTE_Case" + std::to_string(c + 1) + "_Band" + std::to_string(kBands[c].band) + "_DL";
        const std::string at = "_Route" + std::to_string(route) + "_BW" + mhz + "_";
        size_t rows = 0;
        for (const std::string& row : lte_nsft_v2_bench::run::g_rows) {
            if (row.rfind(name, 0) == 0 && row.find(at) < row.find(' ') &&
                (!failedOnly || row.find("FAIL") != std::string::npos)) {
                ++rows;
            }
        }
        return rows;
    }
    // Ten uplink powers at most, to be cut into segments of eight.
    static constexpr double kTenPowersDbm[] = {23, 20, 17, 14, 11, 8, 5, 2, 0, -3};
    // The CFG with case `testCase` sending the first `count` of those powers, each on twelve RBs
    // from RB 0.
    static std::string WithUplinkPowers(std::string cfg, uint16_t testCase, size_t count) {
        std::string list, twelves, zeros;
        for (size_t s = 0; s < count; ++s) {
            list += (s == 0 ? "" : ",") + std::to_string(static_cast<int>(kTenPowersDbm[s]));
            twelves += s == 0 ? "12" : ",12";
            zeros += s == 0 ? "0" : ",0";
        }
        const size_t section = cfg.find("[LTE NSFT Test Case_" + std::to_string(testCase) + "]\n");
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"Uplink Power (dBm)=26,10\n", "Uplink Power (dBm)=" + list + "\n"},
                 {"RB Length=12,12\n", "RB Length=" + twelves + "\n"},
                 {"RB offset=0,0\n", "RB offset=" + zeros + "\n"}}) {
            const size_t at = cfg.find(from, section);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) {
                cfg.replace(at, from.size(), to);
            }
        }
        return cfg;
    }
    // A case of `count` uplink powers: a record per segment of eight, each holding one Tx
    // report per route with that segment's steps at the truth of their powers.
    void ExpectSegmentsAtTheirPowers(const CLteNsftV7MultiPortClass& test, uint16_t testCase,
                                     const std::vector<uint16_t>& routes, size_t count) const {
        const auto records = RecordsOf(test, testCase);
        ASSERT_EQ(records.size(), (count + 7) / 8);
        for (size_t g = 0; g < records.size(); ++g) {
            SCOPED_TRACE("segment " + std::to_string(g));
            EXPECT_EQ(records[g]->segment, g);
            const size_t steps = std::min<size_t>(8, count - 8 * g);
            std::vector<uint16_t> heard;
            for (const LteNsftTxRouteReport& r : records[g]->txRouteReports) {
                heard.push_back(r.txRoute);
                ASSERT_EQ(r.stepReports.size(), steps) << "route " << r.txRoute;
                for (size_t s = 0; s < steps; ++s) {
                    EXPECT_NEAR(r.stepReports[s].txPower,
                                ExpectedV7TxDbm(r.txRoute, kTenPowersDbm[8 * g + s]), 0.02)
                        << "route " << r.txRoute << " step " << s;
                }
            }
            std::sort(heard.begin(), heard.end());
            EXPECT_EQ(heard, routes);
        }
    }
    // Whether each Rx route of each case wrote a failing row in the last check.
    static void ExpectRxRowsFailed(const std::vector<bool>& failed) {
        for (size_t c = 0; c < failed.size(); ++c) {
            const BandRow& b = kBands[c];
            for (uint16_t route : b.rxRoutes) {
                if (route == kRxOutsideRoute) {
                    continue;
                }
                const std::string name =
                    "LTE_Case" + std::to_string(c + 1) + "_Band" + std::to_string(b.band) + "_DL";
                const std::string at = "_Route" + std::to_string(route) + "_";
                size_t rows = 0, failing = 0;
                for (const std::string& row : lte_nsft_v2_bench::run::g_rows) {
                    if (row.rfind(name, 0) == 0 && row.find(at) < row.find(' ')) {
                        ++rows;
                        failing += row.find("FAIL") != std::string::npos ? 1 : 0;
                    }
                }
                EXPECT_GT(rows, 0u) << "route " << route;
                EXPECT_EQ(failing > 0, failed[c]) << "route " << route;
            }
        }
    }
    // A fresh bench wired as `wiring`, car kit 2's Tx cable losing `errorDb` more than its offset.
    void FreshWithCarkit2TxError(const V7Wiring& wiring, double errorDb) {
        TearDown();
        SetUp();
        V7Wiring wired = wiring;
        wired.at(2).txCable.trueDb += errorDb;
        WireV7(wired);
    }
    // Case 1's record of the multi-port V5 test: the first eight Tx routes of band 1 that its
    // uplink reaches (103's partial band ends below it), both steps at the truth.
    void ExpectFirstEightCoveringRoutesAtTheTruth(const LteNsftTxResult& band1,
                                                  double toleranceDb) const {
        EXPECT_EQ(band1.testCaseIndex, 1);
        const uint16_t first8[] = {101, 102, 121, 122, 123, 124, 125, 126};
        ASSERT_EQ(band1.routeCount, 8);
        for (size_t r = 0; r < 8; ++r) {
            EXPECT_EQ(band1.routes[r].route, first8[r]);
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_NEAR(band1.blocks[r].powerDbm[s],
                            ExpectedV7TxDbm(first8[r], kTxPowersDbm[s]), toleranceDb)
                    << "route " << first8[r] << " step " << s;
            }
        }
    }
    // A fresh bench on the lossy compensated cables, some routes moved to other car kits, with
    // or without broadcast.
    void FreshLossy(bool broadcast, const std::map<uint16_t, uint8_t>& movedTx = {}) {
        TearDown();
        SetUp();
        WireV7(kV7Lossy);
        MoveCarkits(movedTx, {});
        if (!broadcast) {
            InstrumentWithoutBroadcast();
        }
    }
    // The Tx routes a case measured, in record order, each step read at the truth of one car
    // kit's cables.
    std::vector<uint16_t> TxRoutesAtCarkitTruth(const CLteNsftV7MultiPortClass& test,
                                                uint16_t testCase, uint8_t carkit,
                                                double toleranceDb) const {
        const V7Carkit& w = v7Wiring_.at(carkit);
        std::vector<uint16_t> routes;
        for (const auto& [route, block] : TxRoutesOf(test, testCase)) {
            routes.push_back(route);
            EXPECT_EQ(block->stepReports.size(), 2u) << "route " << route;
            for (size_t s = 0; s < 2 && s < block->stepReports.size(); ++s) {
                const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
                EXPECT_NEAR(
                    block->stepReports.at(s).txPower,
                    std::min(kTxPowersDbm[s], maxDbm) - ShortDb(w.portCable) - ShortDb(w.txCable),
                    toleranceDb)
                    << "route " << route << " step " << s;
            }
        }
        return routes;
    }
    // Each plan's slot bands, read from the phone's commands (DUT body byte 8 the slot count,
    // slot s's band at 10 + 854 s).
    static std::vector<std::vector<uint8_t>> PlanSlotBands(const RecordingMpV7& test) {
        std::vector<std::vector<uint8_t>> bands;
        for (const std::vector<uint8_t>& command : test.commands) {
            std::vector<uint8_t> slots;
            for (size_t s = 0; s < command.at(16 + 8); ++s) {
                slots.push_back(command.at(16 + 10 + 854 * s));
            }
            bands.push_back(slots);
        }
        return bands;
    }
    // A run of the test with the measurement noise given; the noise is off afterwards.
    int32_t RunWithNoise(CLteNsftV7MultiPortClass& test, double noiseDb, std::string& text) {
        lte_nsft_bench::SetPowerNoise(noiseDb);
        const int32_t code = RunV7(test, true, &text);
        lte_nsft_bench::SetPowerNoise(0.0);
        return code;
    }
    void UseCfgWith(const std::string& section, const std::string& keys) {
        std::string cfg = Cfg();
        const std::string header = "[" + section + "]\n";
        cfg.insert(cfg.find(header) + header.size(), keys);
        UseCfg(cfg);
    }
    // The lossy-cable runs of a test, without and with measurement noise.
    struct NoiseRun {
        const char* what;
        double noiseDb;
        double toleranceDb;
    };
    static constexpr NoiseRun kLossyRuns[] = {
        {"lossy compensated cables", 0.0, 0.02},
        {"lossy compensated cables with noise", 0.05, 0.3},
    };
    // A fresh bench on the lossy cables, the common settings given `commonKeys` and the Tx
    // routes of `moved` on other car kits, run by the recording test with the run's noise; the
    // run passes.
    std::unique_ptr<RecordingMpV7> RunRecordedOnLossyCables(
        const NoiseRun& run, const std::map<uint16_t, uint8_t>& moved,
        const std::string& commonKeys = "", bool broadcast = true) {
        TearDown();
        SetUp();
        if (!commonKeys.empty()) {
            UseCfgWith("LTE NSFT Common Settings", commonKeys);
        }
        if (!broadcast) {
            InstrumentWithoutBroadcast();
        }
        WireV7(kV7Lossy);
        MoveCarkits(moved, {});
        lte_nsft_bench::SetPowerNoise(run.noiseDb);
        auto test = std::make_unique<RecordingMpV7>(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(*test, true, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        return test;
    }
};

TEST_F(LteNsftMpV7Bench, WithBroadcastEachTxCarkitsPlansCarryTxAndBothRxPaths) {
    const struct {
        const char* what;
        const V7Wiring* wiring;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"matched cables", &kV7Matched, 0.0, 0.02},
        {"lossy compensated cables", &kV7Lossy, 0.0, 0.02},
        {"measurement noise", &kV7Matched, 0.05, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireV7(*c.wiring);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_TRUE(test.BroadcastOn());
        // The synchronised lists end with one stop that says they were not sync free.
        EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_LTE_NSFT_ListMode_Stop_r", Id()),
                  (std::vector<std::string>{"isSyncFree=0"}));
        EXPECT_GE(LinesWith("Arrange RX routes by bandNo(3), carkits are mixed"), 1u);
        EXPECT_EQ(LinesWith("Arrange RX routes by rxmCarkit("), 0u);
        // Each plan opens with its first case's slot, slot 0 of bandwidth index 0; every slot
        // line names the class.
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                            "SetupNsftArrange2DutAndInstCmd(0, 0, 0)"),
                  Initiates());
        EXPECT_GE(LinesWith("SetupNsftArrange2DutAndInstCmd(0, "),
                  LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                            "SetupNsftArrange2DutAndInstCmd(0, "));
        // Once per step a plan takes (band 1's two, band 3's one); the execute line once per
        // slot, one a case.
        EXPECT_EQ(LinesWith("Setup Nsft Arrange Command Done"), 3u);
        EXPECT_EQ(LinesWith(" Execute >>>>>"), 2u);
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
        // One plan per Tx car kit; each switches the Rx ports of its routes' two car kits once.
        EXPECT_EQ(Initiates(), 2u);
        EXPECT_EQ(LinesWith("RXM carkit(2) -> port(22)"), 2u);
        EXPECT_EQ(LinesWith("RXD carkit(3) -> port(23)"), 2u);
        EXPECT_EQ(LinesWith("rxCarkitList/rxPort count: 2"), 2u);
        // The downlink-only band is measured route by route afterwards.
        EXPECT_EQ(test.TraditionalCases(), (std::vector<uint16_t>{2}));
        EXPECT_EQ(Rows("", true), 0u);
        // Each route the arrangement visits is named by its path text; the ones outside their
        // partial band say so with the case's frequency.
        EXPECT_GE(LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                            "SetupNsftArrange2FreqCmdForTxPart [Bypass] Route103 does not "
                            "support the UL Freq:(19500)"),
                  1u);
        EXPECT_GE(LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                            "SetupNsftArrange2FreqCmdForRxPart [Bypass] Route210 does not "
                            "support the DL Freq:(21400)"),
                  1u);
        EXPECT_EQ(LinesWith("does not support the UL Freq"),
                  LinesWith("[Bypass] Route103 does not support the UL Freq:(19500)"));
        EXPECT_EQ(LinesWith("does not support the DL Freq"),
                  LinesWith("[Bypass] Route210 does not support the DL Freq:(21400)"));
        EXPECT_GE(LinesWith("Route103"), 2u);
    }
}

TEST_F(LteNsftMpV7Bench, WithoutBroadcastThePhasesMeasureEachPathOnItsCarkit) {
    InstrumentWithoutBroadcast();
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_FALSE(test.BroadcastOn());
    ExpectTxIsTheTruth(test, 0.02);
    ExpectRxIsTheTruth(test, 0.02);
    // Phase 0 on the Tx car kits 0 and 2 (band 3's Rx main paths share car kit 2 with 111),
    // phase 1 on car kit 2 for band 1, phase 2 on car kit 3 for bands 1 and 3, each in a plan of
    // its own: their placeholder Tx routes (101, 111) are on car kits 0 and 2, and a plan's
    // ports follow its first step. The downlink-only band's car kits take no plan.
    // Phase 0's car kit 0 and phase 2's car kit 0 read alike.
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(0), RX/RXD carkit:(0/0)"), 2u);
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(2), RX/RXD carkit:(0/0)"), 1u);
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(0), RX/RXD carkit:(2/0)"), 1u);
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(0), RX/RXD carkit:(0/3)"), 1u);
    // Each phase names the car kit whose Rx routes it arranges.
    for (const char* line : {"Arrange RX routes by rxmCarkit(2), bandNo(3)",
                             "Arrange RX routes by rxmCarkit(2), "
                             "bandNo(1)",
                             "Arrange RX routes by rxdCarkit(3), bandNo(1)",
                             "Arrange RX routes by rxdCarkit(3), bandNo(3)"}) {
        EXPECT_GE(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("carkits are mixed"), 0u);
    EXPECT_GE(LinesWith("SetupNsftArrange2FreqCmdForRxPart() bandNo(1), m_testState(2)"), 1u);
    EXPECT_EQ(Initiates(), 5u);
    EXPECT_EQ(LinesWith("TX carkit has changed, run arranged test cases first."), 1u);
    EXPECT_EQ(LinesWith("RX carkit has changed, run arranged test cases first."), 0u);
    // Only phase 0's two plans measure Tx: the Rx phases fetch nothing from the instrument.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_FetchResult_r", Id()), 2u);
    EXPECT_EQ(LinesWith("carkit -> port"), 0u);
    EXPECT_EQ(Rows("", true), 0u);
    // A side a phase does not measure rides on a placeholder named by its path text: phase 0
    // on car kit 0 has no Rx main route of band 1 and hears the cell on band 1's Rx sync route
    // 201; phases 1 and 2 send on each band's Tx sync route (101, 111).
    const size_t dummyRx = LinesWith("Dummy Route201");
    const size_t dummyTx = LinesWith("Dummy Route101") + LinesWith("Dummy Route111");
    EXPECT_GE(dummyRx, 1u);
    EXPECT_GE(LinesWith("Dummy Route101"), 1u);
    EXPECT_GE(LinesWith("Dummy Route111"), 1u);
    EXPECT_EQ(LinesWith("Dummy "), dummyRx + dummyTx);
}

// Band 1's Tx sync route 101 and routes 121-129 moved to car kit 2: car kit 0 keeps 102 and
// 103 (outside its partial band). With broadcast, car kit 0's plan carries band 1's mixed Rx
// routes, so its second step has Rx routes left and no Tx route: its placeholder Tx is car kit
// 0's first route, 102, the one whose port the plan opens, not the band's Tx sync route on car
// kit 2. Without broadcast, the diversity phase (the last plan) measures no Tx: each of its
// steps sends on the band's Tx sync route, 101, not on car kit 0's first route.
TEST_F(LteNsftMpV7Bench, APlaceholderTxIsTheTxCarkitsFirstRouteInTheTxPhaseOnly) {
    std::map<uint16_t, uint8_t> moved = {{101, 2}};
    for (uint16_t route : kExtraBand1TxRoutes) {
        moved[route] = 2;
    }
    // Tx count, Tx route 0, its second word, the word after it (0xFFFF: no route, the one
    // route is a placeholder), Rx count.
    using Steps = std::vector<std::vector<uint16_t>>;
    const struct {
        const char* what;
        bool broadcast;
        double noiseDb;
        double toleranceDb;
        bool lastCommand;  // the command whose band 1 steps are checked: the first or the last
        uint16_t placeholder;
        Steps band1;
    } cases[] = {
        {"lossy compensated cables",
         true,
         0.0,
         0.02,
         false,
         102,
         {{1, 102, 0, 0, 8}, {1, 102, 0, 0xFFFF, 3}}},
        {"lossy compensated cables with noise",
         true,
         0.05,
         0.3,
         false,
         102,
         {{1, 102, 0, 0, 8}, {1, 102, 0, 0xFFFF, 3}}},
        {"phases, lossy compensated cables with noise",
         false,
         0.05,
         0.3,
         true,
         101,
         {{1, 101, 0, 0xFFFF, 8}, {1, 101, 0, 0xFFFF, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshLossy(c.broadcast, moved);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunWithNoise(test, c.noiseDb, text), 0) << text;
        ASSERT_EQ(test.BroadcastOn(), c.broadcast);
        // Band 1's placeholder lines name one route; without broadcast band 3's name its only
        // Tx route 111.
        const std::string line = "Dummy Route" + std::to_string(c.placeholder);
        EXPECT_GE(LinesWith(line), 1u);
        EXPECT_EQ(LinesWith("Dummy Route1"),
                  LinesWith(line) + (c.broadcast ? 0u : LinesWith("Dummy Route111")));
        ASSERT_FALSE(test.commands.empty());
        const size_t n = c.lastCommand ? test.commands.size() - 1 : 0;
        const std::vector<uint8_t>& command = test.commands[n];
        Steps band1;
        for (size_t slot = 0; slot < command.at(16 + 8); ++slot) {
            if (command.at(16 + 10 + 854 * slot) != 1) {
                continue;
            }
            for (size_t k = 0; k < command.at(16 + 10 + 854 * slot + 4); ++k) {
                band1.push_back({test.StepWord(n, slot, k, 0), test.StepWord(n, slot, k, 2),
                                 test.StepWord(n, slot, k, 4), test.StepWord(n, slot, k, 6),
                                 test.StepWord(n, slot, k, 34)});
            }
        }
        EXPECT_EQ(band1, c.band1);
        // Every Tx route but 103 read at the truth of its own car kit's cables.
        std::vector<uint16_t> routes;
        for (const auto& [route, block] : TxRoutesOf(test, 1)) {
            routes.push_back(route);
            const V7Carkit& w = v7Wiring_.at(moved.count(route) != 0 ? 2 : 0);
            ASSERT_EQ(block->stepReports.size(), 2u);
            for (size_t s = 0; s < 2; ++s) {
                const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
                EXPECT_NEAR(
                    block->stepReports.at(s).txPower,
                    std::min(kTxPowersDbm[s], maxDbm) - ShortDb(w.portCable) - ShortDb(w.txCable),
                    c.toleranceDb)
                    << "route " << route << " step " << s;
            }
        }
        std::sort(routes.begin(), routes.end());
        EXPECT_EQ(routes,
                  (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// A test case's steps stay in one slot whatever their route counts: band 1's eleven covering Tx
// routes and eleven covering Rx routes take two steps of one slot, each step's route counts in
// its own DUT step and instrument step, the instrument slot's count words 0xFFFF. With broadcast
// car kit 0's plan carries 8 Tx and 8 Rx routes, then 3 and 3; without, phase 0 on car kit 0
// carries 8 and 3 Tx routes over the Rx sync route, and the Rx main phase on car kit 2 (the second
// plan's car kit carries band 3's Tx) 8 and 3 Rx routes behind the Tx sync route 101.
TEST_F(LteNsftMpV7Bench, ACasesStepsOfDifferentRouteCountsShareOneSlot) {
    using Routes = std::vector<uint16_t>;
    struct Step {
        Routes tx, rx;
    };
    const Routes tx0 = {101, 102, 121, 122, 123, 124, 125, 126}, tx1 = {127, 128, 129};
    const Routes rx0 = {201, 202, 203, 204, 205, 206, 207, 208}, rx1 = {209, 211, 212};
    const struct {
        const char* what;
        bool broadcast;
        double noiseDb;
        double toleranceDb;
        std::vector<std::vector<Step>> band1;  // per plan holding band 1: its slot's steps
    } cases[] = {
        {"broadcast, lossy compensated cables", true, 0.0, 0.02, {{{tx0, rx0}, {tx1, rx1}}}},
        {"broadcast, lossy compensated cables with noise",
         true,
         0.05,
         0.3,
         {{{tx0, rx0}, {tx1, rx1}}}},
        {"phases, lossy compensated cables with noise",
         false,
         0.05,
         0.3,
         {{{tx0, {201}}, {tx1, {201}}},
          {{{101}, rx0}, {{101}, rx1}},
          {{{101}, rx0}, {{101}, rx1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshLossy(c.broadcast);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunWithNoise(test, c.noiseDb, text), 0) << text;
        ASSERT_EQ(test.instrumentPlans.size(), test.commands.size());
        const auto u16 = [](const std::vector<uint8_t>& record, size_t offset) {
            uint16_t v = 0;
            std::memcpy(&v, record.data() + offset, 2);
            return v;
        };
        std::vector<std::vector<Step>> band1;
        for (size_t n = 0; n < test.commands.size(); ++n) {
            SCOPED_TRACE("plan " + std::to_string(n));
            const std::vector<uint8_t>& dut = test.commands[n];
            const std::vector<uint8_t>& inst = test.instrumentPlans[n];
            // DUT body byte 8 and instrument byte 9: the slots in use.
            ASSERT_EQ(dut.at(16 + 8), inst.at(9));
            for (size_t s = 0; s < dut.at(16 + 8); ++s) {
                const size_t d = 16 + 10 + 854 * s;
                const size_t i = 28 + 1292 * s;
                ASSERT_EQ(inst.at(i + 1), dut.at(d));
                ASSERT_EQ(inst.at(i + 2), dut.at(d + 4));
                EXPECT_EQ(u16(inst, i + 6), 0xFFFF);
                EXPECT_EQ(u16(inst, i + 8), 0xFFFF);
                if (dut.at(d) != 1) {
                    continue;
                }
                std::vector<Step> steps;
                for (size_t k = 0; k < dut.at(d + 4); ++k) {
                    const size_t step = d + 6 + 106 * k;
                    Step read;
                    for (size_t j = 0; j < u16(dut, step); ++j) {
                        read.tx.push_back(u16(dut, step + 2 + 4 * j));
                    }
                    for (size_t j = 0; j < u16(dut, step + 34); ++j) {
                        read.rx.push_back(u16(dut, step + 36 + 2 * j));
                    }
                    // The instrument step's copies of the counts.
                    EXPECT_EQ(u16(inst, i + 12 + 160 * k + 156), read.tx.size()) << k;
                    EXPECT_EQ(u16(inst, i + 12 + 160 * k + 158), read.rx.size()) << k;
                    steps.push_back(read);
                }
                band1.push_back(steps);
            }
        }
        ASSERT_EQ(band1.size(), c.band1.size());
        for (size_t p = 0; p < band1.size(); ++p) {
            ASSERT_EQ(band1[p].size(), c.band1[p].size()) << "band 1 slot " << p;
            for (size_t k = 0; k < band1[p].size(); ++k) {
                EXPECT_EQ(band1[p][k].tx, c.band1[p][k].tx) << "slot " << p << " step " << k;
                EXPECT_EQ(band1[p][k].rx, c.band1[p][k].rx) << "slot " << p << " step " << k;
            }
        }
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// Without the combine switch every plan holds the slots of one test case: without broadcast the
// phases give band 1's case on car kit 0 (Tx), band 3's on car kit 2 (Tx), band 1's on car kit 2
// (Rx main), then band 1's and band 3's on car kit 3 (Rx diversity) in plans of their own, with no
// car-kit line (that check is for combined plans). Each reading is at the truth of its cables.
TEST_F(LteNsftMpV7Bench, WithoutCombiningEachPlanHoldsOneTestCase) {
    FreshLossy(false);
    quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(Id());
    settings.combine = 0;
    quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
    RecordingMpV7 test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunWithNoise(test, 0.05, text), 0) << text;
    EXPECT_EQ(PlanSlotBands(test), (std::vector<std::vector<uint8_t>>{{1}, {3}, {1}, {1}, {3}}));
    EXPECT_EQ(LinesWith("carkit has changed"), 0u);
    ExpectTxIsTheTruth(test, 0.3);
    ExpectRxIsTheTruth(test, 0.3);
}

// Without broadcast, phase 0 on car kit 0 has no Rx main route of band 1: each band 1 step hears
// the cell on the Rx sync route 201 alone, the word after it 0xFFFF. The diversity phase (the
// last plan) measures no Tx: each step sends on its band's Tx sync route (101, 111) alone, the
// word after it 0xFFFF, while its Rx routes are the measured ones, with no such word.
TEST_F(LteNsftMpV7Bench, APlaceholderRouteIsFollowedByTheNoRouteWord) {
    const struct {
        const char* what;
        double noiseDb;
        double toleranceDb;
    } cases[] = {
        {"lossy compensated cables", 0.0, 0.02},
        {"lossy compensated cables with noise", 0.05, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireV7(kV7Lossy);
        InstrumentWithoutBroadcast();
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        ASSERT_EQ(test.commands.size(), 5u);
        // Tx count, Tx route 0, its second word, Tx route 1, Rx count, Rx route 0, Rx route 1.
        using Steps = std::vector<std::vector<uint16_t>>;
        const auto stepsOf = [&](size_t n, int band) {
            const std::vector<uint8_t>& command = test.commands[n];
            Steps steps;
            for (size_t slot = 0; slot < command.at(16 + 8); ++slot) {
                const uint8_t slotBand = command.at(16 + 10 + 854 * slot);
                if (band != 0 && slotBand != band) {
                    continue;
                }
                for (size_t k = 0; k < command.at(16 + 10 + 854 * slot + 4); ++k) {
                    steps.push_back({slotBand, test.StepWord(n, slot, k, 0),
                                     test.StepWord(n, slot, k, 2), test.StepWord(n, slot, k, 4),
                                     test.StepWord(n, slot, k, 6), test.StepWord(n, slot, k, 34),
                                     test.StepWord(n, slot, k, 36), test.StepWord(n, slot, k, 38)});
                }
            }
            return steps;
        };
        // Band 1's Tx routes that its uplink reaches, eight and three to a step.
        EXPECT_EQ(stepsOf(0, 1), (Steps{{1, 8, 101, 0, 102, 1, 201, 0xFFFF},
                                        {1, 3, 127, 0, 128, 1, 201, 0xFFFF}}));
        const Steps last = stepsOf(test.commands.size() - 1, 0);
        ASSERT_FALSE(last.empty());
        for (const std::vector<uint16_t>& step : last) {
            EXPECT_EQ(step[1], 1u);
            EXPECT_EQ(step[2], step[0] == 1 ? 101u : 111u);
            EXPECT_EQ(step[3], 0u);
            EXPECT_EQ(step[4], 0xFFFFu);
            EXPECT_GE(step[5], 1u);
            EXPECT_NE(step[7], 0xFFFFu);
        }
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// Band 1's Tx routes but 103 moved to car kit 2: car kit 0 keeps only 103, whose partial band
// leaves the case's uplink out. With broadcast, car kit 0's plan carries band 1's mixed Rx
// routes: its first step has a Tx route left, 103, which it skips, and so sends on no Tx route;
// its second step has none left and takes the car kit's first route, 103, as its placeholder.
TEST_F(LteNsftMpV7Bench, AStepWhoseTxRoutesAllMissTheUplinkSendsOnNone) {
    std::map<uint16_t, uint8_t> moved = {{101, 2}, {102, 2}};
    for (uint16_t route : kExtraBand1TxRoutes) {
        moved[route] = 2;
    }
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<RecordingMpV7> recorded = RunRecordedOnLossyCables(c, moved);
        RecordingMpV7& test = *recorded;
        ASSERT_TRUE(test.BroadcastOn());
        ASSERT_FALSE(test.commands.empty());
        // Tx count, Tx route 0, its second word, Tx route 1, Rx count.
        using Steps = std::vector<std::vector<uint16_t>>;
        const std::vector<uint8_t>& command = test.commands[0];
        Steps band1;
        for (size_t slot = 0; slot < command.at(16 + 8); ++slot) {
            if (command.at(16 + 10 + 854 * slot) != 1) {
                continue;
            }
            for (size_t k = 0; k < command.at(16 + 10 + 854 * slot + 4); ++k) {
                band1.push_back({test.StepWord(0, slot, k, 0), test.StepWord(0, slot, k, 2),
                                 test.StepWord(0, slot, k, 4), test.StepWord(0, slot, k, 6),
                                 test.StepWord(0, slot, k, 34)});
            }
        }
        EXPECT_EQ(band1, (Steps{{0, 0, 0, 0, 8}, {1, 103, 0, 0xFFFF, 3}}));
        EXPECT_EQ(LinesWith("Dummy Route103"), 1u);
        // Every Tx route but 103 read at the truth of car kit 2's cables.
        std::vector<uint16_t> routes;
        const V7Carkit& w = v7Wiring_.at(2);
        for (const auto& [route, block] : TxRoutesOf(test, 1)) {
            routes.push_back(route);
            ASSERT_EQ(block->stepReports.size(), 2u);
            for (size_t s = 0; s < 2; ++s) {
                const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
                EXPECT_NEAR(
                    block->stepReports.at(s).txPower,
                    std::min(kTxPowersDbm[s], maxDbm) - ShortDb(w.portCable) - ShortDb(w.txCable),
                    c.toleranceDb)
                    << "route " << route << " step " << s;
            }
        }
        std::sort(routes.begin(), routes.end());
        EXPECT_EQ(routes,
                  (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// Without broadcast, band 1's Tx route 103 and the main path of its Rx route 210 moved to car
// kit 3: phase 0 on car kit 3 has only those two, and both miss the case's frequencies (103's
// partial band ends below the uplink, 210's below the downlink). The step keeps its place with
// no Tx and no Rx route: its two Tx steps expect -100 dBm (-25,600 in 1/256 dB), its two Rx
// power steps stay, and the instrument step carries the same 0 and 0. The other routes are read
// at the truth of their cables.
TEST_F(LteNsftMpV7Bench, WithoutBroadcastAStepWhoseRoutesAllMissTheirBandsKeepsItsPlace) {
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireV7(kV7Lossy);
        MoveCarkits({{103, 3}}, {{210, 3}});
        InstrumentWithoutBroadcast();
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(RunWithNoise(test, c.noiseDb, text), 0) << text;
        const auto i16 = [](const std::vector<uint8_t>& record, size_t offset) {
            int16_t v = 0;
            std::memcpy(&v, record.data() + offset, 2);
            return v;
        };
        const auto f32 = [](const std::vector<uint8_t>& record, size_t offset) {
            float v = 0;
            std::memcpy(&v, record.data() + offset, 4);
            return v;
        };
        // Every step without a Tx and an Rx route, as (plan, slot count, slot band, steps).
        std::vector<std::vector<size_t>> empty;
        for (size_t n = 0; n < test.commands.size(); ++n) {
            const std::vector<uint8_t>& dut = test.commands[n];
            const std::vector<uint8_t>& inst = test.instrumentPlans.at(n);
            for (size_t s = 0; s < dut.at(16 + 8); ++s) {
                const size_t d = 16 + 10 + 854 * s;
                const size_t i = 28 + 1292 * s;
                for (size_t k = 0; k < dut.at(d + 4); ++k) {
                    const size_t step = d + 6 + 106 * k;
                    const size_t instStep = i + 12 + 160 * k;
                    if (i16(dut, step) != 0 || i16(dut, step + 34) != 0) {
                        continue;
                    }
                    SCOPED_TRACE("plan " + std::to_string(n));
                    empty.push_back({n, dut.at(16 + 8), dut.at(d), dut.at(d + 4)});
                    EXPECT_EQ(i16(inst, instStep + 156), 0);
                    EXPECT_EQ(i16(inst, instStep + 158), 0);
                    EXPECT_EQ(dut.at(step + 72), 2);
                    EXPECT_EQ(inst.at(instStep + 64), 2);
                    for (size_t t = 0; t < 2; ++t) {
                        EXPECT_EQ(i16(dut, step + 74 + 2 * t), -25600) << t;
                        EXPECT_FLOAT_EQ(f32(inst, instStep + 84 + 4 * t), -100.0f) << t;
                    }
                    EXPECT_EQ(i16(dut, step + 52), 2);
                    EXPECT_EQ(inst.at(instStep + 124), 2);
                }
            }
        }
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0][1], 1u);  // the plan of car kit 3 holds that slot alone
        EXPECT_EQ(empty[0][2], 1u);  // band 1
        EXPECT_EQ(empty[0][3], 1u);  // of one step
        EXPECT_EQ(LinesWith("due to frequency is not in partial frequency range"), 0u);
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// Band 1's Tx routes on car kit 3 but 103, alone on car kit 2 with band 3's 111; car kit 0
// holds no Tx route. With broadcast, car kit 2's plan (the first) opens with band 1's mixed Rx
// routes and 103, which misses the uplink: that step has no Tx route, and each of the case's
// two Tx steps expects -100 dBm (-25,600 in 1/256 dB). Its next step keeps the phone sending on
// 103 for one step at the case's first power. The plan sends through car kit 2's port, whose
// cables 111 is then read through.
TEST_F(LteNsftMpV7Bench, AStepWithoutATxRouteExpectsMinus100AndSendsThroughItsCarkitsPort) {
    std::map<uint16_t, uint8_t> moved = {{101, 3}, {102, 3}, {103, 2}};
    for (uint16_t route : kExtraBand1TxRoutes) {
        moved[route] = 3;
    }
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<RecordingMpV7> recorded = RunRecordedOnLossyCables(c, moved);
        RecordingMpV7& test = *recorded;
        ASSERT_TRUE(test.BroadcastOn());
        ASSERT_EQ(test.commands.size(), 2u);
        // Tx count, Tx route 0, the word after it, Rx count; the Tx step count, the two step
        // powers (1/256 dB, as signed words); then the instrument's Tx step count and powers.
        using Steps = std::vector<std::vector<double>>;
        const auto stepsOf = [&](uint16_t band) {
            Steps steps;
            for (size_t s : test.SlotsOf(0, band)) {
                for (size_t k = 0; k < test.StepsOf(0, s); ++k) {
                    steps.push_back(
                        {double(test.StepWord(0, s, k, 0)), double(test.StepWord(0, s, k, 2)),
                         double(test.StepWord(0, s, k, 6)), double(test.StepWord(0, s, k, 34)),
                         double(test.StepByte(0, s, k, 72)),
                         double(static_cast<int16_t>(test.StepWord(0, s, k, 74))),
                         double(static_cast<int16_t>(test.StepWord(0, s, k, 76))),
                         double(test.InstByte(0, s, k, 64)), double(test.InstFloat(0, s, k, 84)),
                         double(test.InstFloat(0, s, k, 88))});
                }
            }
            return steps;
        };
        // The CFG's powers: 26 and 10 dBm.
        EXPECT_EQ(stepsOf(1), (Steps{{0, 0, 0, 8, 2, -25600, -25600, 2, -100.0, -100.0},
                                     {1, 103, 0xFFFF, 3, 1, 6656, 0, 1, 26.0, 0.0}}));
        const Steps band3 = stepsOf(3);
        ASSERT_EQ(band3.size(), 1u);
        EXPECT_EQ(band3[0],
                  (std::vector<double>{1, 111, 0, band3[0][3], 2, 6656, 2560, 2, 26.0, 10.0}));
        // 111 read at the truth of car kit 2's cables, band 1's routes at car kit 3's.
        const auto expectAt = [&](uint16_t testCase, uint8_t carkit, size_t count) {
            const V7Carkit& w = v7Wiring_.at(carkit);
            const auto measured = TxRoutesOf(test, testCase);
            EXPECT_EQ(measured.size(), count) << "case " << testCase;
            for (const auto& [route, block] : measured) {
                ASSERT_EQ(block->stepReports.size(), 2u);
                for (size_t s = 0; s < 2; ++s) {
                    const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
                    EXPECT_NEAR(block->stepReports.at(s).txPower,
                                std::min(kTxPowersDbm[s], maxDbm) - ShortDb(w.portCable) -
                                    ShortDb(w.txCable),
                                c.toleranceDb)
                        << "route " << route << " step " << s;
                }
            }
        };
        expectAt(2, 2, 1);
        expectAt(1, 3, 11);
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// Case 1 as a sweep. The test's cases are cut into segments of step commands, and a sweep has
// none: it would make no segment and never run, so the configuration is refused before any
// plan reaches the instrument or the phone.
TEST_F(LteNsftMpV7Bench, ASweepingCaseIsRefusedBeforeAnyPlanIsSent) {
    UseCfgWith("LTE NSFT Test Case_1",
               "TRX Power Measurement Operation=1\nStart Uplink Power (dBm)=20\n"
               "End Uplink Power (dBm)=5\nStep Uplink Power (dBm)=-5\nRB Offset1=3\n"
               "RB Length1=12\nRB Offset2=5\nRB Length2=20\nRB Change Step Number=2\n");
    WireV7(kV7Lossy);
    RecordingMpV7 test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 1002);
    EXPECT_NE(text.find("Section:[LTE NSFT Test Case_1], Keyword:TRX Power Measurement "
                        "Operation, value:1"),
              std::string::npos)
        << text;
    EXPECT_TRUE(test.commands.empty());
    EXPECT_EQ(Initiates(), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_Start_TrxNsft_r", Id()), 0u);
}

// Without broadcast, phase 0 on car kit 0 hears band 1's cell on the Rx sync route 201 alone:
// the phone is told one Rx step of 10 ms, the instrument one step at the CFG's sync power,
// whatever the case's own Rx steps and the CFG's step widths. The Rx phases (the later
// plans) measure the case's two Rx steps at the CFG's widths and levels, and send on their
// placeholder Tx route for one step at the case's first power.
TEST_F(LteNsftMpV7Bench, APlaceholderRxHearsOneStepOfTenMsAtTheSyncPower) {
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<RecordingMpV7> recorded =
            RunRecordedOnLossyCables(c, {},
                                     "Downlink Sync Power (dBm)=-55.5\n"
                                     "LTE_NSFT_RX_STEP1_WIDTH=40\nLTE_NSFT_RX_STEP2_WIDTH=30\n",
                                     false);
        RecordingMpV7& test = *recorded;
        ASSERT_EQ(test.commands.size(), 5u);
        // Rx count, Rx route 0, the word after it, Rx step count, widths 0 and 1; the
        // instrument's Rx step count, byte 125, widths 0 and 1, levels 0 and 1.
        using Steps = std::vector<std::vector<double>>;
        const auto rxOf = [&](size_t n, uint16_t band) {
            Steps steps;
            for (size_t s : test.SlotsOf(n, band)) {
                for (size_t k = 0; k < test.StepsOf(n, s); ++k) {
                    steps.push_back(
                        {double(test.StepWord(n, s, k, 34)), double(test.StepWord(n, s, k, 36)),
                         double(test.StepWord(n, s, k, 38)), double(test.StepWord(n, s, k, 52)),
                         double(test.StepWord(n, s, k, 54)), double(test.StepWord(n, s, k, 56)),
                         double(test.InstByte(n, s, k, 124)), double(test.InstByte(n, s, k, 125)),
                         double(test.InstByte(n, s, k, 130)), double(test.InstByte(n, s, k, 131)),
                         double(test.InstFloat(n, s, k, 136)),
                         double(test.InstFloat(n, s, k, 140))});
                }
            }
            return steps;
        };
        const std::vector<double> placeholder = {1, 201, 0xFFFF, 1, 10, 0, 1, 0, 10, 0, -55.5, 0};
        EXPECT_EQ(rxOf(0, 1), (Steps{placeholder, placeholder}));
        // Band 1's later plans are those of the Rx phases: measured Rx, placeholder Tx.
        size_t measuredSteps = 0;
        for (size_t n = 1; n < test.commands.size(); ++n) {
            for (const std::vector<double>& step : rxOf(n, 1)) {
                ++measuredSteps;
                EXPECT_NE(step[2], 0xFFFF);
                EXPECT_EQ(std::vector<double>(step.begin() + 3, step.end()),
                          (std::vector<double>{2, 40, 30, 2, 0, 40, 30, -60.0, -75.0}));
            }
            // One Tx step at the case's first power, 26 dBm.
            for (size_t s : test.SlotsOf(n, 1)) {
                for (size_t k = 0; k < test.StepsOf(n, s); ++k) {
                    EXPECT_EQ(test.StepWord(n, s, k, 6), 0xFFFFu);
                    EXPECT_EQ(test.StepByte(n, s, k, 72), 1u);
                    EXPECT_EQ(static_cast<int16_t>(test.StepWord(n, s, k, 74)), 26 * 256);
                    EXPECT_EQ(test.InstByte(n, s, k, 64), 1u);
                    EXPECT_EQ(test.InstFloat(n, s, k, 84), 26.0f);
                }
            }
        }
        // Phase 1's two steps and phase 2's two.
        EXPECT_EQ(measuredSteps, 4u);
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// Case 1 (band 1) without Rx power steps ("Downlink Power (dBm)" empty); Rx route 201's main
// path on car kit 5, which the Bypass Setting names, and 204's on car kit 0, beside band 1's Tx
// routes. Car kit 0's plan (the first) sends band 1's Tx routes, eight and then three to a step,
// and keeps the cell heard on one placeholder Rx route per step. Without broadcast that is the
// first Rx main route of the Tx car kit, 204, not the band's Rx sync route 202 (201's main car
// kit is bypassed). With broadcast it stays 202: the band's first mixed route, 201, is mixed for
// its diversity path alone, and the phone does not synchronise on it. The phone is told one Rx
// step of 10 ms; the instrument one step, and the route count 1 in its step's copy.
TEST_F(LteNsftMpV7Bench, ACaseWithoutRxStepsHearsTheCellOnThePhasesFirstListedRxRoute) {
    const struct {
        const char* what;
        bool broadcast;
        uint16_t route;
    } phases[] = {{"broadcast", true, 202}, {"without broadcast", false, 204}};
    for (const auto& p : phases) {
        for (const NoiseRun& c : kLossyRuns) {
            SCOPED_TRACE(std::string(p.what) + ", " + c.what);
            TearDown();
            SetUp();
            std::string cfg = Cfg();
            const std::string levels = "Downlink Power (dBm)=-60,-75\n";
            cfg.replace(cfg.find(levels), levels.size(), "Downlink Power (dBm)=\n");
            UseCfg(cfg + "[Bypass Setting]\nBypassCarkitNumber=5\n");
            if (!p.broadcast) {
                InstrumentWithoutBroadcast();
            }
            WireV7(kV7Lossy);
            MoveCarkits({}, {{201, 5}, {204, 0}});
            lte_nsft_bench::SetPowerNoise(c.noiseDb);
            RecordingMpV7 test(handle_, id_, true);
            std::string text;
            EXPECT_EQ(RunV7(test, true, &text), 0) << text;
            lte_nsft_bench::SetPowerNoise(0.0);
            ASSERT_EQ(test.BroadcastOn(), p.broadcast);
            ASSERT_FALSE(test.commands.empty());
            // Tx count, Rx count, Rx route 0, the word after it, Rx step count, width 0; the
            // instrument's Rx step count and its copy of the Rx route count (158).
            using Steps = std::vector<std::vector<uint16_t>>;
            Steps band1;
            for (size_t s : test.SlotsOf(0, 1)) {
                for (size_t k = 0; k < test.StepsOf(0, s); ++k) {
                    uint16_t copied = 0;
                    std::memcpy(&copied,
                                test.instrumentPlans[0].data() + 28 + 1292 * s + 12 + 160 * k + 158,
                                2);
                    band1.push_back({test.StepWord(0, s, k, 0), test.StepWord(0, s, k, 34),
                                     test.StepWord(0, s, k, 36), test.StepWord(0, s, k, 38),
                                     test.StepWord(0, s, k, 52), test.StepWord(0, s, k, 54),
                                     test.InstByte(0, s, k, 124), copied});
                }
            }
            EXPECT_EQ(band1, (Steps{{8, 1, p.route, 0xFFFF, 1, 10, 1, 1},
                                    {3, 1, p.route, 0xFFFF, 1, 10, 1, 1}}));
            ExpectTxIsTheTruth(test, c.toleranceDb);
            ExpectRxIsTheTruth(test, c.toleranceDb, kRbs, {false, true, true});
        }
    }
}

TEST_F(LteNsftMpV7Bench, AnRxBandwidthOutsideTheTxOnesSwitchesBroadcastOff) {
    UseCfgWith("LTE NSFT Common Settings", "RX Measurement Bandwidth(MHz)=5\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_FALSE(test.BroadcastOn());
    EXPECT_EQ(LinesWith("Disable broadcast due to tx/ rx bandwidth difference."), 1u);
    // The Rx phases run their downlink at 5 MHz.
    ExpectRxIsTheTruth(test, 0.02, 25.0);
}

// The Rx records of each bandwidth the plans hear, with and without broadcast, heard at the
// truth over that bandwidth's resource blocks; the check judges those of the Rx bandwidths.
// Tx and Rx at 10 and 20 MHz: every Rx route of every case (the downlink-only one by the
// step-mode test, which takes the case once) has a judged record at each, and without
// broadcast each Rx phase runs once per Rx bandwidth. Tx at 10 and 20 MHz, Rx at 10: the Tx
// phase hears its Rx routes at 20 MHz too (with broadcast every mixed route, without it the Rx
// main paths on a Tx car kit: band 3's 221 beside 111 on car kit 2), records left unjudged.
TEST_F(LteNsftMpV7Bench, EachBandwidthHeardKeepsItsOwnRecordOfEveryRoute) {
    struct Heard {
        uint8_t code;
        double rbs;
        bool judged;
        uint8_t mask;
    };
    const Heard k10{3, 50.0, true, 3}, k20{5, 100.0, true, 3}, k20Unjudged{5, 100.0, false, 3},
        k20MainUnjudged{5, 100.0, false, 1};
    struct Row {
        const char* what;
        const char* rx;
        bool broadcast;
        std::vector<std::vector<Heard>> perCase;
        size_t stepModeReports;  // the step-mode test's Rx reports of route 229
    };
    const Row rows[] = {
        {"Rx 10,20 broadcast", "10,20", true, {{k10, k20}, {k10, k20}, {k10, k20}}, 4},
        {"Rx 10,20 no broadcast", "10,20", false, {{k10, k20}, {k10, k20}, {k10, k20}}, 8},
        {"Rx 10 broadcast", "10", true, {{k10, k20Unjudged}, {k10, k20Unjudged}, {k10}}, 2},
        {"Rx 10 no broadcast", "10", false, {{k10}, {k10, k20MainUnjudged}, {k10}}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const std::string header = "[LTE NSFT Common Settings]\n";
        cfg.insert(
            cfg.find(header) + header.size(),
            std::string("TX Measurement Bandwidth(MHz)=10,20\nRX Measurement Bandwidth(MHz)=") +
                row.rx + "\n");
        UseCfg(cfg);
        if (!row.broadcast) {
            InstrumentWithoutBroadcast();
        }
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(RunV7(test, true, &text), 0) << text;
        EXPECT_EQ(test.BroadcastOn(), row.broadcast);
        for (size_t c = 0; c < 3; ++c) {
            const BandRow& b = kBands[c];
            const std::vector<LteNsftRxRouteReport>& records =
                RxRecordsOf(test, static_cast<uint16_t>(c + 1));
            size_t expected = 0;
            for (const Heard& heard : row.perCase[c]) {
                for (uint16_t route : b.rxRoutes) {
                    if (route == kRxOutsideRoute) {
                        continue;
                    }
                    ++expected;
                    SCOPED_TRACE("case " + std::to_string(c + 1) + " route " +
                                 std::to_string(route) + " code " + std::to_string(heard.code));
                    const auto same = [&](const LteNsftRxRouteReport& r) {
                        return r.rxRoute == route && r.bandwidth == heard.code;
                    };
                    ASSERT_EQ(std::count_if(records.begin(), records.end(), same), 1);
                    const LteNsftRxRouteReport& record =
                        *std::find_if(records.begin(), records.end(), same);
                    const double perRe = 10.0 * std::log10(12.0 * heard.rbs);
                    for (size_t s = 0; s < 2; ++s) {
                        const LteNsftRxStepReport& step = record.stepReports.at(s);
                        EXPECT_EQ(step.checkAntennaMask, heard.mask) << s;
                        const double main = ExpectedV7RxDbm(b.band, 0, kRxPowersDbm[s]);
                        EXPECT_NEAR(step.rssiMain / 128.0, main, 0.02) << s;
                        EXPECT_NEAR(step.rsrpMain / 128.0, main - perRe, 0.02) << s;
                        if (heard.mask == 3) {
                            const double div = ExpectedV7RxDbm(b.band, 1, kRxPowersDbm[s]);
                            EXPECT_NEAR(step.rssiDiv / 128.0, div, 0.02) << s;
                            EXPECT_NEAR(step.rsrpDiv / 128.0, div - perRe, 0.02) << s;
                        }
                    }
                    // Judged: the check wrote the route's rows at that bandwidth.
                    EXPECT_EQ(RxRows(c, route, heard.code == 3 ? "10" : "20") > 0, heard.judged);
                }
            }
            EXPECT_EQ(records.size(), expected) << "case " << c + 1;
        }
        // The step-mode test hears the downlink-only route 229 once per Rx bandwidth and step
        // (and path, without broadcast).
        EXPECT_EQ(LinesWith("Get DUT Rx Report Done"), row.stepModeReports);
        if (!row.broadcast && std::string(row.rx) == "10,20") {
            for (const char* line :
                 {"<<<<< Bandwidth(RB): 50 Test RX >>>>>", "<<<<< Bandwidth(RB): 100 Test RX >>>>>",
                  "<<<<< Bandwidth(RB): 50 Test RXD >>>>>",
                  "<<<<< Bandwidth(RB): 100 Test RXD >>>>>"}) {
                EXPECT_EQ(LinesWith(line), 1u) << line;
            }
        }
    }
}

// The step-mode test cuts a case into segments of five Rx steps at most. A case whose powers fill
// two segments (seven mixed powers, or five RSSI and two BER powers) has records per segment
// (the later one's after the three cases'), every step read at the bench's truth for its power
// and kind and judged on every route, and its Tx measured once: band 1's case 1 in the list
// plans, the downlink-only case 3 in step mode. Five steps in all are one segment.
TEST_F(LteNsftMpV7Bench, ACaseWhoseRxStepsFillTwoSegmentsIsMeasuredAndJudgedPerSegment) {
    const std::string sevenMixed = "Downlink Power (dBm)=-60,-62,-64,-66,-68,-52,-54\n";
    const std::string sevenByKind =
        "Downlink RSSI Power (dBm)=-60,-62,-64,-66,-68\nDownlink BER Power (dBm)=-70,-72\n";
    const std::string fiveByKind =
        "Downlink RSSI Power (dBm)=-60,-62,-64\nDownlink BER Power (dBm)=-70,-72\n";
    const std::string fiveMixed = "Downlink Power (dBm)=-60,-62,-64,-66,-68\n";
    struct Step {
        double dbm;
        uint16_t type;
    };
    using Segment = std::vector<Step>;
    const Step m60{-60, kLteRxBerAndRssi}, m62{-62, kLteRxBerAndRssi}, m64{-64, kLteRxBerAndRssi},
        m66{-66, kLteRxBerAndRssi}, m68{-68, kLteRxBerAndRssi};
    const Step r60{-60, kLteRxRssi}, r62{-62, kLteRxRssi}, r64{-64, kLteRxRssi},
        r66{-66, kLteRxRssi}, r68{-68, kLteRxRssi}, b70{-70, kLteRxBer}, b72{-72, kLteRxBer};
    const struct {
        size_t c;
        const std::string& levels;
        std::vector<Segment> segments;
    } rows[] = {
        {2,
         sevenMixed,
         {{m60, m62, m64, m66, m68}, {{-52, kLteRxBerAndRssi}, {-54, kLteRxBerAndRssi}}}},
        {2, sevenByKind, {{r60, r62, r64, r66, r68}, {b70, b72}}},
        {0, sevenByKind, {{r60, r62, r64, r66, r68}, {b70, b72}}},
        {0,
         sevenMixed,
         {{m60, m62, m64, m66, m68}, {{-52, kLteRxBerAndRssi}, {-54, kLteRxBerAndRssi}}}},
        {0, fiveByKind, {{r60, r62, r64, b70, b72}}},
        {2, fiveByKind, {{r60, r62, r64, b70, b72}}},
        {2, fiveMixed, {{m60, m62, m64, m66, m68}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("case " + std::to_string(row.c + 1) + ": " + row.levels);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const std::string section = "[LTE NSFT Test Case_" + std::to_string(row.c + 1) + "]\n";
        const size_t at = cfg.find("Downlink Power (dBm)=", cfg.find(section));
        ASSERT_NE(at, std::string::npos);
        cfg.replace(at, cfg.find('\n', at) + 1 - at, row.levels);
        UseCfg(cfg);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(RunV7(test, true, &text), 0) << text;
        EXPECT_EQ(LinesWith("can't find testcase id"), 0u);
        // The uplink steps are untouched: each Tx route measured once at the truth.
        ExpectTxIsTheTruth(test, 0.02);
        const uint16_t number = static_cast<uint16_t>(row.c + 1);
        EXPECT_EQ(RecordsOf(test, number).size(), row.segments.size());
        for (size_t g = 0; g < row.segments.size(); ++g) {
            const Segment& steps = row.segments[g];
            const std::vector<LteNsftRxRouteReport>& records =
                RxRecordsOf(test, number, static_cast<uint16_t>(g));
            ASSERT_FALSE(records.empty()) << "segment " << g;
            EXPECT_EQ(records.size(), RxRecordsOf(test, number).size()) << "segment " << g;
            for (const LteNsftRxRouteReport& record : records) {
                SCOPED_TRACE("segment " + std::to_string(g) + " route " +
                             std::to_string(record.rxRoute));
                // The folded case's route is judged on every step of both segments.
                EXPECT_EQ(RxRows(row.c, record.rxRoute, "10") > 0, true);
                EXPECT_EQ(RxRows(row.c, record.rxRoute, "10", true), 0u);
                ASSERT_EQ(record.stepReports.size(), steps.size());
                for (size_t s = 0; s < steps.size(); ++s) {
                    const LteNsftRxStepReport& step = record.stepReports.at(s);
                    if (steps[s].type != kLteRxBerAndRssi) {
                        EXPECT_EQ(step.rxTestType, steps[s].type) << s;
                    }
                    const uint16_t band = kBands[row.c].band;
                    EXPECT_NEAR(step.rssiMain / 128.0, ExpectedV7RxDbm(band, 0, steps[s].dbm), 0.02)
                        << s;
                    EXPECT_NEAR(step.rssiDiv / 128.0, ExpectedV7RxDbm(band, 1, steps[s].dbm), 0.02)
                        << s;
                }
            }
        }
    }
}

// A case that lists its downlink powers by kind, "Downlink RSSI Power (dBm)=-60,-62" and
// "Downlink BER Power (dBm)=-70", runs those three steps (RSSI steps first, then BER), each
// counted within its kind, and is judged on them: band 1's case in list mode, the downlink-only
// case 3 in step mode. Lists by kind take the place of a mixed "Downlink Power (dBm)" list the
// case keeps beside them.
TEST_F(LteNsftMpV7Bench, StepsListedByKindAreRunAndJudgedInKindOrder) {
    const double powers[] = {-60.0, -62.0, -70.0};
    const uint16_t types[] = {kLteRxRssi, kLteRxRssi, kLteRxBer};
    const uint32_t indexes[] = {0, 1, 0};
    struct Row {
        size_t c;
        bool keepMixed;
    };
    for (const Row& row : {Row{0, false}, Row{2, false}, Row{0, true}, Row{2, true}}) {
        const size_t c = row.c;
        SCOPED_TRACE("case " + std::to_string(c + 1) + (row.keepMixed ? ", mixed list kept" : ""));
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const std::string section = "[LTE NSFT Test Case_" + std::to_string(c + 1) + "]\n";
        const size_t at = cfg.find("Downlink Power (dBm)=", cfg.find(section));
        ASSERT_NE(at, std::string::npos);
        const std::string byKind =
            "Downlink RSSI Power (dBm)=-60,-62\nDownlink BER Power (dBm)=-70\n";
        if (row.keepMixed) {
            cfg.insert(at, byKind);
        } else {
            cfg.replace(at, cfg.find('\n', at) + 1 - at, byKind);
        }
        UseCfg(cfg);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(RunV7(test, true, &text), 0) << text;
        const std::vector<LteNsftRxRouteReport>& records =
            RxRecordsOf(test, static_cast<uint16_t>(c + 1));
        ASSERT_FALSE(records.empty());
        for (const LteNsftRxRouteReport& record : records) {
            SCOPED_TRACE("route " + std::to_string(record.rxRoute));
            EXPECT_GT(RxRows(c, record.rxRoute, "10"), 0u);
            ASSERT_EQ(record.stepReports.size(), 3u);
            for (size_t s = 0; s < 3; ++s) {
                const LteNsftRxStepReport& step = record.stepReports.at(s);
                EXPECT_EQ(step.rxTestType, types[s]) << s;
                EXPECT_EQ(step.powerStep, indexes[s]) << s;
                EXPECT_NEAR(step.rssiMain / 128.0, ExpectedV7RxDbm(kBands[c].band, 0, powers[s]),
                            0.02)
                    << s;
                EXPECT_NEAR(step.rssiDiv / 128.0, ExpectedV7RxDbm(kBands[c].band, 1, powers[s]),
                            0.02)
                    << s;
            }
        }
    }
}

// Four Tx bandwidths (5, 10, 15 and 20 MHz: codes 2 to 5), each measured and judged: every Tx
// route of cases 1 and 2 has its result at each, at the truth above 5 MHz.
TEST_F(LteNsftMpV7Bench, EveryTxBandwidthOfTheListUpToSixIsMeasured) {
    UseCfgWith("LTE NSFT Common Settings", "TX Measurement Bandwidth(MHz)=5,10,15,20\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    ASSERT_EQ(RunV7(test, true, &text), 0) << text;
    for (const int rbs : {25, 50, 75, 100}) {
        EXPECT_EQ(LinesWith("<<<<< Bandwidth(RB): " + std::to_string(rbs) + " Test TX/RX >>>>>"),
                  1u)
            << rbs;
    }
    for (const uint16_t testCase : {1, 2}) {
        std::map<int, size_t> routesByCode;
        for (const auto& [route, r] : TxRoutesOf(test, testCase)) {
            ++routesByCode[r->bandwidth];
            // At 5 MHz the phone backs its twelve RBs off by its MPR; the check judges them
            // around that (the run passes).
            for (size_t s = 0; s < 2 && r->bandwidth != 2; ++s) {
                EXPECT_NEAR(r->stepReports.at(s).txPower, ExpectedV7TxDbm(route, kTxPowersDbm[s]),
                            0.02)
                    << "route " << route << " code " << int{r->bandwidth};
            }
        }
        // Case 1: band 1's twelve Tx routes but 103 (outside its partial band); case 2: 111.
        const size_t routes = testCase == 1 ? 11 : 1;
        EXPECT_EQ(routesByCode,
                  (std::map<int, size_t>{{2, routes}, {3, routes}, {4, routes}, {5, routes}}))
            << "case " << testCase;
    }
    // Each is judged: twelve routes, two steps, four bandwidths.
    EXPECT_EQ(Rows("TxPower"), 12u * 2 * 4);
}

// The list plans have no sync-free Rx: the switch is refused with its line and the run measures
// synchronised, Rx at the truth.
TEST_F(LteNsftMpV7Bench, SyncFreeRxIsRefusedAndTheRunGoesOnSynchronised) {
    UseCfgWith("LTE NSFT Common Settings", "Enable SyncFree Rx=1\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_EQ(LinesWith("Corm LTE NSFT not support Sync Free."), 1u);
    ExpectRxIsTheTruth(test, 0.02);
}

// A phone able to test sync-free and the switch on: the switch is still refused, so the Rx rows
// are judged as a synchronised run's are. Car kit 2's Rx cable losing 4 dB more than its offset
// fails the RSRP of its routes; on the matched cables nothing fails.
TEST_F(LteNsftMpV7Bench, SyncFreeRxRefusedOnACapablePhoneKeepsTheRxChecks) {
    constexpr size_t kLteItemSyncFree = 52;  // the LTE capability's byte 276
    for (const double errorDb : {0.0, 4.0}) {
        SCOPED_TRACE(errorDb > 0 ? "car kit 2's Rx cable 4 dB lossier" : "matched cables");
        TearDown();
        SetUp();
        V7Wiring wired = kV7Matched;
        wired.at(2).rxCable.trueDb += errorDb;
        WireV7(wired);
        Phone().lte.capability.calibrationItems[kLteItemSyncFree] = mmrf_testing::Capable(0);
        handle_->ResetTargetInfo();
        UseCfgWith("LTE NSFT Common Settings", "Enable SyncFree Rx=1\n");
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), errorDb > 0 ? 4000 : 0) << text;
        EXPECT_EQ(LinesWith("Corm LTE NSFT not support Sync Free."), 1u);
        EXPECT_GT(Rows("PRxRSRP"), 0u);
        EXPECT_GT(Rows("PRxRSRQ"), 0u);
        EXPECT_GT(Rows("BER"), 0u);
        if (errorDb > 0) {
            EXPECT_GT(Rows("PRxRSRP", true), 0u);
        } else {
            EXPECT_EQ(Rows("", true), 0u);
        }
    }
}

// A phone with the OTFC capability ("lte_dpd_otfc_capability", calibration item 64, bit 0): the
// instrument plan says so in its byte 27 and the DUT plan's FDD Tx steps are longer by the OTFC
// offset (25 ms by default); without it, neither. The run measures the truth either way.
TEST_F(LteNsftMpV7Bench, AnOtfcPhonesPlansCarryTheFlagAndTheLongerTxSteps) {
    constexpr size_t kLteItemDpdOtfc = 64;
    int width[2] = {};
    for (const bool otfc : {false, true}) {
        SCOPED_TRACE(otfc ? "OTFC" : "no OTFC");
        TearDown();
        SetUp();
        Phone().lte.capability.calibrationItems[kLteItemDpdOtfc] =
            otfc ? mmrf_testing::Capable(0) : 0;
        handle_->ResetTargetInfo();
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        const LteNsftV2Plan* plan = test.LastPlan();
        ASSERT_NE(plan, nullptr);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&plan->Instrument());
        EXPECT_EQ(bytes[27], otfc ? 1 : 0);
        // The DUT plan's body starts at byte 16 with the FDD Tx step width.
        width[otfc ? 1 : 0] = reinterpret_cast<const uint8_t*>(&plan->Request())[16];
        ExpectTxIsTheTruth(test, 0.02);
    }
    EXPECT_EQ(width[1], width[0] + 25);
    // An offset that takes the width to a byte's top or past it holds the step at 255 ms, never
    // a wrapped width shorter than the one configured.
    const uint32_t exact = 255u - static_cast<uint32_t>(width[0]);
    for (const uint32_t offset : {exact, exact + 1, exact + 745}) {
        SCOPED_TRACE(offset);
        TearDown();
        SetUp();
        UseCfgWith("LTE NSFT Common Settings",
                   "USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_OTFC_FDD_TX_STEP_OFFSET=" +
                       std::to_string(offset) + "\n");
        Phone().lte.capability.calibrationItems[kLteItemDpdOtfc] = mmrf_testing::Capable(0);
        handle_->ResetTargetInfo();
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        RunV7(test, true, &text);
        const LteNsftV2Plan* plan = test.LastPlan();
        ASSERT_NE(plan, nullptr) << text;
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&plan->Request())[16], 255);
    }
}

// Only with the user's instrument settings on do the broadcast and OTFC keys count: the
// broadcast then follows its key (default 0, off) instead of the instrument, which offers it;
// the OTFC offsets default to 25 and 30 ms. No other key switches the broadcast off.
TEST_F(LteNsftMpV7Bench, TheUserInstrumentSettingsNameTheBroadcastAndTheOtfcOffsets) {
    struct Case {
        const char* keys;
        bool broadcast;
        uint32_t fdd, tdd;
    };
    const Case cases[] = {
        {"", true, 25, 30},
        {"USE_USER_INSTRUMENT_CONFIG=0\nLTE_NSFT_BROADCAST_SUPPORT=0\n"
         "LTE_NSFT_OTFC_FDD_TX_STEP_OFFSET=7\nLTE_NSFT_OTFC_TDD_TX_STEP_OFFSET=9\n",
         true, 25, 30},
        {"USE_USER_INSTRUMENT_CONFIG=1\n", false, 25, 30},
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_BROADCAST_SUPPORT=2\n"
         "LTE_NSFT_OTFC_FDD_TX_STEP_OFFSET=7\nLTE_NSFT_OTFC_TDD_TX_STEP_OFFSET=9\n",
         true, 7, 9},
        {"USE_USER_INSTRUMENT_CONFIG=1\nLTE_NSFT_BROADCAST_SUPPORT=0\n", false, 25, 30},
        // The step-mode Rx flows' switch leaves the list plans' broadcast as offered.
        {"Disable RX Port Broadcast=1\n", true, 25, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TearDown();
        SetUp();
        UseCfgWith("LTE NSFT Common Settings", c.keys);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        EXPECT_EQ(test.BroadcastOn(), c.broadcast);
        EXPECT_EQ(test.OtfcFddTxStepOffsetMs(), c.fdd);
        EXPECT_EQ(test.OtfcTddTxStepOffsetMs(), c.tdd);
        ExpectRxIsTheTruth(test, 0.02);
    }
}

// Without broadcast band 1's slot in each phase is two steps: eight routes and then three on
// one side, two power steps on each route, and the other side's placeholder of one step:
// 2 x 8 + 1 + 2 x 3 + 1 = 24 instrument steps. A limit of 24 takes it whole, each phase's
// cases in the plans the car kits give (5); a limit of 23 leaves it no plan, since a slot is
// never split, and the run fails 3000 before a plan is sent.
TEST_F(LteNsftMpV7Bench, AnInstrumentStepLimitTakesACasesSlotWholeOrNot) {
    const struct {
        uint32_t limit;
        int32_t code;
    } cases[] = {{24, 0}, {23, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        TearDown();
        SetUp();
        WireV7(kV7Lossy);
        lte_nsft_bench::UseListInstrument(Id(), c.limit, 1000000);
        InstrumentWithoutBroadcast();
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, c.code == 0, &text), c.code) << text;
        if (c.code != 0) {
            EXPECT_NE(text.find("Test case 1 alone exceeds the instrument's total steps limit"),
                      std::string::npos)
                << text;
            EXPECT_EQ(Initiates(), 0u);
            continue;
        }
        EXPECT_EQ(Initiates(), 5u);
        EXPECT_EQ(LinesWith("Exceed instrument limit, run arranged test cases first."), 0u);
        EXPECT_GE(LinesWith("Total step 24/24, TX 22/24, RX 2/24"), 1u);
        EXPECT_GE(LinesWith("Total step 24/24, TX 2/24, RX 22/24"), 1u);
        ExpectTxIsTheTruth(test, 0.02);
        ExpectRxIsTheTruth(test, 0.02);
    }
}

// Band 3's Tx route 111 moved to car kit 0, without broadcast: phase 0 on car kit 0 arranges
// band 1's slot (2 Tx steps on 8 and then 3 routes, each step one Rx step on the sync route:
// 22 Tx and 2 Rx steps), then band 3's (2 Tx steps on 111 and one sync Rx step). With a step
// limit of 26 the second slot makes 27: the totals are logged with it before it is refused, the
// plan goes without it, and band 3's slot opens the next plan on its own totals. The times with
// the instrument's 10 MHz Tx step width T = 2 ms and, the phone being given no route switch
// time, S = 10 ms per route: band 1's slot Tx 2 x 8 x T + 8 S + 2 x 3 x T + 3 S = 154, Rx
// 2 x (10 + S) = 40; band 3's Tx 2 x T + S = 14, Rx 10 + S = 20.
TEST_F(LteNsftMpV7Bench, TheTotalsOfARefusedSlotAreLoggedBeforeTheLimitRefusesIt) {
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        FreshLossy(false, {{111, 0}});
        lte_nsft_bench::UseListInstrument(Id(), 26, 1000000);
        InstrumentWithoutBroadcast();
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(RunWithNoise(test, c.noiseDb, text), 0) << text;
        // Car kit 0's lines in order, from its first slot to band 3's plan.
        std::vector<std::string> lines;
        for (const std::string& line : mmrf_testing::g_lines) {
            for (const char* part :
                 {"Total step", "Total time", "Exceed instrument limit", "<<<<< TEST CASE"}) {
                if (line.find(part) != std::string::npos) {
                    lines.push_back(line.substr(line.find(part)));
                }
            }
        }
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(lines[0], "Total step 24/26, TX 22/26, RX 2/26");
        EXPECT_EQ(lines[1], "Total time 194/1000000, TX 154, RX 40");
        EXPECT_EQ(lines[2], "<<<<< TEST CASE  1 Segment  0 Execute >>>>>");
        EXPECT_EQ(lines[3], "Total step 27/26, TX 24/26, RX 3/26");
        EXPECT_EQ(lines[4], "Total time 228/1000000, TX 168, RX 60");
        EXPECT_EQ(lines[5], "Exceed instrument limit, run arranged test cases first.");
        EXPECT_EQ(lines[6], "Total step 3/26, TX 2/26, RX 1/26");
        EXPECT_EQ(lines[7], "Total time 34/1000000, TX 14, RX 20");
        EXPECT_EQ(lines[8], "<<<<< TEST CASE  2 Segment  0 Execute >>>>>");
        // The plans' slot bands (DUT body byte 8 the slot count, slot s's band at 10 + 854 s):
        // band 3 is not split from its slot, and starts the second plan.
        ASSERT_GE(test.commands.size(), 2u);
        for (size_t n = 0; n < 2; ++n) {
            EXPECT_EQ(test.commands[n].at(16 + 8), 1) << n;
            EXPECT_EQ(test.commands[n].at(16 + 10), n == 0 ? 1 : 3) << n;
        }
        // Every route at the truth of its car kit's cables: 111 now car kit 0's.
        const V7Carkit& w = v7Wiring_.at(0);
        const auto band3 = TxRoutesOf(test, 2);
        ASSERT_EQ(band3.size(), 1u);
        EXPECT_EQ(band3[0].first, 111);
        ASSERT_EQ(band3[0].second->stepReports.size(), 2u);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(band3[0].second->stepReports.at(s).txPower,
                        std::min(kTxPowersDbm[s], 23.0) - ShortDb(w.portCable) - ShortDb(w.txCable),
                        c.toleranceDb)
                << s;
        }
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// The time estimate charges each route the phone's list-mode route switch time S, and the
// plans it accepts are ones the instrument runs (each initiated plan's time as the instrument
// counts it is the estimate). Band 3's Tx route 111 moved to car kit 0, no broadcast, the Rx
// item off (one Tx phase, each step hearing the cell on its band's Rx sync route alone: one Rx
// step of 10 ms) and the instrument's FDD Tx step width at 10 MHz T = 4 ms. Band 1's slot:
// steps of 8 and 3 Tx routes (103 misses its partial band), 2 Tx steps each: Tx 2 x 8 x T +
// 8 S + 2 x 3 x T + 3 S, Rx 2 x (10 + S); band 3's: Tx 2 x T + S, Rx 10 + S. With a time limit
// of 400 ms: S = 10 gives 238 and then 276 ms, one plan; S = 20 gives 368, then 426 is refused
// and band 3's slot (58 ms) goes to a plan of its own; with S = 30 band 1's slot alone takes
// 498 ms: the run fails before any plan. A phone switching routes at once (S = 0) runs both
// slots in 108 + 18 = 126 ms, within a limit of 130.
TEST_F(LteNsftMpV7Bench, TheRouteSwitchTimeDecidesWhetherASlotFitsTheTimeLimit) {
    const uint32_t t = 4;
    const struct {
        uint32_t sw;
        uint32_t limitMs;
        int32_t code;
        std::vector<std::vector<uint8_t>> plans;  // each plan's slot bands
    } cases[] = {
        {10, 400, 0, {{1, 3}}},
        {20, 400, 0, {{1}, {3}}},
        {30, 400, 3000, {}},
        {0, 130, 0, {{1, 3}}},
    };
    for (const auto& c : cases) {
        for (const NoiseRun& run : kLossyRuns) {
            SCOPED_TRACE(std::string(run.what) + ", switch time " + std::to_string(c.sw));
            TearDown();
            SetUp();
            UseCfgWith("LTE NSFT Common Settings",
                       "List Mode FDD Route Switch Time (ms)=" + std::to_string(c.sw) +
                           "\nList Mode TDD Route Switch Time (ms)=30\n");
            WireV7(kV7Lossy);
            MoveCarkits({{111, 0}}, {});
            OfferDynamicRouteSwitch();
            handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 0);
            lte_nsft_bench::UseListInstrument(Id(), 1000, c.limitMs);
            InstrumentWithoutBroadcast();
            quorsim::LteNsftInstrumentSettings settings =
                quorsim::nsft::LteInstrumentSettings(Id());
            settings.fddStepWidthMs[2] = static_cast<uint8_t>(t);
            quorsim::nsft::SetLteInstrumentSettings(Id(), settings);
            RecordingMpV7 test(handle_, id_, true);
            std::string text;
            ASSERT_EQ(RunWithNoise(test, run.noiseDb, text), c.code) << text;
            EXPECT_EQ(test.FddRouteSwitchTimeMs(), c.sw);
            const uint32_t sw = c.sw;
            const uint32_t txA = 2 * 8 * t + 8 * sw + 2 * 3 * t + 3 * sw, rxA = 2 * (10 + sw);
            const uint32_t txB = 2 * t + sw, rxB = 10 + sw;
            const auto line = [&c](uint32_t tx, uint32_t rx) {
                return "Total time " + std::to_string(tx + rx) + "/" + std::to_string(c.limitMs) +
                       ", TX " + std::to_string(tx) + ", RX " + std::to_string(rx);
            };
            EXPECT_EQ(LinesWith(line(txA, rxA)), 1u);
            // The time of each plan the instrument was given, as it counts it.
            std::vector<std::string> times;
            for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
                if (e.function == "VANTIX_LTE_NSFT_ListMode_Initiate_r") {
                    times.push_back(e.fields.substr(e.fields.find(" time=") + 1));
                }
            }
            EXPECT_EQ(PlanSlotBands(test), c.plans);
            if (c.code != 0) {
                EXPECT_NE(text.find("Test case 1 alone exceeds the instrument's total time limit"),
                          std::string::npos)
                    << text;
                EXPECT_EQ(Initiates(), 0u);
                continue;
            }
            EXPECT_EQ(LinesWith(line(txA + txB, rxA + rxB)), 1u);
            if (c.plans.size() == 1) {
                EXPECT_EQ(LinesWith("Exceed instrument limit"), 0u);
                EXPECT_EQ(times, (std::vector<std::string>{"time=" +
                                                           std::to_string(txA + rxA + txB + rxB)}));
            } else {
                EXPECT_EQ(LinesWith("Exceed instrument limit, run arranged test cases first."), 1u);
                EXPECT_EQ(LinesWith(line(txB, rxB)), 1u);
                EXPECT_EQ(times, (std::vector<std::string>{"time=" + std::to_string(txA + rxA),
                                                           "time=" + std::to_string(txB + rxB)}));
            }
            // Every Tx route at the truth of car kit 0's cables.
            EXPECT_EQ(
                TxRoutesAtCarkitTruth(test, 1, 0, run.toleranceDb),
                (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
            EXPECT_EQ(TxRoutesAtCarkitTruth(test, 2, 0, run.toleranceDb),
                      std::vector<uint16_t>{111});
        }
    }
}

TEST_F(LteNsftMpV7Bench, TheBenchMakesEachFamilyFail) {
    const struct {
        const char* what;
        uint8_t carkit;
        bool txCable;
        std::vector<bool> rxFailed;
    } cases[] = {
        // Car kit 0 carries band 1's Tx routes and band 29's diversity paths.
        {"car kit 0's Tx cable", 0, true, {false, false, false}},
        {"car kit 0's Rx cable", 0, false, {false, false, true}},
        // Car kit 2 carries the main paths of bands 1 and 3.
        {"car kit 2's Rx cable", 2, false, {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        V7Wiring wiring = kV7Matched;
        (c.txCable ? wiring.at(c.carkit).txCable : wiring.at(c.carkit).rxCable).trueDb += 4.0;
        WireV7(wiring);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        EXPECT_EQ(RunV7(test), 4000);
        ExpectRxRowsFailed(c.rxFailed);
        // Only band 1's eleven routes fail their Tx power, two steps each.
        EXPECT_EQ(Rows("TxPower", true), c.txCable ? 22u : 0u);
    }
}

// A case's own Tx bandwidth list keeps it out of the other common bandwidths: case 1 (10 MHz
// alone) is arranged at 10 MHz only, case 2 (100 RBs alone) at 20 MHz only, every car kit's walk
// passing the other by with the line that says so, and the Tx check passes each by there (a case
// measured where the check skips it, or skipped where it looks for it, would put the results out
// of step, 3000). The Rx routes are measured at the Rx bandwidth, 10 MHz, which case 2 leaves
// out: no phase measures its Rx (the Tx phase's plans at 10 MHz, which carry the Rx paths, pass
// it by, and so do the Rx phases), while case 1 and the downlink-only case 3 are heard at the
// truth. Car kit 2's Tx cable 4 dB lossier than its offset fails route 111's two Tx power rows
// at 20 MHz and nothing else.
TEST_F(LteNsftMpV7Bench, ACasesOwnTxListKeepsItOutOfTheOtherBandwidths) {
    const struct {
        const char* what;
        bool broadcast;
        const V7Wiring* wiring;
        double noiseDb;
        double toleranceDb;
        double carkit2TxErrorDb;
        int32_t status;
        size_t failedTxPower;
        size_t case2Bypasses;  // every car kit's walk at 10 MHz of each phase
    } cases[] = {
        {"broadcast, measurement noise", true, &kV7Matched, 0.05, 0.3, 0.0, 0, 0, 2},
        {"phase by phase, lossy compensated cables", false, &kV7Lossy, 0.0, 0.02, 0.0, 0, 0, 6},
        {"car kit 2's Tx cable 4 dB lossier", true, &kV7Matched, 0.0, 0.02, 4.0, 4000, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWithCarkit2TxError(*c.wiring, c.carkit2TxErrorDb);
        std::string cfg = OwnBandwidthListCfg();
        UseCfg(cfg);
        if (!c.broadcast) {
            InstrumentWithoutBroadcast();
        }
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), c.status) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_EQ(test.BroadcastOn(), c.broadcast);
        // Tx car kits 0 and 2 each walk every case at 20 MHz.
        EXPECT_EQ(LinesWith("[Bypass] Test case:(1) Segment:(0) because user does not want to "
                            "test bandwidth:(100) !"),
                  2u);
        EXPECT_EQ(LinesWith("[Bypass] Test case:(2) Segment:(0) because user does not want to "
                            "test bandwidth:(50) !"),
                  c.case2Bypasses);
        EXPECT_EQ(LinesWith("because user does not want to test bandwidth:"), 2u + c.case2Bypasses);
        // The check judges case 1 at 10 MHz only and case 2 at 20 MHz only.
        EXPECT_EQ(Rows("TxPower", false, "LTE_Case1_"), Rows("TxPower", false, "_BW10_"));
        EXPECT_EQ(Rows("TxPower", false, "LTE_Case2_"), Rows("TxPower", false, "_BW20_"));
        // Case 1's eleven routes at 10 MHz (code 3), case 2's route 111 at 20 MHz (code 5).
        for (const uint16_t testCase : {1, 2}) {
            std::map<int, size_t> routesByCode;
            for (const auto& [route, r] : TxRoutesOf(test, testCase)) {
                ++routesByCode[r->bandwidth];
            }
            EXPECT_EQ(routesByCode, (testCase == 1 ? std::map<int, size_t>{{3, 11}}
                                                   : std::map<int, size_t>{{5, 1}}))
                << "case " << testCase;
        }
        const auto route111 = TxRoutesOf(test, 2);
        ASSERT_EQ(route111.size(), 1u);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(route111[0].second->stepReports.at(s).txPower,
                        ExpectedV7TxDbm(111, kTxPowersDbm[s]), c.toleranceDb);
        }
        ExpectRxIsTheTruth(test, c.toleranceDb, kRbs, {true, false, true});
        // Eleven routes of case 1 and route 111, two steps each.
        EXPECT_EQ(Rows("TxPower"), 2u * 12);
        EXPECT_EQ(Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(Rows("", true), c.failedTxPower) << "no other row fails";
    }
}

// A case of a single Tx step is judged like any other: case 2 (band 3, route 111 on car kit 2)
// sends 26 dBm once, on matched cables with noise, on lossy compensated ones, and with car kit
// 2's Tx cable 4 dB lossier than its offset, which fails that one row and nothing else.
TEST_F(LteNsftMpV7Bench, ACaseOfOneTxStepIsJudgedOnItsStep) {
    const struct {
        const char* what;
        const V7Wiring* wiring;
        double noiseDb;
        double toleranceDb;
        double carkit2TxErrorDb;
        int32_t status;
        size_t failedTxPower;
    } cases[] = {
        {"measurement noise", &kV7Matched, 0.05, 0.3, 0.0, 0, 0},
        {"lossy compensated cables", &kV7Lossy, 0.0, 0.02, 0.0, 0, 0},
        {"car kit 2's Tx cable 4 dB lossier", &kV7Matched, 0.0, 0.02, 4.0, 4000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWithCarkit2TxError(*c.wiring, c.carkit2TxErrorDb);
        std::string cfg = Cfg();
        const std::string section = "[LTE NSFT Test Case_2]\n";
        const std::string steps = "Uplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n";
        const size_t at = cfg.find(steps, cfg.find(section));
        ASSERT_NE(at, std::string::npos);
        cfg.replace(at, steps.size(), "Uplink Power (dBm)=26\nRB Length=12\nRB offset=0\n");
        UseCfg(cfg);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), c.status) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        const auto route111 = TxRoutesOf(test, 2);
        ASSERT_EQ(route111.size(), 1u);
        EXPECT_EQ(route111[0].first, 111u);
        ASSERT_EQ(route111[0].second->stepReports.size(), 1u);
        EXPECT_NEAR(route111[0].second->stepReports.at(0).txPower, ExpectedV7TxDbm(111, 26.0),
                    c.toleranceDb);
        // Case 1's eleven routes two steps each, route 111's one.
        EXPECT_EQ(Rows("TxPower"), 2u * 11 + 1);
        EXPECT_EQ(Rows("TxPower", true), c.failedTxPower);
        EXPECT_EQ(Rows("", true), c.failedTxPower) << "no other row fails";
    }
}

// Each Tx row is named as the step mode names it: the case, its band and uplink frequency (kHz),
// the route, the step's modulation, the bandwidth, the step's RB length and offset and the route's
// Tx car kit, then the power step. Case 2 (band 3) runs 16QAM over 12 RBs from 0, then 6 from 3.
TEST_F(LteNsftMpV7Bench, TxRowsNameTheBandFrequencyModulationBandwidthRbsAndCarkit) {
    std::string cfg = Cfg();
    const std::string section = "[LTE NSFT Test Case_2]\n";
    const std::string steps =
        "MCS Mode=4\nUplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n";
    const size_t at = cfg.find(steps, cfg.find(section));
    ASSERT_NE(at, std::string::npos);
    cfg.replace(at, steps.size(),
                "MCS Mode=16\nUplink Power (dBm)=26,10\nRB Length=12,6\nRB offset=0,3\n");
    UseCfg(cfg);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    ASSERT_EQ(RunV7(test, true, &text), 0) << text;
    ASSERT_GT(Rows("TxPower"), 0u);
    const char* const named[] = {
        "LTE_Case1_Band1_UL1950000_Route101_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep0_[",
        "LTE_Case1_Band1_UL1950000_Route101_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep1_[",
        "LTE_Case2_Band3_UL1747500_Route111_MCS-16QAM_BW10_RB12@0_Carkit2_PowerStep0_[",
        "LTE_Case2_Band3_UL1747500_Route111_MCS-16QAM_BW10_RB6@3_Carkit2_PowerStep1_[",
    };
    for (const char* name : named) {
        EXPECT_EQ(Rows("TxPower", false, name), 1u) << name;
    }
    EXPECT_EQ(Rows("TxPower", false, "LTE_Case1_Band1_UL1950000_Route"),
              Rows("TxPower", false, "LTE_Case1_"));
    EXPECT_EQ(Rows("TxPower", false, "_BW10_RB"), Rows("TxPower"));
}

// Each Tx step's rows carry the power the step is judged around: the route's cap (26 dBm on the
// HPUE route, else 23) when less than asked, less the MPR of its modulation and RBs (QPSK above
// 12 RBs at 10 MHz: 1 dB; 16QAM: 1 dB, one more above 12 RBs). Case 1 asks QPSK on 13 RBs, case 2
// 16QAM on 12; the 10 dBm steps stay below every cap.
TEST_F(LteNsftMpV7Bench, TxRowsCarryThePowerEachStepIsJudgedAround) {
    std::string cfg = Cfg();
    const std::string steps =
        "MCS Mode=4\nUplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n";
    const std::pair<const char*, const char*> edits[] = {
        {"[LTE NSFT Test Case_1]\n",
         "MCS Mode=4\nUplink Power (dBm)=26,10\nRB Length=13,12\nRB offset=0,0\n"},
        {"[LTE NSFT Test Case_2]\n",
         "MCS Mode=16\nUplink Power (dBm)=26,10\nRB Length=12,6\nRB offset=0,3\n"}};
    for (const auto& [section, replaced] : edits) {
        const size_t at = cfg.find(steps, cfg.find(section));
        ASSERT_NE(at, std::string::npos);
        cfg.replace(at, steps.size(), replaced);
    }
    UseCfg(cfg);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    ASSERT_EQ(RunV7(test, true, &text), 0) << text;
    struct Row {
        const char* name;
        const char* limits;
    };
    const Row rows[] = {
        {"Case1_Band1_UL1950000_Route101_MCS-QPSK_BW10_RB13@0_Carkit0_PowerStep0_[22.000]_",
         "[    20.500,     23.500]"},
        {"Case1_Band1_UL1950000_Route102_MCS-QPSK_BW10_RB13@0_Carkit0_PowerStep0_[25.000]_",
         "[    23.500,     26.500]"},
        {"Case1_Band1_UL1950000_Route101_MCS-QPSK_BW10_RB12@0_Carkit0_PowerStep1_[10.000]_",
         "[     8.500,     11.500]"},
        {"Case2_Band3_UL1747500_Route111_MCS-16QAM_BW10_RB12@0_Carkit2_PowerStep0_[22.000]_",
         "[    20.500,     23.500]"},
        {"Case2_Band3_UL1747500_Route111_MCS-16QAM_BW10_RB6@3_Carkit2_PowerStep1_[10.000]_",
         "[     8.500,     11.500]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        size_t found = 0;
        for (const std::string& kept : lte_nsft_v2_bench::run::g_rows) {
            if (kept.find(std::string(row.name) + "TxPower ") != std::string::npos) {
                ++found;
                EXPECT_NE(kept.find(row.limits), std::string::npos) << kept;
            }
        }
        EXPECT_EQ(found, 1u);
    }
    // Band 1's nine further routes, like 101 and band 3's 111, send at most 23 dBm.
    EXPECT_EQ(Rows("TxPower", false, "_PowerStep0_[22.000]_"), 11u);
}

// Without the downlink-only case 3 and with every band's Rx sync route in reach, nothing is
// left to step mode: the phase only says it is skipped. With "SKIP_ALL_CHECK" set, car kit 0's
// Tx cable 4 dB lossier than its offset (band 1's Tx power off by 4 dB) fails nothing: no
// row is judged and the check passes.
TEST_F(LteNsftMpV7Bench, NothingLeftToStepModeSkipsItsPhaseAndSkipAllChecksJudgesNothing) {
    std::string cfg = Cfg();
    const size_t third = cfg.find("[LTE NSFT Test Case_3]\n");
    ASSERT_NE(third, std::string::npos);
    const size_t next = cfg.find("\n[", third + 1);
    cfg.erase(third, next == std::string::npos ? std::string::npos : next + 1 - third);
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "SKIP_ALL_CHECK=1" : "checked");
        TearDown();
        SetUp();
        V7Wiring wiring = kV7Matched;
        wiring.at(0).txCable.trueDb += 4.0;
        WireV7(wiring);
        std::string text = cfg;
        if (skip) {
            const std::string header = "[LTE NSFT Common Settings]\n";
            text.insert(text.find(header) + header.size(), "SKIP_ALL_CHECK=1\n");
        }
        UseCfg(text);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string log;
        EXPECT_EQ(RunV7(test, true, &log), skip ? 0 : 4000) << log;
        EXPECT_EQ(LinesWith("no tx/ rx need to run on traitional mode. Skip Traditional phase."),
                  1u);
        EXPECT_EQ(Rows("TxPower", true), skip ? 0u : 22u);
        if (skip) {
            EXPECT_EQ(Rows(""), 0u);
        }
    }
}

// Each list-mode Rx step read is logged with the band, the downlink (100 kHz) and the route's
// path text, then the step index.
TEST_F(LteNsftMpV7Bench, EachListRxStepIsLoggedWithItsRoutesPathText) {
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    ASSERT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_GE(LinesWith("Band:(  1), Freq:( 21400), Route201, RX Step Index:(0)"), 1u);
    EXPECT_GE(LinesWith("Band:(  1), Freq:( 21400), Route201, RX Step Index:(1)"), 1u);
    EXPECT_GE(LinesWith("Band:(  3), Freq:( 18425), Route221, RX Step Index:(0)"), 1u);
}

// The multi-port V5 test on this bench, band 1's eleven Tx routes in reach on car kit 0: a case
// takes the first eight its uplink reaches, which one record holds. A bandwidth listed twice
// measures them twice, and every measurement of a case at a bandwidth joins its record: sixteen
// route results do not fit, and the run fails 3000 rather than leave eight of them unjudged.
TEST_F(LteNsftMpV7Bench, AMultiPortV5RecordOfMoreThanEightRouteResultsFails3000) {
    for (const char* bandwidths : {"10", "10,10"}) {
        SCOPED_TRACE(bandwidths);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const std::string common = "TX Measurement Bandwidth(MHz)=10\n";
        cfg.replace(cfg.find(common), common.size(),
                    std::string("TX Measurement Bandwidth(MHz)=") + bandwidths + "\n");
        UseCfg(cfg);
        CLteNsftV5MultiPortClass test(handle_, id_);
        std::string text;
        const int32_t status = lte_nsft_v2_bench::run::RunAndCheck(test, false, &text);
        if (std::string(bandwidths) == "10") {
            ASSERT_EQ(status, 0) << text;
            ASSERT_FALSE(test.TxV2Results().empty());
            ExpectFirstEightCoveringRoutesAtTheTruth(test.TxV2Results()[0], 0.02);
            continue;
        }
        EXPECT_EQ(status, 3000) << text;
        EXPECT_NE(text.find("more than 8 TX routes"), std::string::npos) << text;
        EXPECT_EQ(LinesWith("Test case 1: more than 8 Tx routes measured"), 1u);
    }
}

// The multi-port V5 test on this bench with band 1 grown to 21 Tx routes (130-138 follow 129):
// the car-kit walks visit a band's first twenty Tx routes only. A twenty-first route whose car
// kit is 255 (none) is never asked for it and the run passes, the first eight covering routes read
// at the truth (matched, lossy compensated, noisy); the same gap at the twentieth route ends
// the run with 4005 naming it before any plan.
TEST_F(LteNsftMpV7Bench, TheMultiPortV5WalksVisitABandsFirstTwentyTxRoutes) {
    const struct {
        const char* what;
        const V7Wiring* wiring;
        double noiseDb;
        double toleranceDb;
        uint16_t withoutCarkit;
        int32_t status;
    } cases[] = {
        {"21st route without a car kit", &kV7Matched, 0.0, 0.02, 138, 0},
        {"lossy compensated cables", &kV7Lossy, 0.0, 0.02, 138, 0},
        {"measurement noise", &kV7Matched, 0.05, 0.3, 138, 0},
        {"20th route without a car kit", &kV7Matched, 0.0, 0.02, 137, 4005},
    };
    const std::vector<uint16_t> more = {130, 131, 132, 133, 134, 135, 136, 137, 138};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireV7(*c.wiring);
        size_t row = 4 + kExtraBand1TxRoutes.size();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (uint16_t route : more) {
            PutU16(100 + 24 * row, 1);
            PutU16(100 + 24 * row++ + 2, route);
            truth.mmrf.tx[{0, route}] = lte_nsft_bench::FlatTxRoute(kBands[0]);
        }
        quorsim::truth::Set(Id(), truth);
        ListRoutesInTables();
        std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
        V7CarkitMap(tx, rx);
        for (uint16_t route : more) {
            tx.push_back({route, 1, uint8_t(route == c.withoutCarkit ? 255 : 0), 0});
        }
        MapCarkits(tx, rx);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV5MultiPortClass test(handle_, id_);
        std::string text;
        const int32_t status = lte_nsft_v2_bench::run::RunAndCheck(test, false, &text);
        lte_nsft_bench::SetPowerNoise(0.0);
        if (c.status != 0) {
            EXPECT_EQ(status, c.status) << text;
            EXPECT_NE(text.find("Tx Route" + std::to_string(c.withoutCarkit)), std::string::npos)
                << text;
            EXPECT_EQ(LinesWith("CLteNsftV5MultiPortClass::RemapTxRouteByCarkit GetCarkit error!"),
                      1u);
            EXPECT_EQ(Initiates(), 0u);
            continue;
        }
        ASSERT_EQ(status, 0) << text;
        EXPECT_EQ(LinesWith("GetCarkit error!"), 0u);
        ASSERT_FALSE(test.TxV2Results().empty());
        ExpectFirstEightCoveringRoutesAtTheTruth(test.TxV2Results()[0], c.toleranceDb);
    }
}

TEST_F(LteNsftMpV7Bench, WhatListModeCannotRunIsRefusedBeforeAnyPlan) {
    const struct {
        const char* what;
        const char* section;
        const char* keys;
        int32_t code;
        const char* detail;
    } cases[] = {
        {"a main-path Rx power", "LTE NSFT Test Case_1", "Main Path Downlink Power (dBm)=-60,-75\n",
         4004, "test RxM/RxD separately"},
        {"a diversity BER power", "LTE NSFT Test Case_2", "Div Path Downlink BER Power (dBm)=-70\n",
         4004, "test RxM/RxD separately"},
        // The cases' "MCS Mode=4" is QPSK, modulation 0 of the step list.
        {"an MCS step other than the case's", "LTE NSFT Test Case_1", "Uplink MCS=0,1\n", 1002,
         "Section:[LTE NSFT Test Case_1], Keyword:Uplink MCS, value:1"},
        {"an EVM kind other than RMS", "LTE NSFT Common Settings", "EVM_measurement_type=1\n", 1002,
         "Keyword:EVM_measurement_type, value:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfgWith(c.section, c.keys);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), c.code);
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        EXPECT_EQ(Initiates(), 0u);
        if (c.code == 4004) {
            EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                                "ParseRxTestCaseConfigMode0() : List Mode not support Rxm/ Rxd "
                                "separate power, Will bypass Rxm/ Rxd separate steps."),
                      1u);
            EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                                "ParseRxTestCaseConfigMode0() DUT - Capability not supported"),
                      1u);
        }
    }
}

TEST_F(LteNsftMpV7Bench, AnMcsListOfTheCasesOwnModeRuns) {
    // The cases' "MCS Mode=4" is QPSK, modulation 0 of the step list.
    UseCfgWith("LTE NSFT Test Case_1", "Uplink MCS=0,0\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    ExpectTxIsTheTruth(test, 0.02);
}

TEST_F(LteNsftMpV7Bench, ATestCaseNumberThePlansCannotNameIsRefused) {
    // Case 256 would be filed under case 0 by the plans' one-byte test-case field.
    std::string cfg = Cfg();
    cfg +=
        "[LTE NSFT Test Case_256]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
        "Downlink Frequency(100Khz)=18425\nMCS Mode=4\nUplink Power (dBm)=26,10\n"
        "RB Length=12,12\nRB offset=0,0\nDownlink Power (dBm)=-60,-75\n";
    UseCfg(cfg);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 1002);
    EXPECT_NE(text.find("Section:[LTE NSFT Test Case_256]"), std::string::npos) << text;
    EXPECT_EQ(LinesWith("testcase index out of limit 255(256)"), 1u);
    EXPECT_EQ(Initiates(), 0u);
}

TEST_F(LteNsftMpV7Bench, AnRxStepThatCountedNoBlockFails3000) {
    quorsim::NsftFaults faults;
    faults.listRxCountsNothing = true;
    quorsim::nsft::SetFaults(Id(), faults);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 3000);
    EXPECT_NE(text.find("total CRC count is zero. crcOK_cnt(0), crcNG_cnt(0)!"), std::string::npos)
        << text;
    // The failing step was stored and its corrected line logged before the run ended: its
    // original and corrected lines, one test-type line.
    EXPECT_EQ(LinesWith("rxTestType : "), 1u);
    EXPECT_EQ(LinesWith("BER receivd:   0"), 2u);
    quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
}

// The retry measures the failed routes again through the owned step-mode test, with its own
// car-kit and broadcast choices and one BER of both paths; a failed step takes the retry's
// reading when it passes.
TEST_F(LteNsftMpV7Bench, FailedStepsAreMeasuredAgainStepByStep) {
    const struct {
        const char* what;
        int retries;
        bool phoneFault;    // the phone's list reports 3.5 dB high; its step reports are right
        bool txFault;       // route 102 sends 3 dB too much in list plans only
        bool cableFault;    // car kit 2's Rx cable loses 4 dB more than its offset
        bool txCableFault;  // car kit 0's Tx cable loses 4 dB more than its offset
        double noiseDb;
        double toleranceDb;
        int32_t verdict;
        size_t retryRuns;
    } cases[] = {
        {"an Rx list fault retried to a pass", 1, true, false, false, false, 0.0, 0.02, 0, 1},
        {"the same without retries", 0, true, false, false, false, 0.0, 0.02, 4000, 0},
        {"the same retried with noise", 1, true, false, false, false, 0.05, 0.3, 0, 1},
        {"a Tx list fault retried to a pass", 1, false, true, false, false, 0.0, 0.02, 0, 1},
        {"the same without retries", 0, false, true, false, false, 0.0, 0.02, 4000, 0},
        {"a cable fault that every retry meets", 2, false, false, true, false, 0.0, 0.02, 4000, 2},
        {"a Tx cable fault that every retry meets", 2, false, false, false, true, 0.0, 0.02, 4000,
         2},
        {"nothing failed", 2, false, false, false, false, 0.0, 0.02, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfgWith("LTE NSFT Common Settings",
                   "NSFT Retry Count By Step=" + std::to_string(c.retries) + "\n");
        if (c.cableFault || c.txCableFault) {
            V7Wiring wiring = kV7Matched;
            (c.cableFault ? wiring.at(2).rxCable : wiring.at(0).txCable).trueDb += 4.0;
            WireV7(wiring);
        }
        quorsim::NsftFaults faults;
        faults.listRxLevelOffsetDb = c.phoneFault ? 3.5 : 0.0;
        faults.listTxRoute = c.txFault ? kHpueRoute : 0;
        faults.listTxOffsetDb = c.txFault ? 3.0 : 0.0;
        quorsim::nsft::SetFaults(Id(), faults);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        int32_t verdict = 0;
        size_t txSteps = 0, rxSteps = 0;
        try {
            test.ParseNsftConfig();
            test.StartTest();
            txSteps = quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id());
            rxSteps = quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id());
            test.StartRetry();
            txSteps = quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()) - txSteps;
            rxSteps = quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()) - rxSteps;
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            verdict = e.GetCode();
        }
        quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
        lte_nsft_bench::SetPowerNoise(0.0);
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(LinesWith("Check And Retry Start : retryNo("), c.retryRuns);
        // Each retry is one run of the step-mode test under the retry's flags, after the one
        // that measured the downlink-only band 29.
        EXPECT_EQ(LinesWith("CLteTradNsftV7Class::StartTest(): isDivideFlow(0), "
                            "isMergeRxmRxdBer(1), isRxBroadcastFlow(1), isUpateRx(0), "
                            "isPseudoTRx(0), isSyncFreeTx(0), isSyncFreeRx(0)"),
                  c.retryRuns + 1);
        // A failed Tx route is sent again step by step: route 102's two steps.
        if (c.txFault) {
            EXPECT_EQ(txSteps, c.retries > 0 ? 2u : 0u);
        }
        if (!c.txFault && !c.txCableFault) {
            EXPECT_EQ(txSteps, 0u);
        }
        if (c.txCableFault) {
            EXPECT_GT(txSteps, 0u);
        }
        // The failed Rx routes are heard again through the step-mode Rx.
        EXPECT_EQ(rxSteps > 0, c.retryRuns > 0 && (c.phoneFault || c.cableFault));
        if (c.verdict == 0) {
            ExpectTxIsTheTruth(test, c.toleranceDb);
            ExpectRxIsTheTruth(test, c.toleranceDb);
        }
        if (c.cableFault || c.txCableFault) {
            EXPECT_EQ(LinesWith("Sorry ! Failed steps stil exist after retry"), 1u);
        }
        if (c.cableFault) {
            ExpectRxFailed(test, {true, true, false});
        }
    }
}

// The list reads a step high and a cable 8 dB long makes the retry's true reading fail as
// well: a retry reading that fails replaces nothing, so the step keeps the list's reading.
TEST_F(LteNsftMpV7Bench, AStepTheRetryFailsTooKeepsItsFirstReading) {
    for (const bool rx : {true, false}) {
        SCOPED_TRACE(rx ? "Rx: car kit 2's Rx cable" : "Tx: route 102 on car kit 0's Tx cable");
        TearDown();
        SetUp();
        UseCfgWith("LTE NSFT Common Settings", "NSFT Retry Count By Step=1\n");
        V7Wiring wiring = kV7Matched;
        (rx ? wiring.at(2).rxCable : wiring.at(0).txCable).trueDb += 8.0;
        WireV7(wiring);
        quorsim::NsftFaults faults;
        faults.listRxLevelOffsetDb = rx ? 3.5 : 0.0;
        faults.listTxRoute = rx ? 0 : kHpueRoute;
        faults.listTxOffsetDb = rx ? 0.0 : 3.0;
        quorsim::nsft::SetFaults(Id(), faults);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        int32_t verdict = 0;
        try {
            test.ParseNsftConfig();
            test.StartTest();
            test.StartRetry();
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            verdict = e.GetCode();
        }
        quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
        EXPECT_EQ(verdict, 4000);
        EXPECT_EQ(LinesWith("Check And Retry Start : retryNo("), 1u);
        EXPECT_EQ(LinesWith("Sorry ! Failed steps stil exist after retry"), 1u);
        if (rx) {
            ExpectRxFailed(test, {true, true, false});
            for (size_t c = 0; c < 2; ++c) {
                for (const LteNsftRxRouteReport& record :
                     RxRecordsOf(test, static_cast<uint16_t>(c + 1))) {
                    SCOPED_TRACE("route " + std::to_string(record.rxRoute));
                    for (size_t s = 0; s < 2; ++s) {
                        const LteNsftRxStepReport& step = record.stepReports.at(s);
                        EXPECT_NEAR(step.rssiMain / 128.0,
                                    ExpectedV7RxDbm(kBands[c].band, 0, kRxPowersDbm[s]) + 3.5,
                                    0.02);
                        EXPECT_NEAR(step.rssiDiv / 128.0,
                                    ExpectedV7RxDbm(kBands[c].band, 1, kRxPowersDbm[s]) + 3.5,
                                    0.02);
                    }
                }
            }
        } else {
            size_t seen = 0;
            for (const auto& [route, block] : TxRoutesOf(test, 1)) {
                if (route != kHpueRoute) {
                    continue;
                }
                ++seen;
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(block->stepReports.at(s).txPower,
                                ExpectedV7TxDbm(route, kTxPowersDbm[s]) + 3.0, 0.02);
                }
            }
            EXPECT_EQ(seen, 1u);
        }
    }
}

// The driver's next try runs the same object again: its check judges that try's reports only.
// The first try's route 102 sends 3 dB too much in the list plans and fails; the second, on a
// sound phone, passes with one report per route.
TEST_F(LteNsftMpV7Bench, ANextTryIsJudgedOnItsOwnReports) {
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    KeepCheckRows(test);
    quorsim::NsftFaults faults;
    faults.listTxRoute = kHpueRoute;
    faults.listTxOffsetDb = 3.0;
    quorsim::nsft::SetFaults(Id(), faults);
    const auto tryOnce = [&] {
        lte_nsft_v2_bench::run::g_rows.clear();
        try {
            test.StartTest();
            test.StartCheck();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return int32_t{0};
    };
    test.ParseNsftConfig();
    EXPECT_EQ(tryOnce(), 4000);
    quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
    EXPECT_EQ(tryOnce(), 0);
    ExpectTxIsTheTruth(test, 0.02);
    ExpectRxIsTheTruth(test, 0.02);
    EXPECT_EQ(Rows("TxPower", true), 0u);
}

TEST_F(LteNsftMpV7Bench, AStopRequestEnds6002BeforeAnyPlan) {
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    EXPECT_EQ(RunV7(test), 6002);
    EXPECT_EQ(Initiates(), 0u);
    handle_->SetStopFlag(nullptr);
}

TEST_F(LteNsftMpV7Bench, APhoneWithoutDynamicSwitchTimesKeepsTenMsAndSaysSoOnce) {
    UseCfgWith("LTE NSFT Common Settings",
               "List Mode FDD Route Switch Time (ms)=4\nList Mode TDD Route Switch Time (ms)=12\n");
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_EQ(test.FddRouteSwitchTimeMs(), 10);
    EXPECT_EQ(test.TddRouteSwitchTimeMs(), 10);
    EXPECT_EQ(LinesWith("DUT doesn't support dynamic route switch time!"), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_SetListModeRouteSwitchTime_r", Id()), 0u);
}

TEST_F(LteNsftMpV7Bench, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    enum class Form { kBroadcast, kPhases, kRetried };
    for (const Form form : {Form::kBroadcast, Form::kPhases, Form::kRetried}) {
        SCOPED_TRACE(form == Form::kBroadcast ? "broadcast"
                     : form == Form::kPhases  ? "phases"
                                              : "a Tx and an Rx route retried");
        const auto prepare = [this, form] {
            TearDown();
            SetUp();
            if (form == Form::kPhases) {
                InstrumentWithoutBroadcast();
            }
            if (form == Form::kRetried) {
                UseCfgWith("LTE NSFT Common Settings", "NSFT Retry Count By Step=1\n");
                quorsim::NsftFaults faults;
                faults.listTxRoute = kHpueRoute;
                faults.listTxOffsetDb = 3.0;
                faults.listRxLevelOffsetDb = 3.5;
                quorsim::nsft::SetFaults(Id(), faults);
            }
        };
        const auto run = [this] {
            CLteNsftV7MultiPortClass test(handle_, id_, true);
            try {
                test.ParseNsftConfig();
                test.StartTest();
                test.StartRetry();
                test.StartCheck();
            } catch (const CQuorErrorStatus& e) {
                return e.GetCode();
            }
            return int32_t{0};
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
        sweep.expectFailed = testing_support::ExpectCodes({}, run);
        testing_support::ExpectEachCallFails(calls, sweep);
        quorsim::nsft::SetFaults(Id(), quorsim::NsftFaults{});
    }
}

// Band 3 loses its Rx route 221 from the phone's table: case 2 finds no Rx route to
// synchronise on, and its Tx route 111 (car kit 2) is measured step by step after the lists.
class LteNsftMpV7NoRxSyncBench : public LteNsftMpV7Bench {
  protected:
    void SetUp() override {
        LteNsftMpV7Bench::SetUp();
        DropBand3RxRoute();
    }
    void SetRoute111GainError(double db) {
        BandRow band3 = kBands[1];
        band3.gainErrorDb = db;
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{0, 111}] = lte_nsft_bench::FlatTxRoute(band3);
        quorsim::truth::Set(Id(), truth);
    }
};

TEST_F(LteNsftMpV7NoRxSyncBench, ACaseWithoutAnRxSyncRouteHasItsTxMeasuredStepByStep) {
    const struct {
        const char* what;
        const V7Wiring* wiring;
        bool broadcast;
        bool rx;  // the run's Rx flag
        bool tx;  // the run's Tx flag
        double gainErrorDb;
        int32_t verdict;
    } cases[] = {
        {"broadcast", &kV7Matched, true, true, true, 0.0, 0},
        {"phases", &kV7Matched, false, true, true, 0.0, 0},
        {"lossy compensated cables", &kV7Lossy, true, true, true, 0.0, 0},
        {"the Rx flag off", &kV7Matched, true, false, true, 0.0, 0},
        {"the Tx flag off", &kV7Matched, true, true, false, 0.0, 0},
        {"route 111 2 dB hot", &kV7Matched, true, true, true, 2.0, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WireV7(*c.wiring);
        if (!c.broadcast) {
            InstrumentWithoutBroadcast();
        }
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, c.rx ? 1 : 0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, c.tx ? 1 : 0);
        SetRoute111GainError(c.gainErrorDb);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), c.verdict) << text;
        // Once in each Tx car kit's run (0 and 2).
        EXPECT_EQ(LinesWith("testCase(2) segment(0) Can not find RX sync route. Will try those on "
                            "traditional flow instead."),
                  2u);
        // The downlink-only case and case 2 run after the lists.
        EXPECT_EQ(test.TraditionalCases(), (std::vector<uint16_t>{2, 1}));
        // Only the downlink-only case is synchronised for an Rx test (case 2 has no Rx route):
        // once with broadcast, else once for each path's pass.
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()),
                  c.rx ? (c.broadcast ? 1u : 2u) : 0u);
        if (!c.tx) {
            EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
            EXPECT_TRUE(TxRoutesOf(test, 2).empty());
            continue;
        }
        // Route 111's two steps, each sent on its own PUSCH synchronised through band 1's Rx
        // route 201 (the phone's Tx-to-Rx table: band 3 has no Rx route), read the phone's
        // truth.
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 2u);
        EXPECT_EQ(LinesWith("TX BandNo:(3), Route111 -> RX BandNo:(1), Route201, Antenna:(0)"), 1u);
        const auto measured = TxRoutesOf(test, 2);
        ASSERT_EQ(measured.size(), 1u);
        EXPECT_EQ(measured[0].first, 111);
        ASSERT_EQ(measured[0].second->stepReports.size(), 2u);
        EXPECT_NEAR(measured[0].second->stepReports.at(1).txPower,
                    ExpectedV7TxDbm(111, kTxPowersDbm[1]) + c.gainErrorDb, 0.02);
        // Band 1's eleven routes come from the list plans as before.
        EXPECT_EQ(TxRoutesOf(test, 1).size(), 11u);
        // Only the hot route's rows fail.
        EXPECT_EQ(Rows("TxPower", true) > 0, c.gainErrorDb > 0.0);
    }
}

// Case 2 with ten uplink powers: the delegator's reader cuts the case into a segment of eight
// Tx steps and one of two. Each segment is measured step by step (band 3 has no Rx route to
// synchronise on), filed into its own record at its own powers, and the folded case is judged
// on all ten steps. Eight powers fill one segment.
TEST_F(LteNsftMpV7NoRxSyncBench, ACaseWhoseTxStepsFillTwoSegmentsIsMeasuredPerSegment) {
    for (const size_t count : {size_t{10}, size_t{8}}) {
        SCOPED_TRACE(count);
        TearDown();
        SetUp();
        UseCfg(WithUplinkPowers(Cfg(), 2, count));
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        ASSERT_EQ(RunV7(test, true, &text), 0) << text;
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), count);
        ExpectSegmentsAtTheirPowers(test, 2, {111}, count);
        EXPECT_EQ(Rows("TxPower", false, "LTE_Case2_"), count);
        // Folded: the later segment's steps are the case's ninth and tenth (case 1 has two).
        for (size_t s = 2; s < count; ++s) {
            EXPECT_EQ(Rows("TxPower", false, "_PowerStep" + std::to_string(s) + "_"), 1u) << s;
        }
        EXPECT_EQ(Rows("TxPower", true), 0u);
        EXPECT_EQ(LinesWith("can't find testcase id(2)"), 0u);
    }
}

// Band 1's case with ten uplink powers in the list plans: its later segment takes a slot of its
// own, each of the case's eleven Tx routes is heard at all ten powers, filed per segment, and
// the folded case is judged on the ten steps of every route.
TEST_F(LteNsftMpV7Bench, AListCaseWhoseTxStepsFillTwoSegmentsIsMeasuredPerSegment) {
    UseCfg(WithUplinkPowers(Cfg(), 1, 10));
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    ASSERT_EQ(RunV7(test, true, &text), 0) << text;
    std::vector<uint16_t> band1;
    for (uint16_t route : Band1TxRoutes()) {
        if (route != kTxOutsideRoute) {
            band1.push_back(route);
        }
    }
    ExpectSegmentsAtTheirPowers(test, 1, band1, 10);
    EXPECT_EQ(Rows("TxPower", false, "LTE_Case1_"), 11u * 10);
    // Folded: the later segment's steps are the case's ninth and tenth (case 2's route 111 has
    // the first two).
    for (size_t s = 0; s < 10; ++s) {
        EXPECT_EQ(Rows("TxPower", false, "_PowerStep" + std::to_string(s) + "_"), s < 2 ? 12u : 11u)
            << s;
    }
    EXPECT_EQ(Rows("TxPower", true), 0u);
    ExpectRxIsTheTruth(test, 0.02);
}

// The step-mode test alone, Tx only: band 3 has no Rx route of its own, so route 111 (car kit 2)
// synchronises on the Rx route the phone's Tx-to-Rx table gives it, band 1's 201, whose main
// car kit 2 is opened; each step reads what the route sends through the port and the car kit's
// own Tx cable (the instrument compensates the port). Without an entry in the table the test
// falls back to the first Rx route of the band, and band 3 has none: 4005.
TEST_F(LteNsftMpV7NoRxSyncBench, StepModeTxOfABandWithoutAnRxRouteSyncsOnTheTablesRoute) {
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "the table lists 111" : "the table lacks 111");
        TearDown();
        SetUp();
        if (!listed) {
            auto& sync = Phone().lteTables.txRxSyncRoutes;
            sync.erase(
                std::remove_if(sync.begin(), sync.end(),
                               [](const MmrfTxRxSyncRouteRecord& r) { return r.txRoute == 111; }),
                sync.end());
        }
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 0);
        CLteTradNsftV7Class test(handle_, id_, true);
        std::string text;
        const int32_t verdict = RunStepMode(test, true, text);
        if (!listed) {
            EXPECT_EQ(verdict, 4005);
            EXPECT_NE(text.find("Rx sync path not found"), std::string::npos) << text;
            continue;
        }
        ASSERT_EQ(verdict, 0) << text;
        EXPECT_EQ(LinesWith("TX BandNo:(3), Route111 -> RX BandNo:(1), Route201, Antenna:(0)"), 1u);
        const LteNsftTestCase& band3 = test.TestCaseList().at(1);
        ASSERT_EQ(band3.txRouteReports.size(), 1u);
        const LteNsftTxRouteReport& report = band3.txRouteReports[0];
        EXPECT_EQ(report.txRoute, 111);
        ASSERT_EQ(report.stepReports.size(), 2u);
        const V7Carkit& w = kV7Matched.at(2);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(report.stepReports[k].txPower,
                        std::min(kTxPowersDbm[k], 23.0) - ShortDb(w.portCable) - w.txCable.trueDb,
                        0.02)
                << k;
        }
    }
}

TEST_F(LteNsftMpV7Bench, ATxRouteOnCarkitFourteenIsLeftOutAndTheRunGoesOn) {
    // Band 1's route 129 reports car kit 14, which names no port.
    MoveCarkits({{129, 14}}, {});
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_EQ(TxRoutesAtTheTruth(test),
              (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128}));
    // The route is filed under car kit 14 but no run takes that car kit.
    EXPECT_EQ(test.RouteMaps().tx.at({14, 1}), (std::vector<uint16_t>{129}));
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(14)"), 0u);
    EXPECT_EQ(LinesWith("TX route: B1(101,102,103,121,122,123,124,125,126,127,128,) "), 1u);
}

// Band 3's Rx route 221 names car kit 14 for its main path: that path names no port and is left
// out, its diversity path on car kit 3 is still measured, and the run goes on.
TEST_F(LteNsftMpV7Bench, AnRxMainPathOnCarkitFourteenIsLeftOutAndTheRunGoesOn) {
    MoveCarkits({}, {{221, 14}});
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_EQ(LinesWith("[Carkit 14]"), 0u);
    EXPECT_EQ(LinesWith("RXM route: B1(201,202,203,204,205,206,207,208,209,210,211,212,) "), 1u);
    EXPECT_EQ(
        LinesWith("RXD route: B1(201,202,203,204,205,206,207,208,209,210,211,212,) B3(221,) "), 1u);
    EXPECT_EQ(LinesWith("RX/RXD carkit:(14"), 0u);
}

// Route 101 on car kit 2 is measured after car kit 0's routes, and, without broadcast, route
// 201, its main path on car kit 3, after the Rx routes of car kit 2: the check reads both in
// route order.
TEST_F(LteNsftMpV7Bench, TheCheckReadsTheRouteReportsInRouteOrder) {
    InstrumentWithoutBroadcast();
    MoveCarkits({{101, 2}}, {{201, 3}});
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_EQ(TxRoutesAtTheTruth(test),
              (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
    std::vector<uint16_t> rxRoutes;
    for (const LteNsftRxRouteReport& record : RxRecordsOf(test, 1)) {
        rxRoutes.push_back(record.rxRoute);
    }
    ASSERT_FALSE(rxRoutes.empty());
    EXPECT_EQ(rxRoutes.front(), 201);
    EXPECT_TRUE(std::is_sorted(rxRoutes.begin(), rxRoutes.end()));
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::"
                        "SortTestCaseRouteReport()"),
              1u);
}

TEST_F(LteNsftMpV7Bench, RxRoutesPastTheTwentiethOfTheTableAreMeasuredOnTheirCarkits) {
    InstrumentWithoutBroadcast();
    // Band 1 grows Rx routes 213-220 (the 13th to 20th of its table, on car kits 2 and 3 as
    // the others) and 231-238 (the 21st to 28th), whose main paths are on car kit 3 and
    // diversity paths on 2: no route among the first twenty has either.
    std::vector<uint16_t> extra;
    for (uint16_t route = 213; route <= 220; ++route) {
        extra.push_back(route);
    }
    for (uint16_t route = 231; route <= 238; ++route) {
        extra.push_back(route);
    }
    size_t row = 14;
    for (uint16_t route : extra) {
        PutU16(3700 + 58 * row, 1);
        PutU16(3700 + 58 * row++ + 2, route);
    }
    ListRoutesInTables();
    std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
    V7CarkitMap(tx, rx);
    for (uint16_t route : extra) {
        rx.push_back({route, 1, uint8_t(route < 231 ? 2 : 3), uint8_t(route < 231 ? 3 : 2)});
    }
    MapCarkits(tx, rx);
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    // Phase 1 runs car kit 3 for the main paths of 231-238, phase 2 car kit 2 for their
    // diversity paths.
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(0), RX/RXD carkit:(3/0)"), 1u);
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(0), RX/RXD carkit:(0/2)"), 1u);
    size_t found = 0;
    for (const LteNsftRxRouteReport& record : RxRecordsOf(test, 1)) {
        if (record.rxRoute < 213) {
            continue;
        }
        ++found;
        SCOPED_TRACE("route " + std::to_string(record.rxRoute));
        for (size_t s = 0; s < 2; ++s) {
            const LteNsftRxStepReport& step = record.stepReports.at(s);
            EXPECT_EQ(step.checkAntennaMask, 3) << s;
            // Matched cables: each path hears the cell's level.
            EXPECT_NEAR(step.rssiMain / 128.0, kRxPowersDbm[s], 0.02) << s;
            EXPECT_NEAR(step.rssiDiv / 128.0, kRxPowersDbm[s], 0.02) << s;
        }
    }
    EXPECT_EQ(found, extra.size());
}

// "BypassCarkitNumber" = 2 takes the car kit of every Rx main path of bands 1 and 3 (band 3's
// Tx route 111 moved to car kit 0, so that only Rx paths are bypassed): neither band has an Rx
// route to synchronise on in the lists, so their Tx routes are measured step by step, each
// synchronised through its sync route's diversity car kit.
TEST_F(LteNsftMpV7Bench, BypassedRxSyncRoutesSendTheCasesTxRoutesToStepMode) {
    MoveCarkits({{111, 0}}, {});
    UseCfg(Cfg() + "[Bypass Setting]\nBypassCarkitNumber=2\n");
    InstrumentWithoutBroadcast();
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    // Once in the Tx car kit's run (0), for each case.
    EXPECT_EQ(LinesWith("testCase(1) segment(0) Can not find RX sync route."), 1u);
    EXPECT_EQ(LinesWith("testCase(2) segment(0) Can not find RX sync route."), 1u);
    // Every Tx route of car kit 0 but 103 (outside its partial band), two steps each.
    std::vector<uint16_t> routes;
    for (const auto& [route, block] : TxRoutesOf(test, 1)) {
        // Step mode passes 103 over, outside its partial band: its report holds no step.
        if (route == kTxOutsideRoute) {
            EXPECT_TRUE(block->stepReports.empty());
            continue;
        }
        routes.push_back(route);
        ASSERT_EQ(block->stepReports.size(), 2u);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(block->stepReports.at(s).txPower, ExpectedV7TxDbm(route, kTxPowersDbm[s]),
                        0.02);
        }
    }
    EXPECT_EQ(routes,
              (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 24u);
    // Band 1's twelve routes on 201's diversity car kit (103 is passed over after its sync line).
    EXPECT_EQ(LinesWith("-> RX BandNo:(1), Route201, Antenna:(1)"), 12u);
    const auto band3 = TxRoutesOf(test, 2);
    ASSERT_EQ(band3.size(), 1u);
    EXPECT_EQ(band3[0].first, 111);
}

// The same bench with band 3's only Tx route, 111, left on car kit 2: the user took that car
// kit out, so case 2 has no Tx route to measure. No phase runs car kit 2; the case is passed
// over in the Tx check and logged, not failed, and route 111 is never sent; case 1's routes are
// measured as before.
TEST_F(LteNsftMpV7Bench, ACaseWhoseOnlyTxCarkitIsBypassedPassesWithoutATxResult) {
    UseCfg(Cfg() + "[Bypass Setting]\nBypassCarkitNumber=2\n");
    InstrumentWithoutBroadcast();
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    EXPECT_EQ(LinesWith("TrxTestByCarkit() TX carkit:(2)"), 0u);
    EXPECT_EQ(LinesWith("RX/RXD carkit:(2/"), 0u);
    EXPECT_EQ(LinesWith("Route111"), 0u);
    EXPECT_EQ(LinesWith("StartCheck() [Bypass] Test case:(2) Band:(3)"), 1u);
    // Band 3 has no Tx route left to keep the phone synchronised while a diversity phase hears
    // it: only band 1's case rides on a stand-in Tx, its first route 101.
    EXPECT_GT(LinesWith("Dummy Route101"), 0u);
    EXPECT_EQ(LinesWith("Dummy Route"), LinesWith("Dummy Route101"));
    EXPECT_EQ(LinesWith("Dummy TX Route("), 0u);
    // Only case 1's eleven routes, two steps each, were sent; case 2 has no result.
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 22u);
    EXPECT_TRUE(TxRoutesOf(test, 2).empty());
    std::vector<uint16_t> routes;
    for (const auto& [route, block] : TxRoutesOf(test, 1)) {
        // Step mode passes 103 over, outside its partial band: its report holds no step.
        if (route == kTxOutsideRoute) {
            EXPECT_TRUE(block->stepReports.empty());
            continue;
        }
        routes.push_back(route);
        ASSERT_EQ(block->stepReports.size(), 2u);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(block->stepReports.at(s).txPower, ExpectedV7TxDbm(route, kTxPowersDbm[s]),
                        0.02);
        }
    }
    EXPECT_EQ(routes,
              (std::vector<uint16_t>{101, 102, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
}

// A case with no Tx result for any reason other than the Bypass Setting still fails: band 3's
// only Tx route names car kit 14, which no run takes, and nothing bypasses it.
TEST_F(LteNsftMpV7Bench, ACaseLeftWithoutATxResultOtherwiseFails3000) {
    MoveCarkits({{111, 14}}, {});
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 3000) << text;
    EXPECT_EQ(LinesWith("no result for test case 2 at Tx bandwidth"), 1u);
    EXPECT_EQ(LinesWith("StartTxCheck() [Bypass]"), 0u);
}

// The step-mode test alone on the car-kit fixture, Rx only: with the ports of a route's two car
// kits open, each antenna path hears the cell through its own car kit's port and cable. The
// instrument compensates the ports; the car kits' own cables are read through in full (their
// offsets are the library's to add). A main car-kit cable 6 dB longer than the bench holds
// fails the check.
TEST_F(LteNsftMpV7Bench, StepModeRxHearsTheCellThroughEachPathsOwnCarkit) {
    const struct {
        const char* what;
        const V7Wiring* wiring;
        double extraMainDb;
        double noiseDb;
        double toleranceDb;
        int32_t verdict;  // of the check; -1: not judged (the lossy cables exceed the ranges)
    } cases[] = {
        {"matched cables", &kV7Matched, 0.0, 0.0, 0.02, 0},
        {"lossy compensated cables", &kV7Lossy, 0.0, 0.0, 0.02, -1},
        {"measurement noise", &kV7Matched, 0.0, 0.05, 0.3, 0},
        {"car kit 3's Rx cable 6 dB long", &kV7Matched, 6.0, 0.0, 0.02, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        V7Wiring wiring = *c.wiring;
        WireV7(wiring);
        // The longer cable is the bench's truth; what the library holds for it stays.
        quorsim::lte_v5::SetCarkitCableLoss(Id(), 1, 3,
                                            wiring.at(3).rxCable.trueDb + c.extraMainDb);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 0);
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        CLteTradNsftV7Class test(handle_, id_, true);
        std::string text;
        int32_t verdict = RunStepMode(test, true, text);
        ASSERT_EQ(verdict, 0) << text;
        if (c.verdict >= 0) {
            try {
                test.StartCheck();
            } catch (const CQuorErrorStatus& e) {
                verdict = e.GetCode();
            }
            EXPECT_EQ(verdict, c.verdict);
        }
        lte_nsft_bench::SetPowerNoise(0.0);
        // Band 29's route 229: main path on car kit 3, diversity on car kit 0.
        const LteNsftTestCase& band29 = test.TestCaseList().at(2);
        ASSERT_EQ(band29.rxRouteReports.size(), 1u);
        const LteNsftRxRouteReport& report = band29.rxRouteReports[0];
        EXPECT_EQ(report.rxRoute, 229);
        ASSERT_EQ(report.stepReports.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const LteNsftRxStepReport& e = report.stepReports[k];
            const double main = kRxPowersDbm[k] - ShortDb(wiring.at(3).portCable) -
                                wiring.at(3).rxCable.trueDb - c.extraMainDb;
            const double div =
                kRxPowersDbm[k] - ShortDb(wiring.at(0).portCable) - wiring.at(0).rxCable.trueDb;
            EXPECT_EQ(e.checkAntennaMask, 3) << k;
            EXPECT_NEAR(e.rssiMain / 128.0, main, c.toleranceDb) << k;
            EXPECT_NEAR(e.rssiDiv / 128.0, div, c.toleranceDb) << k;
            EXPECT_NEAR(e.rsrpMain / 128.0, main - 10.0 * std::log10(12.0 * kRbs), c.toleranceDb)
                << k;
            EXPECT_GT(e.berOkMain, 0u) << k;
        }
    }
}

// The step-mode test reads the same CFG on the same phone: band 29 has no Tx route, and the
// phone lists it as downlink-only, so its case takes the band's Rx routes alone. A band without
// Tx routes that the phone gives an uplink is refused as before.
TEST_F(LteNsftMpV7Bench, TheStepModeTestTakesADownlinkOnlyCaseWithItsRxRoutesAlone) {
    for (const bool downlinkOnly : {true, false}) {
        SCOPED_TRACE(downlinkOnly ? "band 29 downlink-only" : "band 29 with an uplink");
        TearDown();
        SetUp();
        Phone().lteTables.bands.at(2).rxOnly = downlinkOnly ? 1 : 0;
        CLteTradNsftV7Class test(handle_, id_, true);
        std::string text;
        const int32_t verdict = RunStepMode(test, false, text);
        if (!downlinkOnly) {
            EXPECT_EQ(verdict, 4005);
            EXPECT_NE(text.find("Band 29 not support"), std::string::npos) << text;
            continue;
        }
        ASSERT_EQ(verdict, 0) << text;
        const std::vector<LteNsftTestCase>& cases = test.TestCaseList();
        ASSERT_EQ(cases.size(), 3u);
        EXPECT_EQ(cases[0].txRouteList, Band1TxRoutes());
        EXPECT_EQ(cases[1].txRouteList, (std::vector<uint16_t>{111}));
        EXPECT_EQ(cases[1].rxRouteList, (std::vector<uint16_t>{221}));
        EXPECT_EQ(cases[2].band, 29);
        EXPECT_TRUE(cases[2].txRouteList.empty());
        EXPECT_EQ(cases[2].rxRouteList, (std::vector<uint16_t>{229}));
    }
}

// Placeholder steps and the instrument's plan: a slot that measures nothing, a step whose Rx
// routes all miss their band, and a plan whose step counts are not the phone's.

// The Tx and Rx words of step k of slot s of plan n, DUT then instrument: Tx count, Tx route 0,
// the word after it, Rx count, Rx route 0, the word after it, Rx power-step count, widths 0 and
// 1, Tx step count, Tx step 0's power (1/256 dB, signed); the instrument's Tx step count, Tx step
// 0's power, Rx power-step count, byte 125, widths 0 and 1, levels 0 and 1, and its copies of
// the Tx and Rx route counts.
std::vector<double> PlanStep(const RecordingMpV7& test, size_t n, size_t s, size_t k) {
    uint16_t copies[2] = {};
    std::memcpy(copies, test.instrumentPlans.at(n).data() + 28 + 1292 * s + 12 + 160 * k + 156, 4);
    return {double(test.StepWord(n, s, k, 0)),
            double(test.StepWord(n, s, k, 2)),
            double(test.StepWord(n, s, k, 6)),
            double(test.StepWord(n, s, k, 34)),
            double(test.StepWord(n, s, k, 36)),
            double(test.StepWord(n, s, k, 38)),
            double(test.StepWord(n, s, k, 52)),
            double(test.StepWord(n, s, k, 54)),
            double(test.StepWord(n, s, k, 56)),
            double(test.StepByte(n, s, k, 72)),
            double(static_cast<int16_t>(test.StepWord(n, s, k, 74))),
            double(test.InstByte(n, s, k, 64)),
            double(test.InstFloat(n, s, k, 84)),
            double(test.InstByte(n, s, k, 124)),
            double(test.InstByte(n, s, k, 125)),
            double(test.InstByte(n, s, k, 130)),
            double(test.InstByte(n, s, k, 131)),
            double(test.InstFloat(n, s, k, 136)),
            double(test.InstFloat(n, s, k, 140)),
            double(copies[0]),
            double(copies[1])};
}
using PlanSteps = std::vector<std::vector<double>>;
// Every step of band `band`'s slots in plan n.
PlanSteps BandSteps(const RecordingMpV7& test, size_t n, uint16_t band) {
    PlanSteps steps;
    for (size_t s : test.SlotsOf(n, band)) {
        for (size_t k = 0; k < test.StepsOf(n, s); ++k) {
            steps.push_back(PlanStep(test, n, s, k));
        }
    }
    return steps;
}

// Without broadcast, case 1 (band 1) without Rx power steps ("Downlink Power (dBm)" empty) and
// Rx route 201's main path moved to car kit 0, band 1's Tx car kit. Each Rx phase still gives
// the case a slot on its car kit, one step that measures nothing: the phone sends one step on
// the band's Tx sync route 101 at the case's first power (26 dBm, 6,656 in 1/256 dB) and hears
// the cell on the first Rx route the phase lists for the car kit (202 of car kit 2's main
// paths, 201 of car kit 3's diversity paths; not the band's Rx sync route in the first), each
// route followed by 0xFFFF, for one Rx step of 10 ms; the instrument expects that power and
// sends the CFG's sync level; both route-count copies say 1. Nothing of it reaches a report:
// case 1 keeps no Rx record, the other cases' readings and every Tx route are the truth.
TEST_F(LteNsftMpV7Bench, InTheRxPhasesACaseWithoutRxStepsKeepsASlotThatMeasuresNothing) {
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const std::string levels = "Downlink Power (dBm)=-60,-75\n";
        cfg.replace(cfg.find(levels), levels.size(), "Downlink Power (dBm)=\n");
        const std::string common = "[LTE NSFT Common Settings]\n";
        cfg.insert(cfg.find(common) + common.size(), "Downlink Sync Power (dBm)=-55.5\n");
        UseCfg(cfg);
        InstrumentWithoutBroadcast();
        WireV7(kV7Lossy);
        MoveCarkits({}, {{201, 0}});
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        ASSERT_FALSE(test.BroadcastOn());
        // Tx car kits 0 (band 1) and 2 (band 3); the Rx main paths of car kit 2 (band 1; band
        // 3's went with its Tx); the diversity paths of car kit 3, band 1 and band 3 in plans of
        // their own (their Tx sync routes lie on car kits 0 and 2).
        ASSERT_EQ(test.commands.size(), 5u);
        const auto silent = [](double rxRoute) {
            return PlanSteps{{1, 101,  0xFFFF, 1, rxRoute, 0xFFFF, 1,     10, 0, 1, 6656,
                              1, 26.0, 1,      0, 10,      0,      -55.5, 0,  1, 1}};
        };
        for (const auto& [n, rxRoute] : {std::pair<size_t, double>{2, 202}, {3, 201}}) {
            SCOPED_TRACE("plan " + std::to_string(n));
            const std::vector<uint8_t>& dut = test.commands[n];
            const std::vector<uint8_t>& inst = test.instrumentPlans[n];
            EXPECT_EQ(dut.at(16 + 8), 1u);  // one slot
            EXPECT_EQ(inst.at(9), 1u);
            EXPECT_EQ(inst.at(28), 1u);  // FDD
            EXPECT_EQ(inst.at(28 + 1), 1u);
            EXPECT_EQ(inst.at(28 + 2), 1u);  // of one step
            EXPECT_EQ(BandSteps(test, n, 1), silent(rxRoute));
        }
        EXPECT_TRUE(BandSteps(test, 4, 1).empty());
        EXPECT_EQ(BandSteps(test, 4, 3).size(), 1u);
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb, kRbs, {false, true, true});
    }
}

// A case with nothing of its own to measure in the Tx phase, each on the lossy compensated
// cables with and without noise, and once with car kit 2's Tx cable 4 dB lossier than its
// offset (route 111 reads low and fails the run, 4000). The CFG's sync level is -55.5 dBm.
// Without broadcast the Tx phase counts car kit 0's Tx routes of band 1 while the Tx item is
// on, and the Rx main paths of band 1 on car kit 0 whether or not the case has Rx power steps;
// so case 1 still takes its slot on car kit 0's plan: one step that sends one placeholder Tx
// step on the car kit's first Tx route of band 1 (101, its word after it 0xFFFF) and hears the
// cell on one placeholder Rx route, 0xFFFF after it, for one Rx step of 10 ms at the sync
// level; the instrument's copies of both route counts say 1. Its Tx step expects the case's
// first power: 26 dBm (6,656 in 1/256 dB), or 0 dBm when the case has no Tx power at all.
// - no Tx steps (an uplink power list that names no power): no Rx main path of band 1 lies on car
// kit 0, so the Rx is the band's Rx sync
//   route 201;
// - the Tx item off, case 1 without Rx power steps, route 202's main path on car kit 0: the Rx
//   is the first (and only) Rx main route car kit 0 lists for band 1, 202.
// Nothing of the slot reaches a report; every other reading is the truth of its cables.
TEST_F(LteNsftMpV7Bench, InTheTxPhaseACaseWithNothingToMeasureKeepsASlotOnItsTxCarkit) {
    const struct {
        const char* what;
        bool txItem;
        const char* from;  // the case-1 keys replaced
        const char* to;
        std::map<uint16_t, uint8_t> rxMain;
        double rxRoute, txWord, txDbm;
        NoiseRun run;
        double carkit2TxErrorDb;
        int32_t status;
    } cases[] = {
        {"no Tx steps",
         true,
         "Uplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n",
         "Uplink Power (dBm)=,\nRB Length=12,12\nRB offset=0,0\n",
         {},
         201,
         0,
         0.0,
         kLossyRuns[0],
         0.0,
         0},
        {"no Tx steps",
         true,
         "Uplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n",
         "Uplink Power (dBm)=,\nRB Length=12,12\nRB offset=0,0\n",
         {},
         201,
         0,
         0.0,
         kLossyRuns[1],
         0.0,
         0},
        {"no Tx steps, car kit 2's Tx cable 4 dB lossier",
         true,
         "Uplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n",
         "Uplink Power (dBm)=,\nRB Length=12,12\nRB offset=0,0\n",
         {},
         201,
         0,
         0.0,
         kLossyRuns[0],
         4.0,
         4000},
        {"the Tx item off, no Rx steps",
         false,
         "Downlink Power (dBm)=-60,-75\n",
         "Downlink Power (dBm)=\n",
         {{202, 0}},
         202,
         6656,
         26.0,
         kLossyRuns[0],
         0.0,
         0},
        {"the Tx item off, no Rx steps",
         false,
         "Downlink Power (dBm)=-60,-75\n",
         "Downlink Power (dBm)=\n",
         {{202, 0}},
         202,
         6656,
         26.0,
         kLossyRuns[1],
         0.0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.run.what);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const size_t at = cfg.find(c.from);
        ASSERT_LT(at, cfg.find("[LTE NSFT Test Case_2]"));
        cfg.replace(at, std::string(c.from).size(), c.to);
        const std::string common = "[LTE NSFT Common Settings]\n";
        cfg.insert(cfg.find(common) + common.size(), "Downlink Sync Power (dBm)=-55.5\n");
        UseCfg(cfg);
        InstrumentWithoutBroadcast();
        V7Wiring wiring = kV7Lossy;
        wiring.at(2).txCable.trueDb += c.carkit2TxErrorDb;
        WireV7(wiring);
        MoveCarkits({}, c.rxMain);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, c.txItem ? 1 : 0);
        lte_nsft_bench::SetPowerNoise(c.run.noiseDb);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), c.status) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        ASSERT_FALSE(test.BroadcastOn());
        ASSERT_FALSE(test.commands.empty());
        // Car kit 0's plan of the Tx phase: band 1's slot alone.
        EXPECT_EQ(test.commands[0].at(16 + 8), 1u);
        EXPECT_EQ(test.instrumentPlans[0].at(9), 1u);
        EXPECT_EQ(test.instrumentPlans[0].at(28 + 2), 1u);  // of one step
        EXPECT_EQ(BandSteps(test, 0, 1),
                  (PlanSteps{{1, 101,     0xFFFF, 1, c.rxRoute, 0xFFFF, 1,     10, 0, 1, c.txWord,
                              1, c.txDbm, 1,      0, 10,        0,      -55.5, 0,  1, 1}}));
        EXPECT_TRUE(TxRoutesOf(test, 1).empty());
        const auto route111 = TxRoutesOf(test, 2);
        if (c.txItem) {
            ASSERT_EQ(route111.size(), 1u);
            EXPECT_EQ(route111[0].first, 111u);
            ASSERT_EQ(route111[0].second->stepReports.size(), 2u);
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_NEAR(route111[0].second->stepReports.at(s).txPower,
                            ExpectedV7TxDbm(111, kTxPowersDbm[s]), c.run.toleranceDb)
                    << s;
            }
            // Both of route 111's steps read low; nothing else fails.
            EXPECT_EQ(Rows("TxPower", true), c.status != 0 ? 2u : 0u);
            EXPECT_EQ(Rows("", true), c.status != 0 ? 2u : 0u);
            ExpectRxIsTheTruth(test, c.run.toleranceDb);
        } else {
            EXPECT_TRUE(route111.empty());
            ExpectRxIsTheTruth(test, c.run.toleranceDb, kRbs, {false, true, true});
        }
    }
}

// With broadcast, each on the lossy compensated cables with and without noise, and once with
// car kit 2's Tx cable 4 dB lossier than its offset (route 111 fails the run, 4000). The
// broadcast pass counts a Tx car kit's Tx routes of band 1 while the Tx item is on, and band
// 1's mixed Rx routes while they are pending (on the first of band 1's Tx car kits), whether
// or not the case has power steps; some of them reach the case's frequencies, so case 1 still
// takes its slot on such a car kit's plan: one step, one placeholder Tx step on the car kit's
// first Tx route of band 1 and one placeholder Rx route, the band's first mixed route 201 (its
// main path on car kit 2), each followed by 0xFFFF, for one Rx step of 10 ms at the CFG's sync
// level (-55.5 dBm); both route count copies say 1. Its Tx step expects the case's first
// power, 26 dBm (6,656 in 1/256 dB), or 0 dBm when the case has no Tx power at all.
// - case 1 without Tx steps (an uplink power list that names no power) and Rx steps: a slot on
//   car kit 0 (placeholder 101), and with Tx route 102 on car kit 3 one on car kit 3 too
//   (placeholder 102), where band 1's mixed routes are no longer pending;
// - the Tx item off, case 1 without Rx power steps: a slot on car kit 0 only; with 102 on car
//   kit 3 that car kit has nothing left to count and sends no plan.
// Nothing of a slot reaches a report; case 1 keeps no Rx record, every other reading is the
// truth of its cables.
TEST_F(LteNsftMpV7Bench, WithBroadcastACaseWithNothingToMeasureKeepsASlotOnItsTxCarkit) {
    const char* steps =
        "Uplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n"
        "Downlink Power (dBm)=-60,-75\n";
    const char* none =
        "Uplink Power (dBm)=,\nRB Length=12,12\nRB offset=0,0\n"
        "Downlink Power (dBm)=\n";
    const char* levels = "Downlink Power (dBm)=-60,-75\n";
    const char* noLevels = "Downlink Power (dBm)=\n";
    using Slots = std::vector<std::pair<size_t, double>>;  // plan, placeholder Tx route
    const std::map<uint16_t, uint8_t> on3 = {{102, 3}};
    const struct {
        const char* what;
        bool txItem;
        const char* from;  // the case-1 keys replaced
        const char* to;
        std::map<uint16_t, uint8_t> movedTx;
        double txWord, txDbm;
        NoiseRun run;
        double carkit2TxErrorDb;
        int32_t status;
        size_t plans;
        Slots slots;
    } cases[] = {
        {"no Tx and no Rx steps",
         true,
         steps,
         none,
         {},
         0,
         0.0,
         kLossyRuns[0],
         0.0,
         0,
         2,
         Slots{{0, 101}}},
        {"no Tx and no Rx steps",
         true,
         steps,
         none,
         {},
         0,
         0.0,
         kLossyRuns[1],
         0.0,
         0,
         2,
         Slots{{0, 101}}},
        {"no Tx and no Rx steps, car kit 2's Tx cable 4 dB lossier",
         true,
         steps,
         none,
         {},
         0,
         0.0,
         kLossyRuns[0],
         4.0,
         4000,
         2,
         Slots{{0, 101}}},
        {"no Tx and no Rx steps, route 102 on car kit 3", true, steps, none, on3, 0, 0.0,
         kLossyRuns[1], 0.0, 0, 3, Slots{{0, 101}, {2, 102}}},
        {"the Tx item off, no Rx steps",
         false,
         levels,
         noLevels,
         {},
         6656,
         26.0,
         kLossyRuns[0],
         0.0,
         0,
         2,
         Slots{{0, 101}}},
        {"the Tx item off, no Rx steps",
         false,
         levels,
         noLevels,
         {},
         6656,
         26.0,
         kLossyRuns[1],
         0.0,
         0,
         2,
         Slots{{0, 101}}},
        {"the Tx item off, no Rx steps, route 102 on car kit 3", false, levels, noLevels, on3, 6656,
         26.0, kLossyRuns[0], 0.0, 0, 2, Slots{{0, 101}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.run.what);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const size_t at = cfg.find(c.from);
        ASSERT_LT(at, cfg.find("[LTE NSFT Test Case_2]"));
        cfg.replace(at, std::string(c.from).size(), c.to);
        const std::string common = "[LTE NSFT Common Settings]\n";
        cfg.insert(cfg.find(common) + common.size(), "Downlink Sync Power (dBm)=-55.5\n");
        UseCfg(cfg);
        V7Wiring wiring = kV7Lossy;
        wiring.at(2).txCable.trueDb += c.carkit2TxErrorDb;
        WireV7(wiring);
        MoveCarkits(c.movedTx, {});
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, c.txItem ? 1 : 0);
        lte_nsft_bench::SetPowerNoise(c.run.noiseDb);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), c.status) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        ASSERT_TRUE(test.BroadcastOn());
        ASSERT_EQ(test.commands.size(), c.plans);
        // On car kit 3 with the Tx item off, case 1 is testable (route 102 lies there) but has
        // nothing to place: its slot would hold no step, and the walk says so.
        EXPECT_EQ(LinesWith("CLteNsftV7MultiPortClass::TrxTestByTestCase() Bypass testCase(1) "
                            "segment(0) due to frequency is not in partial frequency range."),
                  !c.txItem && !c.movedTx.empty() ? 1u : 0u);
        size_t band1Slots = 0;
        for (size_t n = 0; n < test.commands.size(); ++n) {
            band1Slots += test.SlotsOf(n, 1).size();
        }
        EXPECT_EQ(band1Slots, c.slots.size());
        for (const auto& [n, txRoute] : c.slots) {
            SCOPED_TRACE("plan " + std::to_string(n));
            EXPECT_EQ(test.commands[n].at(16 + 8), 1u);
            EXPECT_EQ(test.instrumentPlans[n].at(9), 1u);
            EXPECT_EQ(test.instrumentPlans[n].at(28 + 2), 1u);
            EXPECT_EQ(BandSteps(test, n, 1),
                      (PlanSteps{{1, txRoute, 0xFFFF, 1, 201, 0xFFFF, 1,     10, 0, 1, c.txWord,
                                  1, c.txDbm, 1,      0, 10,  0,      -55.5, 0,  1, 1}}));
        }
        EXPECT_TRUE(TxRoutesOf(test, 1).empty());
        const auto route111 = TxRoutesOf(test, 2);
        if (c.txItem) {
            ASSERT_EQ(route111.size(), 1u);
            EXPECT_EQ(route111[0].first, 111u);
            ASSERT_EQ(route111[0].second->stepReports.size(), 2u);
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_NEAR(route111[0].second->stepReports.at(s).txPower,
                            ExpectedV7TxDbm(111, kTxPowersDbm[s]), c.run.toleranceDb)
                    << s;
            }
            // Both of route 111's steps read low; nothing else fails.
            EXPECT_EQ(Rows("TxPower", true), c.status != 0 ? 2u : 0u);
            EXPECT_EQ(Rows("", true), c.status != 0 ? 2u : 0u);
        } else {
            EXPECT_TRUE(route111.empty());
        }
        ExpectRxIsTheTruth(test, c.run.toleranceDb, kRbs, {false, true, true});
    }
}

// Without broadcast, the main path of band 1's Rx route 210 moved to car kit 0, band 1's Tx car
// kit: phase 0 on car kit 0 carries it beside the eleven Tx routes, and its partial band ends
// below the case's downlink. The first step places eight Tx routes and passes 210 by: an Rx
// route is still left when the step begins, so it takes no placeholder; its Rx count is 0 in
// the DUT step and in the instrument's copy, its two Rx power steps at the CFG's widths (40,
// 30 ms) and levels stay. The second step, with three Tx routes and no Rx route left, hears
// the cell on the band's Rx sync route 201 for one step of 10 ms at the CFG's sync level.
// Every other route is read at the truth of its cables.
TEST_F(LteNsftMpV7Bench, AStepWithRxRoutesLeftThatAllMissTheirBandTakesNoPlaceholderRx) {
    for (const NoiseRun& c : kLossyRuns) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfgWith("LTE NSFT Common Settings",
                   "Downlink Sync Power (dBm)=-55.5\n"
                   "LTE_NSFT_RX_STEP1_WIDTH=40\nLTE_NSFT_RX_STEP2_WIDTH=30\n");
        InstrumentWithoutBroadcast();
        WireV7(kV7Lossy);
        MoveCarkits({}, {{210, 0}});
        lte_nsft_bench::SetPowerNoise(c.noiseDb);
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        lte_nsft_bench::SetPowerNoise(0.0);
        ASSERT_FALSE(test.BroadcastOn());
        ASSERT_FALSE(test.commands.empty());
        const PlanSteps band1 = BandSteps(test, 0, 1);
        ASSERT_EQ(band1.size(), 2u);
        // Tx count, Rx count, Rx power-step count, widths 0 and 1; the instrument's Rx
        // power-step count, widths 0 and 1, levels 0 and 1, its Tx and Rx count copies.
        const auto counts = [](const std::vector<double>& step) {
            return std::vector<double>{step[0],  step[3],  step[6],  step[7],  step[8],  step[13],
                                       step[15], step[16], step[17], step[18], step[19], step[20]};
        };
        EXPECT_EQ(counts(band1[0]),
                  (std::vector<double>{8, 0, 2, 40, 30, 2, 40, 30, -60.0, -75.0, 8, 0}));
        EXPECT_EQ(counts(band1[1]),
                  (std::vector<double>{3, 1, 1, 10, 0, 1, 10, 0, -55.5, 0, 3, 1}));
        // The second step's Rx route, the word after it and byte 125.
        EXPECT_EQ(band1[1][4], 201);
        EXPECT_EQ(band1[1][5], 0xFFFF);
        EXPECT_EQ(band1[1][14], 0);
        ExpectTxIsTheTruth(test, c.toleranceDb);
        ExpectRxIsTheTruth(test, c.toleranceDb);
    }
}

// The multi-port V7 test whose first instrument plan counts one route fewer in its first
// step than the DUT step does, at `offset` of the instrument step (156 Tx, 158 Rx).
class MiscountingMpV7 : public CLteNsftV7MultiPortClass {
  public:
    using CLteNsftV7MultiPortClass::CLteNsftV7MultiPortClass;
    void ExecuteNsftPlan(LteNsftV2Plan& plan) override {
        if (plans++ == 0) {
            auto* step =
                reinterpret_cast<uint8_t*>(&const_cast<LteNsftPlanInstRecord&>(plan.Instrument())) +
                28 + 12 + offset;
            uint16_t count = 0;
            std::memcpy(&count, step, 2);
            --count;
            std::memcpy(step, &count, 2);
        }
        CLteNsftV7MultiPortClass::ExecuteNsftPlan(plan);
    }
    size_t offset = 0;
    size_t plans = 0;
};

// An instrument runs the steps of its own plan: when the phone's first step carries eight Tx
// and eight Rx routes (car kit 0's broadcast plan) and the instrument's copy says seven of
// either, the two go out of step and the fetch names the step; the run fails there. On the
// lossy compensated cables, with and without noise, the same plan with the copies intact
// passes (every other test of this file).
TEST_F(LteNsftMpV7Bench, AnInstrumentPlanCountingOtherRoutesThanThePhonesStepFailsItsFetch) {
    const struct {
        const char* what;
        size_t offset;
        const char* counts;
    } cases[] = {{"one Tx route fewer", 156, "the plan holds 7 Tx and 8 Rx routes"},
                 {"one Rx route fewer", 158, "the plan holds 8 Tx and 7 Rx routes"}};
    for (const auto& m : cases) {
        for (const NoiseRun& c : kLossyRuns) {
            SCOPED_TRACE(std::string(m.what) + ", " + c.what);
            TearDown();
            SetUp();
            WireV7(kV7Lossy);
            MiscountingMpV7 test(handle_, id_, true);
            test.offset = m.offset;
            std::string text;
            lte_nsft_bench::SetPowerNoise(c.noiseDb);
            EXPECT_EQ(RunV7(test, true, &text), 5002);
            lte_nsft_bench::SetPowerNoise(0.0);
            ASSERT_TRUE(test.BroadcastOn());
            EXPECT_EQ(test.plans, 1u) << "the run ends at the first plan's fetch";
            EXPECT_NE(text.find(std::string("band entry 0 frequency entry 0: ") + m.counts +
                                ", the phone ran 8 and 8"),
                      std::string::npos)
                << text;
            for (const LteNsftTestCase& c : test.ReportList()) {
                EXPECT_TRUE(c.txRouteReports.empty()) << "case " << c.testCaseIndex;
            }
        }
    }
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
