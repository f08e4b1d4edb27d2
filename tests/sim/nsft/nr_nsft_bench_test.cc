// The NR FR1 non-signalling bench: the phone answers the downlink of its Tx route, sends its
// PUSCH by the tables it holds within its power limits once it hears the instrument's downlink
// (or without it, sync-free), and the instrument reads it through the DUT's NR Tx link with Tx
// quality from the route's compression; the mixed Rx report follows the downlink through the
// link and the route, its BER counters the sensitivity truth. Expected values come from the
// truth set here and the formulas of quorsim/nsft_nr.h.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_power.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_nr.h"
#include "sim/nsft/nsft_file_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::NrMixRxV7Report;
using QUORCalibrationLibrary::NrMixRxV7Request;
using QUORCalibrationLibrary::NrNsftRxInitialize;
using QUORCalibrationLibrary::NrNsftTxStepReport;
using QUORCalibrationLibrary::NrPuschDlFrequencyConfirm;
using QUORCalibrationLibrary::NrPuschDlFrequencyRequest;
using QUORCalibrationLibrary::NrPuschNsftRequest;
using QUORCalibrationLibrary::NrTradNsftPreSetting;
using QUORCalibrationLibrary::NrTradNsftTxMeasure;
using QUORCalibrationLibrary::NrTxPuschV7Req;
using quorsim::SimRat;

constexpr int kBand = 78;  // TDD: the downlink on the uplink's frequency
constexpr std::uint16_t kTxRoute = 40;
constexpr std::uint16_t kRxRoute = 41;
constexpr std::uint32_t kUlKhz = 3500000;
constexpr std::uint32_t kBandwidthKhz = 20000;
constexpr std::uint32_t kRbs = 51;  // 20 MHz at 30 kHz
constexpr double kSaturationDbm = 27.0;
constexpr double kTxCableDb = 2.0;
constexpr double kMainCableDb = 1.5;
constexpr double kDiversityCableDb = 1.0;  // wired, never compensated
constexpr int kTxPort = 5;
constexpr int kMainPort = 6;
constexpr int kDiversityPort = 7;

class NrNsftBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        tx_.band = kBand;
        tx_.calIndex = 7;
        tx_.lowKhz = 3300000;
        tx_.highKhz = 3800000;
        tx_.bandwidthsKhz = {kBandwidthKhz, 100000};
        const double gains[10] = {22.5, 21.0, 19.4, 18.2, 16.9, 15.3, 14.0, 13.1, 12.2, 11.0};
        for (int e = 0; e < 10; ++e) {
            tx_.paGainDb[e] = gains[e];
        }
        tx_.nominalPaGainDb = 20.0;
        tx_.gainSlopeDbPerMHz = 0.004;
        tx_.saturationDbm = kSaturationDbm;
        tx_.rippleDb = 0.3;
        tx_.ripplePeriodMHz = 40.0;
        truth.mmrf.tx[{1, kTxRoute}] = tx_;
        rx_.band = kBand;
        rx_.calIndex = 8;
        rx_.lowKhz = 3300000;
        rx_.highKhz = 3800000;
        rx_.lossDb[0] = 1.2;
        rx_.lossDb[1] = 2.1;
        rx_.saturationDbm = 0.0;
        truth.mmrf.rx[{1, kRxRoute}] = rx_;
        truth.crystal.offsetPpb = 200.0;
        truth.crystal.ppbPerDacStep = 2.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.iq.iDc = 10.24;  // -40 dBc of carrier leakage
        truth.iq.qDc = 0.0;
        quorsim::truth::Set(0, truth);

        const int ports[3] = {kTxPort, kMainPort, kDiversityPort};
        for (int type = 0; type < 3; ++type) {
            quorsim::ports::SetBandCarkit(SimRat::kNr, kBand, type, 1);
            quorsim::ports::SetPort(SimRat::kNr, kBand, 1, type, ports[type]);
        }
        quorsim::ports::SetBandLoss(SimRat::kNr, kBand, 0, quorsim::ports::kEveryCarkit,
                                    {{33000, kTxCableDb}, {38000, kTxCableDb}});
        quorsim::ports::SetBandLoss(SimRat::kNr, kBand, 1, quorsim::ports::kEveryCarkit,
                                    {{33000, kMainCableDb}, {38000, kMainCableDb}});
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{33000, kTxCableDb}, {38000, kTxCableDb}});
        quorsim::rf::SetTrueLoss(0, kMainPort, 1, {{33000, kMainCableDb}, {38000, kMainCableDb}});
        quorsim::rf::SetTrueLoss(0, kDiversityPort, 2,
                                 {{33000, kDiversityCableDb}, {38000, kDiversityCableDb}});
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kBand, 0, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 1, kMainPort), 0);
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kBand, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 2, kDiversityPort), 0);
    }

    // What an uncalibrated phone sends for P on PA entry 0: its true gain over the nominal one,
    // through the PA's compression.
    double Uncalibrated(double powerDbm) const {
        return quorsim::mmrf_truth::CompressedTxDbm(
            tx_, powerDbm + quorsim::mmrf_truth::TxGainDb(tx_, 0, kBandwidthKhz, kUlKhz) -
                     tx_.nominalPaGainDb);
    }

    static NrTradNsftTxMeasure Setup(double powerDbm, std::uint32_t dlKhz = kUlKhz,
                                     double syncDbm = -60.0, int band = kBand) {
        NrTradNsftTxMeasure setup{};
        setup.powerTest = setup.evmTest = setup.aclrTest = setup.semTest = setup.obwTest = 1;
        setup.flatnessTest = setup.gainErrorTest = setup.phaseErrorTest = 1;
        setup.carrierLeakageTest = 1;
        setup.band = static_cast<std::uint32_t>(band);
        setup.ulFrequencyKhz = kUlKhz;
        setup.expectedPowerDbm = static_cast<float>(powerDbm);
        setup.dlSyncFrequencyKhz = dlKhz;
        setup.dlSyncPowerDbm = static_cast<float>(syncDbm);
        setup.ulSpacing = 1;
        setup.bandwidthMHz = 20;
        setup.rbLength = static_cast<std::uint16_t>(kRbs);
        setup.duplex = 1;
        return setup;
    }
    static void PreSet(std::uint8_t bandwidthMHz = 20) {
        const NrTradNsftPreSetting preset{1, 0, bandwidthMHz, 0, 0, 0};
        ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_PreSetting_r(0, &preset), 0);
    }
    // A PUSCH of DFT-s QPSK on 10 inner RBs (no MPR) unless the case says otherwise.
    static NrPuschNsftRequest Pusch(double powerDbm, std::uint8_t mcs = 2,
                                    std::uint16_t rbOffset = 20, std::uint16_t rbLength = 10,
                                    std::uint32_t form = 1) {
        NrPuschNsftRequest request{};
        request.form = form;
        request.band = kBand;
        request.duplex = 1;
        request.ulFrequencyKhz = kUlKhz;
        request.bandwidthRbs = kBandwidthKhz;
        request.rbOffset = rbOffset;
        request.rbLength = rbLength;
        request.spacing = 1;
        request.mcs = mcs;
        request.powerX256 = static_cast<std::int32_t>(std::lround(powerDbm * 256));
        request.txRoute = kTxRoute;
        request.syncRxRoute = form == 1 ? 1 : kRxRoute;
        return request;
    }
    static std::pair<int, unsigned int> Send(const NrPuschNsftRequest& request) {
        NrTxPuschV7Req raw{};
        std::memcpy(&raw, &request, sizeof raw);
        unsigned int status = 99;
        const int result = platform::QUOR_NRf_TxPusch_V7_r(0, 10000, &raw, &status);
        return {result, status};
    }
    static NrNsftTxStepReport Measure(const NrPuschNsftRequest& request) {
        PreSet();
        const NrTradNsftTxMeasure setup = Setup(request.powerX256 / 256.0);
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
        EXPECT_EQ(Send(request), std::make_pair(0, 0u));
        NrNsftTxStepReport report{};
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &setup, &report), 0);
        EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
        return report;
    }

    static void Downlink(double powerDbm, int band = kBand, std::uint32_t dlKhz = kUlKhz) {
        const NrNsftRxInitialize init{
            static_cast<std::uint8_t>(band), 0, 1, 0, 20, dlKhz, 0, 0, {}};
        ASSERT_EQ(platform::VANTIX_NR_NSFT_RxInitialize_r(0, &init), 0);
        ASSERT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(0, powerDbm), 0);
    }
    // The mixed Rx start names the downlink bandwidth in kHz unless a case names it otherwise.
    static std::pair<int, unsigned int> StartRx(int count = 10, std::uint32_t dlKhz = kUlKhz,
                                                std::uint32_t bandwidth = kBandwidthKhz) {
        NrMixRxV7Request request{};
        request.mode = 1;
        request.reportCount = static_cast<std::uint8_t>(count);
        request.dlFrequencyKhz = dlKhz;
        request.spacing = 1;
        request.band = kBand;
        request.bandwidthRbs = bandwidth;
        request.rxRoute = kRxRoute;
        unsigned int status = 99;
        const int result = platform::QUOR_NRf_StartMixRx_V7_r(0, 10000, &request, &status);
        return {result, status};
    }
    static NrMixRxV7Report Report() {
        NrMixRxV7Report report{};
        EXPECT_EQ(platform::QUOR_NRf_GetMixRxReport_V7_r(0, 10000, &report), 0);
        return report;
    }
    static double Mean(const std::int16_t* values, int count) {
        double sum = 0.0;
        for (int v = 0; v < count; ++v) {
            sum += values[v] / 128.0;
        }
        return sum / count;
    }

    quorsim::MmrfTxRouteTruth tx_;
    quorsim::MmrfRxRouteTruth rx_;
};

