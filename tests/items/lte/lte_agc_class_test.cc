// The LTE Rx path-loss item in step mode on the bench: its tables end at the route's true loss
// per frequency, LNA mode and path, in the phone and the calibration-data file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_path_loss_tables.h"
#include "lte_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::kBand3Frequencies;

class LteAgcStepTest : public lte_testing::LteAgcTest {};

TEST_F(LteAgcStepTest, EveryEntryEndsAtTheRoutesTrueLossInThePhoneAndTheFile) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n"
        "LTE_RSSI_BAND3_TEMPERATURE_OFFSET=0.5,0.25,-0.5,0,1,0,0,-1\n");
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const LtePathLossBlock block = PhoneBlock();
    const uint8_t t = 3;  // the phone's sub-range at 25 degrees
    const double offsets[8] = {0.5, 0.25, -0.5, 0, 1, 0, 0, -1};
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(block.mainFrequency[f], kBand3Frequencies[f]);
        for (int m = 0; m < 6; ++m) {
            SCOPED_TRACE(testing::Message() << "f " << f << " mode " << m);
            EXPECT_NEAR(block.mainLoss[t][f][m], TruthLoss(0, m, kBand3Frequencies[f]), 1.0);
            EXPECT_NEAR(block.diversityLoss[t][f][m], TruthLoss(1, m, kBand3Frequencies[f]), 1.0);
            for (int other = 0; other < 8; ++other) {
                if (other != t) {
                    EXPECT_EQ(block.mainLoss[other][f][m],
                              block.mainLoss[t][f][m] + std::trunc(32 * offsets[other]));
                    EXPECT_EQ(block.diversityLoss[other][f][m],
                              block.diversityLoss[t][f][m] + std::trunc(32 * offsets[other]));
                }
            }
        }
    }
    // The file holds the same tables.
    const std::string mode2 =
        CalibrationData().ReadString("LTE BAND3 RX loss", "Temperature 3 RX loss mode2", "");
    EXPECT_EQ(mode2.substr(0, mode2.find(',')),
              std::to_string(block.mainLoss[t][0][2] / 32.0).substr(0, 7));
    EXPECT_EQ(CalibrationData().ReadString("LTE BAND3 RXD loss", "DL Frequency", "").substr(0, 17),
              "18100,18425,18750");
    // With its tables the phone now reports the cell as it is at its antenna.
    ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(Id(), -60.0), 0);
    const LteDlFrequencyRecord frequency{kBand3Frequencies[1], 90};
    ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(Id(), &frequency), 0);
    LteRssiRequest request{};
    request.band = 3;
    request.dlFrequency = kBand3Frequencies[1];
    request.temperatureIndex = t;
    request.mainExpectedGain = request.diversityExpectedGain = 25 * 32;
    LteRssiConfirm confirm{};
    ASSERT_EQ(platform::QUOR_ERf_Rssi_r(Id(), &request, 5000, &confirm), 0);
    EXPECT_NEAR(confirm.mainRssi, -60 * 32, 2);
    EXPECT_NEAR(confirm.diversityRssi, -60 * 32, 2);
}

TEST_F(LteAgcStepTest, NoiseStaysWithinTheReadingsScatter) {
    quorsim::rf::SetNoise({0.0, 0.0, 0.05, 0.0});
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    const LtePathLossBlock block = PhoneBlock();
    double spread = 0.0;
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            const double deviation =
                block.mainLoss[3][f][m] - TruthLoss(0, m, kBand3Frequencies[f]);
            EXPECT_LT(std::fabs(deviation), 32 * 0.05 * 4 + 1);
            spread += std::fabs(deviation);
        }
    }
    EXPECT_GT(spread, 0.0);
}

TEST_F(LteAgcStepTest, OnlyTheEnabledModesAreMeasured) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\nLTE_RX_MODE1_VALID=0\n"
        "LTE_RX_MODE3_VALID=0\nLTE_RX_MODE4_VALID=0\n");
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_Rssi_r"), 9u);
    const LtePathLossBlock block = PhoneBlock();
    EXPECT_EQ(block.mainLoss[3][0][1], 16) << "a disabled mode keeps its starting 0.5 dB";
    EXPECT_NEAR(block.mainLoss[3][0][2], TruthLoss(0, 2, kBand3Frequencies[0]), 1.0);
}

