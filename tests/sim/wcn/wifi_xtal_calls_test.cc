// The RVX firmware's crystal trim and the phone's XO calibration on the crystal model: the
// sets read as fixed parts and compensations of the factory words, a write moves the crystal
// in force, the finish restores the factory words on a failed trim with reset, and the XO
// calibration trims to the step of the smallest error the model gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "sim/wcn/wcn_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr unsigned int kTimeout = 5000;

class WifiXtalCallsTest : public WcnBenchTest {
  protected:
    void SetUp() override {
        WcnBenchTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(0);
        truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
        truth.wifi.xtalC1Freq = 60;
        truth.wifi.xtalC2Freq = 50;
        truth.wifi.c1Factory = 70;  // comp 10
        truth.wifi.c2Factory = 47;  // comp -3
        truth.wifi.c0Ppm = 1.0;
        truth.wifi.c1PpmPerC = 0.0;
        truth.wifi.c1PpmPerStep = 0.45;
        truth.wifi.c2PpmPerStep = 0.1;
        truth.wifi.xtalSets = 2;
        truth.wifi.btmOffsetPpm = -0.5;
        wcn::SetTruth(0, truth);
        wcn::SetHeaterTemperatureC(0, 25.0);
        ASSERT_EQ(platform::SP_QUOR_WIFI_OPEN_r(0, 15000), 0);
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(0, 15000), 0);
    }
    QUOR_RESULT Send(uint32_t action, std::initializer_list<uint32_t> inputs) {
        WifiPLCalibrationReq request{};
        request.calibrationId = 9;
        request.action = action;
        request.inputParamCount = static_cast<uint32_t>(inputs.size());
        std::copy(inputs.begin(), inputs.end(), request.inputParam);
        confirm_ = WifiPLCalibrationCnf{};
        return platform::SP_QUOR_WIFI_PLCalibration_r(0, kTimeout, &request, &confirm_);
    }
    WifiPLCalibrationCnf confirm_{};
};

TEST_F(WifiXtalCallsTest, TheSetsReadAsPartsOfTheFactoryWordsAndAWriteMovesTheCrystal) {
    ASSERT_EQ(Send(0, {}), 0);
    ASSERT_EQ(confirm_.outputParamCount, 8u);
    const uint32_t expected[8] = {60, 10, 50, static_cast<uint32_t>(-3),
                                  60, 10, 50, static_cast<uint32_t>(-3)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(confirm_.outputParam[i], expected[i]) << i;
    EXPECT_NEAR(wcn::CrystalErrorPpm(0), 1.0, 1e-12);

    ASSERT_EQ(Send(1, {12, static_cast<uint32_t>(-1)}), 0);
    EXPECT_EQ(confirm_.outputParamCount, 3u);
    EXPECT_EQ(confirm_.outputParam[0], wcn::TruthOf(0).wifi.xtalNvramOffset);
    EXPECT_EQ(confirm_.outputParam[1], 12u);
    EXPECT_EQ(confirm_.outputParam[2], static_cast<uint32_t>(-1));
    // Two C1 steps and two C2 steps up: 1.0 - 0.45 * 2 - 0.1 * 2.
    EXPECT_NEAR(wcn::CrystalErrorPpm(0), -0.1, 1e-12);
    // A word beyond 0..127 is refused and changes nothing.
    EXPECT_NE(Send(1, {68, 0}), 0);
    EXPECT_NE(Send(1, {static_cast<uint32_t>(-61), 0}), 0);
    EXPECT_EQ(wcn::CrystalTrim(0).first, 72);

    ASSERT_EQ(Send(2, {0, 1}), 0);
    char text[64] = {};
    std::memcpy(text, confirm_.outputParam, confirm_.outputParamCount * 4);
    EXPECT_STREQ(text, "XTAL PASS C1=72 C2=49");
    EXPECT_EQ(wcn::CrystalTrim(0).first, 72);  // a pass keeps the words
    ASSERT_EQ(Send(2, {1, 1}), 0);
    EXPECT_EQ(wcn::CrystalTrim(0), std::make_pair(70, 47));
}

TEST_F(WifiXtalCallsTest, TheXoCalibrationTrimsToTheNearestStepOnWhatItHears) {
    int axm = 0, btm = 0;
    unsigned int words[5] = {};
    // Nothing received: per case it refuses.
    EXPECT_NE(
        platform::SP_QUOR_WIFI_RVX_DoXOCalibration_r(0, kTimeout, 0, 0, 0, 100, &axm, &btm, words),
        0);
    // Whole: both sets from its own reference. AXM 1.0 ppm at step 0.45: two steps leave 0.1;
    // BTM 0.5 ppm: one step leaves 0.05.
    ASSERT_EQ(
        platform::SP_QUOR_WIFI_RVX_DoXOCalibration_r(0, kTimeout, 1, 0, 0, 100, &axm, &btm, words),
        0);
    EXPECT_EQ(axm, 10);
    EXPECT_EQ(btm, 5);
    EXPECT_EQ(wcn::XtalTrimOf(0).axmC1, 72);
    EXPECT_EQ(wcn::XtalTrimOf(0).btmC1, 71);

    // Receiving a signal: the receiver measures the AXM error on its frequency.
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_DBDCSetChannel_r(0, kTimeout, 0, 1, 0, 0, 0, 0, 0, 0, 0),
              0);
    const unsigned char reserved[100] = {};
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(0, kTimeout, 0, 1, reserved, 0, 0, 0), 0);
    WifiAxRxInfo info{};
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r(0, kTimeout, 15, 0, &info), 0);
    EXPECT_EQ(info.freqOffsetFromRx, 0);  // nothing heard yet
    wcn::PlayWifiSignalToReceiver(0, -50.0, 2412.0);
    ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r(0, kTimeout, 15, 0, &info), 0);
    EXPECT_EQ(info.freqOffsetFromRx, static_cast<int>(std::lround(0.1 * 2412.0)));
    ASSERT_EQ(
        platform::SP_QUOR_WIFI_RVX_DoXOCalibration_r(0, kTimeout, 0, 0, 1, 100, &axm, &btm, words),
        0);
    EXPECT_EQ(btm, 5);
    // Too weak to demodulate: refused.
    wcn::PlayWifiSignalToReceiver(0, -100.0, 2412.0);
    EXPECT_NE(
        platform::SP_QUOR_WIFI_RVX_DoXOCalibration_r(0, kTimeout, 0, 0, 0, 100, &axm, &btm, words),
        0);
}

}  // namespace
}  // namespace quorsim_test