TEST_F(NrNsftBenchTest, ThePhoneAnswersTheDownlinkOfEachBandsUplink) {
    struct Case {
        std::uint16_t band;
        std::uint32_t ulKhz;
        std::uint32_t dlKhz;
    };
    for (const Case& c : {Case{78, 3500000, 3500000}, Case{1, 1950000, 2140000},
                          Case{28, 713000, 768000}, Case{71, 680000, 634000}}) {
        SCOPED_TRACE(c.band);
        const NrPuschDlFrequencyRequest request{c.band, {}, c.ulKhz, 1, 0, kTxRoute};
        NrPuschDlFrequencyConfirm confirm{};
        EXPECT_EQ(platform::QUOR_NRf_GetPuschTxDLFreq_V7_r(0, 10000, &request, &confirm), 0);
        EXPECT_EQ(confirm.status, 0u);
        EXPECT_EQ(confirm.dlFrequencyKhz, c.dlKhz);
    }
    // A band the phone does not know: a failed command and a status, no frequency.
    const NrPuschDlFrequencyRequest unknown{99, {}, 1950000, 1, 0, kTxRoute};
    NrPuschDlFrequencyConfirm confirm{};
    EXPECT_NE(platform::QUOR_NRf_GetPuschTxDLFreq_V7_r(0, 10000, &unknown, &confirm), 0);
    EXPECT_NE(confirm.status, 0u);
    EXPECT_EQ(confirm.dlFrequencyKhz, 0u);
}

TEST_F(NrNsftBenchTest, ThePuschGoesOutByTheHeldTablesWithinThePowerLimitsThroughTheLink) {
    struct Case {
        const char* what;
        double power;
        std::uint8_t mcs;
        std::uint16_t rbOffset, rbLength;
        double limitedDbm;  // the power after the class 3 limit and the case's MPR
    };
    for (const Case& c :
         {Case{"low power", -10.0, 2, 20, 10, -10.0}, Case{"mid power", 8.5, 2, 20, 10, 8.5},
          Case{"at the maximum", 23.0, 2, 20, 10, 23.0},
          Case{"above the maximum", 25.0, 2, 20, 10, 23.0},
          Case{"CP-QPSK on the whole channel: 3 dB MPR", 23.0, 1, 0, 51, 20.0},
          Case{"DFT-s 16QAM inner: 1 dB MPR", 23.0, 4, 20, 10, 22.0}}) {
        SCOPED_TRACE(c.what);
        // Without tables the phone sends entry 0 at its nominal gain; the 2 dB cable is
        // compensated.
        const NrNsftTxStepReport report = Measure(Pusch(c.power, c.mcs, c.rbOffset, c.rbLength));
        EXPECT_NEAR(report.txPowerDbm, Uncalibrated(c.limitedDbm), 1e-9);
    }

    // A phone that holds tables sends on the held level whose PRF lies nearest the power: this
    // one holds entry e at 23 - 2e dBm with the nominal gain on both PA tables.
    quorsim::mmrf_caldata::UseApt2Phone(0, 1);
    struct Held {
        double power;
        int entry;
    };
    for (const Held& h : {Held{23.0, 0}, Held{17.2, 3}, Held{6.0, 8}, Held{-20.0, 9}}) {
        SCOPED_TRACE(h.power);
        const double expected = h.power +
                                quorsim::mmrf_truth::TxGainDb(tx_, h.entry, kBandwidthKhz, kUlKhz) -
                                tx_.nominalPaGainDb;
        // The phone takes the power to 1/32 dB.
        EXPECT_NEAR(Measure(Pusch(h.power)).txPowerDbm,
                    quorsim::mmrf_truth::CompressedTxDbm(tx_, expected), 1.0 / 64 + 1e-9);
    }

    // A cable that loses 1 dB more than the library compensates reads 1 dB low.
    quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{33000, kTxCableDb + 1}, {38000, kTxCableDb + 1}});
    EXPECT_NEAR(Measure(Pusch(23.0)).txPowerDbm,
                quorsim::mmrf_truth::CompressedTxDbm(
                    tx_, 23.0 + quorsim::mmrf_truth::TxGainDb(tx_, 0, kBandwidthKhz, kUlKhz) -
                             tx_.nominalPaGainDb) -
                    1.0,
                1e-9);
}

