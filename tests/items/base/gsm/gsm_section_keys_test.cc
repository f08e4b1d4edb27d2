// The keys of the GMSK and EPSK calibration-data sections, named by their rows in both
// directions: a written section reads back into the values it came from, under the key names
// the files carry, and an import notes exactly the keys a file holds.

#include "items/base/gsm/gsm_section_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_test_support.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kSection[] = "GSM900 level, ramp";

class GsmSectionKeysTest : public ::testing::Test {
  protected:
    TIniFile& File(const std::string& text) {
        const std::string path = folder_.File("section.ini");
        testing_ini::WriteBytes(path, text);
        file_ = std::make_unique<TIniFile>(path.c_str());
        EXPECT_EQ(file_->EnsureLoaded(), E_INI_FILE_OK);
        return *file_;
    }

    testing_ini::ScratchFolder folder_;
    std::unique_ptr<TIniFile> file_;
    CQuorErrorStatus status_;
};

TEST_F(GsmSectionKeysTest, AWrittenSectionReadsBackUnderTheFilesKeyNames) {
    TIniFile& file = File("");
    const GsmSectionKeys keys(kSection);
    uint8_t ramp[kRampProfileBytes];
    for (size_t k = 0; k < sizeof ramp; ++k) {
        ramp[k] = static_cast<uint8_t>(k * 37 + 11);
    }
    keys.WriteRampProfiles(&file, ramp);
    keys.WriteIntegers(&file, gsm_rows::kSubbandMaxArfcn, {975, 1000, 1023, 50, -1});
    keys.WriteReals(&file, gsm_rows::kSubbandHighWeight, {1.0, 0.75, 1.25});
    keys.WriteInteger(&file, gsm_rows::kTxAfcDacOffset, -7);

    // The names the calibration-data files use.
    EXPECT_EQ(file.ReadString(kSection, "profile 0 ramp up", ""),
              "11,48,85,122,159,196,233,14,51,88,125,162,199,236,17,54");
    EXPECT_TRUE(file.KeyExists(kSection, "profile 15 ramp down"));
    EXPECT_EQ(file.ReadString(kSection, "Subband max arfcn", ""), "975,1000,1023,50,-1");
    EXPECT_EQ(file.ReadString(kSection, "Subband high weight", ""), "1.00000,0.75000,1.25000");
    EXPECT_EQ(file.ReadString(kSection, "TX AFC DAC offset", ""), "-7");
    EXPECT_EQ(keys.RampProfilesFound(&file), 0xFFFFFFFFu);

    ConfigReader reader(&file, status_);
    uint8_t read[kRampProfileBytes] = {};
    keys.ReadRampProfiles(reader, read);
    EXPECT_EQ(std::vector<uint8_t>(read, read + sizeof read),
              std::vector<uint8_t>(ramp, ramp + sizeof ramp));
    EXPECT_EQ(reader.IntegerList(keys.Row(gsm_rows::kSubbandMaxArfcn), nullptr, 12),
              (std::vector<int32_t>{975, 1000, 1023, 50, -1}));
    EXPECT_EQ(reader.RealList(keys.Row(gsm_rows::kSubbandHighWeight), nullptr, 12),
              (std::vector<double>{1.0, 0.75, 1.25}));
    EXPECT_EQ(reader.Integer(keys.Row(gsm_rows::kTxAfcDacOffset)), -7);
}

