// An LTE phone in test mode transmits a named Tx route by the route table its calibration wrote
// for it, and a route it holds no table for by its band's record. The phone of
// lte_nsft_fixture.h gains a second band 3 route, 1.5 dB hotter than the first; tables reach it
// through its own route-table write, and the Tx steps go out through the Tx and Rx plan (one
// Tx route entry per route) or the list-mode sequencer. Expected values come from the route
// truths and the written tables.

#include <cstring>
#include <memory>
#include <vector>

#include "sim/nsft/list_request.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::ErfAfcSetting;
using QUORCalibrationLibrary::LteNsftPlanConfirm;
using QUORCalibrationLibrary::LteNsftPlanDutRequest;
using QUORCalibrationLibrary::LteNsftPlanInstRecord;
using QUORCalibrationLibrary::LteNsftPlanTxResults;
using QUORCalibrationLibrary::LteRxTxSettingV3Confirm;
using QUORCalibrationLibrary::LteRxTxSettingV3Request;
using QUORCalibrationLibrary::LteTxRouteTableV3;
namespace Q = QUORCalibrationLibrary;

constexpr std::uint16_t kCalibratedRoute = 9;  // the band's route of the fixture
constexpr std::uint16_t kHotRoute = 11;
constexpr double kHotRouteExtraDb = 1.5;
// The stored gains are whole 1/32 dB.
constexpr double kGainTolerance = 1.0 / 64 + 1e-9;
// Steps below the compression knee on both routes, each at a calibrated level's PRF.
const std::vector<double> kStepsDbm = {kTestPowersDbm[1], kTestPowersDbm[2], kTestPowersDbm[3]};

class LteRouteTableTxBenchTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        hot_ = tx_;
        for (double& gain : hot_.paGainDb) {
            gain += kHotRouteExtraDb;
        }
        truth.mmrf.tx[{0, kHotRoute}] = hot_;
        quorsim::truth::Set(0, truth);
        const ErfAfcSetting held{0, 0, 4136, 0};
        ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(0, &held, 5000), 0);
        results_ = std::make_unique<LteNsftPlanTxResults>();
        confirm_ = std::make_unique<LteNsftPlanConfirm>();
    }

    // What a route calibration that measured the route's true gains writes, plus a shift.
    static LteTxRouteTableV3 RouteTable(const quorsim::MmrfTxRouteTruth& route,
                                        std::uint16_t routeId, double shiftDb) {
        LteTxRouteTableV3 table{};
        table.head.band = kBand;
        table.head.route = routeId;
        table.paControl.levelCount = 4;
        table.paControl.temperatureIndex = kTemperatureIndex;
        for (int level = 0; level < 4; ++level) {
            table.paControl.paMode[level] = 0;
            table.paControl.prf[level] =
                static_cast<std::int16_t>(std::lround(10 * kTestPowersDbm[level]));
            table.paControl.paGain[level] = static_cast<std::uint16_t>(std::lround(
                32 * (quorsim::mmrf_truth::TxGainDb(route, level, 0, kUl * 100u) + shiftDb)));
        }
        table.compensation.subbandFrequency[0] = kUl;
        table.compensation.couplerLoss[0] = static_cast<std::int16_t>(
            std::lround(32 * quorsim::mmrf_truth::CouplerDb(route, 0, kUl * 100u)));
        return table;
    }
    // The route tables through the phone's own write, as the route calibration stores them.
    static void WriteRouteTables(const std::vector<LteTxRouteTableV3>& tables) {
        auto request = std::make_unique<LteRxTxSettingV3Request>();
        request->txCount = static_cast<std::uint16_t>(tables.size());
        for (std::size_t k = 0; k < tables.size(); ++k) {
            request->txRoute[k] = tables[k].head.route;
            request->tx[k] = tables[k];
        }
        LteRxTxSettingV3Confirm confirm{};
        ASSERT_EQ(platform::QUOR_ERf_SetRxTxSettingV3_r(0, 1, request.get(), 5000, &confirm), 0);
    }
    // The band's record, written for the calibrated route's truth plus a shift.
    void WriteBandRecord(double shiftDb) const {
        const LteTpcRecord record = CalibratedRecord(shiftDb);
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
    }

    // One band 3 entry at the fixture's channel sending kStepsDbm on each route in turn; the
    // fetch's readings by route entry.
    std::vector<std::vector<double>> RunSteps(const std::vector<std::uint16_t>& routes) {
        auto request = std::make_unique<LteNsftPlanDutRequest>();
        request->one = 1;
        request->firstFddSlot = request->lastFddSlot = 0;
        request->firstTddSlot = request->lastTddSlot = Q::kLteNsftTrxNoSlot;
        request->value20 = 4096;
        request->bandSlotCount = 1;
        Q::LteNsftTrxBandSlot& slot = request->slots[0];
        slot.band = kBand;
        slot.centreUlFrequency = kUl;
        slot.frequencyCount = 1;
        Q::LteNsftTrxFrequency& f = slot.frequencies[0];
        f.txRouteCount = static_cast<std::uint16_t>(routes.size());
        for (std::size_t r = 0; r < routes.size(); ++r) {
            f.txRoutes[r] = {routes[r], 0};
        }
        f.ulFrequency = kUl;
        f.dlFrequency = kDl;
        f.bandwidth = 3;
        f.list.stepCount = static_cast<std::uint8_t>(kStepsDbm.size());

        auto plan = std::make_unique<LteNsftPlanInstRecord>();
        plan->dlSyncPowerDbm = -60.0;
        plan->bandwidth = 3;
        plan->bandCount = 1;
        Q::LteNsftListBand& band = plan->bands[0];
        band.duplexMode = 1;
        band.band = kBand;
        band.frequencyCount = 1;
        band.txRouteCount = static_cast<std::uint16_t>(routes.size());
        Q::LteNsftListFrequency& planned = band.frequencies[0];
        planned.ulFrequency = kUl;
        planned.dlFrequency = kDl;
        planned.list.stepCount = f.list.stepCount;
        for (std::size_t s = 0; s < kStepsDbm.size(); ++s) {
            f.list.powerQ8[s] = static_cast<std::int16_t>(kStepsDbm[s] * 256);
            f.list.rbLength[s] = 50;
            planned.list.powerMap[s] = 1;
            planned.list.rbLength[s] = 255;
            planned.list.powerDbm[s] = static_cast<float>(kStepsDbm[s]);
        }

        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, plan.get()), 0);
        EXPECT_EQ(platform::QUOR_ERf_Start_TrxNsft_r(0, request.get(), 20000, confirm_.get()), 0);
        EXPECT_EQ(confirm_->status, 0u);
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_FetchResult_r(0, plan.get(), results_.get()),
                  0);
        std::vector<std::vector<double>> readings;
        for (std::size_t r = 0; r < routes.size(); ++r) {
            const Q::LteNsftTxResultBlock& block = results_->blocks[r];
            EXPECT_EQ(block.stepCount, kStepsDbm.size());
            readings.emplace_back(block.powerDbm, block.powerDbm + kStepsDbm.size());
        }
        return readings;
    }

    // The list-mode sequencer: a Tx step naming `route` at P dBm and the phone's own reading of
    // it, then an update to `updated` and the reading again; each unit's result.
    struct ListRun {
        std::uint16_t results[4] = {};
        double detectorDbm[2] = {};
    };
    static ListRun RunList(std::uint16_t route, std::uint16_t updated, double powerDbm) {
        Q::SfftNoSyncTxParam tx{};
        tx.ulCcNum = 1;
        tx.afcDac = 4136;
        tx.forceMode = 1;
        tx.band = kBand;
        tx.duplexMode = 1;
        tx.ulFrequency = kUl;
        tx.ulBandwidth = 3;
        tx.vrbLength = 50;
        tx.txPower = static_cast<std::int16_t>(powerDbm * 256);
        tx.txRoute = route;
        Q::SfftTxUpdateParam update{};
        update.changeBitmap = 1;
        update.txRoute = updated;
        ListRequest list;
        list.Add(Q::kSfftListNoSyncTx, tx)
            .Add(Q::kSfftListTxFetch, std::uint32_t{1})
            .Add(Q::kSfftListTxUpdate, update)
            .Add(Q::kSfftListTxFetch, std::uint32_t{1});
        const std::vector<std::uint8_t> request = list.Bytes();
        std::vector<std::uint8_t> confirm(Q::kSfftListBufferBytes, 0);
        const Q::SfftListHeader header{3, list.Count()};
        unsigned short reserved = 0;
        EXPECT_EQ(platform::QUOR_ERf_SfftListModeStart_V8_r(
                      0, 30000, &header, request.data(), static_cast<unsigned>(request.size()),
                      &reserved, confirm.data(), static_cast<unsigned>(confirm.size())),
                  0);
        ListRun run;
        for (std::size_t i = 0; i < 4; ++i) {
            Q::SfftListUnit unit{};
            std::memcpy(&unit, confirm.data() + 8 * i, sizeof unit);
            run.results[i] = unit.value;
            if (i == 1 || i == 3) {
                Q::SfftTxFetchConfirm fetch{};
                std::memcpy(&fetch, confirm.data() + unit.paramOffset, sizeof fetch);
                run.detectorDbm[i / 2] = fetch.txPower / 32.0;
            }
        }
        return run;
    }

    quorsim::MmrfTxRouteTruth hot_;
    std::unique_ptr<LteNsftPlanTxResults> results_;
    std::unique_ptr<LteNsftPlanConfirm> confirm_;
};