TEST_F(NrNsftBenchTest, TxQualityFollowsTheRouteCompressionAndOnlyAskedFiguresAreMeasured) {
    // A phone rated 27 dBm, so that the output reaches the 27 dBm PA's knees.
    quorsim::mmrf_power::PowerProfile rating;
    rating.maxPrfRoutes.push_back({kBand, kTxRoute, 1, {100000}, {27 * 32}});
    quorsim::mmrf_power::SetProfile(0, rating);
    struct Case {
        double power;
        std::uint8_t mcs;
        double evm0;
    };
    for (const Case& c :
         {Case{0.0, 2, 2.5}, Case{15.0, 4, 3.0}, Case{21.0, 6, 3.5}, Case{24.0, 2, 2.5}}) {
        SCOPED_TRACE(c.power);
        const NrNsftTxStepReport report = Measure(Pusch(c.power, c.mcs));
        const double p = report.txPowerDbm;
        // Each power lies below 27 dBm less its MPR (DFT-s 64QAM 2.5 dB, 16QAM 1 dB inner).
        ASSERT_NEAR(p, Uncalibrated(c.power), 1e-9);
        // Knees 6 and 8 dB below the 27 dBm saturation.
        const double x6 = std::max(0.0, p - 21.0);
        const double x8 = std::max(0.0, p - 19.0);
        EXPECT_NEAR(report.modulation[0], c.evm0 + 0.5 * x6, 1e-9);
        EXPECT_NEAR(report.modulation[2], 2.0 + 0.35 * x6, 1e-9);
        EXPECT_NEAR(report.modulation[3], 1.0 + 0.2 * x6, 1e-9);
        // 200 ppb plus 2 ppb a step from the centre DAC the phone is at.
        EXPECT_NEAR(report.modulation[1], 0.2, 1e-6);
        EXPECT_NEAR(report.modulation[4], -40.0, 1e-6);
        EXPECT_NEAR(report.carrierLeakageDb, -40.0, 1e-6);
        EXPECT_EQ(report.aclr[0], 0.0) << "not judged";
        EXPECT_NEAR(report.aclr[1], -38.0 + 0.8 * x8, 1e-9);
        EXPECT_NEAR(report.aclr[4], -41.0 + 0.8 * x8, 1e-9);
        EXPECT_NEAR(report.aclr[6], -47.0 + 0.8 * x8, 1e-9);
        const double sem = -20.0 + (p - 22.0);
        EXPECT_NEAR(report.sem[1], sem, 1e-9);
        EXPECT_NEAR(report.sem[7], sem - 6.0, 1e-9);
        EXPECT_NEAR(report.sem[9], sem + 10.0, 1e-9);
        EXPECT_NEAR(report.sem[16], sem - 9.0 + 25.0, 1e-9);
        // A 0.3 dB ripple of 40 MHz period over 20 MHz: 2 x 0.3 x 0.5.
        EXPECT_NEAR(report.ripple[0], 0.3, 1e-9);
        EXPECT_EQ(report.rippleFlags[0], 0);
        EXPECT_NEAR(report.obwMHz, 18.0, 1e-9);
    }

    // Asked for the power alone: every other figure is "not measured".
    PreSet();
    NrTradNsftTxMeasure setup{};
    setup.powerTest = 1;
    setup.band = kBand;
    setup.ulFrequencyKhz = kUlKhz;
    setup.dlSyncFrequencyKhz = kUlKhz;
    setup.dlSyncPowerDbm = -60.0f;
    setup.bandwidthMHz = 20;
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    ASSERT_EQ(Send(Pusch(5.0)), std::make_pair(0, 0u));
    NrNsftTxStepReport report{};
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &setup, &report), 0);
    EXPECT_NEAR(report.txPowerDbm, Uncalibrated(5.0), 1e-9);
    EXPECT_EQ(report.modulation[0], 999.0);
    EXPECT_EQ(report.aclr[1], 999.0);
    EXPECT_EQ(report.sem[1], 999.0);
    EXPECT_EQ(report.obwMHz, 999.0);
    EXPECT_EQ(report.rippleFlags[2], -1);
}

