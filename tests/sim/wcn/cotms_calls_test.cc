#include <gtest/gtest.h>

#include <cmath>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::WifiAfcCalibrationCnf;
using QUORCalibrationLibrary::WifiAfcCalibrationReq;
using QUORCalibrationLibrary::WifiC0C1CalibrationCnf;
using QUORCalibrationLibrary::WifiC0C1CalibrationReq;
using QUORCalibrationLibrary::WifiDataCalibrationCnf;
using QUORCalibrationLibrary::WifiDataCalibrationReq;

constexpr unsigned int kTimeout = 20000;

QUOR_RESULT C0C1(std::uint32_t action, int samplePoint, WifiC0C1CalibrationCnf* confirm) {
    WifiC0C1CalibrationReq request{};
    request.action = action;
    request.samplePoint = samplePoint;
    request.centerFrequencyMHz = 2412.0f;
    request.temperatureC = 25.0f;
    return platform::SP_QUOR_WIFI_C0C1_Calibration_r(0, kTimeout, &request, confirm);
}

// The co-TMS by Tx: the phone transmits, the instrument measures its frequency error at each
// heater step, the phone fits C0/C1 from what it was fed.
int RunTxSeries(int samplePoint, WifiC0C1CalibrationCnf* confirm, int bound = 20) {
    EXPECT_EQ(C0C1(2, samplePoint, confirm), 0);
    wcn::WifiTx tx;
    tx.frequencyMHz = 2412.0;
    wcn::StartWifiTx(0, tx);
    WifiDataCalibrationCnf next{};
    int samples = 0;  // sent
    do {
        const auto reading = wcn::MeasureWifi(0, 2412.0, 0, 0, 64);
        EXPECT_TRUE(reading.has_value());
        WifiDataCalibrationReq sample{};
        sample.frequencyErrorPpm = static_cast<float>(reading->frequencyErrorPpm);
        EXPECT_EQ(platform::SP_QUOR_WIFI_FreErr_Calibration_r(0, kTimeout, &sample, &next), 0);
        ++samples;
    } while (next.nextAction == 1 && samples < bound);
    EXPECT_EQ(C0C1(0, samplePoint, confirm), 0);
    return samples;
}

TEST_F(WcnBenchTest, CoTmsByTxFitsTheCrystalTruthFromTheInstrumentsReadings) {
    quorsim::NoiseSigma sigma;
    sigma.frequencyHz = 30.0;
    quorsim::rf::SetNoise(sigma);
    for (std::uint64_t seed : {3u, 4u}) {
        SCOPED_TRACE(seed);
        quorsim::truth::SetSeed(0, seed);
        WifiC0C1CalibrationCnf confirm{};
        EXPECT_EQ(RunTxSeries(12, &confirm), 12);
        const wcn::WifiTruth truth = wcn::TruthOf(0).wifi;
        EXPECT_EQ(confirm.status, 0);
        EXPECT_NEAR(confirm.c0, truth.c0Ppm, 0.01);
        EXPECT_NEAR(confirm.c1, truth.c1PpmPerC, 0.01);
        for (int k = 0; k < 12; ++k) {
            EXPECT_FLOAT_EQ(confirm.temperatureC[k],
                            static_cast<float>(25.0 + truth.heaterStepC * k));
            EXPECT_NEAR(confirm.foePpm[k],
                        truth.c0Ppm + truth.c1PpmPerC * truth.heaterStepC * k, 0.01);
        }
    }
}

TEST_F(WcnBenchTest, CoTmsByRxIsTheReceiversOwnFit) {
    WifiC0C1CalibrationCnf confirm{};
    ASSERT_EQ(C0C1(0, 8, &confirm), 0);
    const wcn::WifiTruth truth = wcn::TruthOf(0).wifi;
    EXPECT_NEAR(confirm.c0, truth.c0Ppm, 0.01);
    EXPECT_NEAR(confirm.c1, truth.c1PpmPerC, 0.01);
    EXPECT_FLOAT_EQ(confirm.temperatureC[7], static_cast<float>(25.0 + 7 * truth.heaterStepC));
    EXPECT_EQ(confirm.temperatureC[8], 0.0f);  // eight samples asked
}

TEST_F(WcnBenchTest, AfcAnswersTheCapacitorStepOfNoError) {
    const wcn::WifiTruth truth = wcn::TruthOf(0).wifi;
    WifiAfcCalibrationReq request{};
    request.aac = 7;
    WifiAfcCalibrationCnf confirm{};
    ASSERT_EQ(platform::SP_QUOR_WIFI_AFC_Calibration_r(0, kTimeout, &request, &confirm), 0);
    EXPECT_EQ(confirm.status, 0);
    EXPECT_EQ(confirm.aac, 7);
    // At that step the crystal's error at 25 degrees is within half a step.
    wcn::SetCrystalTrim(0, confirm.capId, truth.c2Factory);
    EXPECT_LE(std::fabs(wcn::CrystalErrorPpm(0)), truth.c1PpmPerStep / 2.0 + 1e-9);
    EXPECT_EQ(confirm.temperatureC, 25.0f);
}

TEST_F(WcnBenchTest, CoTmsKnobsAsTheCallsShowThem) {
    // Status and C0 = 0.
    wcn::Knobs knobs;
    knobs.coTmsStatus = 3;
    knobs.coTmsZeroC0 = 1;
    wcn::SetKnobs(0, knobs);
    WifiC0C1CalibrationCnf confirm{};
    RunTxSeries(4, &confirm);
    EXPECT_EQ(confirm.status, 3);
    EXPECT_EQ(confirm.c0, 0.0f);
    // Endless: NextAction stays 1 until the caller's own bound.
    wcn::SetKnobs(0, wcn::Knobs{});
    knobs = wcn::Knobs{};
    knobs.coTmsEndless = 1;
    wcn::SetKnobs(0, knobs);
    EXPECT_EQ(RunTxSeries(4, &confirm, 30), 30);
    // No confirm: the record keeps what the caller put there.
    knobs = wcn::Knobs{};
    knobs.coTmsNoConfirm = 1;
    wcn::SetKnobs(0, knobs);
    WifiC0C1CalibrationCnf untouched{};
    untouched.status = -77;
    ASSERT_EQ(C0C1(0, 4, &untouched), 0);
    EXPECT_EQ(untouched.status, -77);
    // A sample with no series open, and the command-failure knob.
    wcn::SetKnobs(0, wcn::Knobs{});
    WifiDataCalibrationReq sample{};
    WifiDataCalibrationCnf next{};
    EXPECT_NE(platform::SP_QUOR_WIFI_FreErr_Calibration_r(0, kTimeout, &sample, &next), 0);
    knobs = wcn::Knobs{};
    knobs.wifiCommandFailures = 1;
    wcn::SetKnobs(0, knobs);
    EXPECT_NE(C0C1(0, 4, &confirm), 0);
    EXPECT_EQ(C0C1(0, 4, &confirm), 0);
}

}  // namespace
}  // namespace quorsim_test
