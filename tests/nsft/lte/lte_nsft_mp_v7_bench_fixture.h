#pragma once
// The bench of the multi-port V7 list-mode tests: the multi-port V5 bench
// (lte_nsft_mp_v5_bench_fixture.h) on a phone of LTE generation 5 with the same routes, listed
// in its multi-mode tables with its Tx-to-Rx sync table (each Tx route on the first Rx route of
// its band, a band without one on band 1's), the instrument connected, with band 1 grown to twelve
// Tx routes (101-103 and 121-129), all on car kit 0 (103's partial band stops below the case's
// uplink), and the fixture reduced to three car kits: band 3's Tx route 111 on car kit 2; the Rx
// routes of bands 1 and 3 with their main path on car kit 2 and their diversity path on 3, the
// downlink-only band 29's on 3 and 0. Every car kit has its own port with its own cable and
// compensation, and its own Tx and Rx cables whose offsets the instrument library holds. Each
// figure is compared with that truth: what the route sends (23 dBm, 26 on the HPUE route), the
// cell's level, less what the port and car-kit cables lose beyond their compensation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v5_bench_fixture.h"
#include "nsft/lte/lte_nsft_mp_v7_class.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "quorsim/capability.h"
#include "target/mmrf_rf_capability_tables.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {

inline const std::vector<uint16_t> kExtraBand1TxRoutes = {121, 122, 123, 124, 125,
                                                          126, 127, 128, 129};

struct V7Carkit {
    int port;
    lte_nsft_bench::Cable portCable;  // the port's cable, both directions
    lte_nsft_bench::Cable txCable;    // the car kit's own Tx cable and its held offset
    lte_nsft_bench::Cable rxCable;    // the car kit's own Rx cable and its held offset
};
using V7Wiring = std::map<uint8_t, V7Carkit>;
inline const V7Wiring kV7Matched = {{0, {20, {1.0, 1.0}, {0.5, 0.5}, {0.4, 0.4}}},
                                    {2, {22, {2.0, 2.0}, {1.0, 1.0}, {0.8, 0.8}}},
                                    {3, {23, {3.0, 3.0}, {1.5, 1.5}, {1.2, 1.2}}}};
// Long cables, each compensated a little short by an amount of its own.
inline const V7Wiring kV7Lossy = {{0, {20, {4.0, 3.7}, {1.0, 0.9}, {1.5, 1.3}}},
                                  {2, {22, {5.0, 4.6}, {2.0, 1.8}, {2.5, 2.1}}},
                                  {3, {23, {6.0, 5.8}, {3.0, 2.9}, {3.5, 3.2}}}};

inline uint8_t V7TxCarkit(uint16_t route) {
    return route == 111 ? 2 : 0;
}
inline RxCarkits V7RxCarkits(uint16_t band) {
    return band == 29 ? RxCarkits{3, 0} : RxCarkits{2, 3};
}

