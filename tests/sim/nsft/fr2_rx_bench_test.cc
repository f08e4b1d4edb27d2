// The NR FR2 chamber's receive side: the instrument's downlink leaves the horn the SP6T switch
// selects, the phone's elements of each polarisation hear it through the AWV they are told,
// and the NR mixed Rx report carries what they hear and the blocks they decode. Expected
// values come from the module and loss truth set here and the formulas of quorsim/fr2.h.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "quorsim/fr2.h"
#include "quorsim/lte_nr_modes.h"
#include "sim/nsft/fr2_chamber_support.h"
#include "sim/nsft/nsft_file_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr int kBand = 257;
constexpr std::uint32_t kRfKhz = 27900000;
constexpr std::uint32_t kLoKhz = 19600000;  // the phone's downlink LO of the band: IF 8.3 GHz
constexpr int kHead = 2;
// Head 2: V on SP6T port 5, H on port 6.
constexpr unsigned kSwitchV = 5;
constexpr unsigned kSwitchH = 6;
constexpr double kLossV = 41.5;  // the chamber's true downlink loss of head 2, each polarisation
constexpr double kLossH = 40.0;
constexpr std::uint32_t kScs120 = 3;
constexpr std::uint32_t kBandwidthKhz = 100000;  // 66 RBs at 120 kHz
constexpr double kRsrpBelowRssiDb = 28.98732;    // 10 log10(12 x 66)
constexpr double kTick = 1.0 / 128;
constexpr double kCellDbm = -72.0;

constexpr std::array<std::uint8_t, 16> kBestAwvV = {3,  7,  11, 15, 19, 23, 27, 31,
                                                    35, 39, 43, 47, 51, 55, 59, 63};
constexpr std::array<std::uint8_t, 16> kBestAwvH = {60, 52, 44, 36, 28, 20, 12, 4,
                                                    1,  9,  17, 25, 33, 41, 49, 57};
constexpr std::array<std::uint8_t, 16> kOtherAwv = {};

quorsim::Fr2PolarTruth Truth(const std::array<std::uint8_t, 16>& awv, double sensitivityDbm,
                             double crossPolarDb) {
    quorsim::Fr2PolarTruth truth;
    truth.bestBeam = 3;
    truth.bestAwv = awv;
    truth.rxSensitivityDbm = sensitivityDbm;
    truth.crossPolarDb = crossPolarDb;
    truth.awvMissDb = 6.0;
    return truth;
}

class Fr2RxBenchTest : public NsftFileTest {
  protected:
    void SetUp() override {
        NsftFileTest::SetUp();
        quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(0);
        profile.nrLocalOscillators = {{kBand, 1, kLoKhz}};
        quorsim::lte_nr_modes::SetProfile(0, profile);
        quorsim::fr2::SetPolarTruth(0, kHead, 0, Truth(kBestAwvV, -94.0, 20.0));
        quorsim::fr2::SetPolarTruth(0, kHead, 1, Truth(kBestAwvH, -92.5, 17.0));
        // Lossy horns, compensated by the instrument's table.
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 0, quorsim::fr2::kDownlink, kLossV);
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 1, quorsim::fr2::kDownlink, kLossH);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kDownlink, kLossV);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 1, quorsim::fr2::kDownlink, kLossH);
    }

    // The horn of a polarisation generates, with its downlink loss in force.
    static void Send(int polarisation) {
        ASSERT_TRUE(Fr2SelectSwitchPort(0, polarisation == 0 ? kSwitchV : kSwitchH));
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(
                      0, static_cast<unsigned short>(1 + polarisation), 0, 1),
                  0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(
                      0, kBand, kHead, static_cast<unsigned char>(polarisation), 1),
                  0);
    }
    static int RxInit(std::uint32_t khz = kRfKhz, float syncDbm = -60.0f, int band = kBand) {
        NrFr2TradRxStepConfig config{};
        config.band = static_cast<std::uint16_t>(band);
        config.scs = kScs120;
        config.bandwidthMhz = 100;
        config.dlFrequencyKhz = khz;
        config.dlSyncPowerDbm = syncDbm;
        return platform::VANTIX_NRFR2_TRAD_NSFT_RxInit_r(0, &config);
    }
    static QUOR_NR_FR2_MIX_RX_REQ Request(bool v = true, bool h = true,
                                          const std::array<std::uint8_t, 16>& awvV = kBestAwvV,
                                          const std::array<std::uint8_t, 16>& awvH = kBestAwvH,
                                          std::uint16_t count = 10) {
        QUOR_NR_FR2_MIX_RX_REQ request{};
        request.one0 = request.one13 = request.one320 = 1;
        request.headIdx = kHead;
        request.bandNo = kBand;
        request.scs = kScs120;
        request.bandwidth = kBandwidthKhz;
        request.dlFrequencyKhz = kRfKhz;
        request.measurementCount = count;
        if (v) {
            request.awvMaskV = 0x00FF;
            std::copy(awvV.begin(), awvV.end(), request.awvV);
        }
        if (h) {
            request.awvMaskH = 0xFF00;
            std::copy(awvH.begin(), awvH.end(), request.awvH);
        }
        return request;
    }
    static int Start(const QUOR_NR_FR2_MIX_RX_REQ& request, std::uint32_t* sync = nullptr) {
        QUOR_NR_FR2_MIX_RX_CNF confirm{7};
        const int result = platform::QUOR_NRf_FR2_StartMixRx_V8_r(0, 10000, &request, &confirm);
        if (sync != nullptr) {
            *sync = confirm.syncStatus;
        }
        return result;
    }
    static NrMixRxV7Report Report() {
        NrMixRxV7Report report{};
        EXPECT_EQ(platform::QUOR_NRf_GetMixRxReport_V7_r(0, 10000, &report), 0);
        return report;
    }
    // Sync at -60 dBm on a horn, then the test level, as the item steps it.
    static void Listen(int polarisation, const QUOR_NR_FR2_MIX_RX_REQ& request,
                       double cellDbm = kCellDbm) {
        Send(polarisation);
        ASSERT_EQ(RxInit(), 0);
        std::uint32_t sync = 9;
        ASSERT_EQ(Start(request, &sync), 0);
        EXPECT_EQ(sync, 0u);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(0, cellDbm), 0);
    }
};

