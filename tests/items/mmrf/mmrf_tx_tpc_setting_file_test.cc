// The writers of a V7 Tx route/bandwidth's file section on their own: the PA control table's
// ten steps (DC-DC levels as the level table's texts, "0.0V" from level 53 on; Prf in whole dB
// truncated toward zero) and exactly one middle-channel coupler loss per PA mode.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ini/ini_file.h"
#include "handle/handle_test_support.h"
#include "items/mmrf/mmrf_tx_tpc_setting_file.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kSection = "LTE BAND1 BW0 TPC";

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

}  // namespace
}  // namespace QUORCalibrationLibrary