TEST_F(NrNsftBenchTest, TxNoiseScattersThePowerAroundTheModel) {
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.05;
    quorsim::rf::SetNoise(noise);
    double sum = 0.0;
    double squares = 0.0;
    constexpr int kReads = 200;
    for (int k = 0; k < kReads; ++k) {
        const double error = Measure(Pusch(10.0)).txPowerDbm - Uncalibrated(10.0);
        sum += error;
        squares += error * error;
    }
    const double mean = sum / kReads;
    EXPECT_NEAR(mean, 0.0, 4 * 0.05 / std::sqrt(kReads));
    EXPECT_NEAR(std::sqrt(squares / kReads - mean * mean), 0.05, 0.015);
}

TEST_F(NrNsftBenchTest, SyncNeedsTheBandsDownlinkAtItsFrequencyOnAWiredPortAboveSensitivity) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, -96.0);
    struct Case {
        const char* what;
        int band;
        std::uint32_t dlKhz;
        double syncDbm;
        unsigned int status;
    };
    // The main cable loses 1.5 dB (compensated): -96 dBm at 52 RBs is -96.09 at 51; the phone
    // fails to sync below -99.09 dBm at its antenna.
    for (const Case& c : {Case{"the case's downlink", kBand, kUlKhz, -60.0, 0},
                          Case{"another band", 77, kUlKhz, -60.0, 1},
                          Case{"300 kHz away", kBand, kUlKhz + 300, -60.0, 1},
                          Case{"60 kHz away", kBand, kUlKhz + 60, -60.0, 0},
                          Case{"above the sync level", kBand, kUlKhz, -98.5, 0},
                          Case{"below the sync level", kBand, kUlKhz, -99.5, 2}}) {
        SCOPED_TRACE(c.what);
        PreSet();
        const NrTradNsftTxMeasure setup = Setup(10.0, c.dlKhz, c.syncDbm, c.band);
        ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
        const auto [result, status] = Send(Pusch(10.0));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(result == 0, c.status == 0);
        // The sync-free form needs no downlink.
        EXPECT_EQ(Send(Pusch(10.0, 2, 20, 10, 2)), std::make_pair(0, 0u));
        EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
    }
    // The main path's port carries nothing when the DUT is switched to an unwired one.
    ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 1, 9), 0);
    PreSet();
    const NrTradNsftTxMeasure setup = Setup(10.0);
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    EXPECT_EQ(Send(Pusch(10.0)).second, 1u);
}

TEST_F(NrNsftBenchTest, RxReportsTheCellThroughTheLinkAndTheRouteAndCountsBlocks) {
    Downlink(-70.0);
    ASSERT_EQ(StartRx(), std::make_pair(0, 0u));
    const NrMixRxV7Report report = Report();
    ASSERT_EQ(report.count, 10);
    // The main cable is compensated; the diversity cable's 1 dB is not.
    const double main = -70.0 - rx_.lossDb[0];
    const double diversity = -70.0 - kDiversityCableDb - rx_.lossDb[1];
    EXPECT_NEAR(Mean(report.rssi[0], 10), main, 1.0 / 32);
    EXPECT_NEAR(Mean(report.rssi[1], 10), diversity, 1.0 / 32);
    EXPECT_NEAR(Mean(report.rsrp[0], 10), main - 10 * std::log10(12.0 * kRbs), 1.0 / 32);
    EXPECT_EQ(report.goodBlocks, 50u);
    EXPECT_EQ(report.errorBlocks, 0u);
    EXPECT_EQ(Report().goodBlocks, 100u) << "each report adds 50 blocks";
    ASSERT_EQ(platform::QUOR_NRf_ResetCounter_r(0, 5000), 0);
    EXPECT_EQ(Report().goodBlocks, 50u) << "counted again from the reset";

    // Only the main path: the diversity samples stay 0.
    ASSERT_EQ(platform::QUOR_NRf_SetRxDefaultAntMask_r(0, 5000, 1), 0);
    const NrMixRxV7Report mainOnly = Report();
    EXPECT_NEAR(Mean(mainOnly.rssi[0], 10), main, 1.0 / 32);
    EXPECT_EQ(mainOnly.rssi[1][0], 0);
}

