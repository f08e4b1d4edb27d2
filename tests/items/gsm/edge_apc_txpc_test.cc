// The closed-loop TXPC calibration of the EDGE Tx power item: the detector table, its
// temperature curve, the sub-band compensation and the TXPC record, against the bench's
// detector model (32 steps per dB).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/txpc_closed_loop_table.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using driver_testing::LinesWith;

constexpr uint32_t kClosedLoop = 0x1000;
constexpr uint32_t kTemperatureCompensation = 0x800;
constexpr uint32_t kGsm900MidArfcn = 36;  // where the phone reads its detector per level
constexpr const char kSubbands[] =
    "[EPSK GSM900 level, ramp]\nSubband max arfcn=10,30,50,70,90,124\n";

class EdgeTxpcTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        g_gge.capability = kClosedLoop | kTemperatureCompensation;
        g_gge.rfChipId = 0x1000000D;
        handle_->ResetTargetInfo();
    }
    void UseTxpcCfg(const std::string& more = "") {
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);  // the second phase
        UseEdgeCfg("0x04", more, "[C0 for each Bank]\narfcn_C0_GSM=60\n");
    }
};

TEST_F(EdgeTxpcTest, TheClosedLoopFillsTheTxpcTableAndWritesItsRecord) {
    UseTxpcCfg();
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    std::vector<uint8_t> before(300, 0xAB);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_L1_EPSK_TXPC_LID", 1, before));
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const ClosedLoopTxpcTable& table = item->TxpcTable();
    const EpskRampTable& ramp = item->RampTable(2);
    EXPECT_EQ(table.is_calibrated, 2);
    for (int level = 0; level < 15; ++level) {
        EXPECT_EQ(table.pdValue[2][level],
                  ModelDetector(2, ramp.powerLevel[level], kGsm900MidArfcn))
            << level;
    }
    // The curve is shifted so that it passes the detector reading of PCL 5 at 25 degrees C,
    // a third of the way from the 20 degree point (300) to the 35 degree point (400).
    const int shift = table.pdValue[2][14] - 333;
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(table.temperatureCompensation[2][j], 100 * (j + 1) + shift) << j;
    }
    EXPECT_EQ(table.referenceTemperature, 25);

    // The record holds the table in front and keeps its other bytes.
    const auto record = quorsim::phone::NvramRecord(Id(), "NVRAM_EF_L1_EPSK_TXPC_LID", 1);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), 300u);
    EXPECT_EQ(std::memcmp(record->data(), &table, sizeof table), 0);
    for (size_t k = sizeof table; k < record->size(); ++k) {
        ASSERT_EQ((*record)[k], 0xAB) << k;
    }

    // Sub-band 3 holds C0; the others compensate the detector against the C0 sub-band.
    const uint16_t top = ramp.powerLevel[14];
    const uint32_t centres[6] = {5, 20, 40, 60, 80, 107};
    const double wanted = CfgEpskWanted(2, 11);
    const double reference = ModelDetector(2, top, centres[3]);
    for (int k : {0, 1, 2, 4, 5}) {
        const double output = ModelOutputDbm(2, top, centres[k]);
        const double ideal = ModelDetector(2, top, centres[k]) + 32.0 * (wanted - output);
        EXPECT_EQ(ramp.subband[k].highWeight,
                  4096 + static_cast<int>(std::trunc(ideal - reference)))
            << k;
    }
    for (int k : {3, 6, 7, 8, 9, 10, 11}) {
        EXPECT_EQ(ramp.subband[k].highWeight, 4096) << k;
    }

    // The detector table went to the INI file of initial values.
    TIniFile* ini = handle_->GetIni();
    std::string expected;
    for (int level = 0; level < 16; ++level) {
        expected += (level > 0 ? "," : "") + std::to_string(table.pdValue[2][level]);
    }
    EXPECT_EQ(ini->ReadString("EPSK Closed-Loop TXPC", "GSM900 TXPC", ""), expected);
    EXPECT_EQ(ini->ReadInteger("EPSK Closed-Loop TXPC", "calibrated", -1), 2);
    EXPECT_EQ(ini->ReadInteger("EPSK Closed-Loop TXPC", "Reference Temperature", -1), 25);
    EXPECT_FALSE(ini->KeyExists("EPSK Closed-Loop TXPC", "GSM850 TXPC"));

    // The phone's record is read with 5 s and written back with 3 s, as record 1.
    size_t reads = 0;
    size_t writes = 0;
    const std::string lid = " lid=NVRAM_EF_L1_EPSK_TXPC_LID ";
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.fields.find(lid) == std::string::npos) {
            continue;
        }
        if (entry.function == "QUOR_NVRAM_4Bytes_LID_Read_Ex_r") {
            ++reads;
            EXPECT_EQ(entry.fields, "timeout=5000" + lid + "record=1");
        } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r") {
            ++writes;
            EXPECT_EQ(entry.fields, "timeout=3000" + lid + "record=1 length=300");
        }
    }
    EXPECT_GE(reads, 1u);
    EXPECT_GE(writes, 1u);
}