TEST_F(Fr2RxBenchTest, EachPolarisationHearsTheHornThroughItsAwvAndTheCompensatedLoss) {
    constexpr double kNothing = -128.0;
    struct Case {
        const char* what;
        int horn;
        QUOR_NR_FR2_MIX_RX_REQ request;
        double v;
        double h;
    };
    // V's elements hear the H horn 20 dB weaker, H's the V horn 17 dB; a wrong AWV costs 6 dB.
    const Case cases[] = {
        {"V horn, best AWVs", 0, Request(), kCellDbm, kCellDbm - 17.0},
        {"H horn, best AWVs", 1, Request(), kCellDbm - 20.0, kCellDbm},
        {"V horn, V off its best AWV", 0, Request(true, true, kOtherAwv), kCellDbm - 6.0,
         kCellDbm - 17.0},
        {"H horn, H off its best AWV", 1, Request(true, true, kBestAwvV, kBestAwvV),
         kCellDbm - 20.0, kCellDbm - 6.0},
        {"H horn, only H listens", 1, Request(false, true), kNothing, kCellDbm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listen(c.horn, c.request);
        const NrMixRxV7Report report = Report();
        ASSERT_EQ(report.count, 10);
        for (int k = 0; k < 10; ++k) {
            EXPECT_NEAR(report.rssi[0][k] / 128.0, c.v, kTick / 2);
            EXPECT_NEAR(report.rssi[1][k] / 128.0, c.h, kTick / 2);
            EXPECT_NEAR(report.rsrp[0][k] / 128.0, c.v - kRsrpBelowRssiDb, kTick / 2);
            EXPECT_NEAR(report.rsrp[1][k] / 128.0, c.h - kRsrpBelowRssiDb, kTick / 2);
        }
    }
}

TEST_F(Fr2RxBenchTest, RxLevelNoiseScattersTheSamplesAroundTheHeardLevel) {
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = 0.4;
    quorsim::rf::SetNoise(noise);
    Listen(0, Request());
    double sum = 0.0;
    double squares = 0.0;
    constexpr int kReports = 20;
    for (int r = 0; r < kReports; ++r) {
        const NrMixRxV7Report report = Report();
        for (int k = 0; k < 10; ++k) {
            const double error = report.rssi[0][k] / 128.0 - kCellDbm;
            sum += error;
            squares += error * error;
        }
    }
    const double n = 10.0 * kReports;
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.0, 4 * 0.4 / std::sqrt(n));
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 0.4, 0.08);
}

