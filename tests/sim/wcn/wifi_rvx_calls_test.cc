#include <gtest/gtest.h>

#include <cmath>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::WifiChipCapability;
using QUORCalibrationLibrary::WifiPLCalibrationCnf;
using QUORCalibrationLibrary::WifiPLCalibrationReq;
using QUORCalibrationLibrary::WifiRfPortRequest;
using QUORCalibrationLibrary::WifiTxInstPara;
using QUORCalibrationLibrary::WifiTxMeasureResult;

constexpr unsigned int kTimeout = 5000;
constexpr int kGroup24G = 0;

// The RVX phone and the instrument driven as the calibration does it, through the calls.
class WifiRvxCallsTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        ASSERT_EQ(ConnectInstrument(0), 0);
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(0, 15000), 0);
    }

    QUOR_RESULT Transmit(int channel, int antenna, double targetDbm) {
        unsigned int words[3] = {1, 0xFFFF, 0};
        const int power = static_cast<int>(2.0 * targetDbm);
        QUOR_RESULT result = platform::SP_QUOR_WiFi_RVX_SetTxPathv2_r(
            0, kTimeout, static_cast<unsigned char>(antenna + 1), 0);
        if (result == 0) {
            result = platform::SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                0, kTimeout, 0, static_cast<unsigned>(channel), 0, 0, 0, 0, 0, 0, 0);
        }
        if (result == 0) {
            result = platform::SP_QUOR_WiFi_RVX_SetTxPowerExt_r(0, kTimeout, power, 0,
                                                                static_cast<unsigned>(channel), 0,
                                                                static_cast<unsigned>(antenna));
        }
        if (result == 0) {
            result = platform::SP_QUOR_WiFi_RVX_DBDCStartTX_r(
                0, kTimeout, 0, 0, 0, 0, power, 0, 0, 0, 0, 0, 50, 0,
                static_cast<unsigned>(antenna), 1, &words[0], &words[1], &words[2]);
        }
        return result;
    }

    // Port, cable loss, iteration and fetch; the power, or NaN on a failing call.
    double Measure(int channel, int antenna) {
        WifiRfPortRequest request{};
        request.frequencyGroup = kGroup24G;
        request.antenna = static_cast<std::uint32_t>(antenna);
        const int port = platform::VANTIX_WCN_WIFI_GetRfPort_r(0, &request);
        WifiTxInstPara parameters{};
        parameters.rfPort = static_cast<std::uint32_t>(port);
        parameters.frequencyMHz = static_cast<std::uint32_t>(2407 + 5 * channel);
        WifiTxMeasureResult result{};
        if (platform::VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(0, &request) != 0 ||
            platform::VANTIX_WCN_WIFI_Config_CableLoss_Ex(0, kGroup24G,
                                                          static_cast<unsigned>(antenna), 0) != 0 ||
            platform::VANTIX_WCN_WIFI_TX_StartIteration_r(0, &parameters) != 0 ||
            platform::VANTIX_WCN_WIFI_TX_FetchResult_r(0, 0, &result, nullptr) != 0) {
            return std::nan("");
        }
        return result.outputPowerDbm;
    }

    static QUOR_RESULT Calibrate(std::uint32_t action, std::vector<std::uint32_t> params,
                                 WifiPLCalibrationCnf* confirm) {
        WifiPLCalibrationReq request{};
        request.calibrationId = 1;
        request.action = action;
        request.inputParamCount = static_cast<std::uint32_t>(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            request.inputParam[i] = params[i];
        }
        return platform::SP_QUOR_WIFI_PLCalibration_r(0, kTimeout, &request, confirm);
    }

    // The measured power as the calibration hands it over: whole dB shifted by 8, OR the
    // fraction in 1/256.
    static std::uint32_t Encode(double dbm) {
        const int whole = static_cast<int>(dbm);
        const int fraction = static_cast<int>((dbm - whole) * 256.0);
        return static_cast<std::uint32_t>((whole << 8) | fraction);
    }
};

