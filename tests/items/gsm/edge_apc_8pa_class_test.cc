// The 8-level PA item on the bench's PA control-level model: each level's PA gain must end at
// 32 times the level's true gain, sent to the running phone once per change, and the phone's
// RF special-coefficient record must take the calibrated bands and keep the others.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_8pa_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

class EightLevelPaItemTest : public EightLevelPaTest {
  protected:
    void SetUp() override {
        EightLevelPaTest::SetUp();
        // A PA that stays linear over the range of the test.
        for (int band = 1; band <= 4; ++band) {
            truth_.tx[{quorsim::SimRat::kGsm, band}].saturationDbm = 45.0;
        }
        quorsim::truth::Set(Id(), truth_);
    }
    std::unique_ptr<CEDGEApc8PaClass> MakePaItem() {
        return std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
    }
    std::unique_ptr<CEDGEApc8PaClass> PreparedPaItem() {
        auto item = MakePaItem();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        return item;
    }
};

TEST_F(EightLevelPaItemTest, PaGainsReachTheTrueGainsAndOnlyCalibratedBandsReachTheRecord) {
    SeedPhoneTable();
    UseEdgeCfg("0x0C", "APC Delta=0.03\n" + WideGainLimits());
    UseEdgeIni();
    auto item = MakePaItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    std::vector<uint8_t> record;
    const EpskPaOctLevelTable phone = PhoneTable(&record);
    for (uint32_t band = 2; band <= 3; ++band) {
        ASSERT_EQ(item->OctLevelCount(band), 3);
        const std::vector<std::vector<int>> sent = RuntimeGains(static_cast<int>(band));
        ASSERT_FALSE(sent.empty()) << band;
        for (int level = 0; level < 16; ++level) {
            const EpskPaOctLevel& entry = phone.level[band - 1][level];
            if (level >= 3) {
                EXPECT_EQ(entry.pcl, -1) << band << " " << level;
                EXPECT_EQ(sent.back()[static_cast<size_t>(level)], 0) << band << " " << level;
                continue;
            }
            const double truth = 32.0 * TrueGainDb(static_cast<int>(band), level);
            EXPECT_NEAR(item->OctLevelTable().level[band - 1][level].paGain, truth, 1.0)
                << band << " " << level;
            EXPECT_EQ(entry.pcl, 5 + 2 * level);
            EXPECT_EQ(entry.paGain, item->OctLevelTable().level[band - 1][level].paGain);
            // The running phone got the final gain with the band's last command.
            EXPECT_EQ(sent.back()[static_cast<size_t>(level)], entry.paGain);
        }
        // Every command carries exactly one changed gain.
        std::vector<int> previous(16, 0);
        for (const std::vector<int>& gains : sent) {
            ASSERT_EQ(gains.size(), 16u);
            int changed = 0;
            for (size_t k = 0; k < 16; ++k) {
                changed += gains[k] != previous[k] ? 1 : 0;
            }
            EXPECT_EQ(changed, 1) << band;
            previous = gains;
        }
    }
    // The bands this run does not calibrate keep the phone's levels, and the record's other
    // coefficients survive.
    for (uint32_t band : {1u, 4u}) {
        for (int level = 0; level < 16; ++level) {
            EXPECT_EQ(phone.level[band - 1][level].pcl, seeded_.level[band - 1][level].pcl);
            EXPECT_EQ(phone.level[band - 1][level].paGain, seeded_.level[band - 1][level].paGain);
        }
        EXPECT_TRUE(RuntimeGains(static_cast<int>(band)).empty());
    }
    for (size_t at = sizeof(EpskPaOctLevelTable); at < record.size(); ++at) {
        ASSERT_EQ(record[at], 0xA5) << at;
    }
}

class PaGainStepProbe : public CEDGEApc8PaClass {
  public:
    using CEDGEApc8PaClass::CEDGEApc8PaClass;
    using CEDGEApc8PaClass::NextPaGain;
};

TEST_F(EightLevelPaItemTest, TheNextGainFollowsThePowerErrorWithinTheGainRange) {
    PaGainStepProbe item(handle_, id_, true);
    struct Case {
        bool first;
        double wanted, measured, previousPower;
        uint16_t gain, previousGain, next;
    } const cases[] = {
        {true, 20.5, 20.0, 0.0, 400, 0, 384},      // 0.5 dB short: 16 down
        {true, 20.5, 21.0, 0.0, 400, 0, 416},      // 0.5 dB over: 16 up
        {false, 20.5, 20.8, 20.0, 384, 400, 391},  // enclosed: along the line
        {false, 20.5, 20.2, 20.0, 384, 400, 374},  // same side: 32 per dB again
        {true, 20.0, 19.0, 0.0, 10, 0, 0},         // below 0: held at 0, not at the top
        {true, 20.0, 24.0, 0.0, 1600, 0, 1600},    // above 1600: held at 1600
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            item.NextPaGain(c.first, c.wanted, c.measured, c.previousPower, c.gain, c.previousGain),
            c.next)
            << c.wanted << " " << c.measured << " " << c.gain;
    }
}

