// An LTE phone in test mode reports what it hears on a named Rx route through the route record
// its calibration wrote for that route, and through its band's path-loss block when it holds no
// record of the route. The phone of lte_nsft_fixture.h gains a second band 3 Rx route, lossier
// than the band's route and sloped across the band; its band block is written for the band's
// route 1 dB high, so a reading that goes by the block shows it. Records reach the phone through
// its own Rx/Tx route write. Expected values come from the route truths and the written records.

#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/nsft/list_request.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;
using Q::LteCaV3Type1Record;
using Q::LteCaV3Type2Record;
using Q::LteMixRxCaV3Request;
using Q::LteRxTxSettingV3Confirm;
using Q::LteRxTxSettingV3Request;

constexpr std::uint16_t kNamedRoute = 13;
constexpr std::uint16_t kRecordFrequencies[] = {18100, kDl, 18750};
constexpr double kBandBlockShiftDb = 1.0;
// Stored losses are whole 1/32 dB; readings are in 1/128 dB.
constexpr double kTolerance = 1.0 / 32;

struct Shift {
    double mainDb = 0.0;
    double diversityDb = 0.0;
};

class LteRouteRecordRxBenchTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        named_ = rx_;
        named_.lossDb[0] = 2.6;
        named_.lossDb[1] = 4.1;
        named_.lossSlopeDbPerMHz = 0.2;
        for (int n = 0; n < 6; ++n) {
            named_.gainStepDb[n] = 0.45 * n;
        }
        truth.mmrf.rx[{0, kNamedRoute}] = named_;
        quorsim::truth::Set(0, truth);
        if (withBandBlock_) {
            const LtePathLossBlock stale = CalibratedPathLoss(kBandBlockShiftDb);
            ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &stale, 5000), 0);
        }
    }

    double NamedLoss(int path, int mode, std::uint16_t dl, int powerMode = 0) const {
        return quorsim::mmrf_truth::RxLossDb(named_, path, powerMode, mode, dl * 100u);
    }
    static std::int16_t Q5(double db) { return static_cast<std::int16_t>(std::lround(32 * db)); }

    // What an Rx route calibration that measured the named route's true losses writes, plus a
    // shift per path.
    LteCaV3Type1Record Type1(Shift shift, int band = kBand) const {
        LteCaV3Type1Record record{};
        record.band = static_cast<std::uint16_t>(band);
        record.route = kNamedRoute;
        for (std::size_t f = 0; f < std::size(kRecordFrequencies); ++f) {
            record.dlFrequency[f] = kRecordFrequencies[f];
            for (int path = 0; path < 2; ++path) {
                const double extra = path == 0 ? shift.mainDb : shift.diversityDb;
                for (int mode = 0; mode < 7; ++mode) {
                    record.loss[f][path][mode][Q::kLteCaV3Hpm] =
                        Q5(NamedLoss(path, mode, kRecordFrequencies[f], 0) + extra);
                    record.loss[f][path][mode][Q::kLteCaV3Lpm] =
                        Q5(NamedLoss(path, mode, kRecordFrequencies[f], 1) + extra);
                }
            }
        }
        return record;
    }
    // The same route in the two-carrier layout: the primary carrier's partial-on losses carry
    // the truth plus the shift; the secondary's and the gain-by-gain tables are left 6 dB off,
    // so a reading taken from them shows.
    LteCaV3Type2Record Type2(Shift shift) const {
        LteCaV3Type2Record record{};
        record.band = kBand;
        record.route = kNamedRoute;
        for (std::size_t f = 0; f < std::size(kRecordFrequencies); ++f) {
            record.dlFrequency[f] = kRecordFrequencies[f];
            for (int path = 0; path < 2; ++path) {
                const double extra = path == 0 ? shift.mainDb : shift.diversityDb;
                Q::LteCaV3Type2Path& block = record.path[f][path];
                for (int mode = 0; mode < 7; ++mode) {
                    for (int power = 0; power < 2; ++power) {
                        const double truth = NamedLoss(path, mode, kRecordFrequencies[f],
                                                       power == Q::kLteCaV3Hpm ? 0 : 1);
                        block.partialOn[0][mode][power] = Q5(truth + extra);
                        block.partialOn[1][mode][power] = Q5(truth + 6.0);
                        for (int other = 0; other < 7; ++other) {
                            block.gainByGain[0][mode][other][power] = Q5(truth + 6.0);
                        }
                    }
                }
            }
        }
        return record;
    }
    static void Write(const std::vector<LteCaV3Type1Record>& type1,
                      const std::vector<LteCaV3Type2Record>& type2 = {}) {
        auto request = std::make_unique<LteRxTxSettingV3Request>();
        request->type1Count = static_cast<std::uint16_t>(type1.size());
        for (std::size_t k = 0; k < type1.size(); ++k) {
            request->type1Route[k] = type1[k].route;
            request->type1[k] = type1[k];
        }
        request->type2Count = static_cast<std::uint16_t>(type2.size());
        for (std::size_t k = 0; k < type2.size(); ++k) {
            request->type2Route[k] = type2[k].route;
            request->type2[k] = type2[k];
        }
        LteRxTxSettingV3Confirm confirm{};
        ASSERT_EQ(platform::QUOR_ERf_SetRxTxSettingV3_r(0, 1, request.get(), 5000, &confirm), 0);
    }

    // The cell at `cell` dBm on `dl`, the mixed Rx test naming `route`; both paths' mean RSSI.
    static std::pair<double, double> Read(double cell, std::uint16_t route,
                                          std::uint16_t dl = kDl) {
        Downlink(cell, kBand, dl);
        LteMixRxCaV3Request request{};
        request.one = 1;
        request.measurementCount = 10;
        request.measurementBandwidth = request.bandwidth = 3;
        request.dlFrequency = dl;
        request.band = kBand;
        request.duplexMode = 1;
        request.rxPath0Enable = request.rxPath1Enable = 1;
        request.rxRoute = static_cast<std::uint8_t>(route);
        EXPECT_EQ(platform::QUOR_ERf_StartMixRx_CaMode_V3_r(0, 5000, &request), 0);
        const LteMixRxReport report = Report();
        EXPECT_EQ(report.count, 10);
        return {Mean(report.rssi[0], 10), Mean(report.rssi[1], 10)};
    }

    quorsim::MmrfRxRouteTruth named_;
    bool withBandBlock_ = true;
};

