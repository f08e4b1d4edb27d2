// The co-TMS items' settings: read in the file form's order (the first key out of range is the
// one refused), the legacy form without TMS_MODE and its own keys, and the refusals of a file
// that does not fit the phone's co-TMS version.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "items/base/co_tms_config_rows.h"
#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using co_tms_rows::CoTmsConfigForm;
using co_tms_rows::CoTmsSettings;

class CoTmsSettingsTest : public ::testing::Test {
  protected:
    void Use(const std::string& keys) {
        const std::string path = m_folder.File("co_tms.cfg");
        const std::string text = "[TX PCL table]\nTSC=3\n[GPS COClock calibration]\n" + keys;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_file = std::make_unique<TIniFile>(path.c_str());
    }
    // The code and detail of the refusal, or 0 and the settings read.
    int32_t Read(uint32_t version, const CoTmsConfigForm& form) {
        CQuorErrorStatus status;
        m_settings = CoTmsSettings{};
        try {
            co_tms_rows::ReadCoTmsSettings(m_file.get(), status, 1, version, form, &m_settings);
        } catch (const CQuorErrorStatus& thrown) {
            m_detail = thrown.GetDetail();
            return thrown.GetCode();
        }
        return 0;
    }
    static CoTmsConfigForm Form(bool nr, bool legacyReadsCurrentKeys) {
        CoTmsConfigForm form;
        form.nr = nr;
        form.modeOnVersion3Line = "version 3";
        form.legacyReadsCurrentKeys = legacyReadsCurrentKeys;
        return form;
    }

    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_file;
    CoTmsSettings m_settings;
    std::string m_detail;
};

// Every key of the current form lands in its field at its full width.
TEST_F(CoTmsSettingsTest, CurrentFormFillsEveryField) {
    Use("TMS_MODE=1\nCRYSTAL_CHECK=1\nP_UL=21.5\nMAX_C0_LIMIT=4\nMIN_C1_LIMIT=-0.3\n"
        "MIN_TMS_TEMP_LIMIT=22\nMAX_TMS_TEMP_LIMIT=44\nTX_PA_TX_TYPE=3\nTX_PA_Band=200\n"
        "TX_PA_POWER(dBm)=22.7\nPA_HEATER_ON=Y\nPMIC_HEATER=3\nPMIC_HEATER_ON=y\n"
        "HEATING_MONITOR_PERIOD=250\nHEATING_TOTAL_DURATION=9000\nHEATING_RAISE_TIME_BUFFER=5000\n"
        "HEATING_FREQ_TEMP_POINT=5\nHEATING_MIN_TMS_RAISE_DEGREE=0.6\nCOOLING_MONITOR_PERIOD=300\n"
        "COOLING_FREQ_TEMP_POINT=4\nCOOLING_MIN_TMS_DROP_DEGREE=0.3\nMAX_START_END_TEMP_DIFF=1.5\n"
        "MAX_C0_DIFF_LIMIT=0.08\narfcn_C0_PCS=1000\n");
    ASSERT_EQ(Read(4, Form(false, false)), 0) << m_detail;
    EXPECT_FALSE(m_settings.legacy);
    EXPECT_EQ(m_settings.tsc, 3);
    EXPECT_DOUBLE_EQ(m_settings.coTmsPower, 21.5);
    EXPECT_DOUBLE_EQ(m_settings.maxC0, 4.0);
    EXPECT_DOUBLE_EQ(m_settings.minC1, -0.3);
    EXPECT_EQ(m_settings.minTemperature, 22);
    EXPECT_EQ(m_settings.maxTemperature, 44);
    EXPECT_EQ(m_settings.paTxType, 3);
    EXPECT_EQ(m_settings.paBand, 200);
    EXPECT_DOUBLE_EQ(m_settings.paPower, 22.7);
    EXPECT_EQ(m_settings.paHeaterOn, "Y");
    EXPECT_EQ(m_settings.pmicLevel, 3);
    EXPECT_EQ(m_settings.pmicHeaterOn, "y");
    EXPECT_EQ(m_settings.tmsMode, 1);
    EXPECT_EQ(m_settings.crystalCheck, 1);
    EXPECT_EQ(m_settings.heating.periodMs, 250u);
    EXPECT_DOUBLE_EQ(m_settings.heating.durationMs, 9000.0);
    EXPECT_EQ(m_settings.heating.bufferMs, 5000u);
    EXPECT_EQ(m_settings.heating.points, 5);
    EXPECT_DOUBLE_EQ(m_settings.heating.step, 0.6);
    EXPECT_EQ(m_settings.cooling.periodMs, 300u);
    EXPECT_EQ(m_settings.cooling.points, 4);
    EXPECT_DOUBLE_EQ(m_settings.cooling.step, 0.3);
    EXPECT_DOUBLE_EQ(m_settings.maxStartEndDifference, 1.5);
    EXPECT_DOUBLE_EQ(m_settings.maxFrequencyDifference, 0.08);
    EXPECT_EQ(m_settings.gsmArfcn[0], 128);
    EXPECT_EQ(m_settings.gsmArfcn[3], 1000);
}

// Two keys out of range: the one the file form reads first is refused.
TEST_F(CoTmsSettingsTest, TheFirstKeyOutOfRangeIsTheOneRefused) {
    Use("TMS_MODE=0\nHEATING_MONITOR_PERIOD=0\nTX_PA_Band=256\nMIN_TMS_TEMP_LIMIT=-1\n");
    EXPECT_EQ(Read(4, Form(false, false)), 2002);
    EXPECT_NE(m_detail.find("MIN_TMS_TEMP_LIMIT"), std::string::npos) << m_detail;
    Use("TMS_MODE=0\nHEATING_MONITOR_PERIOD=0\nTX_PA_Band=256\n");
    EXPECT_EQ(Read(4, Form(false, false)), 2002);
    EXPECT_NE(m_detail.find("TX_PA_Band"), std::string::npos) << m_detail;
}

