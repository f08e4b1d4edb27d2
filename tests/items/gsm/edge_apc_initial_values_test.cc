// The initial values of the EDGE Tx power item's tables, its configuration and its sub-band
// lookups.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edge_apc_test_support.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

class EdgeInitialValuesTest : public EdgeApcTest {
  protected:
    std::unique_ptr<CEdgeApcClass> Populated(const std::string& mask, const std::string& ini) {
        UseEdgeCfg(mask);
        UseEdgeIni(ini);
        auto item = PreparedEdgeItem();
        return item;
    }
};

TEST_F(EdgeInitialValuesTest, ConfigurationDefaultsAndTheGsm850CorrectionKey) {
    // GSM850's correction key is asked for with a trailing blank, so its line is never read and
    // the band keeps its 32 steps per dB; its sisters read theirs. The text holds no wanted
    // powers, so that their defaults show.
    UseCfg(
        "[Frequency Bank]\nbank=0x1E\n[TX PCL table]\n"
        "GSM850_EPSK_C=99\nGSM900_EPSK_C=7,8\nMAX_EPSK_DCS1800_APC_DAC=600\n");
    auto item = MakeEdgeItem();
    item->ParseCalibrationConfig();
    EXPECT_EQ(item->EpskCorrection(1, 0), 32);
    EXPECT_EQ(item->EpskCorrection(1, 1), 32);
    EXPECT_EQ(item->EpskCorrection(2, 0), 7);
    EXPECT_EQ(item->EpskCorrection(2, 1), 8);
    EXPECT_EQ(item->EpskCorrection(2, 2), 32);
    EXPECT_EQ(item->EpskPcl(1, 0), 19);
    EXPECT_EQ(item->EpskPcl(4, 15), 0);
    EXPECT_DOUBLE_EQ(item->EpskWantedPower(2, 11), 26.5);
    EXPECT_DOUBLE_EQ(item->EpskWantedPower(3, 13), 25.5);
    EXPECT_DOUBLE_EQ(item->EpskMaxPower(3, 6), 13.5);
    EXPECT_DOUBLE_EQ(item->EpskMinPower(3, 0), -1.0);
    EXPECT_EQ(item->MaxEpskApcDac(3), 600);
    EXPECT_EQ(item->MaxEpskApcDac(2), 580);
    EXPECT_EQ(item->MinEpskApcDac(2), 20);
    EXPECT_EQ(item->FhcMeasureSamples(4), 20);
    EXPECT_EQ(item->EpskFlatnessCheckPcl(1), 0xFFFF);
}

// The EPSK DAC limits are taken as the text gives them: a maximum below its minimum is
// nothing this item sweeps between, so the parse keeps both.
TEST_F(EdgeInitialValuesTest, AnEpskDacMaximumBelowItsMinimumIsTakenAsWritten) {
    UseCfg(
        "[Frequency Bank]\nbank=0x1E\n[TX PCL table]\n"
        "MIN_EPSK_GSM900_APC_DAC=400\nMAX_EPSK_GSM900_APC_DAC=100\n"
        "MIN_EPSK_PCS1900_APC_DAC=300\nMAX_EPSK_PCS1900_APC_DAC=300\n");
    auto item = MakeEdgeItem();
    EXPECT_NO_THROW(item->ParseCalibrationConfig());
    EXPECT_EQ(item->MinEpskApcDac(2), 400);
    EXPECT_EQ(item->MaxEpskApcDac(2), 100);
    EXPECT_EQ(item->MinEpskApcDac(4), 300);
    EXPECT_EQ(item->MaxEpskApcDac(4), 300);
}

TEST_F(EdgeInitialValuesTest, ARefusedConfigurationIsLoggedUnderTheQualifiedStep) {
    UseCfg("[Frequency Bank]\nbank=0x1E\n[TX PCL table]\nMAX_EPSK_DCS1800_APC_DAC=abc\n");
    auto item = MakeEdgeItem();
    driver_testing::g_lines.clear();
    try {
        item->ParseCalibrationConfig();
        ADD_FAILURE() << "a DAC limit that is not a number was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
    }
    EXPECT_EQ(driver_testing::LinesWith(
                  "QUORCalibrationLibrary::CEdgeApcClass::ParseCalibrationConfig() ")
                  .size(),
              1u);
}

TEST_F(EdgeInitialValuesTest, APhoneWithoutPaVbiasKeysFailsForAnEnabledBandOnly) {
    UseEdgeCfg("0x04");
    const std::string path = folder_.File("bare.ini");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string text = "[PA Vbias]\nGSM850 band Vbias PCL=1\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
    auto item = MakeEdgeItem();
    item->ParseCalibrationConfig();
    try {
        item->PopulateInitialValues();
        ADD_FAILURE() << "GSM900 has no PA Vbias keys";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 2001);
        const std::string detail = status.GetStatusText();
        EXPECT_NE(detail.find("PA Vbias"), std::string::npos);
        EXPECT_NE(detail.find("GSM900 band Vbias PCL"), std::string::npos);
    }
    EXPECT_EQ(driver_testing::LinesWith("Lack of GSM900 band Vbias PCL ini setting").size(), 1u);
    // The step's guard names it with its namespace before the status text.
    EXPECT_EQ(
        driver_testing::LinesWith("QUORCalibrationLibrary::CEdgeApcClass::PopulateInitialValues() ")
            .size(),
        1u);

    // GSM850 alone (disabled GSM900) needs only its own keys, and GSM850 lacks its Vbias.
    UseEdgeCfg("0x02");
    item->ParseCalibrationConfig();
    try {
        item->PopulateInitialValues();
        ADD_FAILURE() << "GSM850 has no Vbias key";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_NE(std::string(status.GetStatusText()).find("GSM850 band Vbias"), std::string::npos);
    }
}

