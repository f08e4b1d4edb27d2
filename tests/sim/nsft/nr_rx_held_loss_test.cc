// The NR mixed Rx report through the path losses the phone holds: a phone that holds its Rx
// route's true losses reports the cell at its antenna in every LNA mode, between and beyond the
// held frequencies; a held table 2 dB high reports 2 dB high; a cable that loses more than
// the instrument compensates shows as much; noise scatters the samples around the model; a
// table of another band or calibration index is not applied. Expected values come from the
// route truth set here (quorsim/mmrf_truth.h) and the formulas of quorsim/nsft_nr.h.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "bench/nsft/nsft_model.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_nr.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::NrMixRxV7Report;
using QUORCalibrationLibrary::NrMixRxV7Request;
using QUORCalibrationLibrary::NrNsftRxInitialize;
using quorsim::SimRat;

constexpr int kBand = 78;  // TDD
constexpr std::uint16_t kRxRoute = 41;
constexpr std::uint16_t kCalIndex = 8;
constexpr std::uint32_t kBandwidthKhz = 20000;
constexpr std::uint32_t kRbs = 51;  // 20 MHz at 30 kHz
constexpr double kMainCableDb = 1.5;
constexpr double kDiversityCableDb = 1.0;  // wired, never compensated
constexpr int kMainPort = 6;
constexpr int kDiversityPort = 7;
// The frequencies the phone holds losses for, and one between two of them.
const std::vector<std::uint32_t> kHeldKhz = {3400000, 3500000, 3600000, 3700000};
constexpr std::uint32_t kBetweenKhz = 3550000;
// A report sample is whole 1/32 dB of the level plus a held whole 1/32 dB, then 1/128 dB.
constexpr double kRoundingDb = 1.0 / 32 + 1.0 / 256;

class NrRxHeldLossTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        rx_.band = kBand;
        rx_.calIndex = kCalIndex;
        rx_.lowKhz = 3300000;
        rx_.highKhz = 3800000;
        rx_.lossDb[0] = 1.2;
        rx_.lossDb[1] = 2.1;
        rx_.lossSlopeDbPerMHz = 0.012;
        // Each LNA step loses more: a report on the wrong step is off by a multiple of 1.5 dB.
        for (int n = 0; n < quorsim::kMmrfGainSteps; ++n) {
            rx_.gainStepDb[n] = 1.5 * n;
        }
        rx_.saturationDbm = 0.0;
        truth.mmrf.rx[{1, kRxRoute}] = rx_;
        quorsim::truth::Set(0, truth);
        WireCables(kMainCableDb);
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 1, kMainPort), 0);
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kBand, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 2, kDiversityPort), 0);
    }

    // The main cable: its true loss, and what the instrument's table says of it.
    void WireCables(double mainTrueDb, double mainTableDb = kMainCableDb) {
        for (int type = 1; type < 3; ++type) {
            quorsim::ports::SetBandCarkit(SimRat::kNr, kBand, type, 1);
            quorsim::ports::SetPort(SimRat::kNr, kBand, 1, type,
                                    type == 1 ? kMainPort : kDiversityPort);
        }
        quorsim::ports::SetBandLoss(SimRat::kNr, kBand, 1, quorsim::ports::kEveryCarkit,
                                    {{33000, mainTableDb}, {38000, mainTableDb}});
        quorsim::rf::SetTrueLoss(0, kMainPort, 1, {{33000, mainTrueDb}, {38000, mainTrueDb}});
        quorsim::rf::SetTrueLoss(0, kDiversityPort, 2,
                                 {{33000, kDiversityCableDb}, {38000, kDiversityCableDb}});
    }

    // The phone holds, for a band and calibration index, the route's true HPM and LPM losses
    // at the held frequencies, raised by `offsetDb`.
    void Hold(double offsetDb, int band = kBand, std::uint16_t calIndex = kCalIndex) const {
        HoldNrRxLosses(0, rx_, kRxRoute, kHeldKhz, offsetDb, band, calIndex);
    }

    // The cell on the downlink at `dlKhz`, the phone's mixed Rx session on it, one report.
    static NrMixRxV7Report ReportAt(double cellDbm, std::uint32_t dlKhz) {
        const NrNsftRxInitialize init{kBand, 0, 1, 0, 20, dlKhz, 0, 0, {}};
        EXPECT_EQ(platform::VANTIX_NR_NSFT_RxInitialize_r(0, &init), 0);
        EXPECT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(0, cellDbm), 0);
        NrMixRxV7Request request{};
        request.mode = 1;
        request.reportCount = 10;
        request.dlFrequencyKhz = dlKhz;
        request.spacing = 1;
        request.band = kBand;
        request.bandwidthRbs = kBandwidthKhz;
        request.rxRoute = kRxRoute;
        unsigned int status = 99;
        EXPECT_EQ(platform::QUOR_NRf_StartMixRx_V7_r(0, 10000, &request, &status), 0);
        EXPECT_EQ(status, 0u);
        NrMixRxV7Report report{};
        EXPECT_EQ(platform::QUOR_NRf_GetMixRxReport_V7_r(0, 10000, &report), 0);
        EXPECT_EQ(report.count, 10);
        return report;
    }
    static double Mean(const std::int16_t* values) {
        double sum = 0.0;
        for (int v = 0; v < 10; ++v) {
            sum += values[v] / 128.0;
        }
        return sum / 10;
    }

    quorsim::MmrfRxRouteTruth rx_;
};

