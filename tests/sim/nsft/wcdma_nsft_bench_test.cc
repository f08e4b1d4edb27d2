// The WCDMA non-signalling bench: under the tester's power control the phone sends its
// maximum and minimum through the PA control levels it holds, with quality from the chain's
// compression and the crystal; it counts bit errors from its sensitivity truth, reports RSSI
// of the case's downlink through its held path loss, and starts its test mode only on a
// downlink it hears. Expected values come from the truth, the link, the case's cable losses and
// the formulas of quorsim/wcdma_nsft.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "quorsim/nsft.h"
#include "quorsim/wcdma_nsft.h"
#include "sim/nsft/wcdma_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

using namespace wcdma_bench;

class WcdmaNsftBenchTest : public WcdmaNsftBench {};

TEST_F(WcdmaNsftBenchTest, ACalibratedPhoneReachesItsLevelsAndAShiftedTableShowsTheShift) {
    for (double shift : {0.0, 2.0}) {
        SCOPED_TRACE(shift);
        Calibrate(shift);
        ASSERT_EQ(Start(), 0);
        const double max = MaxPower().maxPowerDbm;
        EXPECT_NEAR(max, Output(0, TrueCode(0, kMaxPrfDbm - shift)), kThermalDb);
        EXPECT_NEAR(max, kMaxPrfDbm - shift, 1.0 / 32 + kThermalDb);
        // The lowest level backed off by its PRF + 50 dB.
        const double min = MinPower();
        EXPECT_NEAR(min, Output(2, TrueCode(2, kLowPrfDbm - shift)) + kMinDbm - kLowPrfDbm,
                    kThermalDb);
        EXPECT_NEAR(min, kMinDbm - shift, 1.0 / 32 + kThermalDb);
        Stop();
    }
}

TEST_F(WcdmaNsftBenchTest, TheLinkAndTheCasesCableLossDecideWhatTheInstrumentReads) {
    struct Case {
        const char* what;
        WcdmaLink link;
        double outputLossDb;
        double readsLowDb;
    };
    for (const Case& c :
         {Case{"lossy cable compensated by the port", {6.0, 6.0, 2.0, 2.0}, 0.0, 0.0},
          Case{"lossy cable stated by the case", {6.0, 0.0, 2.0, 2.0}, 6.0, 0.0},
          Case{"lossy cable nobody states", {6.0, 0.0, 2.0, 2.0}, 0.0, 6.0}}) {
        SCOPED_TRACE(c.what);
        Wire(c.link);
        Calibrate();
        ASSERT_EQ(Start(-70.0, 0.0, c.outputLossDb), 0);
        EXPECT_NEAR(MaxPower().maxPowerDbm, Output(0, TrueCode(0, kMaxPrfDbm)) - c.readsLowDb,
                    kThermalDb);
        Stop();
    }
}

