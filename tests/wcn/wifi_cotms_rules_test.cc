// The co-TMS rules of the older command set's WiFi calibration, apart from the bench: the
// settings as the CFG text gives them, the temperature a C0/C1 request carries, the signal of
// the Rx mode and the verdicts on the phone's confirms.

#include "wcn/wifi_cotms_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/ini/ini_test_support.h"
#include "foundation/status/quor_status.h"
#include "items/base/config_row_table_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wifi_cotms;

class CoTmsSettingsTest : public ::testing::Test {
  protected:
    CoTmsSettings Read(const std::string& keys) {
        const std::string path = folder_.File("cotms.cfg");
        testing_ini::WriteBytes(path, "[WIFI TEST Common Settings]\n" + keys);
        TIniFile cfg(path.c_str());
        EXPECT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
        return ReadCoTmsSettings(cfg, status_);
    }
    testing_ini::ScratchFolder folder_;
    CQuorErrorStatus status_;
};

TEST_F(CoTmsSettingsTest, DefaultsAreTheFilesAbsentKeys) {
    const CoTmsSettings s = Read("");
    EXPECT_EQ(s.afcTest, 0);
    EXPECT_EQ(s.c0c1Test, 0);
    EXPECT_EQ(s.maxSamples, 50);
    EXPECT_FLOAT_EQ(s.c1, -0.25f);
    EXPECT_FLOAT_EQ(s.centerFreqMHz, 2412.0f);
    EXPECT_FLOAT_EQ(s.temperatureC, -9999.0f);
    EXPECT_EQ(s.maxTempC, 40);
    EXPECT_EQ(s.minTempC, 20);
    EXPECT_EQ(s.timeoutMs, 30000);
    EXPECT_EQ(s.wifiType, 1);
}