// The band's record is three dB stale on every case, as an initial-values record left behind by
// a calibration that wrote route tables instead; a route table's shift and the band record's
// move the reading by their own amount below what the truth sends at the stored gain.
TEST_F(LteRouteTableTxBenchTest, ANamedRouteSendsByItsOwnTableAndOneWithoutATableByTheBands) {
    constexpr double kStaleBandDb = 3.0;
    struct Case {
        const char* name;
        bool calibratedTable;  // a table written for route 9
        double calibratedShiftDb;
        bool hotTable;  // a table written for route 11
        double hotShiftDb;
        double expectedCalibratedDb;  // reading less the step's power, per route
        double expectedHotDb;
    };
    // In this order each case's writes replace the tables the earlier ones left.
    const Case cases[] = {
        // Without tables both routes go by the band's record: route 11's extra truth shows.
        {"no route tables", false, 0.0, false, 0.0, -kStaleBandDb, kHotRouteExtraDb - kStaleBandDb},
        {"route 9 written 2 dB low, route 11 without table", true, -2.0, false, 0.0, 2.0,
         kHotRouteExtraDb - kStaleBandDb},
        {"both routes calibrated", true, 0.0, true, 0.0, 0.0, 0.0},
        {"route 11 written 2 dB high", true, 0.0, true, 2.0, 0.0, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBandRecord(kStaleBandDb);
        std::vector<LteTxRouteTableV3> tables;
        if (c.calibratedTable) {
            tables.push_back(RouteTable(tx_, kCalibratedRoute, c.calibratedShiftDb));
        }
        if (c.hotTable) {
            tables.push_back(RouteTable(hot_, kHotRoute, c.hotShiftDb));
        }
        WriteRouteTables(tables);
        const auto readings = RunSteps({kCalibratedRoute, kHotRoute});
        ASSERT_EQ(readings.size(), 2u);
        for (std::size_t s = 0; s < kStepsDbm.size(); ++s) {
            SCOPED_TRACE(kStepsDbm[s]);
            EXPECT_NEAR(readings[0][s], kStepsDbm[s] + c.expectedCalibratedDb, kGainTolerance);
            EXPECT_NEAR(readings[1][s], kStepsDbm[s] + c.expectedHotDb, kGainTolerance);
        }
    }
}

TEST_F(LteRouteTableTxBenchTest, ATableOfAnotherPathKindOrBandLeavesTheBandsRecordInForce) {
    // Route 12 is a band 1 route of the phone: a band 3 step naming it goes out on the band's
    // route.
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    quorsim::MmrfTxRouteTruth band1 = hot_;
    band1.band = 1;
    band1.lowKhz = 1920000;
    band1.highKhz = 1980000;
    truth.mmrf.tx[{0, 12}] = band1;
    quorsim::truth::Set(0, truth);
    WriteBandRecord(0.0);
    // A filter-path table of route 11 and a table of route 12, both far off: neither is what a
    // band 3 step sends by on its normal path.
    LteTxRouteTableV3 filter = RouteTable(hot_, kHotRoute, 2.0);
    filter.head.pathFlags = 1;
    LteTxRouteTableV3 otherBand = RouteTable(band1, 12, -4.0);
    otherBand.head.band = 1;
    WriteRouteTables({filter, otherBand});
    const auto readings = RunSteps({kHotRoute, 12});
    ASSERT_EQ(readings.size(), 2u);
    for (std::size_t s = 0; s < kStepsDbm.size(); ++s) {
        EXPECT_NEAR(readings[0][s], kStepsDbm[s] + kHotRouteExtraDb, kGainTolerance);
        EXPECT_NEAR(readings[1][s], kStepsDbm[s], kGainTolerance);
    }
}

TEST_F(LteRouteTableTxBenchTest, ALossyCompensatedCableReadsItsMissOnTheRouteTablesPower) {
    WriteBandRecord(3.0);
    WriteRouteTables({RouteTable(hot_, kHotRoute, 0.0)});
    // The Tx cable truly loses 1.2 dB more than the 3 dB configured for it.
    quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, kTxCableDb + 1.2}});
    const auto readings = RunSteps({kHotRoute});
    ASSERT_EQ(readings.size(), 1u);
    for (std::size_t s = 0; s < kStepsDbm.size(); ++s) {
        EXPECT_NEAR(readings[0][s], kStepsDbm[s] - 1.2, kGainTolerance);
    }
}