TEST_F(GsmSectionKeysTest, AFileWithSomeProfilesNotesThemAndTheRestTakeTheDefaultRamps) {
    TIniFile& file = File(std::string("[") + kSection +
                          "]\n"
                          "profile 2 ramp down = 9,8,7\n"
                          "profile 14 ramp up = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"
                          "[GSM850 level, ramp]\n"
                          "profile 0 ramp up = 5\n");
    const GsmSectionKeys keys(kSection);
    // Profile 2 down is key 5, profile 14 up key 28; the other band's key is not this section's.
    EXPECT_EQ(keys.RampProfilesFound(&file), (1u << 5) | (1u << 28));

    uint8_t ramp[kRampProfileBytes];
    std::fill(std::begin(ramp), std::end(ramp), uint8_t{0xAA});
    ConfigReader reader(&file, status_);
    keys.ReadRampProfiles(reader, ramp);
    const std::vector<uint8_t> up = {0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 41, 102, 172, 224, 248, 255};
    const std::vector<uint8_t> down = {255, 255, 246, 214, 158, 99, 44, 13, 0, 0, 0, 0, 0, 0, 0, 0};
    auto key = [&ramp](size_t k) {
        return std::vector<uint8_t>(ramp + 16 * k, ramp + 16 * k + 16);
    };
    EXPECT_EQ(key(0), up);
    EXPECT_EQ(key(1), down);
    // A short list fills its first bytes; the key's later bytes stay as they were.
    EXPECT_EQ(key(5), (std::vector<uint8_t>{9, 8, 7, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                            0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(key(28),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(key(31), down);
}

// Read whole, a profile key names all 16 bytes: one short is refused naming the key, a full
// one reads. Only profiles 0 to 15 exist: a "profile 16" key is no profile of the section.
TEST_F(GsmSectionKeysTest, AWholeReadRefusesAProfileShortOfSixteenBytes) {
    TIniFile& file = File(std::string("[") + kSection +
                          "]\n"
                          "profile 1 ramp up = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"
                          "profile 16 ramp up = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n");
    const GsmSectionKeys keys(kSection);
    EXPECT_EQ(keys.RampProfilesFound(&file), 1u << 2);
    uint8_t ramp[kRampProfileBytes] = {};
    ConfigReader reader(&file, status_);
    EXPECT_NO_THROW(keys.ReadRampProfiles(reader, ramp, true));
    EXPECT_EQ(ramp[16 * 2 + 15], 16);

    TIniFile& shorter =
        File(std::string("[") + kSection +
             "]\nprofile 7 ramp down = 255,255,246,214,158,99,44,13,0,0,0,0,0,0,0\n");
    ConfigReader strict(&shorter, status_);
    EXPECT_THROW(keys.ReadRampProfiles(strict, ramp, true), CQuorErrorStatus);
    EXPECT_EQ(status_.GetCode(), 2002);
    EXPECT_STREQ(status_.GetDetail(),
                 "Section:[GSM900 level, ramp], Keyword:profile 7 ramp down, "
                 "value:255,255,246,214,158,99,44,13,0,0,0,0,0,0,0");
}

TEST_F(GsmSectionKeysTest, ARampByteBeyondAByteIsRefusedByName) {
    TIniFile& file = File(std::string("[") + kSection + "]\nprofile 3 ramp up = 0,256\n");
    ConfigReader reader(&file, status_);
    uint8_t ramp[kRampProfileBytes] = {};
    EXPECT_THROW(GsmSectionKeys(kSection).ReadRampProfiles(reader, ramp), CQuorErrorStatus);
    EXPECT_EQ(status_.GetCode(), 2002);
    EXPECT_STREQ(status_.GetDetail(),
                 "Section:[GSM900 level, ramp], Keyword:profile 3 ramp up, value:0,256");
}

TEST(GsmBatteryCompensationKeyTest, TheNineAndTheWideFormsNameTheirEntries) {
    struct Case {
        size_t entry;
        bool wide;
        bool dbm;
        const char* key;
    };
    const Case cases[] = {
        {0, false, false, "Battery compensate, low voltage, low temperature"},
        {5, false, false, "Battery compensate, mid voltage, high temperature"},
        {8, false, true, "Battery compensate, high voltage, high temperature (dBm)"},
        {0, true, false, "Battery compensate, ultra low voltage, ultra low temperature"},
        {7, true, true, "Battery compensate, low voltage, mid temperature (dBm)"},
        {24, true, true, "Battery compensate, ultra high voltage, ultra high temperature (dBm)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatteryCompensationKey(c.entry, c.wide, c.dbm), c.key) << c.entry;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
