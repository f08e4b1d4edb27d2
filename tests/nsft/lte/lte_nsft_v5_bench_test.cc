// The LTE NSFT V5 list-mode test on a bench phone of LTE generation 4: band 1 with three Tx
// routes (102 may send as high-power UE, 103's partial band stops below the test case's
// uplink) and twelve Rx routes (210's partial band stops below the downlink), band 3 with one
// of each, and the downlink-only band 29. Every route is wired through a car kit whose own
// cable loses on top of the port cable, against the offset the instrument library holds for
// it. Each figure is compared with the bench's truth: the power the route can send (23 dBm,
// 26 on the HPUE route) plus its gain error, the cell's level, less what the cables lose
// beyond their compensation.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_v2_list_bench_fixture.h"
#include "nsft/lte/lte_nsft_v5_class.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/lte_v5_carkits.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

struct BandRow {
    uint8_t index;  // band number - 1: how the ports name the band
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;
    double gainErrorDb;
    std::vector<uint16_t> txRoutes, rxRoutes;
};
const BandRow kBands[] = {
    {0, 1, true, 1920000, 1980000, 2110000, 2170000, 19500, 21400, 0.0,
     {101, 102, 103},
     {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212}},
    {2, 3, true, 1710000, 1785000, 1805000, 1880000, 17475, 18425, 0.0, {111}, {221}},
    {28, 29, true, 717000, 728000, 717000, 728000, 7225, 7225, 0.0, {}, {229}},
};
constexpr uint16_t kHpueRoute = 102;
constexpr uint16_t kTxOutsideRoute = 103;  // its partial band ends at 1940 MHz
constexpr uint16_t kRxOutsideRoute = 210;  // its partial band ends at 2130 MHz
constexpr double kTxPowersDbm[] = {26.0, 10.0};
constexpr double kRxPowersDbm[] = {-60.0, -75.0};
constexpr double kRbs = 50.0;  // 10 MHz

// Car kits: Tx routes 101 and 103 on 2, 102 and 111 on 3; the list's Rx routes' main paths
// on 4, diversity paths on 5. Band 29's route keeps the port's own connection.
std::map<uint16_t, uint8_t> TxCarkits() {
    return {{101, 2}, {102, 3}, {103, 2}, {111, 3}};
}
constexpr uint8_t kRxMainCarkit = 4, kRxDiversityCarkit = 5;

struct CarkitCable {
    double trueDb;
    double offsetDb;  // what the instrument library holds for the car kit
};
struct Bench {
    lte_nsft_bench::Link link;
    std::map<uint8_t, CarkitCable> carkits;  // Tx 2, 3; Rx 4, 5
};
const Bench kMatched{{}, {{2, {1.0, 1.0}}, {3, {2.0, 2.0}}, {4, {1.5, 1.5}}, {5, {0.5, 0.5}}}};
// Long cables, each compensated a little short by its own amount (within the limits).
const Bench kLossy{{{6.0, 5.6}, {5.0, 4.7}, {4.0, 3.8}},
                   {{2, {2.0, 1.7}}, {3, {3.0, 2.8}}, {4, {2.5, 2.2}}, {5, {1.6, 1.5}}}};

std::string Cfg() {
    std::ostringstream s;
    s << "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
         "RX Measurement Bandwidth(MHz)=10\nLTE_NSFT_TEST_CASE_COMBINE=1\n"
      << lte_nsft_v2_bench::run::kLimits;
    int n = 1;
    for (const BandRow& b : kBands) {
        s << "[LTE NSFT Test Case_" << n++ << "]\nBAND Indicator=BAND" << b.band
          << "\nUplink Frequency(100Khz)=" << b.ul << "\nDownlink Frequency(100Khz)=" << b.dl
          << "\nMCS Mode=4\nUplink Power (dBm)=26,10\nRB Length=12,12\nRB offset=0,0\n"
             "Downlink Power (dBm)=-60,-75\n";
    }
    return s.str();
}

using lte_nsft_v2_bench::run::Rows;
using mmrf_testing::Capable;
using mmrf_testing::LinesWith;
using lte_nsft_v2_bench::run::RunAndCheck;

