#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "handle/handle_test_support.h"
#include "items/base/wcdma/wcdma_agc_check_range_interface.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char kSection[] = "WCDMA RSSI/LNA table";

class WcdmaAgcCheckRange : public testing::Test {
  protected:
    TIniFile& Ini(const std::string& body) {
        const std::string path = m_folder.File("range.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::string text = std::string("[") + kSection + "]\r\n" + body;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_ini = std::make_unique<TIniFile>(path.c_str());
        EXPECT_EQ(m_ini->EnsureLoaded(), E_INI_FILE_OK);
        return *m_ini;
    }
    void Parse(IWcdmaAgcCheckRangeInterface& ranges, TIniFile& ini) {
        ranges.ParseRxLossRange(&ini, kSection);
        ranges.ParsePathRxLossRange(&ini, kSection);
    }

    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_ini;
};

TEST_F(WcdmaAgcCheckRange, WithoutKeysEveryTableHoldsThreeDb) {
    IWcdmaAgcCheckRangeInterface ranges;
    EXPECT_EQ(ranges.MaxRxLoss()[0][0], 0.0);
    Parse(ranges, Ini(""));
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        for (uint32_t step = 0; step < kWcdmaRxLossSteps; ++step) {
            EXPECT_EQ(ranges.MaxRxLoss()[band][step], 3.0);
            EXPECT_EQ(ranges.MinRxLoss()[band][step], -3.0);
            EXPECT_EQ(ranges.MaxPrxLoss()[band][step], 3.0);
            EXPECT_EQ(ranges.MinPrxLoss()[band][step], -3.0);
            EXPECT_EQ(ranges.MaxDrxLoss()[band][step], 3.0);
            EXPECT_EQ(ranges.MinDrxLoss()[band][step], -3.0);
        }
    }
}

TEST_F(WcdmaAgcCheckRange, OneValueFillsTheRowAndBecomesThePathDefault) {
    IWcdmaAgcCheckRangeInterface ranges;
    Parse(ranges, Ini("BAND1_MAX_RX_LOSS = 2.5\r\nBAND1_MAX_DRX_LOSS = 1.0,1.5\r\n"));
    for (uint32_t step = 0; step < kWcdmaRxLossSteps; ++step) {
        EXPECT_EQ(ranges.MaxRxLoss()[0][step], 2.5);
        EXPECT_EQ(ranges.MaxPrxLoss()[0][step], 2.5);
    }
    EXPECT_EQ(ranges.MaxDrxLoss()[0][0], 1.0);
    EXPECT_EQ(ranges.MaxDrxLoss()[0][1], 1.5);
    EXPECT_EQ(ranges.MaxDrxLoss()[0][2], 0.0) << "two values replace only the first two steps";
    EXPECT_EQ(ranges.MaxRxLoss()[1][0], 3.0);
}

TEST_F(WcdmaAgcCheckRange, TwoValuesKeepTheRestOfTheRowForThePathDefaults) {
    IWcdmaAgcCheckRangeInterface ranges;
    Parse(ranges, Ini("BAND2_MIN_RX_LOSS = -1,-2\r\n"));
    const IWcdmaAgcCheckRangeInterface::Table* tables[] = {
        &ranges.MinRxLoss(), &ranges.MinPrxLoss(), &ranges.MinDrxLoss()};
    for (const auto* table : tables) {
        EXPECT_EQ((*table)[1][0], -1.0);
        EXPECT_EQ((*table)[1][1], -2.0);
        for (uint32_t step = 2; step < kWcdmaRxLossSteps; ++step) {
            EXPECT_EQ((*table)[1][step], 0.0) << step;
        }
    }
}

// Two to fourteen values replace only their own steps: the rest of the row keeps what it
// held, whatever that was; no value leaves the row alone.
TEST_F(WcdmaAgcCheckRange, PartialListsKeepTheRowsEarlierValues) {
    TIniFile& ini = Ini("");
    struct Case {
        const char* text;
        uint32_t replaced;  // steps 0 .. replaced - 1 hold 1, 2, ...; the rest stay 7.0
    };
    for (const Case& c :
         {Case{"1,2", 2}, Case{"1,2,3,4,5,6,7,8,9,10,11,12,13,14", 14}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        double row[kWcdmaRxLossSteps];
        for (double& value : row) {
            value = 7.0;
        }
        IWcdmaAgcCheckRangeInterface::ParseRangeValues(&ini, c.text, row);
        for (uint32_t step = 0; step < kWcdmaRxLossSteps; ++step) {
            EXPECT_EQ(row[step], step < c.replaced ? step + 1.0 : 7.0) << step;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