TEST_F(EdgeInitialValuesTest, RampTablesFromTheIni) {
    auto item = Populated(
        "0x1E",
        "[EPSK GSM850 level, ramp]\nTX power level=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n"
        "Subband max arfcn=100,200,-1,300\nprofile 3 ramp up=1,2,255\n"
        "TX AFC DAC offset=-12\nInterslot lowest DAC=200\n"
        "Subband high weight=1.2,1.5\nSubband mid level=7,8\n"
        "[EPSK DCS1800 level, ramp]\nBattery compensate, low voltage, low temperature=0.5\n");
    const EpskRampTable& gsm850 = item->RampTable(1);
    EXPECT_EQ(gsm850.header, 5u);
    EXPECT_EQ(gsm850.powerLevel[14], 15);
    EXPECT_EQ(gsm850.powerLevel[15], 15);  // PCL 5 repeated
    EXPECT_EQ(item->SubbandCount(1), 2u);
    EXPECT_EQ(gsm850.subband[1].maxArfcn, 200);
    for (int k = 2; k < 12; ++k) {
        EXPECT_EQ(gsm850.subband[k].maxArfcn, -1) << k;
    }
    EXPECT_EQ(gsm850.profile[3].rampUp[2], 255);
    EXPECT_EQ(gsm850.profile[3].rampUp[3], 0);
    EXPECT_EQ(gsm850.profile[0].rampUp[15], 255);
    EXPECT_EQ(gsm850.profile[15].rampDown[2], 246);
    EXPECT_EQ(gsm850.txAfcDacOffset, -12);
    EXPECT_EQ(item->InterslotLowestDac(1), 200);
    EXPECT_EQ(gsm850.subband[0].highWeight, 19660);
    EXPECT_EQ(static_cast<uint16_t>(gsm850.subband[1].highWeight), 24576);
    EXPECT_EQ(gsm850.subband[2].highWeight, 16384);  // not given: unity
    EXPECT_EQ(gsm850.subband[11].highWeight, 0);
    EXPECT_EQ(gsm850.subband[1].midLevel, 8);
    EXPECT_EQ(gsm850.subband[11].midLevel, 0);
    EXPECT_EQ(item->RampTable(2).powerLevel[0], 210);  // default table
    EXPECT_EQ(item->RampTable(3).batteryCompensation[0], 8192);
    EXPECT_EQ(item->RampTable(3).batteryCompensation[8], 16384);
    EXPECT_EQ(item->PaVbias().eight[1][2].pcl, 9);
    EXPECT_EQ(item->PaVbias().eight[1][2].vbias, 3);
    EXPECT_EQ(item->PaVbias().eight[3][3].pcl, 0);  // beyond the list
    // The closed-loop defaults in both TXPC tables.
    EXPECT_EQ(item->TxpcTable().pdValue[4][15], 2300);
    EXPECT_EQ(item->InitialTxpcTable().temperatureCompensation[1][7], 800);
}

TEST_F(EdgeInitialValuesTest, CapabilitiesChooseTheEncodings) {
    // Closed loop: the detector compensation; 8-level PA: powers in 1/8 dB; dBm battery.
    g_gge.capability = 0x1000;
    g_gge.calibrationItems[3] = 0x0203;
    g_gge.calibrationItems[17] = 0x0201;
    handle_->ResetTargetInfo();
    auto item = Populated("0x04",
                          "[EPSK GSM900 level, ramp]\nDetector Subband Compensation (dB)=0.5,-1,2\n"
                          "8-level PA TX power level(dB)=26.5,-0.1,0.1,45.3\n"
                          "Battery compensate, high voltage, mid temperature (dBm)=-0.5\n");
    const EpskRampTable& table = item->RampTable(2);
    EXPECT_EQ(table.subband[0].highWeight, 4112);
    EXPECT_EQ(table.subband[1].highWeight, 4064);
    EXPECT_EQ(table.subband[2].highWeight, 4160);
    for (int k = 3; k < 12; ++k) {
        EXPECT_EQ(table.subband[k].highWeight, 0x1020) << k;
    }
    // 1/8 dB, truncated toward zero: a slightly negative power is 0, and a power above what
    // the default table holds keeps its meaning.
    EXPECT_EQ(table.powerLevel[0], 212);
    EXPECT_EQ(table.powerLevel[1], 0);
    EXPECT_EQ(table.powerLevel[2], 0);
    EXPECT_EQ(table.powerLevel[3], 362);
    EXPECT_EQ(table.batteryCompensation[7], 4092);
    EXPECT_EQ(table.batteryCompensation[0], 4096);

    // Wide-temperature TX data: the DUT's 5 x 5 table, the record's fields untouched.
    g_gge.calibrationItems[55] = 1;
    handle_->ResetTargetInfo();
    item = Populated("0x04",
                     "[EPSK GSM900 level, ramp]\n"
                     "Battery compensate, ultra low voltage, high temperature (dBm)=1.5\n");
    uint16_t wide[5][5] = {};
    std::memcpy(wide, GsmWideTemperatureTables::Of(*handle_).epsk[2], sizeof wide);
    EXPECT_EQ(wide[0][3], 4108);
    EXPECT_EQ(wide[4][4], 4096);
    EXPECT_EQ(item->RampTable(2).batteryCompensation[0], 0);
}