// The calibration's round on a lossy, compensated link: measure, hand the measurement to the
// firmware, measure again: the target now stands within the encoding's 1/256 dB.
TEST_F(WifiRvxCallsTest, ACalibratedChannelReadsItsTargetThroughTheLink) {
    quorsim::rf::SetTrueLoss(0, 1, 0, {{0, 2.2}});
    wcn::SetCableLoss(0, kGroup24G, 0, 0, 2.2);
    WifiPLCalibrationCnf confirm{};
    ASSERT_EQ(Calibrate(0, {0}, &confirm), 0);
    const wcn::WifiTruth truth = wcn::TruthOf(0).wifi;
    for (int channel : {1, 13}) {
        SCOPED_TRACE(channel);
        ASSERT_EQ(Transmit(channel, 0, 16.0), 0);
        const double before = Measure(channel, 0);
        EXPECT_NEAR(before, 16.0 + ExpectedWifiOffsetDb(truth, 0, channel, 0), 1e-9);
        ASSERT_EQ(Calibrate(1, {Encode(before)}, &confirm), 0);
        EXPECT_NEAR(Measure(channel, 0), 16.0, 1.0 / 256.0 + 1e-9);
    }
    // The firmware answers the compensation per listed channel, interpolated between them,
    // antenna 0 in the low half-word.
    ASSERT_EQ(Calibrate(3, {0 * 65536 + 0 * 256 + 1, 0, 3, 1, 7, 13}, &confirm), 0);
    ASSERT_EQ(confirm.outputParamCount, 4u);
    const double c1 = -256.0 * ExpectedWifiOffsetDb(truth, 0, 1, 0);
    const double c13 = -256.0 * ExpectedWifiOffsetDb(truth, 0, 13, 0);
    const auto ant0 = [&](int i) {
        return static_cast<std::int16_t>(confirm.outputParam[i] & 0xFFFF);
    };
    EXPECT_NEAR(ant0(1), c1, 1.5);
    EXPECT_NEAR(ant0(2), (c1 + c13) / 2.0, 1.5);
    EXPECT_NEAR(ant0(3), c13, 1.5);
    EXPECT_EQ(confirm.outputParam[1] >> 16, 0u);  // nothing calibrated on antenna 1
    // Clearing brings the raw output back.
    ASSERT_EQ(Calibrate(2, {1, 0}, &confirm), 0);
    EXPECT_NEAR(Measure(13, 0), 16.0 + ExpectedWifiOffsetDb(truth, 0, 13, 0), 1e-9);
}

TEST_F(WifiRvxCallsTest, TheMeasurementSeesTheTrueLossAgainstTheConfiguredOne) {
    quorsim::rf::SetTrueLoss(0, 1, 0, {{0, 3.0}});
    wcn::SetCableLoss(0, kGroup24G, 1, 0, 1.0);
    ASSERT_EQ(Transmit(6, 1, 12.5), 0);
    EXPECT_NEAR(Measure(6, 1),
                12.5 + ExpectedWifiOffsetDb(wcn::TruthOf(0).wifi, 0, 6, 1) - 3.0 + 1.0, 1e-9);
}

TEST_F(WifiRvxCallsTest, TheChipDescriptionComesFromTheTruth) {
    wcn::Truth truth = wcn::TruthOf(0);
    truth.wifi.chipVersion = 6;
    truth.wifi.features = 0x5;
    wcn::SetTruth(0, truth);
    WifiChipCapability capability{};
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_GetChipCapability_r(0, kTimeout, &capability), 0);
    EXPECT_EQ(capability.version, 6u);
    EXPECT_EQ(capability.features, 0x5u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&capability);
    EXPECT_EQ(bytes[88], 0x5);  // features at byte 88
    EXPECT_EQ(bytes[0], 6);
}