// A phone whose calibration wrote route records only, no band block.
class LteRouteRecordOnlyRxBenchTest : public LteRouteRecordRxBenchTest {
  protected:
    LteRouteRecordOnlyRxBenchTest() { withBandBlock_ = false; }
};

// Each case against the antenna levels (main compensated, diversity 1.5 dB short): by the
// route record what the record's error adds, by the band block its 1 dB. The phone holds no
// record in the first case; each later case writes the named route's record over the last.
TEST_F(LteRouteRecordRxBenchTest, ANamedRouteReadsThroughTheRecordTheCalibrationWrote) {
    struct Case {
        const char* what;
        bool records;
        Shift written;
        int recordBand;
        std::uint16_t stepRoute;
        Shift expected;
    };
    const Case cases[] = {
        {"no route record: the band's route and block", false, {}, kBand, kNamedRoute, {1, 1}},
        {"the record of the named route", true, {}, kBand, kNamedRoute, {0, 0}},
        {"a record written 2 dB high on main", true, {2.0, 0.0}, kBand, kNamedRoute, {2, 0}},
        {"a record 1.5 dB low on diversity", true, {0.0, -1.5}, kBand, kNamedRoute, {0, -1.5}},
        {"a step naming no route", true, {2.0, 2.0}, kBand, 0, {1, 1}},
        {"a record of another band", true, {2.0, 2.0}, 1, kNamedRoute, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.records) {
            Write({Type1(c.written, c.recordBand)});
        }
        for (double cell : {-85.0, -62.0, -40.0}) {
            SCOPED_TRACE(cell);
            const auto [main, diversity] = Read(cell, c.stepRoute);
            EXPECT_NEAR(main, cell + c.expected.mainDb, kTolerance);
            EXPECT_NEAR(diversity, cell - kDiversityCableDb + c.expected.diversityDb, kTolerance);
        }
    }
}

TEST_F(LteRouteRecordRxBenchTest, TheRecordsTemperatureOffsetAndNearestFrequencyApply) {
    LteCaV3Type1Record record = Type1({});
    // 25 degrees is the phone's index 3; an offset at another index leaves it.
    record.temperatureOffset[kTemperatureIndex] = Q5(0.5);
    record.temperatureOffset[kTemperatureIndex + 1] = Q5(3.0);
    Write({record});
    auto [main, diversity] = Read(-62.0, kNamedRoute);
    EXPECT_NEAR(main, -62.0 + 0.5, kTolerance);
    EXPECT_NEAR(diversity, -62.0 - kDiversityCableDb + 0.5, kTolerance);

    // A downlink between the listed frequencies takes the nearest one's losses: off by what
    // the route's slope moves between them (0.2 dB/MHz over 3 MHz), the same on every mode.
    record.temperatureOffset[kTemperatureIndex] = 0;
    Write({record});
    constexpr std::uint16_t kOffList = kDl + 30;
    const double missDb = NamedLoss(0, 0, kOffList) - NamedLoss(0, 0, kDl);
    ASSERT_NEAR(missDb, 0.6, 1e-9);
    std::tie(main, diversity) = Read(-62.0, kNamedRoute, kOffList);
    EXPECT_NEAR(main, -62.0 - missDb, kTolerance);
    EXPECT_NEAR(diversity, -62.0 - kDiversityCableDb - missDb, kTolerance);
}

