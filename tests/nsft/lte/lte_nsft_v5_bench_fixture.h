#pragma once
// The bench of the LTE NSFT V5 list-mode tests: a phone of LTE generation 4: band 1 with three Tx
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
#include <utility>
#include <vector>

#include "items/base/driver_test_support.h"
#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_nsft_v2_list_bench_fixture.h"
#include "nsft/lte/lte_nsft_v5_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/lte_v5_carkits.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {

struct BandRow {
    uint8_t index;  // band number - 1: how the ports name the band
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t ul, dl;
    double gainErrorDb;
    std::vector<uint16_t> txRoutes, rxRoutes;
};
inline const BandRow kBands[] = {
    {0,
     1,
     true,
     1920000,
     1980000,
     2110000,
     2170000,
     19500,
     21400,
     0.0,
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
inline std::map<uint16_t, uint8_t> TxCarkits() {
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
inline const Bench kMatched{{},
                            {{2, {1.0, 1.0}}, {3, {2.0, 2.0}}, {4, {1.5, 1.5}}, {5, {0.5, 0.5}}}};
// Long cables, each compensated a little short by its own amount (within the limits).
inline const Bench kLossy{{{6.0, 5.6}, {5.0, 4.7}, {4.0, 3.8}},
                          {{2, {2.0, 1.7}}, {3, {3.0, 2.8}}, {4, {2.5, 2.2}}, {5, {1.6, 1.5}}}};

inline std::string Cfg() {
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

// The common settings measure 10 and 20 MHz; case 1 (band 1) names 10 MHz alone in its own
// Tx list, case 2 (band 3) 100 RBs alone; the downlink-only case 3 names none.
inline std::string OwnBandwidthListCfg() {
    std::string cfg = Cfg();
    const std::string common = "TX Measurement Bandwidth(MHz)=10\n";
    cfg.replace(cfg.find(common), common.size(), "TX Measurement Bandwidth(MHz)=10,20\n");
    for (const auto& [section, key] :
         {std::pair<const char*, const char*>{"[LTE NSFT Test Case_1]\n",
                                              "TX Measurement Bandwidth(MHz)=10\n"},
          {"[LTE NSFT Test Case_2]\n", "TX Measurement Bandwidth(RB)=100\n"}}) {
        cfg.insert(cfg.find(section) + std::string(section).size(), key);
    }
    return cfg;
}

using lte_nsft_v2_bench::run::Rows;
using lte_nsft_v2_bench::run::RunAndCheck;
using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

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
        MapCarkits(tx, rx);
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
    // The bench's car-kit map; the test's phone hands its car-kit report to the handle
    // directly: the same map.
    void MapCarkits(const std::vector<quorsim::lte_v5::RouteCarkit>& tx,
                    const std::vector<quorsim::lte_v5::RouteCarkit>& rx) {
        quorsim::lte_v5::SetRouteCarkits(Id(), tx, rx);
        Phone().carkits.lteTx.clear();
        Phone().carkits.lteRx.clear();
        for (const auto& r : tx) {
            Phone().carkits.lteTx.push_back({r.route, r.band, r.carkit, 0});
        }
        for (const auto& r : rx) {
            Phone().carkits.lteRx.push_back({r.route, r.band, r.carkit, r.diversityCarkit});
        }
    }
    // For a run through the chain's flow: the report rows kept (driver_testing::g_rows), the
    // instrument occupied and connected, the journal cleared.
    void ConnectForFlow() {
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    // The band of a Tx or Rx route of the bench (their numbers differ); 0 for none.
    static uint16_t BandOfRoute(uint16_t route) {
        for (const BandRow& b : kBands) {
            for (const std::vector<uint16_t>* routes : {&b.txRoutes, &b.rxRoutes}) {
                for (uint16_t r : *routes) {
                    if (r == route) {
                        return b.band;
                    }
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
    // `downlinkRbs`: the resource blocks of each list record's downlink (the plan's bandwidth;
    // 50 for every record when not given).
    void ExpectFiguresAreTheTruth(const CLteNsftV5Class& test, double toleranceDb,
                                  const std::vector<double>& downlinkRbs = {kRbs, kRbs, kRbs}) {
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
                                    level - 10.0 * std::log10(12.0 * downlinkRbs.at(i)),
                                    toleranceDb);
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

}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