TEST_F(WifiRvxCallsTest, TheBandTableAnswersTheTruthsChannelTypesPerBand) {
    wcn::Truth truth = wcn::TruthOf(0);
    truth.wifi.supportBand = {{0x3, 0x6, 0x1, 0x0}};
    wcn::SetTruth(0, truth);
    const unsigned int expected[] = {0x3, 0x6, 0x1, 0x0};
    for (unsigned int band = 0; band < 4; ++band) {
        unsigned int support = 0xDEAD;
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_GetBandModeV2_r(0, kTimeout, band, &support), 0);
        EXPECT_EQ(support, expected[band]) << "band " << band;
    }
    unsigned int support = 0xDEAD;
    EXPECT_NE(platform::SP_QUOR_WiFi_RVX_GetBandModeV2_r(0, kTimeout, 4, &support), 0);
    EXPECT_EQ(support, 0u);
    // A closed adapter answers nothing.
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_CloseAdapter_r(0, kTimeout), 0);
    support = 0xDEAD;
    EXPECT_NE(platform::SP_QUOR_WiFi_RVX_GetBandModeV2_r(0, kTimeout, 1, &support), 0);
    EXPECT_EQ(support, 0u);
}

TEST_F(WifiRvxCallsTest, EveryKnobAndStateFailsItsCallHonestly) {
    // Commands fail while the knob counts, then work.
    wcn::Knobs knobs;
    knobs.wifiCommandFailures = 2;
    wcn::SetKnobs(0, knobs);
    EXPECT_NE(platform::SP_QUOR_WiFi_RVX_SetTxPathv2_r(0, kTimeout, 1, 0), 0);
    EXPECT_NE(platform::SP_QUOR_WiFi_RVX_SetTxPathv2_r(0, kTimeout, 1, 0), 0);
    EXPECT_EQ(platform::SP_QUOR_WiFi_RVX_SetTxPathv2_r(0, kTimeout, 1, 0), 0);
    // The capability query knob.
    knobs = wcn::Knobs{};
    knobs.wifiCapabilityFails = 1;
    wcn::SetKnobs(0, knobs);
    WifiChipCapability capability{};
    EXPECT_NE(platform::SP_QUOR_WiFi_RVX_GetChipCapability_r(0, kTimeout, &capability), 0);
    wcn::SetKnobs(0, wcn::Knobs{});
    // Nothing transmitting: the fetch fails and says why.
    EXPECT_TRUE(std::isnan(Measure(1, 0)));
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};
    platform::VANTIX_Common_GetLastError_r(0, &error);
    EXPECT_NE((std::string(error.message) + error.extraMessage).find("no WiFi signal"),
              std::string::npos);
    // ... unless the marker knob makes the analyser report -9999.
    knobs.wifiNoSignalMarker = 1;
    wcn::SetKnobs(0, knobs);
    EXPECT_EQ(Measure(1, 0), -9999.0);
    wcn::SetKnobs(0, wcn::Knobs{});
    // A waveform not installed refuses the iteration.
    ASSERT_EQ(Transmit(1, 0, 10.0), 0);
    wcn::SetWaveformInstalled(false);
    EXPECT_TRUE(std::isnan(Measure(1, 0)));
    wcn::SetWaveformInstalled(true);
    // Calibration requests the firmware cannot take.
    WifiPLCalibrationCnf confirm{};
    EXPECT_NE(Calibrate(3, {1, 0, 98}, &confirm), 0);
    EXPECT_NE(Calibrate(7, {0}, &confirm), 0);
    // A closed adapter refuses every command.
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_CloseAdapter_r(0, kTimeout), 0);
    EXPECT_TRUE(std::isnan(Measure(1, 0)));  // closing stopped the stream
    EXPECT_NE(Transmit(1, 0, 10.0), 0);
    EXPECT_NE(Calibrate(0, {0}, &confirm), 0);
    // Injected failures of the calls themselves.
    for (const char* call :
         {"SP_QUOR_WiFi_RVX_OpenAdapter_r", "VANTIX_WCN_WIFI_TX_FetchResult_r"}) {
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.result = 23;
        quorsim::failures::Inject(spec);
    }
    EXPECT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(0, 15000), 23);
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(0, 15000), 0);
    ASSERT_EQ(Transmit(1, 0, 10.0), 0);
    EXPECT_TRUE(std::isnan(Measure(1, 0)));
    EXPECT_FALSE(std::isnan(Measure(1, 0)));
}

}  // namespace
}  // namespace quorsim_test