// Limits and powers are read as written as far as their fields hold them: coefficient limits
// beyond 100 ppm and a hysteresis limit of 150 ppm are taken, and so are heater powers of 45 and
// -100 dBm; a power past what 16 bits hold x 256 is refused.
TEST_F(CoTmsSettingsTest, LimitsAndPowersTheFieldsHoldAreTaken) {
    Use("TMS_MODE=0\nMAX_C0_LIMIT=250\nMIN_C1_LIMIT=-120\nMAX_C0_DIFF_LIMIT=150\n"
        "MAX_START_END_TEMP_DIFF=-1\nP_UL=45\nTX_PA_POWER(dBm)=-100\n");
    ASSERT_EQ(Read(4, Form(false, false)), 0) << m_detail;
    EXPECT_EQ(m_settings.maxC0, 250.0);
    EXPECT_EQ(m_settings.minC1, -120.0);
    EXPECT_EQ(m_settings.maxFrequencyDifference, 150.0);
    EXPECT_EQ(m_settings.maxStartEndDifference, -1.0);
    EXPECT_EQ(m_settings.coTmsPower, 45.0);
    EXPECT_EQ(m_settings.paPower, -100.0);
    Use("TMS_MODE=0\nP_UL=128\n");
    EXPECT_EQ(Read(4, Form(false, false)), 2002);
    EXPECT_NE(m_detail.find("P_UL"), std::string::npos) << m_detail;
    // The temperature window is taken as written, even one whose top lies below its bottom;
    // only a negative limit, which the unsigned window cannot hold, is refused.
    Use("TMS_MODE=0\nMIN_TMS_TEMP_LIMIT=150\nMAX_TMS_TEMP_LIMIT=0\n");
    ASSERT_EQ(Read(4, Form(false, false)), 0) << m_detail;
    EXPECT_EQ(m_settings.minTemperature, 150);
    EXPECT_EQ(m_settings.maxTemperature, 0);
    Use("TMS_MODE=0\nMAX_TMS_TEMP_LIMIT=-5\n");
    EXPECT_EQ(Read(4, Form(false, false)), 2002);
    EXPECT_NE(m_detail.find("Keyword:MAX_TMS_TEMP_LIMIT, value:-5"), std::string::npos) << m_detail;
}

// Without TMS_MODE the legacy form heats only, two points in the 20 to 40 degree window, with
// its own keys and the step default of the version; the form that reads the current keys too
// refuses one of them out of range, the other never reads it.
TEST_F(CoTmsSettingsTest, LegacyFormReadsItsOwnKeys) {
    Use("MIN_TMS_TEMP_LIMIT=-1\nHEATING_FREQ_TEMP_POINT=7\nCRYSTAL_CHECK=1\n");
    EXPECT_EQ(Read(3, Form(false, true)), 2002);
    EXPECT_NE(m_detail.find("MIN_TMS_TEMP_LIMIT"), std::string::npos) << m_detail;
    for (const uint32_t version : {2u, 3u}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(Read(version, Form(false, false)), 0) << m_detail;
        EXPECT_TRUE(m_settings.legacy);
        EXPECT_EQ(m_settings.minTemperature, 20);
        EXPECT_EQ(m_settings.maxTemperature, 40);
        EXPECT_EQ(m_settings.heating.points, 2);
        EXPECT_EQ(m_settings.crystalCheck, 0);
        EXPECT_EQ(m_settings.pmicLevel, 1);
        EXPECT_EQ(m_settings.heating.periodMs, 3000u);
        EXPECT_DOUBLE_EQ(m_settings.heating.step, version < 3 ? 0.2 : 0.8);
    }
    Use("Raise Degree=0.5\nRaise_Temperature_Timeout(ms)=8000\nPMIC_HEATER=3\n");
    ASSERT_EQ(Read(3, Form(false, true)), 0) << m_detail;
    EXPECT_DOUBLE_EQ(m_settings.heating.step, 0.5);
    EXPECT_DOUBLE_EQ(m_settings.heating.durationMs, 8000.0);
    EXPECT_EQ(m_settings.pmicLevel, 3);
}

// A file that does not fit the phone: no TMS_MODE for an NR item or a version-4 phone (1001),
// TMS_MODE on a version-3 phone (1002), a TMS_MODE or CRYSTAL_CHECK other than 0 or 1 (1002).
TEST_F(CoTmsSettingsTest, FilesThatDoNotFitThePhoneAreRefused) {
    const struct {
        const char* name;
        const char* keys;
        uint32_t version;
        bool nr;
        int32_t code;
        const char* detail;
    } cases[] = {
        {"no TMS_MODE, version 4", "", 4, false, 1001, "TMS_MODE"},
        {"no TMS_MODE, NR", "", 3, true, 1001, "TMS_MODE"},
        {"TMS_MODE on version 3", "TMS_MODE=0\n", 3, false, 1002, "TMS_MODE"},
        {"TMS_MODE 2", "TMS_MODE=2\n", 4, false, 1002, "2"},
        {"CRYSTAL_CHECK 2", "TMS_MODE=0\nCRYSTAL_CHECK=2\n", 4, false, 1002, "CRYSTAL_CHECK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.keys);
        EXPECT_EQ(Read(c.version, Form(c.nr, true)), c.code);
        EXPECT_NE(m_detail.find(c.detail), std::string::npos) << m_detail;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