TEST_F(EdgeInitialValuesTest, CalDataModeReadsOnlyTheBandsItMay) {
    g_gge.bandSupport = 0x04;  // GSM900
    handle_->ResetTargetInfo();
    UseEdgeCfg("0x1E");
    UseEdgeIni();
    const std::string path = folder_.File("cal.ini");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string text =
        "[EPSK DCS1800 level, ramp]\nTX power level=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"
        "Subband max arfcn=600,650,700,750,800,810,820,830,840,850,860,870\n"
        "Subband high weight=2\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    TIniFile calData(path.c_str());
    auto item = MakeEdgeItem();
    item->ParseCalibrationConfig();
    item->SetCalDataMode(true, &calData);
    item->PopulateInitialValues();
    EXPECT_TRUE(item->BandDataRead(2));   // supported
    EXPECT_TRUE(item->BandDataRead(3));   // has its section
    EXPECT_FALSE(item->BandDataRead(1));  // neither: untouched
    EXPECT_EQ(item->RampTable(1).powerLevel[0], 0);
    EXPECT_TRUE(item->AnyBandDataRead());
    EXPECT_EQ(item->RampTable(3).powerLevel[15], 16);  // all sixteen in cal-data mode
    EXPECT_EQ(item->RampTable(3).subband[10].maxArfcn, 860);
    EXPECT_EQ(item->RampTable(3).subband[11].maxArfcn, -1);
    EXPECT_EQ(static_cast<uint16_t>(item->RampTable(3).subband[0].highWeight), 32768);
    EXPECT_EQ(item->RampTable(2).powerLevel[15], item->RampTable(2).powerLevel[14]);
}

TEST_F(EdgeInitialValuesTest, SubbandCentresAndSearches) {
    auto item = Populated("0x1E", "");
    struct Case {
        uint32_t band;
        int16_t maxima[3];
        uint32_t s;
        bool found;
        uint16_t centre;
    } const cases[] = {
        {2, {1000, -1, -1}, 0, true, 987},  {2, {124, -1, -1}, 0, true, 62},
        {2, {500, -1, -1}, 0, false, 0},  // no first channel between 125 and 974
        {1, {150, -1, -1}, 0, true, 139},   {3, {600, -1, -1}, 0, true, 556},
        {2, {10, 30, -1}, 1, true, 20},     {2, {100, 1000, -1}, 1, true, 987},
        {4, {600, 700, 810}, 2, true, 755}, {0, {100, -1, -1}, 0, false, 0},
    };
    for (const Case& c : cases) {
        EpskRampTable& table = item->MutableRampTable(c.band);
        for (int k = 0; k < 3; ++k) {
            table.subband[k].maxArfcn = c.maxima[k];
        }
        uint16_t centre = 0;
        EXPECT_EQ(item->GetSubbandCenterArfcn(c.band, c.s, &centre), c.found) << c.band << c.s;
        EXPECT_EQ(centre, c.centre) << c.band << " " << c.maxima[0] << " " << c.s;
    }
    EpskRampTable& table = item->MutableRampTable(2);
    const int16_t maxima[4] = {10, 30, 50, -1};
    for (int k = 0; k < 4; ++k) {
        table.subband[k].maxArfcn = maxima[k];
    }
    EXPECT_EQ(item->FindSubband(2, 0), 0);
    EXPECT_EQ(item->FindSubband(2, 30), 1);
    EXPECT_EQ(item->FindSubband(2, 31), 2);
    EXPECT_EQ(item->FindSubband(2, 51), -1);
    EXPECT_THROW(item->IsArfcnInSubband(-1, 0, 5), CQuorErrorStatus);

    uint32_t iterations = 0;
    SubbandCalPcls pcls{};
    item->GetSubbandCalPcls(1, &iterations, &pcls, 0);
    EXPECT_EQ(iterations, 1u);
    EXPECT_EQ(pcls.first, 5);
    EXPECT_EQ(pcls.second, 5);
    item->GetSubbandCalPcls(3, &iterations, &pcls, 0);
    EXPECT_EQ(pcls.first, 0);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