class LteNsftMpV7BenchTest : public LteNsftMpV5BenchTest {
  protected:
    // The instrument offers no Rx port broadcast: the plans run phase by phase. Set after any
    // change of the instrument's limits, which brings the broadcast back.
    void InstrumentWithoutBroadcast() {
        quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(Id());
        limits.broadcastSupported = false;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
    }
    void SetUp() override {
        LteNsftMpV5BenchTest::SetUp();
        // Band 1's further Tx routes follow the V5 bench's four rows of the phone's table.
        size_t row = 4;
        for (uint16_t route : kExtraBand1TxRoutes) {
            PutU16(100 + 24 * row, 1);
            PutU16(100 + 24 * row++ + 2, route);
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (uint16_t route : kExtraBand1TxRoutes) {
            truth.mmrf.tx[{0, route}] = lte_nsft_bench::FlatTxRoute(kBands[0]);
        }
        quorsim::truth::Set(Id(), truth);
        WireV7(kV7Matched);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_NSFT, 1);
        // The test is built for phones of generation 5 and 6: they list their routes in the
        // multi-mode tables.
        SetGeneration(5);
        // Its list plans' sweeps carry their own step count and RB allocations.
        quorsim::lte_v5::SetSweepStepCount(Id(), true);
        ListRoutesInTables();
        // The instrument connected, as on a station: the step-mode Tx enters its sync phases.
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    // Band 3 loses its Rx route 221 from the phone's table (Rx rows from 3700: band 1's twelve,
    // then band 3's in row 12, then band 29's): band 29's route moves into row 12 and an empty
    // row ends the table; the tables are listed again.
    void DropBand3RxRoute() {
        PutU16(3700 + 58 * 12, 29);
        PutU16(3700 + 58 * 12 + 2, 229);
        PutU16(3700 + 58 * 13, 0);
        PutU16(3700 + 58 * 13 + 2, 0);
        ListRoutesInTables();
    }
    // The multi-mode tables of the phone: its bands and the route rows of its V5 area (Tx rows
    // from 100, 24 bytes each; Rx rows from 3700, 58 bytes each; an empty row ends a table).
    // The item reads them when it is made: a test that changes the rows lists them again first.
    void ListRoutesInTables() {
        MmrfRfCapabilityTables& t = Phone().lteTables;
        t.Clear();
        for (const BandRow& b : kBands) {
            t.bands.push_back({b.band, uint8_t(b.txRoutes.empty() ? 1 : 0), 0});
        }
        const auto u16 = [this](size_t offset) {
            uint16_t v = 0;
            std::memcpy(&v, Area() + offset, 2);
            return v;
        };
        for (size_t row = 0; u16(100 + 24 * row) != 0; ++row) {
            t.txRoutes.push_back({u16(100 + 24 * row), u16(100 + 24 * row + 2), 0, 0, {}});
        }
        for (size_t row = 0; u16(3700 + 58 * row) != 0; ++row) {
            t.rxType1Routes.push_back({u16(3700 + 58 * row), u16(3700 + 58 * row + 2)});
        }
        // The phone's Tx-to-Rx table: each Tx route synchronises on the first Rx route of its
        // band, and a band without one on the first Rx route of the table (band 1's).
        for (const MmrfTxRouteRecord& tx : t.txRoutes) {
            const auto own =
                std::find_if(t.rxType1Routes.begin(), t.rxType1Routes.end(),
                             [&](const MmrfRxType1RouteRecord& rx) { return rx.band == tx.band; });
            const auto& sync = own != t.rxType1Routes.end() ? *own : t.rxType1Routes.front();
            t.txRxSyncRoutes.push_back({tx.band, tx.route, sync.route});
        }
        // The phone listens where its table says.
        std::map<uint16_t, uint16_t> syncRoutes;
        for (const MmrfTxRxSyncRouteRecord& r : t.txRxSyncRoutes) {
            syncRoutes[r.txRoute] = r.rxRoute;
        }
        quorsim::lte_v5::SetTxSyncRoutes(Id(), syncRoutes);
    }
    // A phone that takes the list-mode route switch times it is given: its capability record
    // as the handle holds it and the phone's own answer to the command alike.
    void OfferDynamicRouteSwitch() {
        constexpr size_t kDynamicRouteSwitchItem = 55;  // bit 0 of byte 288 of the LTE record
        SetItem(kDynamicRouteSwitchItem, Capable(0));
        quorsim::capability::SetLteCalibrationItem(Id(), kDynamicRouteSwitchItem, Capable(0));
    }
    static std::vector<uint16_t> Band1TxRoutes() {
        std::vector<uint16_t> routes = kBands[0].txRoutes;
        routes.insert(routes.end(), kExtraBand1TxRoutes.begin(), kExtraBand1TxRoutes.end());
        return routes;
    }
    // The bench's car-kit map of every route.
    static void V7CarkitMap(std::vector<quorsim::lte_v5::RouteCarkit>& tx,
                            std::vector<quorsim::lte_v5::RouteCarkit>& rx) {
        for (uint16_t route : Band1TxRoutes()) {
            tx.push_back({route, 1, V7TxCarkit(route), 0});
        }
        tx.push_back({111, 3, V7TxCarkit(111), 0});
        for (const BandRow& b : kBands) {
            for (uint16_t route : b.rxRoutes) {
                const RxCarkits kits = V7RxCarkits(b.band);
                rx.push_back({route, b.band, kits.main, kits.diversity});
            }
        }
    }
    // The bench's car-kit map with some routes moved: Tx routes to another Tx car kit, Rx
    // routes' main paths to another car kit.
    void MoveCarkits(const std::map<uint16_t, uint8_t>& tx,
                     const std::map<uint16_t, uint8_t>& rxMain) {
        std::vector<quorsim::lte_v5::RouteCarkit> txMap, rxMap;
        V7CarkitMap(txMap, rxMap);
        for (quorsim::lte_v5::RouteCarkit& r : txMap) {
            r.carkit = tx.count(r.route) != 0 ? tx.at(r.route) : r.carkit;
        }
        for (quorsim::lte_v5::RouteCarkit& r : rxMap) {
            r.carkit = rxMain.count(r.route) != 0 ? rxMain.at(r.route) : r.carkit;
        }
        MapCarkits(txMap, rxMap);
    }
    // Band 1's Tx routes of test case 1 in record order, each read at the truth.
    std::vector<uint16_t> TxRoutesAtTheTruth(const CLteNsftV7MultiPortClass& test) const {
        std::vector<uint16_t> routes;
        for (const auto& [route, block] : TxRoutesOf(test, 1)) {
            routes.push_back(route);
            EXPECT_NEAR(block->stepReports.at(1).txPower, ExpectedV7TxDbm(route, kTxPowersDbm[1]),
                        0.02);
        }
        return routes;
    }
    void WireV7(const V7Wiring& wiring) {
        v7Wiring_ = wiring;
        std::vector<quorsim::lte_v5::RouteCarkit> tx, rx;
        V7CarkitMap(tx, rx);
        MapCarkits(tx, rx);
        for (int carkit = 0; carkit < 14; ++carkit) {
            quorsim::lte_v5::SetCarkitCableLoss(Id(), 0, carkit, 0.0);
            quorsim::lte_v5::SetCarkitCableLoss(Id(), 1, carkit, 0.0);
        }
        for (const auto& [carkit, w] : wiring) {
            WireCarkit(carkit, {w.port, w.portCable, w.txCable});
            // The car kit's own Rx cable, its offset as the library asks for it: by band number.
            quorsim::lte_v5::SetCarkitCableLoss(Id(), 1, carkit, w.rxCable.trueDb);
            for (const BandRow& b : kBands) {
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, b.band, 1, carkit,
                                            {{17000, w.rxCable.compensatedDb}});
            }
        }
    }
    double ExpectedV7TxDbm(uint16_t route, double requestDbm) const {
        const double maxDbm = route == kHpueRoute ? 26.0 : 23.0;
        const V7Carkit& w = v7Wiring_.at(V7TxCarkit(route));
        return std::min(requestDbm, maxDbm) - ShortDb(w.portCable) - ShortDb(w.txCable);
    }
    // The level the path (0 main, 1 diversity) of a band's Rx route hears, over the whole
    // bandwidth.
    double ExpectedV7RxDbm(uint16_t band, int path, double cellDbm) const {
        const RxCarkits kits = V7RxCarkits(band);
        const V7Carkit& w = v7Wiring_.at(path == 0 ? kits.main : kits.diversity);
        return cellDbm - ShortDb(w.portCable) - ShortDb(w.rxCable);
    }
    // The checks are the engine's: its rows are kept with the item's.
    int32_t RunV7(CLteNsftV7MultiPortClass& test, bool check = true, std::string* text = nullptr) {
        KeepCheckRows(test);
        return lte_nsft_v2_bench::run::RunAndCheck(test, check, text);
    }
    static void KeepCheckRows(CLteNsftV7MultiPortClass& test) {
        ReportManager& rows = test.TraditionalTester().Engine().CheckReports();
        rows.SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
        rows.SetUtReportCallback(&lte_nsft_v2_bench::run::KeepRow);
    }
    // The Tx route reports of a case, every segment and bandwidth, in list order.
    static std::vector<std::pair<uint16_t, const LteNsftTxRouteReport*>> TxRoutesOf(
        const CLteNsftV7MultiPortClass& test, uint16_t testCase) {
        std::vector<std::pair<uint16_t, const LteNsftTxRouteReport*>> routes;
        for (const LteNsftTestCase& c : test.ReportList()) {
            if (c.testCaseIndex != testCase) {
                continue;
            }
            for (const LteNsftTxRouteReport& r : c.txRouteReports) {
                routes.push_back({r.txRoute, &r});
            }
        }
        return routes;
    }
    // The records of a case in the test's report list, one per segment, in list order.
    static std::vector<const LteNsftTestCase*> RecordsOf(const CLteNsftV7MultiPortClass& test,
                                                         uint16_t testCase) {
        std::vector<const LteNsftTestCase*> records;
        for (const LteNsftTestCase& c : test.ReportList()) {
            if (c.testCaseIndex == testCase) {
                records.push_back(&c);
            }
        }
        return records;
    }
    // The Tx route reports of a case's first segment at bandwidth code `code`, in report order.
    static std::vector<const LteNsftTxRouteReport*> TxReportsOf(
        const CLteNsftV7MultiPortClass& test, uint16_t testCase, uint8_t code) {
        std::vector<const LteNsftTxRouteReport*> reports;
        for (const LteNsftTestCase* c : RecordsOf(test, testCase)) {
            for (const LteNsftTxRouteReport& r : c->txRouteReports) {
                if (c->segment == 0 && r.bandwidth == code) {
                    reports.push_back(&r);
                }
            }
        }
        return reports;
    }
    // The Rx route reports of a case's segment at bandwidth code `code`, in report order.
    static std::vector<const LteNsftRxRouteReport*> RxReportsOf(
        const CLteNsftV7MultiPortClass& test, uint16_t testCase, uint8_t code,
        uint16_t segment = 0) {
        std::vector<const LteNsftRxRouteReport*> reports;
        for (const LteNsftTestCase* c : RecordsOf(test, testCase)) {
            for (const LteNsftRxRouteReport& r : c->rxRouteReports) {
                if (c->segment == segment && r.bandwidth == code) {
                    reports.push_back(&r);
                }
            }
        }
        return reports;
    }

