// The RVX phone's single tone and the instrument's single-tone analyser on the crystal model:
// the analyser reads the crystal's error at the heater's temperature while the tone is on,
// nothing before its presetting or while the tone is off; the tone needs its band's channel.

#include <gtest/gtest.h>

#include <cmath>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr unsigned int kTimeout = 5000;
constexpr unsigned int kBand = 1;

class WifiToneCallsTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(0);
        truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
        truth.wifi.c0Ppm = 0.8;
        truth.wifi.c1PpmPerC = -0.25;
        wcn::SetTruth(0, truth);
        wcn::SetHeaterTemperatureC(0, 33.0);
        ASSERT_EQ(platform::SP_QUOR_WIFI_OPEN_r(0, 15000), 0);
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(0, 15000), 0);
    }
    QUOR_RESULT Tone(unsigned int on, unsigned int band = kBand) {
        unsigned int r0 = 7, r1 = 7;
        return platform::SP_QUOR_WiFi_RVX_DBDCTXTone_r(0, kTimeout, band, 2407000, on, 2, 0, 0, 0,
                                                       0, 0, 0, &r0, &r1);
    }
    int Preset() {
        WifiSingleTonePreSetting setting{2412, 20, 1, 20, 2412, static_cast<uint16_t>(-25), 5, 1};
        return platform::VANTIX_WCN_SingleTone_TX_PreSetting_r(0, &setting);
    }
    int Fetch(double& ppm) { return platform::VANTIX_WCN_SingleTone_TX_FetchResult(0, &ppm); }
};

TEST_F(WifiToneCallsTest, TheAnalyserReadsTheCrystalErrorOfTheToneOnAir) {
    double ppm = 9.0;
    EXPECT_NE(Fetch(ppm), 0);      // no presetting
    EXPECT_TRUE(std::isnan(ppm));  // a refusal leaves no reading
    ASSERT_EQ(Preset(), 0);
    EXPECT_NE(Fetch(ppm), 0);  // no tone on air
    EXPECT_NE(Tone(1), 0);     // no channel set on the band
    ASSERT_EQ(
        platform::SP_QUOR_WiFi_RVX_DBDCSetChannel_r(0, kTimeout, kBand, 1, 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(Tone(1), 0);
    ASSERT_EQ(Fetch(ppm), 0);
    EXPECT_NEAR(ppm, 0.8 - 0.25 * (33.0 - 25.0), 1e-9);
    ASSERT_EQ(Tone(0), 0);
    EXPECT_NE(Fetch(ppm), 0);
    EXPECT_TRUE(std::isnan(ppm));
}

// The receiver's start with path 0 keeps the chains the Rx path command enabled.
TEST_F(WifiToneCallsTest, TheReceiverStartsOnPathZero) {
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_DBDCSetChannel_r(0, kTimeout, 0, 6, 0, 0, 0, 0, 0, 0, 0),
              0);
    const unsigned char reserved[100] = {};
    EXPECT_EQ(platform::SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(0, kTimeout, 0, 0, reserved, 0, 1, 0), 0);
    EXPECT_NE(platform::SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(0, kTimeout, 0, 4, reserved, 0, 1, 0), 0);
}

}  // namespace
}  // namespace quorsim_test
