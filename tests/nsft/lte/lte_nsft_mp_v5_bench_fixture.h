#pragma once
// The bench of the multi-port V5 list-mode tests: the V5 bench (lte_nsft_v5_bench_fixture.h)
// rewired for a fixture of car kits, each on an instrument port of its own: Tx routes 101 on car
// kit 0, 103 and 111 on 2, 102 on 3; band 1's Rx routes with their main path on car kit 2 and their
// diversity path on 5, band 3's on 0 and 3, band 29's on 3 and 0. A path reaches the instrument
// only through its own car kit's port (what crosses the switch from another port is 60 dB
// down), each port with its own cable and compensation, each Tx car kit with a cable of its own
// whose offset the instrument library holds. Every figure is compared with that truth: the
// power the route sends (23 dBm, 26 on the HPUE route, plus its gain error), the cell's level,
// less what the port and car-kit cables lose beyond their compensation.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v5_class.h"
#include "nsft/lte/lte_nsft_v5_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {

struct CarkitWiring {
    int port;
    lte_nsft_bench::Cable portCable;  // the port's cable, both directions
    lte_nsft_bench::Cable txCable;    // the car kit's own Tx cable and its held offset
};
using Wiring = std::map<uint8_t, CarkitWiring>;
inline const Wiring kMatchedWiring = {{0, {20, {1.0, 1.0}, {0.5, 0.5}}},
                                      {2, {22, {2.0, 2.0}, {1.0, 1.0}}},
                                      {3, {23, {3.0, 3.0}, {1.5, 1.5}}},
                                      {5, {25, {1.5, 1.5}, {0.0, 0.0}}}};
// Long cables, each compensated a little short by an amount of its own.
inline const Wiring kLossyWiring = {{0, {20, {4.0, 3.7}, {1.0, 0.9}}},
                                    {2, {22, {5.0, 4.6}, {2.0, 1.8}}},
                                    {3, {23, {6.0, 5.8}, {3.0, 2.9}}},
                                    {5, {25, {4.5, 4.0}, {0.0, 0.0}}}};

inline const std::map<uint16_t, uint8_t> kTxCarkits = {{101, 0}, {102, 3}, {103, 2}, {111, 2}};
struct RxCarkits {
    uint8_t main, diversity;
};
inline RxCarkits RxCarkitsOfBand(uint16_t band) {
    return band == 1 ? RxCarkits{2, 5} : band == 3 ? RxCarkits{0, 3} : RxCarkits{3, 0};
}