TEST_F(NrNsftBenchTest, TheMixedRxStartReadsItsDownlinkBandwidthInKhzAndRefusesAnRbCount) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, -96.0);
    struct Case {
        const char* what;
        std::uint32_t bandwidth;
        double cellDbm;
        unsigned int status;
        bool refused;  // the value names no channel in kHz at the spacing
    };
    // -96 dBm at 52 RBs: the phone syncs down to -99.08 dBm at 20 MHz (51 RBs at 30 kHz), only
    // down to -91.79 dBm at 100 MHz (273 RBs). The main cable is compensated.
    for (const Case& c : {Case{"20 MHz in kHz, a strong cell", kBandwidthKhz, -70.0, 0, false},
                          Case{"20 MHz in kHz, near sensitivity", kBandwidthKhz, -95.0, 0, false},
                          Case{"20 MHz as its RB count", kRbs, -70.0, 0, true},
                          Case{"a kHz value off the channel grid", 20500, -70.0, 0, true},
                          Case{"100 MHz in kHz, near sensitivity", 100000, -95.0, 2, false},
                          Case{"100 MHz in kHz, a strong cell", 100000, -70.0, 0, false}}) {
        SCOPED_TRACE(c.what);
        Downlink(c.cellDbm);
        const auto [result, status] = StartRx(10, kUlKhz, c.bandwidth);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(result == 0, c.status == 0 && !c.refused);
        if (c.status == 0 && !c.refused && c.bandwidth != 100000) {
            // The report spreads the cell over the 20 MHz channel's 51 RBs.
            EXPECT_NEAR(Mean(Report().rsrp[0], 10),
                        c.cellDbm - rx_.lossDb[0] - 10 * std::log10(12.0 * kRbs), 1.0 / 32);
        }
        EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
    }
    // The PUSCH reads its channel the same way: the 20 MHz channel in kHz is sent, its RB
    // count refused.
    Downlink(-70.0);
    EXPECT_EQ(Send(Pusch(20.0)).first, 0);
    EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
    NrPuschNsftRequest byRbs = Pusch(20.0);
    byRbs.bandwidthRbs = kRbs;
    EXPECT_NE(Send(byRbs).first, 0);
}

TEST_F(NrNsftBenchTest, BlockErrorsFollowTheSensitivityCurveAndMoveWithItsTruth) {
    ASSERT_EQ(platform::QUOR_NRf_SetRxDefaultAntMask_r(0, 5000, 1), 0);
    struct Case {
        double sensitivity;
        double cell;
        std::uint32_t errors;
    };
    // At the antenna the main path hears the cell (its cable compensated); at 51 RBs the
    // sensitivity is the truth at 52 RBs less 0.084 dB. errors = round(50 (3 - m) / 6).
    for (const Case& c :
         {Case{-95.0, -80.0, 0}, Case{-95.0, -95.084, 25}, Case{-95.0, -97.084, 42},
          Case{-95.0, -99.0, 50}, Case{-92.0, -92.084, 25}, Case{-92.0, -94.084, 42}}) {
        SCOPED_TRACE(c.sensitivity * 1000 + c.cell);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, c.sensitivity);
        // Sync needs the cell within 3 dB of sensitivity: start above it, then move.
        Downlink(-60.0);
        ASSERT_EQ(StartRx(), std::make_pair(0, 0u));
        ASSERT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(0, c.cell), 0);
        EXPECT_EQ(Report().errorBlocks, c.errors);
    }
}