// The phone's detector confirm gives the 16 values of every band the run calibrates, the
// last band too; the other bands keep the table's.
TEST_F(EdgeTxpcTest, TheDetectorValuesOfEveryCalibratedBandAreTaken) {
    UseTxpcCfg();
    UseEdgeIni(kSubbands);
    auto item = PreparedEdgeItem();
    RfTxpcDetectorValueEpskCnf confirm{};
    for (uint32_t band = 0; band < kTxpcBandCount; ++band) {
        for (uint32_t level = 0; level < kEpskLevelCount; ++level) {
            confirm.pdValue[band][level] = static_cast<uint16_t>(1000 * band + level);
        }
    }
    struct Case {
        uint32_t enabledBand;  // 0: all four
    } const cases[] = {{0}, {4}, {2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabledBand);
        ClosedLoopTxpcTable table{};
        TakeTxpcDetectorValues(
            *item, confirm,
            [&](uint32_t band) { return c.enabledBand == 0 || band == c.enabledBand; }, table);
        for (uint32_t band = 1; band <= 4; ++band) {
            const bool taken = c.enabledBand == 0 || band == c.enabledBand;
            for (uint32_t level = 0; level < kEpskLevelCount; ++level) {
                const uint16_t value = table.pdValue[band][level];
                EXPECT_EQ(value, taken ? 1000 * band + level : 0u) << band << " " << level;
            }
        }
    }
}

// The reference temperature must lie inside the curve's points (-10 to 65 degrees): at or
// below the first one the closed loop fails naming the temperature's key.
TEST_F(EdgeTxpcTest, AReferenceTemperatureOutsideTheCurveFailsTheClosedLoop) {
    struct Case {
        const char* temperature;
        uint32_t result;
        const char* line;
    } const cases[] = {
        {"-10", 1, "Current temperature is below -10 posibly the configuration is wrong"},
        // Past the last point there is no segment either.
        {"66", 1, nullptr},
        {"-9", 0, nullptr},
        {"65", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        UseTxpcCfg(std::string("[GGE temperature ADC table]\nGGE_TADC_CURRENT_TEMPERATURE=") +
                   c.temperature + "\n");
        UseEdgeIni(kSubbands);
        LoadInitialTablesIntoPhone();
        driver_testing::g_lines.clear();
        auto item = MakeEdgeItem();
        EXPECT_EQ(item->RunCalibration(), c.result) << item->ErrorStatus().GetStatusText();
        if (c.result == 0) {
            continue;
        }
        EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                     "Section:[TX PCL table], Keyword:TXPC_CAL_TEMP");
        if (c.line != nullptr) {
            EXPECT_EQ(LinesWith(c.line).size(), 1u);
        }
    }
}

// A band may have all twelve sub-bands: each is measured at its centre, the last one too,
// and its compensation comes from that measurement (before: the sweep stopped at eleven and
// the twelfth was compensated from a power never measured).
TEST_F(EdgeTxpcTest, EveryOneOfTwelveSubbandsIsMeasuredAndCompensated) {
    UseTxpcCfg();
    UseEdgeIni(
        "[EPSK GSM900 level, ramp]\nSubband max arfcn=10,20,30,40,50,60,70,80,90,100,110,124\n");
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    // C0 60 lies in sub-band 5 (above 50, up to 60).
    const uint32_t centres[12] = {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 117};
    for (uint32_t centre : centres) {
        char line[64];
        std::snprintf(line, sizeof line, " read TX power on ARFCN (%4u) (", centre);
        EXPECT_EQ(LinesWith(line).size(), 1u) << centre;
    }
    const EpskRampTable& ramp = item->RampTable(2);
    const uint16_t top = ramp.powerLevel[14];
    const double wanted = CfgEpskWanted(2, 11);
    const double reference = ModelDetector(2, top, centres[5]);
    for (int k = 0; k < 12; ++k) {
        if (k == 5) {
            EXPECT_EQ(ramp.subband[k].highWeight, 4096);
            continue;
        }
        const double output = ModelOutputDbm(2, top, centres[k]);
        const double ideal = ModelDetector(2, top, centres[k]) + 32.0 * (wanted - output);
        EXPECT_EQ(ramp.subband[k].highWeight,
                  4096 + static_cast<int>(std::trunc(ideal - reference)))
            << k;
    }
}