TEST_F(CoTmsSettingsTest, CentreTimeOutAndSignalTypeAsTheFileGivesThem) {
    struct Case {
        const char* keys;
        float centreMHz;
        int32_t timeoutMs;
        int32_t wifiType;
    };
    const Case cases[] = {
        {"CenterFreq=2437\nTIMEOUT=15000\nWIFI_TYPE=0\n", 2437.0f, 20000, 0},
        {"CenterFreq=2472\nTIMEOUT=20001\nWIFI_TYPE=5\n", 2472.0f, 20001, 1},
        // Not a 2.4 GHz channel centre: 2412 instead (channel 14's 2484 included).
        {"CenterFreq=2440\nTIMEOUT=20000\n", 2412.0f, 20000, 1},
        {"CenterFreq=2484\n", 2412.0f, 30000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const CoTmsSettings s = Read(c.keys);
        EXPECT_FLOAT_EQ(s.centerFreqMHz, c.centreMHz);
        EXPECT_EQ(s.timeoutMs, c.timeoutMs);
        EXPECT_EQ(s.wifiType, c.wifiType);
    }
    // The sampling bound keeps a phone that never stops asking finite.
    try {
        Read("MAX_SAMPLE_LIMIT=100000\n");
        ADD_FAILURE() << "an unbounded sampling accepted";
    } catch (const CQuorErrorStatus& refused) {
        // The file of this test is no CFG: the reader refuses with the INI's code.
        EXPECT_EQ(refused.GetCode(), 2002);
        EXPECT_NE(std::string(refused.GetDetail()).find("MAX_SAMPLE_LIMIT"), std::string::npos);
    }
}

TEST(CoTmsRules, EveryRowReadsItsDefaultAndRangeEndsAndRefusesBeyondThem) {
    config_row_testing::RowTableChecker checker(kCommonSection, "",
                                                config_row_testing::RowTableChecker::kCfgCode);
    checker.ReadsDefaultsAndRangeEnds(kCoTmsRows);
    checker.RefusesOutsideAndOtherKinds(kCoTmsRows);
}

TEST(CoTmsRules, TheRequestTemperatureIsTheAfcsOfThisRunElseTheConfigured) {
    EXPECT_FLOAT_EQ(RequestTemperatureC(true, 35.0f, 30.0f), 35.0f);
    EXPECT_FLOAT_EQ(RequestTemperatureC(false, 35.0f, 30.0f), 30.0f);
    EXPECT_FLOAT_EQ(RequestTemperatureC(true, kNoTemperature, 30.0f), 30.0f);
    // Limits 20 and 40, both included; NaN lies outside.
    struct Case {
        float t;
        bool within;
    };
    for (const Case& c :
         {Case{20.0f, true}, Case{40.0f, true}, Case{40.5f, false}, Case{19.99f, false},
          Case{kNoTemperature, false}, Case{std::numeric_limits<float>::quiet_NaN(), false}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(TemperatureWithin(c.t, 20, 40), c.within);
    }
    EXPECT_EQ(WholeDegrees(40.5f), 40);
    EXPECT_EQ(WholeDegrees(-9999.0f), -9999);
    EXPECT_EQ(WholeDegrees(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(WholeDegrees(1e30f), std::numeric_limits<int32_t>::max());
}

TEST(CoTmsRules, TheRequestsCarryTheSettings) {
    CoTmsSettings s;
    s.initialValue = 3;
    s.slope = 1.5f;
    s.aac = 7;
    s.capId = 5;
    s.c0 = 0.1f;
    s.samplePoint = 8;
    s.spInterval = 2;
    s.heaterTime = 4;
    s.centerFreqMHz = 2437.0f;
    const WifiAfcCalibrationReq afc = AfcRequest(s, kActionOpen);
    EXPECT_EQ(afc.action, 2u);
    EXPECT_EQ(afc.initialValue, 3);
    EXPECT_FLOAT_EQ(afc.slope, 1.5f);
    EXPECT_EQ(afc.aac, 7);
    EXPECT_EQ(afc.capId, 5);
    const WifiC0C1CalibrationReq c0c1 = C0C1Request(s, kActionSingleOrClose, 33.0f);
    EXPECT_EQ(c0c1.action, 0u);
    EXPECT_FLOAT_EQ(c0c1.c0, 0.1f);
    EXPECT_FLOAT_EQ(c0c1.c1, -0.25f);
    EXPECT_EQ(c0c1.samplePoint, 8);
    EXPECT_EQ(c0c1.sampleInterval, 2);
    EXPECT_EQ(c0c1.heaterTime, 4);
    EXPECT_FLOAT_EQ(c0c1.centerFrequencyMHz, 2437.0f);
    EXPECT_FLOAT_EQ(c0c1.temperatureC, 33.0f);
}

TEST(CoTmsRules, TheRxSignalIsMinus55DbmOfTheConfiguredStandard) {
    CoTmsSettings s;
    s.centerFreqMHz = 2437.0f;
    for (int type : {0, 1}) {
        s.wifiType = type;
        const WifiRxInstPara p = CoTmsRxSignal(s);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p);
        double level = 0.0;
        std::memcpy(&level, bytes, sizeof level);
        EXPECT_EQ(level, -55.0);
        uint32_t word = 0;
        const auto at = [&](size_t offset) {
            std::memcpy(&word, bytes + offset, sizeof word);
            return word;
        };
        EXPECT_EQ(at(12), 2437u);
        EXPECT_EQ(at(28), type == 0 ? 0u : 1u);
        EXPECT_EQ(at(36), type == 0 ? 3u : 7u);
        EXPECT_EQ(at(48), 1u);
        EXPECT_EQ(at(56), 0u);
    }
}

// The AFC is judged on the phone's confirm: its status and its own CAP ID.
TEST(CoTmsRules, AConfirmPassesOnItsStatusAndItsOwnCapId) {
    WifiAfcCalibrationCnf afc{0, 7, 33, 30.0f};
    EXPECT_TRUE(AfcConfirmPasses(true, afc));
    EXPECT_FALSE(AfcConfirmPasses(false, afc));  // the request itself was refused
    afc.capId = 0;
    EXPECT_FALSE(AfcConfirmPasses(true, afc));
    afc.capId = 33;
    for (int32_t status : {kNotAnswered, 3}) {
        afc.status = status;
        EXPECT_FALSE(AfcConfirmPasses(true, afc)) << status;
    }

    WifiC0C1CalibrationCnf c0c1{};
    c0c1.c0 = 0.8f;
    c0c1.c1 = -0.25f;
    EXPECT_TRUE(C0C1ConfirmPasses(true, c0c1));
    EXPECT_FALSE(C0C1ConfirmPasses(false, c0c1));
    for (float* field : {&c0c1.c0, &c0c1.c1}) {
        const float kept = *field;
        *field = 0.0f;
        EXPECT_FALSE(C0C1ConfirmPasses(true, c0c1));
        *field = std::numeric_limits<float>::quiet_NaN();
        EXPECT_FALSE(C0C1ConfirmPasses(true, c0c1));
        *field = kept;
    }
    c0c1.status = kNotAnswered;
    EXPECT_FALSE(C0C1ConfirmPasses(true, c0c1));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