TEST_F(NrNsftBenchTest, EachFaultKnobFailsItsCallHonestly) {
    // The PUSCH answers a forced sync status and sends nothing: the fetch fails with -1 and
    // leaves its reason, and the report says "not measured" throughout.
    quorsim::NrNsftFaults faults;
    faults.puschStatus = 3;
    quorsim::nsft::SetNrFaults(0, faults);
    PreSet();
    const NrTradNsftTxMeasure setup = Setup(10.0);
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    const auto [result, status] = Send(Pusch(10.0));
    EXPECT_NE(result, 0);
    EXPECT_EQ(status, 3u);
    NrNsftTxStepReport report{};
    EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &setup, &report), -1);
    EXPECT_EQ(report.txPowerDbm, 999.0);
    EXPECT_EQ(report.modulation[0], 999.0);
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_NE(std::string(record.extraMessage).find("no NR PUSCH"), std::string::npos);

    // The downlink query's forced status.
    faults = {};
    faults.dlQueryStatus = 4;
    quorsim::nsft::SetNrFaults(0, faults);
    const NrPuschDlFrequencyRequest query{kBand, {}, kUlKhz, 1, 0, kTxRoute};
    NrPuschDlFrequencyConfirm confirm{};
    EXPECT_NE(platform::QUOR_NRf_GetPuschTxDLFreq_V7_r(0, 10000, &query, &confirm), 0);
    EXPECT_EQ(confirm.status, 4u);
    EXPECT_EQ(confirm.dlFrequencyKhz, 0u);

    // Rx: an empty report, counters that stop, a count above the ten samples the report holds.
    Downlink(-70.0);
    struct RxKnob {
        const char* what;
        quorsim::NrNsftFaults faults;
    };
    quorsim::NrNsftFaults empty;
    empty.mixRxReportEmpty = true;
    quorsim::NrNsftFaults stuck;
    stuck.mixRxCountsStuck = true;
    quorsim::NrNsftFaults overCount;
    overCount.mixRxReportCount = 12;
    for (const RxKnob& knob :
         {RxKnob{"empty", empty}, RxKnob{"stuck", stuck}, RxKnob{"over count", overCount}}) {
        SCOPED_TRACE(knob.what);
        quorsim::nsft::SetNrFaults(0, knob.faults);
        ASSERT_EQ(StartRx(), std::make_pair(0, 0u));
        const NrMixRxV7Report first = Report();
        const NrMixRxV7Report second = Report();
        if (knob.faults.mixRxReportEmpty) {
            EXPECT_EQ(first.count, 0);
            EXPECT_EQ(first.rssi[0][0], 0);
        }
        if (knob.faults.mixRxCountsStuck) {
            EXPECT_EQ(second.goodBlocks + second.errorBlocks, 0u);
        }
        if (knob.faults.mixRxReportCount) {
            EXPECT_EQ(second.count, 12);
        }
    }

    // The instrument's calls fail on demand, with their last-error record.
    quorsim::nsft::SetNrFaults(0, {});
    quorsim::failures::Inject({"VANTIX_NR_TRAD_NSFT_FetchTxResult_r", 1, 1, 0, 7, "busy", 5013});
    PreSet();
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    ASSERT_EQ(Send(Pusch(10.0)), std::make_pair(0, 0u));
    EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &setup, &report), 7);
    EXPECT_EQ(report.txPowerDbm, 999.0);
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_EQ(record.code, 5013u);
    // And without one: the last record is gone, not left to explain this failure.
    quorsim::nsft::SetNrInstrumentFaults(0, {true});
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    ASSERT_EQ(Send(Pusch(10.0)), std::make_pair(0, 0u));
    EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &setup, &report), -1);
    EXPECT_EQ(report.txPowerDbm, 999.0);
    EXPECT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 11) << "no last-error record";
    quorsim::nsft::SetNrInstrumentFaults(0, {});
    // A set-up without its presetting, and a fetch of a step never set up, are refused.
    const NrTradNsftPreSetting rx{0, 1, 0, 20, 0, 0};
    ASSERT_EQ(platform::VANTIX_NR_TRAD_NSFT_PreSetting_r(0, &rx), 0);
    EXPECT_NE(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(0, &setup), 0);
    NrTradNsftTxMeasure other = setup;
    other.ulFrequencyKhz += 1000;
    EXPECT_NE(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(0, &other, &report), 0);
}