// The levels the paths hear, one per LNA mode the phone takes (0 at -75 dBm and below, one
// more each 10 dB, at most 5): -90 dBm is mode 0, -62 mode 2, -41 mode 4, -12 mode 5.
const double kCellsDbm[] = {-90.0, -62.0, -41.0, -12.0};

// The receiver's LNA mode: 0 at -75 dBm and below, one more each 10 dB above, at most 5; a
// level past any receiver, either way, or one that is no number takes an end mode.
TEST(NsftLnaMode, EveryLevelTakesOneOfTheSixModes) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int> cases[] = {
        {-75.0, 0}, {-74.9, 1},
        {-45.0, 3}, {-25.0, 5},
        {0.0, 5},   {1e300, 5},
        {inf, 5},   {-1e300, 0},
        {-inf, 0},  {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [dbm, mode] : cases) {
        EXPECT_EQ(quorsim::LnaModeOf(dbm), mode) << dbm;
    }
    EXPECT_EQ(quorsim::LnaModeOf(std::nullopt), 0);
}

TEST_F(NrRxHeldLossTest, APhoneHoldingItsTrueLossesReportsTheCellInEveryLnaMode) {
    Hold(0.0);
    for (const std::uint32_t dl : {kHeldKhz[1], kBetweenKhz}) {
        for (const double cell : kCellsDbm) {
            SCOPED_TRACE(std::to_string(dl) + " kHz, cell " + std::to_string(cell));
            const NrMixRxV7Report report = ReportAt(cell, dl);
            EXPECT_NEAR(Mean(report.rssi[0]), cell, kRoundingDb);
            EXPECT_NEAR(Mean(report.rssi[1]), cell - kDiversityCableDb, kRoundingDb);
            EXPECT_NEAR(Mean(report.rsrp[0]), cell - 10 * std::log10(12.0 * kRbs), kRoundingDb);
        }
    }
}

TEST_F(NrRxHeldLossTest, BeyondTheHeldFrequenciesThePhoneAppliesTheNearestOnes) {
    Hold(0.0);
    // The truth's loss slope between the edge's held frequency and the downlink stays in the
    // report.
    struct Case {
        std::uint32_t dlKhz;
        std::uint32_t nearestKhz;
    };
    for (const Case& c : {Case{3350000, kHeldKhz.front()}, Case{3780000, kHeldKhz.back()}}) {
        SCOPED_TRACE(c.dlKhz);
        const double cell = -62.0;  // LNA mode 2
        const double expected = cell - quorsim::mmrf_truth::RxLossDb(rx_, 0, 0, 2, c.dlKhz) +
                                quorsim::mmrf_truth::RxLossDb(rx_, 0, 0, 2, c.nearestKhz);
        ASSERT_GT(std::fabs(expected - cell), 0.3);
        EXPECT_NEAR(Mean(ReportAt(cell, c.dlKhz).rssi[0]), expected, kRoundingDb);
    }
}

TEST_F(NrRxHeldLossTest, AHeldTableOffTheTruthReportsItsError) {
    struct Case {
        const char* name;
        double heldOffsetDb;
        int heldBand;
        std::uint16_t heldCalIndex;
        double mainDb;  // what the main path reports above the cell, by the truth
    };
    const double rawDb = -quorsim::mmrf_truth::RxLossDb(rx_, 0, 0, 0, kBetweenKhz);
    for (const Case& c : {Case{"2 dB high", 2.0, kBand, kCalIndex, 2.0},
                          Case{"1.25 dB low", -1.25, kBand, kCalIndex, -1.25},
                          Case{"of another band", 0.0, 77, kCalIndex, rawDb},
                          Case{"of another calibration index", 0.0, kBand, 9, rawDb}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Hold(c.heldOffsetDb, c.heldBand, c.heldCalIndex);
        const NrMixRxV7Report report = ReportAt(-90.0, kBetweenKhz);
        EXPECT_NEAR(Mean(report.rssi[0]), -90.0 + c.mainDb, kRoundingDb);
    }
}

TEST_F(NrRxHeldLossTest, ACableLosingMoreThanTheInstrumentCompensatesShowsInTheReport) {
    Hold(0.0);
    struct Case {
        double trueDb;
        double tableDb;
    };
    for (const Case& c : {Case{4.0, 4.0}, Case{4.0, 2.5}, Case{1.5, 2.0}}) {
        SCOPED_TRACE(std::to_string(c.trueDb) + " true, " + std::to_string(c.tableDb) + " table");
        WireCables(c.trueDb, c.tableDb);
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kBand, 1, 0, 1), 0);
        EXPECT_NEAR(Mean(ReportAt(-70.0, kBetweenKhz).rssi[0]), -70.0 - (c.trueDb - c.tableDb),
                    kRoundingDb);
    }
}

TEST_F(NrRxHeldLossTest, RxNoiseScattersTheSamplesAroundTheCell) {
    Hold(0.0);
    constexpr double kSigmaDb = 0.4;
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = kSigmaDb;
    quorsim::rf::SetNoise(noise);
    const NrMixRxV7Report report = ReportAt(-62.0, kBetweenKhz);
    bool scattered = false;
    for (int v = 1; v < 10; ++v) {
        scattered = scattered || report.rssi[0][v] != report.rssi[0][0];
    }
    EXPECT_TRUE(scattered) << "each sample draws its own noise";
    EXPECT_NEAR(Mean(report.rssi[0]), -62.0, 4 * kSigmaDb / std::sqrt(10.0) + kRoundingDb);
    quorsim::rf::SetNoise({});
}

}  // namespace
}  // namespace quorsim_test