class LteNsftMpV5BenchTest : public LteNsftV5BenchTest {
  protected:
    void SetUp() override {
        LteNsftV5BenchTest::SetUp();
        Wire(kMatchedWiring);
    }
    // A path the phone maps to no car kit (255): a Tx route's, or an Rx route's main path.
    struct PathWithoutCarkit {
        const char* what;
        bool tx;
        uint16_t route;
        const char* detail;  // what the 4005 names
    };
    void WireWithoutCarkit(const Wiring& wiring, const PathWithoutCarkit& path) {
        if (path.tx) {
            Wire(wiring, {{path.route, 255}});
            return;
        }
        for (auto& r : Phone().carkits.lteRx) {
            if (r.route == path.route) {
                r.carkit1 = 255;
            }
        }
    }
    void Wire(const Wiring& wiring, const std::map<uint16_t, uint8_t>& txOverride = {}) {
        wiring_ = wiring;
        std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
        for (const BandRow& b : kBands) {
            for (uint16_t route : b.txRoutes) {
                const auto over = txOverride.find(route);
                tx.push_back({route, b.band,
                              over != txOverride.end() ? over->second : kTxCarkits.at(route), 0});
            }
            for (uint16_t route : b.rxRoutes) {
                const RxCarkits kits = RxCarkitsOfBand(b.band);
                rx.push_back({route, b.band, kits.main, kits.diversity});
            }
        }
        MapCarkits(tx, rx);
        // The V5 bench's Rx car-kit cables are gone: here every Rx path's loss is its port's.
        for (int carkit = 0; carkit < 14; ++carkit) {
            quorsim::lte_v5::SetCarkitCableLoss(Id(), 0, carkit, 0.0);
            quorsim::lte_v5::SetCarkitCableLoss(Id(), 1, carkit, 0.0);
        }
        for (const auto& [carkit, w] : wiring) {
            WireCarkit(carkit, w);
        }
    }
    // The car kit's port with its cable and compensation in every direction, and its own Tx
    // cable with the offset the instrument library holds for it.
    void WireCarkit(uint8_t carkit, const CarkitWiring& w) {
        quorsim::lte_v5::SetCarkitCableLoss(Id(), 0, carkit, w.txCable.trueDb);
        for (int direction = 0; direction < 3; ++direction) {
            quorsim::rf::SetTrueLoss(Id(), w.port, direction, {{17000, w.portCable.trueDb}});
            for (const BandRow& b : kBands) {
                quorsim::ports::SetPort(quorsim::SimRat::kLte, b.index, carkit, direction, w.port);
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, b.index, direction, carkit,
                                            {{17000, w.portCable.compensatedDb}});
            }
        }
        for (const BandRow& b : kBands) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, b.band, 0, carkit,
                                        {{17000, w.txCable.compensatedDb}});
        }
    }
    static double ShortDb(const lte_nsft_bench::Cable& c) { return c.trueDb - c.compensatedDb; }
    double ExpectedMpTxDbm(uint16_t route, double requestDbm) const {
        const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
        const CarkitWiring& w = wiring_.at(kTxCarkits.at(route));
        return std::min(requestDbm, maxDbm) + GainError(route) - ShortDb(w.portCable) -
               ShortDb(w.txCable);
    }
    double ExpectedMpRxDbm(uint16_t band, int path, double cellDbm) const {
        const RxCarkits kits = RxCarkitsOfBand(band);
        return cellDbm - ShortDb(wiring_.at(path == 0 ? kits.main : kits.diversity).portCable);
    }
    void DisableBroadcast() {
        const std::string section = "[LTE NSFT Common Settings]\n";
        std::string cfg = Cfg();
        cfg.insert(cfg.find(section) + section.size(), "Disable RX Port Broadcast=1\n");
        UseCfg(cfg);
    }
    int32_t RunMp(CLteNsftV5MultiPortClass& test, bool check = true, std::string* text = nullptr) {
        return lte_nsft_v2_bench::run::RunAndCheck(test, check, text);
    }
    size_t Initiates() const {
        return quorsim::journal::Count("VANTIX_LTE_NSFT_ListMode_Initiate_r", Id());
    }

    // Case 1 (band 1) holds 101 from car kit 0's run and 102 from car kit 3's; case 2 (band 3)
    // 111 from car kit 2's.
    void ExpectTxIsTheTruth(const CLteNsftV5MultiPortClass& test, double toleranceDb) {
        const std::vector<std::vector<uint16_t>> routes = {{101, 102}, {111}};
        ASSERT_EQ(test.TxV2Results().size(), 2u);
        for (size_t i = 0; i < routes.size(); ++i) {
            const LteNsftTxResult& tx = test.TxV2Results()[i];
            EXPECT_EQ(tx.testCaseIndex, i + 1);
            ASSERT_EQ(tx.routeCount, routes[i].size()) << i;
            for (size_t r = 0; r < tx.routeCount; ++r) {
                EXPECT_EQ(tx.routes[r].route, routes[i][r]);
                ASSERT_EQ(tx.blocks[r].stepCount, 2u);
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(tx.blocks[r].powerDbm[s],
                                ExpectedMpTxDbm(routes[i][r], kTxPowersDbm[s]), toleranceDb)
                        << "route " << routes[i][r] << " step " << s;
                }
            }
        }
    }
    // Every Rx route of every case, both paths, every step: 12 routes on band 1 (210 too: the
    // route walk measures every route), one on band 3 and one on band 29. Either multi-port
    // item keeps such records.
    template <typename Item>
    void ExpectRxIsTheTruth(const Item& test, double toleranceDb) {
        ASSERT_EQ(test.RxRouteRecords().size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            const BandRow& b = kBands[c];
            const std::vector<LteNsftV5RxRouteReport>& records = test.RxRouteRecords()[c];
            ASSERT_EQ(records.size(), b.rxRoutes.size()) << c;
            for (size_t r = 0; r < records.size(); ++r) {
                const LteNsftV5RxRouteReport& record = records[r];
                SCOPED_TRACE("route " + std::to_string(record.rxRoute));
                EXPECT_EQ(record.rxRoute, b.rxRoutes[r]);
                const RxCarkits kits = RxCarkitsOfBand(b.band);
                EXPECT_EQ(record.carkits, (std::vector<uint8_t>{kits.main, kits.diversity}));
                ASSERT_EQ(record.stepReports.size(), 5u);
                for (size_t s = 0; s < 2; ++s) {
                    const LteNsftV5RxStepReport& step = record.stepReports[s];
                    EXPECT_EQ(step.checkAntennaMask, 3) << s;
                    EXPECT_EQ(step.powerListKind, 3) << s;
                    EXPECT_EQ(step.rxTestType, kLteRxBerAndRssi) << s;
                    EXPECT_EQ(step.powerStep, s);
                    const double main = ExpectedMpRxDbm(b.band, 0, kRxPowersDbm[s]);
                    const double div = ExpectedMpRxDbm(b.band, 1, kRxPowersDbm[s]);
                    const double perRe = 10.0 * std::log10(12.0 * kRbs);
                    EXPECT_NEAR(step.rssiMain / 128.0, main, toleranceDb) << s;
                    EXPECT_NEAR(step.rssiDiv / 128.0, div, toleranceDb) << s;
                    EXPECT_NEAR(step.rsrpMain / 128.0, main - perRe, toleranceDb) << s;
                    EXPECT_NEAR(step.rsrpDiv / 128.0, div - perRe, toleranceDb) << s;
                    EXPECT_GT(step.berOkMain, 0u);
                    EXPECT_GT(step.berOkDiv, 0u);
                    EXPECT_EQ(step.berNgMain + step.berNgDiv, 0u);
                }
                // The case has two steps: the others stay unmeasured.
                EXPECT_EQ(record.stepReports[2].checkAntennaMask, 0);
            }
        }
    }

    // The check's marks on every route record of each case: both steps judged, failed or not
    // as `failed` says for the case.
    template <typename Item>
    void ExpectRxMarks(const Item& test, const std::vector<bool>& failed) {
        ASSERT_EQ(test.RxRouteRecords().size(), failed.size());
        for (size_t c = 0; c < failed.size(); ++c) {
            for (const LteNsftV5RxRouteReport& record : test.RxRouteRecords()[c]) {
                EXPECT_EQ(record.judgedSteps, (std::vector<bool>{true, true}))
                    << "route " << record.rxRoute;
                EXPECT_EQ(record.failedSteps, (std::vector<bool>{failed[c], failed[c]}))
                    << "route " << record.rxRoute;
            }
        }
    }

    Wiring wiring_;
};

}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