TEST_F(Fr2RxBenchTest, AMissingOrStaleDownlinkLossShowsInEveryReport) {
    Listen(0, Request());
    EXPECT_NEAR(Fr2MeanDbm(Report().rssi[0], 10), kCellDbm, kTick);
    // The table 1.5 dB short of the truth: the horn sends 1.5 dB too little.
    quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kDownlink, kLossV - 1.5);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 1), 0);
    EXPECT_NEAR(Fr2MeanDbm(Report().rssi[0], 10), kCellDbm - 1.5, kTick);
    // H's 40 dB still in force for V's 41.5 dB horn.
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 1, 1), 0);
    EXPECT_NEAR(Fr2MeanDbm(Report().rssi[0], 10), kCellDbm - 1.5, kTick);
    // Configured for the uplink only, the downlink keeps the last downlink loss.
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 0), 0);
    EXPECT_NEAR(Fr2MeanDbm(Report().rssi[0], 10), kCellDbm - 1.5, kTick);
}

TEST_F(Fr2RxBenchTest, BlockErrorsFollowTheMarginOverTheSensitivityTruth) {
    // Only V listens; errors a report = round(50 f(m)), f = (3 - m) / 6 within 0..1.
    struct Case {
        double sensitivityDbm;
        double cellDbm;
        std::uint32_t errors;
    };
    const Case cases[] = {
        {-94.0, -98.0, 50},
        {-94.0, -96.0, 42},
        {-94.0, -94.0, 25},
        {-94.0, -93.0, 17},
        {-94.0, -90.0, 0},
        // The truth 3 dB worse moves the curve by 3 dB.
        {-91.0, -93.0, 42},
        {-91.0, -91.0, 25},
        {-91.0, -94.0, 50},
        {-91.0, -87.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellDbm);
        quorsim::fr2::SetPolarTruth(0, kHead, 0, Truth(kBestAwvV, c.sensitivityDbm, 20.0));
        Listen(0, Request(true, false), c.cellDbm);
        const NrMixRxV7Report first = Report();
        EXPECT_EQ(first.errorBlocks, c.errors);
        EXPECT_EQ(first.goodBlocks, 50 - c.errors);
        // Counters run on until the counter reset.
        const NrMixRxV7Report second = Report();
        EXPECT_EQ(second.errorBlocks, 2 * c.errors);
        EXPECT_EQ(second.goodBlocks + second.errorBlocks, 100u);
        ASSERT_EQ(platform::QUOR_NRf_ResetCounter_r(0, 10000), 0);
        const NrMixRxV7Report afterReset = Report();
        EXPECT_EQ(afterReset.goodBlocks + afterReset.errorBlocks, 50u);
        EXPECT_EQ(afterReset.errorBlocks, c.errors);
    }
}

TEST_F(Fr2RxBenchTest, BothPolarisationsCombineTheirMarginsAndANarrowerChannelIsMoreSensitive) {
    // On the V horn V hears -94 (margin 0 over -94), H -111 (margin -18.5 over -92.5): combined
    // 10 log10(1 + 10^-1.85) = 0.0613 dB, f = 0.4898, 24.49 errors.
    Listen(0, Request(), -94.0);
    EXPECT_EQ(Report().errorBlocks, 24u);
    // 50 MHz at 120 kHz is 32 RBs: the truth is 10 log10(32 / 66) = -3.144 dB lower, so V alone
    // at -96 dBm has m = 1.144 and f = 0.3093: 15.5 errors.
    QUOR_NR_FR2_MIX_RX_REQ narrow = Request(true, false);
    narrow.bandwidth = 50000;
    Listen(0, narrow, -96.0);
    EXPECT_EQ(Report().errorBlocks, 15u);
}