TEST_F(LteRouteTableTxBenchTest, NoiseScattersTheRouteTablesPowerAroundTheTruth) {
    constexpr double kPowerSigma = 0.1;
    constexpr int kRuns = 40;
    quorsim::rf::SetNoise({kPowerSigma, 0.0, 0.0, 0.0});
    WriteBandRecord(3.0);
    WriteRouteTables({RouteTable(hot_, kHotRoute, 0.0)});
    double mean = 0.0;
    double spread = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        const auto readings = RunSteps({kHotRoute});
        ASSERT_EQ(readings.size(), 1u);
        const double step = readings[0][0] - kStepsDbm[0];
        mean += step / kRuns;
        spread += std::fabs(step) / kRuns;
    }
    EXPECT_NEAR(mean, 0.0, 4 * kPowerSigma / std::sqrt(kRuns) + kGainTolerance);
    EXPECT_GT(spread, 0.03);
}

// In list mode the phone reads its own power by the record it sends by: the route table's
// coupler loss and gain on a route that has one, the band's elsewhere; a route update moves the
// step to the other route's record.
constexpr double kListPowerDbm = 15.0;
constexpr double kDetectorTolerance = 1.0 / 32 + 1.0 / 64;

TEST_F(LteRouteTableTxBenchTest, AListStepAndItsRouteUpdateSendByTheRecordOfTheRouteNamed) {
    WriteBandRecord(3.0);
    WriteRouteTables({RouteTable(hot_, kHotRoute, 2.0)});
    const ListRun run = RunList(kHotRoute, kCalibratedRoute, kListPowerDbm);
    EXPECT_EQ(run.results[0], Q::kSfftListResultMeasured);
    EXPECT_EQ(run.results[1], Q::kSfftListResultMeasured);
    EXPECT_EQ(run.results[3], Q::kSfftListResultMeasured);
    EXPECT_NEAR(run.detectorDbm[0], kListPowerDbm - 2.0, kDetectorTolerance);
    EXPECT_NEAR(run.detectorDbm[1], kListPowerDbm - 3.0, kDetectorTolerance);
}

// A phone calibrated through route tables alone holds no band record: a step on its route is
// calibrated, one moved to a route without a table is not.
TEST_F(LteRouteTableTxBenchTest, AListStepOnARouteTableAloneIsCalibratedAndOneWithoutIsNot) {
    WriteRouteTables({RouteTable(hot_, kHotRoute, 0.0)});
    const ListRun run = RunList(kHotRoute, kCalibratedRoute, kListPowerDbm);
    EXPECT_EQ(run.results[0], Q::kSfftListResultMeasured);
    EXPECT_EQ(run.results[1], Q::kSfftListResultMeasured);
    EXPECT_NEAR(run.detectorDbm[0], kListPowerDbm, kDetectorTolerance);
    EXPECT_EQ(run.results[3], Q::kSfftListResultNotCalibrated);
}

}  // namespace
}  // namespace quorsim_test