TEST_F(WcdmaNsftBenchTest, TxQualityFollowsTheChainsCompressionTheCrystalAndTheIq) {
    for (double saturation : {30.0, 27.0}) {
        SCOPED_TRACE(saturation);
        truth_.tx[{SimRat::kWcdma, kBand1}].saturationDbm = saturation;
        quorsim::truth::Set(0, truth_);
        Calibrate();
        ASSERT_EQ(Start(), 0);
        const WcdmaNsftMaxPowerResult r = MaxPower();
        const double p = Output(0, TrueCode(0, kMaxPrfDbm));
        const double x6 = std::max(0.0, p - (saturation - 6.0));
        const double x8 = std::max(0.0, p - (saturation - 8.0));
        EXPECT_NEAR(r.evmPct, 3.0 + 0.5 * x6, 0.01);
        EXPECT_NEAR(r.pcdeDb, -30.0 + 0.5 * x6, 0.01);
        EXPECT_NEAR(r.aclrDb[1], -38.0 + 0.8 * x8, 0.01) << "-5 MHz";
        EXPECT_NEAR(r.aclrDb[2], -38.0 + 0.8 * x8, 0.01) << "+5 MHz";
        EXPECT_NEAR(r.aclrDb[0], -38.0 + 0.8 * x8 - 9.0, 0.01) << "-10 MHz";
        EXPECT_NEAR(r.aclrDb[3], -38.0 + 0.8 * x8 - 9.0, 0.01) << "+10 MHz";
        const double sem0 = -20.0 + (p - (saturation - 5.0));
        const double limits[] = {-10.0, -13.0, -13.0, -25.0};
        bool passed = true;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(r.semMarginDb[k], limits[k] - (sem0 - 3.0 * k), 0.01) << k;
            passed = passed && limits[k] - (sem0 - 3.0 * k) >= 0.0;
        }
        EXPECT_EQ(r.semPassed != 0, passed);
        EXPECT_NEAR(r.obwMHz, 4.5, 1e-9);
        EXPECT_NEAR(r.frequencyErrorHz, 0.3 * kUplinkMidMHz, 1e-6) << "300 ppb at the centre DAC";
        EXPECT_NEAR(r.originOffsetDb, -40.0, 0.01);
        Stop();
    }
    // A chain saturating just above the maximum fails its farthest SEM range.
    truth_.tx[{SimRat::kWcdma, kBand1}].saturationDbm = 24.5;
    quorsim::truth::Set(0, truth_);
    Calibrate();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(MaxPower().semPassed, 0);
}

TEST_F(WcdmaNsftBenchTest, NoiseScattersThePowerAroundTheModelAndTheTesterBerAveragesIt) {
    quorsim::rf::SetNoise({0.1, 0.0, 1.0, 0.0});
    Calibrate();
    ASSERT_EQ(Start(), 0);
    constexpr int kReads = 30;
    const double truthDbm = Output(0, TrueCode(0, kMaxPrfDbm));
    double power = 0.0, spread = 0.0;
    for (int i = 0; i < kReads; ++i) {
        const double p = MaxPower().maxPowerDbm;
        power += p / kReads;
        spread += std::fabs(p - truthDbm) / kReads;
    }
    EXPECT_NEAR(power, truthDbm, 4 * 0.1 / std::sqrt(kReads) + kThermalDb);
    EXPECT_GT(spread, 0.03);
    // A 1 dB level noise averaged over the tester's 10000 bits: within a few percent of the
    // model's 0.1 % at sensitivity.
    EXPECT_NEAR(TesterBer(kSensitivityDbm), 0.1, 0.1 * 0.1);
}

TEST_F(WcdmaNsftBenchTest, BerFollowsTheSensitivityTruthAndRssiTheHeldPathLoss) {
    ASSERT_EQ(Start(), 0);
    for (double cell : {-114.0, -110.0, -106.0}) {
        SCOPED_TRACE(cell);
        EXPECT_NEAR(TesterBer(cell), ModelBerPct(cell - kSensitivityDbm), 1e-9);
    }
    const double at = TesterBer(-109.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kWcdma, kBand1, 0, kSensitivityDbm + 3.0);
    EXPECT_NEAR(TesterBer(-106.0), at, 1e-12) << "3 dB less sensitive: the same BER 3 dB higher";
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kWcdma, kBand1, 0, kSensitivityDbm);

    // The phone's counters: 5000 bits a query, errors by the same BER; the item needs 10000.
    ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_ChangeCellPower_r(0, -114.0), 0);
    WcdmaNsftBerCount count{};
    for (unsigned int query = 1; query <= 2; ++query) {
        ASSERT_EQ(platform::QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(0, 5000, &count), 0);
        EXPECT_EQ(count.valid, 1);
        EXPECT_EQ(count.bits, 5000u * query);
    }
    // 4 dB below sensitivity: 10 %, 500 errors a query.
    EXPECT_EQ(count.errorBits, 1000u);

    // RSSI of the case's downlink per LNA mode: the chain's raw level, no table held.
    for (const auto& [mode, cell] : {std::pair{0, -75.0}, {1, -55.0}, {2, -35.0}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_ChangeCellPower_r(0, cell), 0);
        const auto rssi = MainRssi(0, mode);
        ASSERT_TRUE(rssi);
        EXPECT_NEAR(*rssi / 4.0, ExpectedWcdmaRawDbm(truth_, 0, mode, cell), 0.25 + 1e-9);
    }
}