TEST_F(NrNsftBenchTest, TheListSettingsAnswerTheInstrumentsLimits) {
    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = 150;
    limits.maxRxSteps = 60;
    limits.maxTxSteps = 90;
    limits.maxTotalTimeMs = 4000;
    limits.broadcastSupported = false;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    QUORCalibrationLibrary::NrNsftSpecificSettings settings{};
    std::memset(&settings, 0xFF, sizeof settings);  // as the item presets it
    ASSERT_EQ(platform::VANTIX_NR_NSFT_GET_SpecificSettings_r(0, &settings), 0);
    EXPECT_EQ(settings.maxTotalSteps, 150u);
    EXPECT_EQ(settings.maxRxSteps, 60u);
    EXPECT_EQ(settings.maxTxSteps, 90u);
    EXPECT_EQ(settings.maxTotalTimeMs, 4000u);
    EXPECT_EQ(settings.broadcastSupported, 0);
    EXPECT_EQ(settings.waveformChangeSupported, 1);
    // A failing query leaves nothing that reads as a limit.
    quorsim::failures::Inject({"VANTIX_NR_NSFT_GET_SpecificSettings_r", 1, 1, 0, 6, "busy", 5011});
    std::memset(&settings, 0xFF, sizeof settings);
    EXPECT_EQ(platform::VANTIX_NR_NSFT_GET_SpecificSettings_r(0, &settings), 6);
    EXPECT_EQ(settings.maxTotalSteps, 0u);
    EXPECT_EQ(settings.maxTotalTimeMs, 0u);
}

using NrNsftFileTest = NsftFileTest;

TEST_F(NrNsftFileTest, KeysSetThePhonesNrFaultsWithinTheirRanges) {
    std::string error;
    ASSERT_TRUE(
        Load("[Phone 5]\nNsftNrPuschStatus = 2\nNsftNrDlQueryStatus = 9\n"
             "NsftNrMixRxCountsStuck = yes\nNsftNrMixRxReportCount = 12\n"
             "NsftNrSensitivityStatus = 2\nNsftNrPuschGlitchRoute = 7\n"
             "NsftNrPuschGlitchDb = -2.5\nNsftNrPuschGlitchTransmissions = 3\n",
             &error))
        << error;
    const quorsim::NrNsftFaults faults = quorsim::nsft::NrFaults(5);
    EXPECT_EQ(faults.puschStatus, 2u);
    EXPECT_EQ(faults.dlQueryStatus, 9u);
    EXPECT_TRUE(faults.mixRxCountsStuck);
    EXPECT_FALSE(faults.mixRxReportEmpty);
    EXPECT_EQ(faults.mixRxReportCount, 12);
    EXPECT_EQ(faults.sensitivityStatus, 2u);
    EXPECT_EQ(faults.puschGlitch.txRoute, 7);
    EXPECT_DOUBLE_EQ(faults.puschGlitch.offsetDb, -2.5);
    EXPECT_EQ(faults.puschGlitch.transmissions, 3u);
    EXPECT_FALSE(quorsim::nsft::NrFaults(4).puschStatus.has_value());
    ASSERT_TRUE(Load("[DUT 6]\nNsftNrFetchFailsWithoutRecord = on\n", &error)) << error;
    EXPECT_TRUE(quorsim::nsft::NrInstrumentFaults(6).fetchFailsWithoutRecord);
    EXPECT_FALSE(quorsim::nsft::NrInstrumentFaults(5).fetchFailsWithoutRecord);
    EXPECT_FALSE(Load("[DUT 0]\nNsftNrFetchFailsWithoutRecord = sometimes\n", &error));
    EXPECT_NE(error.find("NsftNrFetchFailsWithoutRecord"), std::string::npos) << error;
    ExpectRefused({"NsftNrPuschStatus = 0", "NsftNrPuschStatus = 4", "NsftNrDlQueryStatus = 256",
                   "NsftNrMixRxReportEmpty = maybe", "NsftNrMixRxReportCount = -1",
                   "NsftNrMixRxReportCount = 2.5", "NsftNrSensitivityStatus = 0",
                   "NsftNrPuschGlitchRoute = 65536", "NsftNrPuschGlitchDb = 21",
                   "NsftNrPuschGlitchTransmissions = 1.5"});
}

}  // namespace
}  // namespace quorsim_test
