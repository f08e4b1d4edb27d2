// The readers and writers of a V7 Tx route/bandwidth's file section on their own: the uplink
// frequencies within the route's range and the middle channel among them; the PA control table
// read for the steps in use and written for all ten (DC-DC levels as the level table's texts,
// "0.0V" from level 53 on; Prf in whole dB truncated toward zero); exactly one middle-channel
// coupler loss per PA mode.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/ini/ini_file.h"
#include "handle/handle_test_support.h"
#include "items/mmrf/mmrf_tx_tpc_setting_file.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kSection = "LTE BAND1 BW0 TPC";

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

TEST(MmrfTxTpcSettingFileTest, ThePaControlTableIsWrittenForAllTenSteps) {
    TxTpcSetting setting;
    setting.paSectionNumber = 4;  // the writer writes every step whatever the count
    const uint8_t levels[10] = {1, 9, 10, 33, 52, 53, 54, 79, 0, 25};
    const int16_t prf[10] = {752, -336, 736, 0, 31, -31, 320, 96, -1, 1024};
    for (size_t k = 0; k < 10; ++k) {
        setting.paStep[k].paModeMap = static_cast<uint8_t>(k % 3);
        setting.paStep[k].dc2dcLevel = levels[k];
        setting.paStep[k].prf = prf[k];
        setting.paStep[k].paGain = static_cast<uint16_t>(640 + 8 * k);
        setting.paStep[k].qam256Usage = static_cast<uint8_t>(k == 2 ? 5 : k % 2);
    }
    testing_support::TemporaryFolder folder;
    TIniFile file(folder.File("result.ini").c_str());
    ASSERT_TRUE(WritePaControlTableToFile(file, kSection, 0, setting));
    const auto read = [&](const char* key) { return file.ReadString(kSection, key, "(none)"); };
    EXPECT_EQ(read("Pa mode map"), "0,1,2,0,1,2,0,1,2,0");
    EXPECT_EQ(read("Pa control dc2dc level"), "0.1V,0.9V,1.0V,3.3V,5.2V,0.0V,0.0V,0.0V,0.0V,2.5V");
    EXPECT_EQ(read("Pa control prf"), "23,-10,23,0,0,0,10,3,0,32");
    EXPECT_EQ(read("Pa control pa gain"),
              "20.00000,20.25000,20.50000,20.75000,21.00000,21.25000,21.50000,21.75000,22.00000,"
              "22.25000");
    EXPECT_EQ(read("256QAM usage"), "0,1,1,1,0,1,0,1,0,1");
}

TEST(MmrfTxTpcSettingFileTest, OneCouplerLossKeyPerPaMode) {
    TxTpcSetting setting;
    setting.paModeNumber = 1;  // all three are written whatever the count
    setting.couplerLoss[0] = -16;
    setting.couplerLoss[1] = 40;
    setting.couplerLoss[2] = 3;
    setting.paMode[0].prfIndex = 9;  // what lies after the losses is not a fourth one
    testing_support::TemporaryFolder folder;
    TIniFile file(folder.File("result.ini").c_str());
    ASSERT_TRUE(WriteTxCouplerLossToFile(file, kSection, 0, setting));
    const char* key = "Tx compensation power detector coupler loss ";
    const auto read = [&](int u) {
        return file.ReadString(kSection, (key + std::to_string(u)).c_str(), "(none)");
    };
    EXPECT_EQ(read(0), "-0.50000");
    EXPECT_EQ(read(1), "1.25000");
    EXPECT_EQ(read(2), "0.09375");
    EXPECT_FALSE(file.KeyExists(kSection, (key + std::string("3")).c_str()));
}

// The uplink frequencies lie within the route's uplink range, both ends included; the middle
// channel is the first of them, in list order, at or above the range's centre.
TEST(MmrfTxTpcSettingFileTest, UplinkFrequenciesLieWithinTheRangeBothEndsIncluded) {
    struct Case {
        const char* list;
        int32_t code;  // 0: read
        const char* value;
        uint8_t count;
        uint8_t middle;
    };
    for (const Case& c : {
             Case{"1920000,1960000,1950000,1980000", 0, "", 4, 1},
             Case{"1950000,1920000", 0, "", 2, 0},
             Case{"1919999,1950000", 2002, "value:1919999", 0, 0},
             Case{"1950000,1980001", 2002, "value:1980001", 0, 0},
         }) {
        SCOPED_TRACE(c.list);
        testing_support::TemporaryFolder folder;
        const std::string path = folder.File("initial.ini");
        WriteText(path, std::string("[") + kSection +
                            "]\nTx compensation pa gain frequency(1KHz)=" + c.list + "\n");
        TIniFile file(path.c_str());
        ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
        CQuorErrorStatus status;
        TxTpcFileContext context;
        context.status = &status;
        context.uplink = {1, 1920000, 1980000, 1950000};
        TxTpcSetting setting;
        bool read = false;
        try {
            read = ReadUlFrequencyFromFile(file, kSection, context, &setting);
        } catch (const CQuorErrorStatus& refused) {
            EXPECT_EQ(refused.GetCode(), c.code);
            EXPECT_NE(std::string(refused.GetDetail()).find(c.value), std::string::npos)
                << refused.GetDetail();
            continue;
        }
        ASSERT_EQ(c.code, 0) << "read although outside the range";
        EXPECT_TRUE(read);
        EXPECT_EQ(setting.ulFrequencyCount, c.count);
        EXPECT_EQ(setting.middleChannelIndex, c.middle);
    }
}

// The PA control table is read for the first "Pa section number" steps: dB values as value x 32
// truncated toward zero, a non-zero 256QAM usage as 1, DC-DC texts as their table levels.
TEST(MmrfTxTpcSettingFileTest, ThePaControlTableIsReadForTheStepsInUse) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.File("initial.ini");
    WriteText(path, std::string("[") + kSection +
                        "]\nPa section number=3\nPa mode map=2,1,0,2\n"
                        "Pa control dc2dc level=0.9V,5.2V,0.1V,3.0V\n"
                        "Pa control prf=23.5,-10.5,0.01,17\nPa control pa gain=20.25,19.99,0,5\n"
                        "256QAM usage=0,5,1,1\n");
    TIniFile file(path.c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    CQuorErrorStatus status;
    TxTpcFileContext context;
    context.status = &status;
    TxTpcSetting setting;
    ASSERT_TRUE(ReadPaControlTableFromFile(file, kSection, context, &setting));
    EXPECT_EQ(setting.paSectionNumber, 3);
    const struct {
        uint8_t map, level, qam;
        int16_t prf;
        uint16_t gain;
    } expected[4] = {{2, 9, 0, 752, 648}, {1, 52, 1, -336, 639}, {0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const TxTpcPaControlStep& step = setting.paStep[k];
        EXPECT_EQ(step.paModeMap, expected[k].map);
        EXPECT_EQ(step.dc2dcLevel, expected[k].level);
        EXPECT_EQ(step.qam256Usage, expected[k].qam);
        EXPECT_EQ(step.prf, expected[k].prf);
        EXPECT_EQ(step.paGain, expected[k].gain);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