TEST_F(WcdmaNsftBenchTest, IlpcStepsFollowTheHeldSlopeAndTheStepSize) {
    // Algorithm 1 bounds: 1 dB steps within 0.5 dB, 2 dB steps within 1 dB; algorithm 2 within
    // 0.5 dB of 1 dB.
    WcdmaNsftIlpcLimits limits{};
    const double step1[4] = {1.5, -0.5, 0.5, -1.5};
    const double step2[4] = {3.0, -1.0, 1.0, -3.0};
    const double algo2[6] = {1.5, 0.5, -0.5, 0.5, -0.5, -1.5};
    std::copy(std::begin(step1), std::end(step1), limits.algo1Step1Db);
    std::copy(std::begin(step2), std::end(step2), limits.algo1Step2Db);
    std::copy(std::begin(algo2), std::end(algo2), limits.algo2Db);
    struct Case {
        const char* what;
        double secondLevelDbm;  // what the held PRF 20 level truly sends
        char segment;
        unsigned char stepCode;
        double stepDb;  // what the phone steps by, signed
        bool passes;
    };
    for (const Case& c :
         {Case{"E, 1 dB down", 20.0, 'E', 1, -1.0, true},
          Case{"F, 1 dB up", 20.0, 'F', 1, 1.0, true},
          Case{"G, 2 dB down", 20.0, 'G', 2, -2.0, true},
          Case{"E with the 2 dB step in force", 20.0, 'E', 2, -2.0, false},
          Case{"F with a held PRF 20 level that sends 23 dBm", 23.0, 'F', 1, 1.0, false}}) {
        SCOPED_TRACE(c.what);
        Calibrate(0.0, c.secondLevelDbm);
        // The codes a dB of the two PA mode 0 levels the phone holds, their PRFs 4 dB apart.
        const int top = TrueCode(0, kMaxPrfDbm);
        const double codesPerDb = (TrueCode(0, c.secondLevelDbm) - top) / 4.0;
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_ILPC_Initiate_r(0, c.segment), 0);
        ASSERT_EQ(platform::QUOR_3Grf_NSFT_SetILPCStep_r(0, 2000, c.stepCode), 0);
        WcdmaNsftIlpcSegment result{};
        ASSERT_EQ(platform::VANTIX_WCDMA_NSFT_ILPC_FetchResult_r(0, &limits, &result), 0);
        ASSERT_EQ(result.powerCount, 10u);
        for (int k = 0; k < 10; ++k) {
            // Down segments start one step below the maximum, up segments end on it.
            const int below = c.stepDb < 0 ? k + 1 : 9 - k;
            const double code = top + std::lround(below * std::fabs(c.stepDb) * codesPerDb);
            EXPECT_NEAR(result.powerDbm[k], Output(0, code), kThermalDb) << k;
        }
        EXPECT_EQ(result.passed != 0, c.passes);
        Stop();
    }
    // Without a started segment, or with the phone stopped, nothing is measured.
    WcdmaNsftIlpcSegment result{};
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_ILPC_FetchResult_r(0, &limits, &result), 0);
    EXPECT_EQ(result.powerCount, 0u);
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_ILPC_Initiate_r(0, 'I'), 0);
    EXPECT_NE(platform::QUOR_3Grf_NSFT_SetILPCStep_r(0, 2000, 3), 0);
}