class LteNsftV5BenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(4);
        // The phone's band table (generation 4: one u16 every 4 bytes) and its V5 route pairs
        // (Tx from 100, 24-byte rows; Rx from 3700, 58-byte rows; band then route).
        size_t tx = 0, rx = 0;
        for (size_t i = 0; i < std::size(kBands); ++i) {
            const BandRow& b = kBands[i];
            PutU16(4 * i, b.band);
            for (uint16_t route : b.txRoutes) {
                PutU16(100 + 24 * tx, b.band);
                PutU16(100 + 24 * tx++ + 2, route);
            }
            for (uint16_t route : b.rxRoutes) {
                PutU16(3700 + 58 * rx, b.band);
                PutU16(3700 + 58 * rx++ + 2, route);
            }
        }
        SetItem(kLteItemNsftPartialBand, Capable(1));
        SetItem(kLteItemHpueRouteInfo, Capable(1));
        EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
            p.partialTx = {{1, kTxOutsideRoute, 19200, 19400}};
            p.partialTxCount = 1;
            p.partialRx = {{1, kRxOutsideRoute, 21100, 21300}};
            p.partialRxCount = 1;
            p.hpueRoutes = {{1, kHpueRoute}};
            p.hpueRecordCount = 1;
        });
        lte_nsft_bench::UseListInstrument(Id(), 1000, 1000000);
        SetTruth({});
        lte_nsft_bench::SetSteadyCrystal(Id());
        SetBench(kMatched);
        UseCfg(Cfg());
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    }
    // Each Tx route flat over its band with its own gain error (0 unless given).
    void SetTruth(const std::map<uint16_t, double>& gainErrorDb) {
        gainErrorDb_ = gainErrorDb;
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (const BandRow& b : kBands) {
            for (uint16_t route : b.txRoutes) {
                BandRow row = b;
                row.gainErrorDb = GainError(route);
                truth.mmrf.tx[{0, route}] = lte_nsft_bench::FlatTxRoute(row);
            }
        }
        quorsim::truth::Set(Id(), truth);
    }
    double GainError(uint16_t route) const {
        const auto found = gainErrorDb_.find(route);
        return found != gainErrorDb_.end() ? found->second : 0.0;
    }
    void SetBench(const Bench& bench) {
        bench_ = bench;
        lte_nsft_bench::SetLink(Id(), bench.link, kBands);
        // Outside car-kit mode this generation's diversity path shares the Rx port: its cable
        // is wired there, not on a port of its own.
        quorsim::rf::SetTrueLoss(Id(), lte_nsft_bench::kMainPort, 2,
                                 {{17000, bench.link.diversity.trueDb}});
        std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
        for (const auto& [route, carkit] : TxCarkits()) {
            tx.push_back({route, BandOfRoute(route), carkit, 0});
        }
        for (const BandRow& b : kBands) {
            for (uint16_t route : b.rxRoutes) {
                if (b.band != 29) {
                    rx.push_back({route, b.band, kRxMainCarkit, kRxDiversityCarkit});
                }
            }
        }
        quorsim::lte_v5::SetRouteCarkits(Id(), tx, rx);
        // The test's phone hands its car-kit report to the handle directly: the same map.
        Phone().carkits.lteTx.clear();
        Phone().carkits.lteRx.clear();
        for (const auto& r : tx) {
            Phone().carkits.lteTx.push_back({r.route, r.band, r.carkit, 0});
        }
        for (const auto& r : rx) {
            Phone().carkits.lteRx.push_back({r.route, r.band, r.carkit, r.diversityCarkit});
        }
        for (const auto& [carkit, cable] : bench.carkits) {
            const int direction = carkit <= 3 ? 0 : 1;
            quorsim::lte_v5::SetCarkitCableLoss(Id(), direction, carkit, cable.trueDb);
            for (const BandRow& b : kBands) {
                // The offset as the library asks for it: by band number and car kit.
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, b.band, direction, carkit,
                                            {{17000, cable.offsetDb}});
            }
        }
    }
    static uint16_t BandOfRoute(uint16_t route) {
        for (const BandRow& b : kBands) {
            for (uint16_t r : b.txRoutes) {
                if (r == route) {
                    return b.band;
                }
            }
        }
        return 0;
    }
    double CarkitErrorDb(uint8_t carkit) const {
        const CarkitCable& c = bench_.carkits.at(carkit);
        return c.trueDb - c.offsetDb;
    }
    // What the route sends, as the instrument should report it after every correction.
    double ExpectedTxDbm(uint16_t route, double requestDbm) const {
        const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
        const lte_nsft_bench::Cable& c = bench_.link.tx;
        return std::min(requestDbm, maxDbm) + GainError(route) - (c.trueDb - c.compensatedDb) -
               CarkitErrorDb(TxCarkits().at(route));
    }
    // The level a path hears, over the whole bandwidth.
    double ExpectedRxDbm(double cellDbm, int path, bool carkit) const {
        const lte_nsft_bench::Cable& c = path == 0 ? bench_.link.main : bench_.link.diversity;
        const double carkitDb =
            carkit ? CarkitErrorDb(path == 0 ? kRxMainCarkit : kRxDiversityCarkit) : 0.0;
        return cellDbm - (c.trueDb - c.compensatedDb) - carkitDb;
    }
    int32_t Run() {
        CLteNsftV5Class test(handle_, id_);
        return Run(test);
    }
    int32_t Run(CLteNsftV5Class& test, std::string* text = nullptr) {
        try {
            test.ParseNsftConfig();
            test.StartTest();
        } catch (const CQuorErrorStatus& e) {
            if (text != nullptr) {
                *text = e.GetStatusText();
            }
            return e.GetCode();
        }
        return 0;
    }
    void ExpectFiguresAreTheTruth(const CLteNsftV5Class& test, double toleranceDb) {
        // Case 1 (segments 0 and 1) and case 2; band 29 runs step by step.
        const std::vector<std::vector<uint16_t>> txRoutes = {{101, 102}, {101, 102}, {111}};
        const std::vector<std::vector<uint16_t>> rxRoutes = {
            {201, 202, 203, 204, 205, 206, 207, 208}, {209, 211, 212}, {221}};
        ASSERT_EQ(test.TxV2Results().size(), 3u);
        ASSERT_EQ(test.RxV2Results().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            const LteNsftTxResult& tx = test.TxV2Results()[i];
            EXPECT_EQ(tx.testCaseIndex, i < 2 ? 1 : 2);
            ASSERT_EQ(tx.routeCount, txRoutes[i].size());
            for (size_t r = 0; r < tx.routeCount; ++r) {
                EXPECT_EQ(tx.routes[r].route, txRoutes[i][r]);
                ASSERT_EQ(tx.blocks[r].stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(tx.blocks[r].powerDbm[s],
                                ExpectedTxDbm(txRoutes[i][r], kTxPowersDbm[s]), toleranceDb)
                        << "route " << txRoutes[i][r] << " step " << s;
                }
            }
            const LteNsftRxResult& rx = test.RxV2Results()[i];
            ASSERT_EQ(rx.frequency.rxRouteCount, rxRoutes[i].size());
            for (size_t r = 0; r < rx.frequency.rxRouteCount; ++r) {
                const LteNsftTrxRouteBlock& block = rx.frequency.routes[r];
                EXPECT_EQ(block.route, rxRoutes[i][r]);
                ASSERT_EQ(block.stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    for (int path = 0; path < 2; ++path) {
                        const double level = ExpectedRxDbm(kRxPowersDbm[s], path, true);
                        EXPECT_NEAR(block.steps[s].rssi[path] / 128.0, level, toleranceDb)
                            << "route " << +block.route << " step " << s << " path " << path;
                        EXPECT_NEAR(block.steps[s].rsrp[path] / 128.0,
                                    level - 10.0 * std::log10(12.0 * kRbs), toleranceDb);
                    }
                    EXPECT_GT(block.steps[s].crcOk, 0u);
                    EXPECT_EQ(block.steps[s].crcNg, 0u);
                }
            }
        }
        ASSERT_EQ(test.RxTraditionalResults().size(), 1u);
        const LteNsftRxResult& only = test.RxTraditionalResults()[0];
        EXPECT_EQ(only.testCaseIndex, 3);
        ASSERT_EQ(only.frequency.rxRouteCount, 1u);
        EXPECT_EQ(only.frequency.routes[0].route, 229);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_NEAR(only.frequency.routes[0].steps[s].rssi[0] / 128.0,
                        ExpectedRxDbm(kRxPowersDbm[s], 0, false), toleranceDb);
        }
    }
    std::map<uint16_t, double> gainErrorDb_;
    Bench bench_;
};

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
}