    V7Wiring v7Wiring_;
};

// The multi-port V7 test with every phone command and instrument plan it sends kept, byte for
// byte.
class RecordingMpV7 : public CLteNsftV7MultiPortClass {
  public:
    using CLteNsftV7MultiPortClass::CLteNsftV7MultiPortClass;
    void ExecuteNsftPlan(LteNsftV2Plan& plan) override {
        const LteNsftPlanDutRequest& request = plan.Request();
        const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
        commands.emplace_back(bytes, bytes + sizeof request);
        const LteNsftPlanInstRecord& inst = plan.Instrument();
        const auto* instBytes = reinterpret_cast<const uint8_t*>(&inst);
        instrumentPlans.emplace_back(instBytes, instBytes + sizeof inst);
        CLteNsftV7MultiPortClass::ExecuteNsftPlan(plan);
    }
    // A u16 of step k of slot s of command c, at `offset` within the step.
    uint16_t StepWord(size_t c, size_t s, size_t k, size_t offset) const {
        uint16_t v = 0;
        std::memcpy(&v, commands.at(c).data() + StepAt(s, k) + offset, 2);
        return v;
    }
    uint8_t StepByte(size_t c, size_t s, size_t k, size_t offset) const {
        return commands.at(c).at(StepAt(s, k) + offset);
    }
    // The instrument plan of command c: a byte and an f32 of step k of slot s, at `offset`
    // within the step (the plan's slots from byte 28, 1,292 bytes each, their steps from byte 12
    // of the slot, 160 bytes each).
    uint8_t InstByte(size_t c, size_t s, size_t k, size_t offset) const {
        return instrumentPlans.at(c).at(InstStepAt(s, k) + offset);
    }
    float InstFloat(size_t c, size_t s, size_t k, size_t offset) const {
        float v = 0;
        std::memcpy(&v, instrumentPlans.at(c).data() + InstStepAt(s, k) + offset, 4);
        return v;
    }
    // The slots of command c that hold `band`.
    std::vector<size_t> SlotsOf(size_t c, uint16_t band) const {
        std::vector<size_t> slots;
        for (size_t s = 0; s < commands.at(c).at(16 + 8); ++s) {
            if (commands.at(c).at(16 + 10 + 854 * s) == band) {
                slots.push_back(s);
            }
        }
        return slots;
    }
    size_t StepsOf(size_t c, size_t s) const { return commands.at(c).at(16 + 10 + 854 * s + 4); }
    std::vector<std::vector<uint8_t>> commands;
    std::vector<std::vector<uint8_t>> instrumentPlans;

  private:
    static size_t StepAt(size_t s, size_t k) { return 16 + 10 + 854 * s + 6 + 106 * k; }
    static size_t InstStepAt(size_t s, size_t k) { return 28 + 1292 * s + 12 + 160 * k; }
};

}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