// A band past the four is refused by the sweep itself: false, 3000 with its detail, nothing
// thrown and no burst sent.
TEST_F(EdgeTxpcTest, AChannelSweepOfABandPastTheFourIsRefused) {
    UseTxpcCfg();
    UseEdgeIni(kSubbands);
    auto item = MakeEdgeItem();
    double powers[12] = {};
    for (uint32_t band : {5u, 6u}) {
        SCOPED_TRACE(band);
        quorsim::journal::Clear();
        bool answered = true;
        EXPECT_NO_THROW(answered = item->ChannelSweep(true, -99, band, 0, 0, powers));
        EXPECT_FALSE(answered);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), "eFreqBand >= FrequencyBandCount");
        EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r"), 0u);
    }
}

TEST_F(EdgeTxpcTest, WithoutTheTemperatureBitTheCurvesStayAsRead) {
    g_gge.capability = kClosedLoop;
    handle_->ResetTargetInfo();
    UseTxpcCfg();
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(item->TxpcTable().is_calibrated, 2);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(item->TxpcTable().temperatureCompensation[2][j], 100 * (j + 1));
    }
    EXPECT_EQ(Sent("QUOR_Rf_GetTXPCDetectorValueByPCLEPSK_r"), 0u);
}

TEST_F(EdgeTxpcTest, ACompensationOutOfRangeFailsAfterEverySubbandIsStored) {
    UseTxpcCfg("TXPC_MIN_SUBBAND_COMP=1\n");
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("Compensation (dB)"),
              std::string::npos);
    EXPECT_EQ(ReportLinesWith("FAIL").size(), 5u);
    EXPECT_TRUE(LinesWith("Closed-loop TX PC subband compensation calibration failed").size() >= 1);
}

TEST_F(EdgeTxpcTest, AC0OutsideEverySubbandFailsWithItsKey) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    UseEdgeCfg("0x04", "", "[C0 for each Bank]\narfcn_C0_GSM=100\n");
    UseEdgeIni("[EPSK GSM900 level, ramp]\nSubband max arfcn=10,30,50\n");
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("arfcn_C0_GSM"),
              std::string::npos);
    EXPECT_EQ(Sent("QUOR_Rf_GetTXPCSubbandCompensationEPSK_r"), 0u);
}

// A first GSM900 sub-band ending between the primary and the extended channels has no
// centre: nothing is measured at an unset channel.
TEST_F(EdgeTxpcTest, ASubbandWithoutACentreFailsBeforeAnyBurstOnIt) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    UseEdgeCfg("0x04");
    UseEdgeIni("[EPSK GSM900 level, ramp]\nSubband max arfcn=500\n");
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("Subband max arfcn"),
              std::string::npos);
    EXPECT_EQ(Sent("QUOR_Rf_GetTXPCSubbandCompensationEPSK_r"), 0u);
}

TEST_F(EdgeTxpcTest, AFailingComposeEndsTheCalibrationWithItsCommand) {
    UseTxpcCfg();
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    Fail("QUOR_NVRAM_Compose_ClosedLoopTXPC_r");
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText())
                  .find("QUOR_NVRAM_Compose_ClosedLoopTXPC_r"),
              std::string::npos);
}

TEST_F(EdgeTxpcTest, TheDetectorSlopeOfEachChip) {
    struct Case {
        uint32_t chip;
        double powerDifference;
        double slope;
    } const cases[] = {
        {0x1000000D, 1.5, 32.0},
        {0x10000011, 0.0, 32.0},
        {0x10000014, 1.5, 32.0},
        {0x10000009, 2.0, 50.0},  // (1900 - 1800) / 2
        {0x10000013, -4.0, -25.0},
        // Equal wanted powers give no slope.
        {0x1000000F, 0.0, 0.0},
        {0x10000001, 1.5, 1.0},
    };
    UseEdgeCfg("0x04");
    UseEdgeIni();
    for (const Case& c : cases) {
        g_gge.rfChipId = c.chip;
        handle_->ResetTargetInfo();
        auto item = PreparedEdgeItem();
        // The INI defaults give 1900 at level 11 and 1800 at level 10.
        EXPECT_DOUBLE_EQ(item->GetPdSlope(2, 11, 10, c.powerDifference), c.slope)
            << std::hex << c.chip;
    }
}

TEST_F(EdgeTxpcTest, EqualTopWantedPowersFailTheSubbandStepAsAConfigurationFault) {
    g_gge.rfChipId = 0x10000009;
    handle_->ResetTargetInfo();
    UseTxpcCfg("GSM900_EPSK_WANTED_P=5,7,9,11,13,15,17,19,21,23,26,26,26,26,26,\n");
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("GSM900_EPSK_WANTED_P"),
              std::string::npos);
}