TEST_F(Fr2RxBenchTest, TheStartSyncsOnlyOnTheHeadsDownlinkAboveSensitivity) {
    struct Case {
        const char* what;
        unsigned switchPort;
        int band;
        std::uint32_t khz;
        float syncDbm;
        std::uint32_t sync;
    };
    // The horn lays sync - 41.5 + 41.5 dB at the module; the phone syncs down to -102 dBm.
    const Case cases[] = {
        {"the case's downlink", kSwitchV, kBand, kRfKhz, -60.0f, 0},
        {"just above the sync level", kSwitchV, kBand, kRfKhz, -101.5f, 0},
        {"below the sync level", kSwitchV, kBand, kRfKhz, -102.5f, 2},
        {"5 MHz off", kSwitchV, kBand, kRfKhz + 5000, -60.0f, 2},
        {"another band", kSwitchV, 258, kRfKhz, -60.0f, 2},
        {"another head's horn", 1, kBand, kRfKhz, -60.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Fr2SelectSwitchPort(0, c.switchPort));
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 1), 0);
        ASSERT_EQ(RxInit(c.khz, c.syncDbm, c.band), 0);
        std::uint32_t sync = 9;
        EXPECT_EQ(Start(Request(), &sync), c.sync == 0 ? 0 : 11);
        EXPECT_EQ(sync, c.sync);
    }
}

TEST_F(Fr2RxBenchTest, BenchKnobsMakeTheStartOrTheCountsFailHonestly) {
    // A switch that never selects leaves the phone without a horn.
    quorsim::Fr2ChamberFaults chamber;
    chamber.sp6tCommandsToSelect = 0;
    quorsim::fr2::SetChamberFaults(0, chamber);
    EXPECT_FALSE(Fr2SelectSwitchPort(0, kSwitchV));
    ASSERT_EQ(RxInit(), 0);
    std::uint32_t sync = 0;
    EXPECT_EQ(Start(Request(), &sync), 11);
    EXPECT_EQ(sync, 2u);
    NrMixRxV7Report report{};
    EXPECT_NE(platform::QUOR_NRf_GetMixRxReport_V7_r(0, 10000, &report), 0) << "no session";

    quorsim::fr2::SetChamberFaults(0, quorsim::Fr2ChamberFaults{});
    // A bad head is refused before it listens.
    std::string error;
    ASSERT_TRUE(Load("[Phone 0]\nNsftFr2HeadBad = 1\n", &error)) << error;
    Send(0);
    EXPECT_NE(Start(Request()), 0);
    // Stuck counters: the levels still come, the blocks never do.
    ASSERT_TRUE(Load("[Phone 0]\nNsftFr2HeadBad = 0\nNsftFr2MixRxCountsStuck = yes\n", &error))
        << error;
    Listen(0, Request());
    report = Report();
    report = Report();
    EXPECT_NEAR(Fr2MeanDbm(report.rssi[0], 10), kCellDbm, kTick);
    EXPECT_EQ(report.goodBlocks + report.errorBlocks, 0u);
    EXPECT_FALSE(Load("[Phone 0]\nNsftFr2MixRxCountsStuck = 2\n", &error));
    EXPECT_NE(error.find("NsftFr2MixRxCountsStuck"), std::string::npos) << error;
}

TEST_F(Fr2RxBenchTest, InAifOnlyModeTheDownlinkIsSentAtTheIfWhileThePhoneIsToldTheRf) {
    const QUOR_MMRF_ENVIRONMENT_REQ aif{1};
    ASSERT_EQ(platform::QUOR_MMRf_Set_Environment_r(0, 10000, &aif), 0);
    Send(1);
    ASSERT_EQ(RxInit(kRfKhz), 0);
    std::uint32_t sync = 0;
    EXPECT_EQ(Start(Request(), &sync), 11) << "nothing arrives at the RF";
    ASSERT_EQ(RxInit(kRfKhz - kLoKhz), 0);
    ASSERT_EQ(Start(Request(), &sync), 0);
    ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(0, kCellDbm), 0);
    EXPECT_NEAR(Fr2MeanDbm(Report().rssi[1], 10), kCellDbm, kTick);
}

TEST_F(Fr2RxBenchTest, TheReportIsTheRunningSessionsUntilTheTestStops) {
    Listen(1, Request(true, true, kBestAwvV, kBestAwvH, 12));
    NrMixRxV7Report report = Report();
    EXPECT_EQ(report.count, 10) << "the phone holds ten samples";
    EXPECT_NEAR(Fr2MeanDbm(report.rssi[1], 10), kCellDbm, kTick);
    Listen(1, Request(true, true, kBestAwvV, kBestAwvH, 3));
    report = Report();
    EXPECT_EQ(report.count, 3);
    EXPECT_EQ(report.rssi[1][3], 0) << "beyond the samples taken";
    ASSERT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 10000), 0);
    EXPECT_NE(platform::QUOR_NRf_GetMixRxReport_V7_r(0, 10000, &report), 0);
}

}  // namespace
}  // namespace quorsim_test