TEST_F(LteRouteRecordRxBenchTest, ATwoCarrierRecordReadsItsPrimaryPartialOnLosses) {
    Write({}, {Type2({2.0, 0.0})});
    const auto [main, diversity] = Read(-62.0, kNamedRoute);
    EXPECT_NEAR(main, -60.0, kTolerance);
    EXPECT_NEAR(diversity, -62.0 - kDiversityCableDb, kTolerance);
    // Rewritten as a one-carrier record, the route reads by that layout.
    Write({Type1({})});
    EXPECT_NEAR(Read(-62.0, kNamedRoute).first, -62.0, kTolerance);
}

TEST_F(LteRouteRecordRxBenchTest, ALossyCompensatedCableReadsItsMissThroughTheRecord) {
    Write({Type1({})});
    quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, kMainCableDb + 1.2}});
    const auto [main, diversity] = Read(-62.0, kNamedRoute);
    EXPECT_NEAR(main, -62.0 - 1.2, kTolerance);
    EXPECT_NEAR(diversity, -62.0 - kDiversityCableDb, kTolerance);
}

TEST_F(LteRouteRecordRxBenchTest, NoiseScattersTheReadingAroundTheRecordedTruth) {
    constexpr double kSigma = 0.5;
    constexpr int kRuns = 40;
    Write({Type1({2.0, 0.0})});
    quorsim::rf::SetNoise({0.0, 0.0, kSigma, 0.0});
    double sum = 0.0;
    double spread = 0.0;
    for (int run = 0; run < kRuns; ++run) {
        const double main = Read(-62.0, kNamedRoute).first - (-60.0);
        sum += main;
        spread += std::fabs(main);
    }
    // Each reading is the mean of 10 samples: sigma / sqrt(10) apiece.
    const double perReading = kSigma / std::sqrt(10.0);
    EXPECT_NEAR(sum / kRuns, 0.0, 4 * perReading / std::sqrt(kRuns) + kTolerance);
    EXPECT_GT(spread / kRuns, 0.3 * perReading) << "the noise reaches the reading";
}

TEST_F(LteRouteRecordRxBenchTest, ADeafRouteReadsItsLossThroughACorrectRecord) {
    Write({Type1({})});
    quorsim::nsft::SetLteRxRouteOffsetDb(0, kNamedRoute, -8.0);
    const auto [main, diversity] = Read(-62.0, kNamedRoute);
    EXPECT_NEAR(main, -70.0, kTolerance);
    EXPECT_NEAR(diversity, -70.0 - kDiversityCableDb, kTolerance);
}

// The list sequencer's Rx step names its route: a phone holding only the route's record is
// calibrated on it and reads through it; on a route it holds nothing of, not calibrated.
TEST_F(LteRouteRecordOnlyRxBenchTest, AListRxStepReadsThroughItsNamedRoutesRecord) {
    Write({Type1({2.0, 0.0})});
    Downlink(-62.0);
    const auto run = [](std::uint16_t route) {
        Q::SfftRxRssiParam rssi{};
        rssi.measurementCount = 10;
        rssi.dlFrequency = kDl;
        rssi.band = kBand;
        rssi.duplexMode = 1;
        rssi.dlBandwidth = 3;
        rssi.rxRoute = route;
        ListRequest list;
        list.Add(Q::kSfftListRxRssi, rssi).Add(Q::kSfftListGetRxResult);
        const ListConfirm confirm = RunLteList(list);
        return std::make_pair(confirm.Unit(1).value, confirm.RecordOf<Q::SfftRxResultConfirm>(1));
    };
    const auto [status, result] = run(kNamedRoute);
    ASSERT_EQ(status, Q::kSfftListResultMeasured);
    ASSERT_EQ(result.count, 10);
    EXPECT_NEAR(Mean(result.rssi[0], 10), -60.0, kTolerance);
    EXPECT_NEAR(Mean(result.rssi[1], 10), -62.0 - kDiversityCableDb, kTolerance);
    EXPECT_EQ(run(0).first, Q::kSfftListResultNotCalibrated);
}

}  // namespace
}  // namespace quorsim_test