// A PA stuck far below the wanted power pushes the gain to its bottom, where a further pass
// would change nothing: the level is judged, and fails, instead of passing unchecked.
TEST_F(EightLevelPaItemTest, AStuckPaEndsAtTheBottomGainAndFailsItsCheck) {
    truth_.faults.stuckTxDbm = 10.0;
    quorsim::truth::Set(Id(), truth_);
    UseEdgeCfg("0x04", WideGainLimits());
    UseIni(
        "[PA Vbias]\nGSM900 band Vbias PCL=5,7,9\nGSM900 band Vbias=1,2,3\n"
        "GSM900 band Gain(dB)=10,10,10\n");
    auto item = MakePaItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("PA Gain"), std::string::npos);
    const std::vector<std::vector<int>> sent = RuntimeGains(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 0);
    EXPECT_EQ(item->OctLevelTable().level[1][2].paGain, 0);
}

TEST_F(EightLevelPaItemTest, AFailedCommandOrMeasurementFailsTheRun) {
    struct Case {
        const char* function;
        unsigned int nth;
        int32_t code;
        const char* detail;
    } const cases[] = {
        {"QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r", 2, 4001, "QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r"},
        {"VANTIX_GGE_EDGE_APCDCOffset_Iteration_r", 2, 5002,
         "VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"},
        {"QUOR_NVRAM_DeCompose_EPSKtxPaOctLevData_r", 1, 4001,
         "QUOR_NVRAM_DeCompose_EPSKtxPaOctLevData_r"},
    };
    for (const Case& c : cases) {
        UseEdgeCfg("0x04", WideGainLimits());
        UseEdgeIni();
        Fail(c.function, c.nth);
        auto item = MakePaItem();
        EXPECT_EQ(item->RunCalibration(), 1u) << c.function;
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code) << c.function;
        EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find(c.detail),
                  std::string::npos)
            << item->ErrorStatus().GetStatusText();
        quorsim::failures::Clear();
    }
}

TEST_F(EightLevelPaItemTest, InitialLevelsEndAtTheFirstEmptyPclAndWriteBackSigned) {
    UseEdgeCfg("0x04");
    UseIni(
        "[PA Vbias]\nGSM900 band Vbias PCL=5,7,-1,9\nGSM900 band Vbias=1,2,3\n"
        "GSM900 band Gain(dB)=1.99,-0.5\n");
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    auto item = PreparedPaItem();
    EXPECT_EQ(item->OctLevelCount(2), 2);
    const EpskPaOctLevel* levels = item->OctLevelTable().level[1];
    EXPECT_EQ(levels[0].pcl, 5);
    EXPECT_EQ(levels[1].pcl, 7);
    for (int k = 2; k < 16; ++k) {
        EXPECT_EQ(levels[k].pcl, -1) << k;
    }
    EXPECT_EQ(levels[0].paGain, 63);
    EXPECT_EQ(levels[1].paGain, 65520);
    EXPECT_EQ(levels[2].vbias, 3);

    item->WriteCalibrationData();
    TIniFile* result = handle_->GetCalibrationResult();
    const std::string gains = result->ReadString("PA Vbias", "GSM900 band Gain(dB)", "");
    EXPECT_EQ(gains.substr(0, 17), "1.96875,-0.50000,") << gains;
    EXPECT_EQ(result->ReadString("PA Vbias", "GSM900 band Vbias PCL", ""),
              "5,7,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_FALSE(result->KeyExists("PA Vbias", "GSM850 band Gain(dB)"));
    // What was written reads back into the same levels.
    ASSERT_EQ(result->SaveFileA(folder_.File("reread.ini").c_str()), 0);
    handle_->SetIni(std::make_unique<TIniFile>(folder_.File("reread.ini").c_str()));
    auto reread = MakePaItem();
    try {
        reread->ParseCalibrationConfig();
        reread->ParsingInitialFile();
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetStatusText();
    }
    EXPECT_EQ(reread->OctLevelTable().level[1][1].paGain, 65520);
    EXPECT_EQ(reread->OctLevelCount(2), 2);
}

TEST_F(EightLevelPaItemTest, TheGainRfCapabilityGainStartsEveryLevel) {
    g_gge.calibrationItems[kGgeItemGainRfCal] = (10u << 2) | 0x3;
    UseEdgeCfg("0x04");
    UseIni(
        "[PA Vbias]\nGSM900 band Vbias PCL=5,7,9\nGSM900 band Vbias=1,2,3\n"
        "GSM900 band Gain(dB)=1,2,3\n");
    auto item = PreparedPaItem();
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(item->OctLevelTable().level[1][k].paGain, 320) << k;
    }
}