TEST_F(WcdmaNsftBenchTest, TheTestModeStartsOnlyOnADownlinkThePhoneHears) {
    Calibrate();
    struct Case {
        const char* what;
        double cellDbm;
        std::uint16_t caseDownlink;
        int rxPort;
        bool starts;
    };
    for (const Case& c :
         {Case{"its downlink", -70.0, kDownlinkMid, kWcdmaRxPort, true},
          Case{"2 dB below sensitivity", kSensitivityDbm - 2.0, kDownlinkMid, kWcdmaRxPort, true},
          Case{"4 dB below sensitivity", kSensitivityDbm - 4.0, kDownlinkMid, kWcdmaRxPort, false},
          Case{"another channel", -70.0, kDownlinkMid + 100, kWcdmaRxPort, false},
          Case{"another band", -70.0, 3000, kWcdmaRxPort, false},
          Case{"an unwired port", -70.0, kDownlinkMid, 3, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(platform::VANTIX_WCDMA_SwitchRfPort_r(0, 1, static_cast<unsigned>(c.rxPort)), 0);
        EXPECT_EQ(Start(c.cellDbm, 0.0, 0.0, c.caseDownlink) == 0, c.starts);
        Stop();
    }
    // Out of the test mode nothing is measured: NaN, and no counts.
    WcdmaNsftMaxPowerResult result{};
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
    EXPECT_TRUE(std::isnan(result.evmPct));
    double min = 0.0;
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_MinPower_FetchResult_r(0, &min), 0);
    EXPECT_TRUE(std::isnan(min));
    WcdmaNsftBerCount count{};
    EXPECT_NE(platform::QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(0, 5000, &count), 0);
    EXPECT_EQ(count.valid, 0);
}

TEST_F(WcdmaNsftBenchTest, APhoneWithoutAHighPaLevelSendsNothingToMeasure) {
    ASSERT_EQ(SetLevels(0, OneLevel(2, -10, TrueCode(2, -10.0))), 0);
    ASSERT_EQ(Start(), 0);
    WcdmaNsftMaxPowerResult result{};
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
    EXPECT_NEAR(MinPower(), Output(2, TrueCode(2, -10.0)) - 40.0, kThermalDb);
}

TEST_F(WcdmaNsftBenchTest, EachKnobAndInjectedFailureFailsItsCallWithNoPlausibleValue) {
    Calibrate();
    ASSERT_EQ(Start(), 0);
    WcdmaNsftBerCount count{};
    quorsim::wcdma_nsft::SetFaults(0, {true, false});
    ASSERT_EQ(platform::QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(0, 5000, &count), 0);
    EXPECT_EQ(count.valid, 0);
    quorsim::wcdma_nsft::SetFaults(0, {false, true});
    ASSERT_EQ(platform::QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(0, 5000, &count), 0);
    ASSERT_EQ(platform::QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(0, 5000, &count), 0);
    EXPECT_EQ(count.bits, 5000u) << "stuck counters keep the count they had";
    quorsim::wcdma_nsft::SetFaults(0, {});

    quorsim::failures::Inject(
        {"VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r", 1, 1, 0, -1, "max", 5011});
    WcdmaNsftMaxPowerResult result{};
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
    quorsim::failures::Inject({"VANTIX_WCDMA_NSFT_BER_FetchResult_r", 1, 1, 0, -1, "ber", 5011});
    double ber = 0.0;
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_BER_FetchResult_r(0, &ber), 0);
    EXPECT_TRUE(std::isnan(ber));
    quorsim::failures::Inject({"QUOR_3Grf_NSFT_StartEx_r", 1, 1, 0, 7, "", 0});
    EXPECT_NE(Start(), 0);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    // A new test case's BER before its measurement starts is no figure either.
    ASSERT_EQ(Start(), 0);
    ber = 0.0;
    EXPECT_NE(platform::VANTIX_WCDMA_NSFT_BER_FetchResult_r(0, &ber), 0);
    EXPECT_TRUE(std::isnan(ber));
}

}  // namespace
}  // namespace quorsim_test