// The top two wanted powers 1e-10 dB apart on a chip whose slope is the difference of the
// detector values of those levels (the INI's 1900 and 1800) over theirs: every sub-band's
// power half a dB below the top one gives a detector difference of about 5e11, which no
// 16-bit weight, nor 32 bits, holds. The step fails naming the first such sub-band's
// measurement (sub-band 0; C0 60 lies in sub-band 3) and leaves its weight as the phone gave it.
TEST_F(EdgeTxpcTest, WantedPowersAHairApartFailNamingTheSubbandsMeasurement) {
    g_gge.rfChipId = 0x10000009;
    handle_->ResetTargetInfo();
    UseTxpcCfg("GSM900_EPSK_WANTED_P=5,7,9,11,13,15,17,19,21,23,25.9999999999,26,26,26,26,\n");
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    auto item = PreparedEdgeItem();
    const double powers[12] = {25.5, 25.5, 25.5, 26.0, 25.5, 25.5};
    EXPECT_FALSE(item->TXPCCL_InternalSubbandCal(2, 3, powers));
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    const std::string detail = item->ErrorStatus().GetDetail();
    EXPECT_EQ(detail.rfind("Subband:0, PD Report:", 0), 0u) << detail;
    EXPECT_NE(detail.find("Output power:25.500 dBm"), std::string::npos) << detail;
    EXPECT_EQ(LinesWith("Compensation out of the weight's range").size(), 1u);
}

// With the fixed slope of 32 steps per dB a detector difference of 320 is 10 dB, the default
// limits exactly: it passes either way, one step more fails. Each sub-band's power is set so
// that its difference from the C0 sub-band's reading is the case's; every weight is stored.
TEST_F(EdgeTxpcTest, ACompensationOnItsLimitPassesAndOneStepPastFails) {
    UseTxpcCfg("GSM900_EPSK_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,26,26,26,26,\n");
    UseEdgeIni(kSubbands);
    LoadInitialTablesIntoPhone();
    auto item = PreparedEdgeItem();
    const uint16_t dac = item->RampTable(2).powerLevel[14];  // PCL 5, the highest power
    const double top = 26.0;                                 // the wanted power of level 11
    // The sub-bands' centres (10, 30, 50, 70, 90, 124); C0 60 lies in sub-band 3.
    const uint32_t centres[6] = {5, 20, 40, 60, 80, 107};
    const double reference = ModelDetector(2, dac, centres[3]);
    struct Case {
        int subband;
        int difference;
        bool pass;
    } const cases[] = {
        {0, 320, true}, {1, 321, false}, {2, -320, true}, {4, -321, false}, {5, 64, true},
    };
    double powers[12] = {};
    powers[3] = top;
    for (const Case& c : cases) {
        const double pd = ModelDetector(2, dac, centres[c.subband]);
        powers[c.subband] = top + (pd - reference - c.difference) / 32.0;
    }
    EXPECT_FALSE(item->TXPCCL_InternalSubbandCal(2, 3, powers));
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Compensation (dB)");
    const EpskRampTable& ramp = item->RampTable(2);
    EXPECT_EQ(ramp.subband[3].highWeight, 4096);
    const int maxArfcns[6] = {10, 30, 50, 70, 90, 124};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subband);
        EXPECT_EQ(ramp.subband[c.subband].highWeight, 4096 + c.difference);
        char head[16];
        std::snprintf(head, sizeof head, "%10d,", maxArfcns[c.subband]);
        const std::vector<std::string> rows = ReportLinesWith(head);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NE(rows[0].find(c.pass ? "PASS" : "FAIL"), std::string::npos) << rows[0];
    }
    EXPECT_EQ(LinesWith("(out of range)").size(), 2u);
}

TEST_F(EdgeTxpcTest, AnOpenLoopPhoneGetsItsOwnSection) {
    g_gge.capability = 0x400;
    handle_->ResetTargetInfo();
    UseTxpcCfg();
    UseEdgeIni();
    auto item = PreparedEdgeItem();
    item->WriteClosedLoopTxpcSections();
    TIniFile* ini = handle_->GetIni();
    EXPECT_EQ(ini->ReadInteger("EPSK Open-Loop TXPC", "calibrated", -1), 1);
    EXPECT_FALSE(ini->SectionExists("EPSK Closed-Loop TXPC"));
    // Its record is written when asked.
    item->REQ_WriteTXPCCLToNVRAM();
    const auto record = quorsim::phone::NvramRecord(Id(), "NVRAM_EF_L1_EPSK_TXPC_LID", 1);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)[0], 1);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