TEST_F(EightLevelPaItemTest, WithoutTheEightLevelPaTheTableIsNotWritten) {
    g_gge.calibrationItems[kGgeItemTxPcl] = 0;
    UseEdgeCfg("0x04");
    UseEdgeIni();
    auto item = MakePaItem();
    try {
        item->WriteNvram();
        ADD_FAILURE() << "the phone has no 8-level PA";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_NE(std::string(status.GetStatusText()).find("EPSK 8-level TX PA"),
                  std::string::npos);
    }
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
}

// Phones with TX data commands take the table in the TX data record; the phone's own levels
// of the other bands come back with it, and with the fast-hopping calibration on the uplink
// item sends it instead.
TEST_F(EightLevelPaItemTest, TxDataPhonesTakeTheTableInTheirTxDataRecord) {
    g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
    auto seed = std::make_unique<GsmTxDataSetRequest>();
    seed->data.epskPaBlock[0] = 1;
    EpskPaOctLevelTable table{};
    for (int b = 0; b < 4; ++b) {
        for (int k = 0; k < 16; ++k) {
            table.level[b][k] = {static_cast<int16_t>(k), 9, 0, static_cast<uint16_t>(700 + b)};
        }
    }
    std::memcpy(seed->data.epskPaBlock + 2, &table, sizeof table);
    ASSERT_EQ(platform::QUOR_Rf_SetTxData_r(Id(), 5000, seed.get()), 0);
    UseEdgeCfg("0x04");
    UseIni(
        "[PA Vbias]\nGSM900 band Vbias PCL=5,7,9\nGSM900 band Vbias=1,2,3\n"
        "GSM900 band Gain(dB)=2,2,2\n");
    quorsim::journal::Clear();
    auto item = PreparedPaItem();
    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    EXPECT_EQ(phone.epskPaBlock[0], 1);
    EpskPaOctLevelTable sent{};
    std::memcpy(&sent, phone.epskPaBlock + 2, sizeof sent);
    EXPECT_EQ(sent.level[0][4].paGain, 700);  // GSM850: the phone's
    EXPECT_EQ(sent.level[3][4].paGain, 703);  // PCS1900: the phone's
    EXPECT_EQ(sent.level[1][0].paGain, 64);   // GSM900: the INI's
    EXPECT_EQ(sent.level[1][0].pcl, 5);

    handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    quorsim::journal::Clear();
    auto fhc = PreparedPaItem();
    fhc->WriteNvram();
    EXPECT_EQ(Sent("QUOR_Rf_SetTxData_r"), 0u);
}

// A level without corrections is still measured once and judged; a level whose PCL the band
// does not have has no wanted power and is refused before any burst.
TEST_F(EightLevelPaTest, ALevelIsJudgedOnAMeasuredPowerOfOneOfTheBandsPcls) {
    struct Case {
        const char* pcls;
        const char* cfg;
        int32_t code;
        size_t measurements;
    } const cases[] = {
        {"5,7,9", "Recursive Times=0\n", 4000, 1},
        {"5,7,3", "", 3000, 0},  // the last level is the first calibrated
    };
    for (const Case& c : cases) {
        UseEdgeCfg("0x04", c.cfg + WideGainLimits());
        UseIni(std::string("[PA Vbias]\nGSM900 band Vbias PCL=") + c.pcls +
               "\nGSM900 band Vbias=1,2,3\n");
        auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        quorsim::journal::Clear();
        try {
            item->MainCalibration();
            ADD_FAILURE() << c.pcls;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code) << c.pcls << status.GetStatusText();
        }
        EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), c.measurements) << c.pcls;
        EXPECT_EQ(Sent("QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r"), 0u) << c.pcls;
    }
}

// On a phone with TX data commands the whole run goes through its TX data record: the PA
// block alone leaves the phone's EPSK levels in force, so the gains still converge, and the
// stored record carries them beside the phone's own levels of the other bands.
TEST_F(EightLevelPaTest, ATxDataPhoneConvergesAndStoresTheTableInItsRecord) {
    g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
    for (int band = 1; band <= 4; ++band) {
        truth_.tx[{quorsim::SimRat::kGsm, band}].saturationDbm = 45.0;
    }
    quorsim::truth::Set(Id(), truth_);
    auto seed = std::make_unique<GsmTxDataSetRequest>();
    seed->data.epskPaBlock[0] = 1;
    EpskPaOctLevelTable table{};
    table.level[3][0] = {0, 9, 0, 777};
    std::memcpy(seed->data.epskPaBlock + 2, &table, sizeof table);
    ASSERT_EQ(platform::QUOR_Rf_SetTxData_r(Id(), 5000, seed.get()), 0);
    UseEdgeCfg("0x04", "APC Delta=0.03\n" + WideGainLimits());
    UseEdgeIni();
    auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    EpskPaOctLevelTable stored{};
    std::memcpy(&stored, phone.epskPaBlock + 2, sizeof stored);
    for (int level = 0; level < 3; ++level) {
        EXPECT_NEAR(stored.level[1][level].paGain, 32.0 * TrueGainDb(2, level), 1.0) << level;
    }
    EXPECT_EQ(stored.level[3][0].paGain, 777);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