TEST_F(LteNsftV5BenchTest, A65thTestCaseStartsASecondPlan) {
    // 65 cases on band 3, 100 kHz apart: eight band slots of eight cases, then one more.
    std::ostringstream cfg;
    cfg << "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\nLTE_NSFT_TEST_CASE_COMBINE=1\n";
    for (int n = 1; n <= 65; ++n) {
        const int ul = 17200 + n;
        cfg << "[LTE NSFT Test Case_" << n << "]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)="
            << ul << "\nDownlink Frequency(100Khz)=" << ul + 950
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
        EXPECT_EQ(LinesWith("Tx Route:(101) not support HPUE, Check Power become (23.000)"),
                  2u);
        EXPECT_EQ(LinesWith("Tx Route:(102) not support HPUE"), 0u);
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
                const bool second = row.find("13.000 [     8.500,     11.500]") != std::string::npos;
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
        EXPECT_NE(text.find("total CRC count is zero"), std::string::npos) << text;
    }
    const struct {
        const char* what;
        std::vector<std::array<uint16_t, 4>> tx, rx;
        const char* detail;
    } partial[] = {
        {"no Rx route of band 3 hears its downlink", {}, {{3, 221, 18000, 18100}},
         "All Rx test paths are bypassed"},
        {"no Tx route of band 3 covers its uplink", {{3, 111, 17100, 17200}}, {},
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

}  // namespace
}  // namespace QUORCalibrationLibrary