TEST_F(LteAgcStepTest, TheBenchMakesItFail) {
    struct Case {
        const char* name;
        double mainLossDb;
        const char* cfg;
        int32_t code;
        const char* detail;
    };
    for (const Case& c : {Case{"a route whose loss is beyond the limits", 4.5, "", 4000,
                               "path loss (Main) mode = 0, freqIdx = 0"},
                          Case{"a phone that measures in another LNA mode", 1.2,
                               "LTE_RX_GAIN_FOR_MODE2=44\n", 4005, "LNA mode mismatch"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.rx.at({0, 7}).lossDb[0] = c.mainLossDb;
        quorsim::truth::Set(Id(), truth);
        UseCfg(std::string("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n") + c.cfg);
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND3 RX loss"));
    }
}

// A loss entry is old + 32 x cell power - RSSI, truncated toward zero; one reaching -32767 or
// 32767 is no entry (the item fails with "AGC gain offset").
TEST(LteAgcGainOffset, TheCorrectedEntryAndItsBounds) {
    struct Case {
        int16_t old;
        double cellDbm;
        int32_t rssi;
        std::optional<int16_t> entry;
    };
    const Case cases[] = {
        {100, -60.0, -1888, int16_t{68}},  // 100 - 1920 + 1888
        {0, 0.02, 0, int16_t{0}},          // 0.64 toward zero
        {0, -0.02, 0, int16_t{0}},         // -0.64 toward zero
        {0, 0.0, -32766, int16_t{32766}}, {0, 0.0, -32767, std::nullopt},
        {0, 0.0, 32766, int16_t{-32766}}, {0, 0.0, 32767, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rssi);
        EXPECT_EQ(CorrectedPathLoss(c.old, c.cellDbm, c.rssi), c.entry);
    }
}

TEST_F(LteAgcStepTest, AFailedPhoneOrInstrumentCallFailsTheRun) {
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_NE(item->ErrorStatus().GetCode(), 0);
    };
    testing_support::ExpectEachCallFails({{"QUOR_ERf_SetPathLossSetting_r", 1},
                                          {"QUOR_ERf_GetTemperatureInfo_r", 1},
                                          {"QUOR_ERf_Rssi_r", 1},
                                          {"VANTIX_LTE_AGC_PreSetting_r", 1},
                                          {"VANTIX_LTE_AGC_ChangeCellBand_r", 1},
                                          {"VANTIX_LTE_AGC_ChangeCellPower_r", 1},
                                          {"VANTIX_LTE_AGC_ChangeDlFrequency_r", 1},
                                          {"VANTIX_LTE_SwitchRfPort_r", 1}},
                                         sweep);
}

// A phone write that fails with no error status of its own: the initial values and the
// calibration data end with 3000 under their qualified names, logged as "failed.".
TEST_F(LteAgcStepTest, AWriteFailureThatIsNoStatusIsLoggedAsFailed) {
    class ForeignFailureItem : public CLteAgcClass {
      public:
        using CLteAgcClass::CLteAgcClass;

      protected:
        void WriteNvramDataByBand(uint8_t) override { throw std::runtime_error("no write"); }
    };
    for (const char* operation : {"PopulateInitialValues", "WriteCalibrationData"}) {
        SCOPED_TRACE(operation);
        ForeignFailureItem item(Handle(), id_, true);
        item.ParseCalibrationConfig();
        const std::string qualified =
            std::string("QUORCalibrationLibrary::CLteAgcClass::") + operation;
        testing_support::CapturedLog log;
        try {
            if (std::string(operation) == "PopulateInitialValues") {
                item.PopulateInitialValues();
            } else {
                item.WriteCalibrationData();
            }
            FAIL() << "the write passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_EQ(status.GetDetail(), qualified);
        }
        const std::vector<std::string> lines = log.TextsOf(Id());
        EXPECT_NE(std::find(lines.begin(), lines.end(), qualified + "() failed."), lines.end());
    }
}

TEST_F(LteAgcStepTest, InitialValuesDecideWhatIsCalibrated) {
    // A configured band without its section fails rather than zeroing the phone's table.
    UseIni("[LTE BAND7 RX loss]\nDL Frequency=26550\n");
    auto item = MakeItem();
    EXPECT_EQ(item->RunCalibration(false), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2000);
    EXPECT_EQ(Sent("QUOR_ERf_SetPathLossSetting_r"), 0u);

    // Without its RXD section only the diversity tables start from zero.
    UseIni(InitialValues(false));
    item = MakeItem();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    EXPECT_EQ(item->Block(lte_testing::kBand3Index).mainFrequency[2], 18750);
    EXPECT_EQ(item->Block(lte_testing::kBand3Index).mainLoss[3][2][5], 16);
    EXPECT_EQ(item->Block(lte_testing::kBand3Index).diversityLoss[3][2][5], 0);

    // A loss whose 1/32 dB value does not fit its entry is refused.
    UseIni("[LTE BAND3 RX loss]\nDL Frequency=18100\nTemperature 3 RX loss mode0=1100\n");
    item = MakeItem();
    EXPECT_EQ(item->RunCalibration(false), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);

    // Frequencies outside the band's downlink (band 3: 1805 to 1880 MHz) and lists with an
    // entry missing are refused naming the key, before the phone's table is touched.
    for (const char* frequencies : {"7000,7100,7200", "18100,,18750", ",,,,", ""}) {
        SCOPED_TRACE(frequencies);
        UseIni(std::string("[LTE BAND3 RX loss]\nDL Frequency=") + frequencies + "\n");
        item = MakeItem();
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(false), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
        EXPECT_EQ(
            std::string(item->ErrorStatus().GetDetail()),
            std::string("Section:[LTE BAND3 RX loss], Keyword:DL Frequency, value:") + frequencies);
        EXPECT_EQ(Sent("QUOR_ERf_SetPathLossSetting_r"), 0u);
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND3 RX loss"));
    }
}

// Bands numbered above 64 (B66, B71) keep their sections like any other.
TEST_F(LteAgcStepTest, ABandNumberAbove64IsWrittenUnderItsOwnSection) {
    auto item = MakeItem();
    LtePathLossBlock block{};
    block.mainFrequency[0] = 21300;
    block.diversityFrequency[0] = 21300;
    block.mainLoss[3][0][0] = -16;
    ASSERT_TRUE(item->WritePathLossDataToFile(CalibrationData(), 66, block));
    EXPECT_EQ(CalibrationData()
                  .ReadString("LTE BAND66 RX loss", "Temperature 3 RX loss mode0", "")
                  .substr(0, 8),
              "-0.50000");
    EXPECT_TRUE(CalibrationData().SectionExists("LTE BAND66 RXD loss"));
}

TEST_F(LteAgcStepTest, TheTemperatureIndexComesFromThePhoneOrTheConfiguration) {
    struct Case {
        const char* name;
        bool phoneReports;
        double chamberC;
        const char* cfg;
        uint32_t result;
        int index;
    };
    for (const Case& c :
         {Case{"the phone's sub-range", true, 40.0, "", 0, 4},
          Case{"the configured one", false, 40.0, "LTE_RSSI_TEMPERATURE_INDEX=6\n", 0, 6},
          Case{"a configured index beyond the tables", false, 25.0,
               "LTE_RSSI_TEMPERATURE_INDEX=8\n", 1, -1},
          Case{"a phone index beyond the tables", true, 110.0, "", 1, -1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetLteItem(lte_testing::kLteItemTemperatureInfo, c.phoneReports ? 1 : 0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = c.chamberC;
        quorsim::truth::Set(Id(), truth);
        UseCfg(std::string("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n") + c.cfg);
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(false), c.result);
        if (c.index >= 0) {
            EXPECT_EQ(item->CurrentTemperatureIndex(), c.index);
            // The front end's loss as it is at the chamber's temperature.
            const double drift = quorsim::mmrf_truth::RxTemperatureDriftDb(
                quorsim::truth::Of(9).mmrf.rx.at({0, 7}), c.chamberC);
            EXPECT_NEAR(PhoneBlock().mainLoss[c.index][0][0],
                        TruthLoss(0, 0, kBand3Frequencies[0]) + 32.0 * drift, 1.0);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

TEST_F(LteAgcStepTest, TheCalibratedTemperatureMeterGivesTheSubRangeMeasured) {
    // A phone without temperature information, and a sensor table in the calibration-data file
    // whose entry 2 is the first the bench's thermistor reading does not exceed.
    SetLteItem(lte_testing::kLteItemTemperatureInfo, 0);
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n"
        "LTE_RSSI_USE_CALIBRATED_TEMPERATURE_METER=1\n"
        "[LTE Temperature ADC table]\nLTE_TADC_CURRENT_TEMPERATURE=25\n");
    const int table[8] = {100, 200, 60000, 50000, 40000, 30000, 20000, 10000};
    for (int i = 0; i < 8; ++i) {
        CalibrationData().WriteInteger("LTE Temperature Sensor",
                                       ("ADC" + std::to_string(i)).c_str(), table[i]);
    }
    ASSERT_GT(quorsim::phone::ThermistorAdc(Id()), 200);
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(false), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(Sent("QUOR_ERf_GetRfTemperature_r"), 1u);
    EXPECT_EQ(item->CurrentTemperatureIndex(), 2);
    const LtePathLossBlock block = PhoneBlock();
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_NEAR(block.mainLoss[2][f][0], TruthLoss(0, 0, kBand3Frequencies[f]), 1.0) << f;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
