// The GMSK Tx power item on a handle of the bench: the step-mode calibration against the
// phone's PA model, the power check, the ramp records and the other ways the tables reach
// the phone, and what an injected failure makes of a run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "items/base/absurd_readings_test_support.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;

// The PA of each band: codes per dB differ from the item's starting C of 12.
constexpr double kCodesPerDb[5] = {0.0, 11.0, 12.5, 10.5, 13.0};

// The item with the members a test looks into.
class Item : public CGSMApcClass {
  public:
    Item(IItemHandle* owner, uint32_t id) : CGSMApcClass(owner, id, true) {}
    using CGSMApcClass::m_interSlotPresent;
    using CGSMApcClass::m_maxFhcDac;
    using CGSMApcClass::m_minFhcDac;
    using CGSMApcClass::RunGuarded;
    using CGSMApcClass::WriteNvramRecord;
};

class GsmApcClassTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        PrepareGsmTxBench(Id());
        // One PA model per band: linear in the APC DAC, compressing well above the top level.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (uint32_t band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& chain = truth.tx[{quorsim::SimRat::kGsm, int(band)}];
            chain.dbPerCode = 1.0 / kCodesPerDb[band];
            chain.p0Dbm = -6.0 - band;
            chain.saturationDbm = 37.0;
            chain.kneeDb = 1.0;
            chain.rippleDb = 0.0;
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg("[Frequency Bank]\nbank=0x1E\n" + std::string(kHighBandLowerLimits));
    }

    // The default lower limits of DCS1800 and PCS1900 put level 5's at its wanted power, so
    // that a level calibrated to 9.95 dBm would fail; the line's own value is 9.0. Every
    // band's C0 and wanted powers are in the text too, for the tests to take them from.
    static constexpr const char kHighBandLowerLimits[] =
        "[TX PCL table]\n"
        "DCS1800_MIN_P=0.0,1.3,3.1,5.0,7.0,9.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,26.5,28.2\n"
        "PCS1900_MIN_P=0.0,1.3,3.1,5.0,7.0,9.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,26.5,28.2\n"
        "GSM850_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2\n"
        "GSM900_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2\n"
        "DCS1800_WANTED_P=1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2\n"
        "PCS1900_WANTED_P=1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2\n"
        "[C0 for each Bank]\n"
        "arfcn_C0_GSM850=190\narfcn_C0_GSM=65\narfcn_C0_DCS=700\narfcn_C0_PCS=660\n";

    // From the CFG text: a band's C0 and the wanted power of a level.
    uint32_t CfgC0(uint32_t band) {
        return static_cast<uint32_t>(CfgGsmC0(*handle_->GetCfg(), band));
    }
    double CfgWanted(uint32_t band, uint32_t level) {
        return CfgGmskWanted(*handle_->GetCfg(), band, level);
    }

    std::unique_ptr<Item> Make() { return std::make_unique<Item>(handle_, id_); }

    // What the bench's model makes of the phone's ramp code of a level at the band's C0.
    double ModelPowerDbm(uint32_t band, uint32_t level) {
        const uint16_t code = quorsim::phone::GsmTxData(Id()).blocks[band - 1].levelDac[level];
        return ModelGmskPowerDbm(id_, band, CfgC0(band), code);
    }

    GsmRampTable RampRecord(uint32_t band) { return ReadRampRecord(Id(), band); }

    // The item rows written to the report file so far (each call takes the new ones).
    std::string MainReport() {
        handle_->FlushReports(false);
        const std::string all = testing_support::ReadFile(folder_.File("run.csv"));
        const std::string fresh = all.substr(std::min(m_reportSeen, all.size()));
        m_reportSeen = all.size();
        return fresh;
    }
    size_t m_reportSeen = 0;

    // The NVRAM writes of a record since the journal was cleared.
    size_t WritesOf(const char* lid) {
        size_t count = 0;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            count += entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" &&
                     entry.fields.find(std::string("lid=") + lid + " ") != std::string::npos;
        }
        return count;
    }
};

TEST_F(GsmApcClassTest, ARunBringsEveryLevelToItsWantedPowerAndPassesTheCheck) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_1, 1);
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << testing::PrintToString(LinesWith("[*Error*]"));
    for (uint32_t band = 1; band <= 4; ++band) {
        const int levels = band <= 2 ? 15 : 16;
        const GsmRampTable record = RampRecord(band);
        for (int level = 0; level < levels; ++level) {
            SCOPED_TRACE(testing::Message() << "band " << band << " level " << level);
            EXPECT_NEAR(ModelPowerDbm(band, level), CfgWanted(band, level), 0.1);
            // The record the phone keeps holds the calibrated DACs.
            EXPECT_EQ(record.levelDac[level], item->RampTable(band).levelDac[level]);
        }
        if (band <= 2) {
            EXPECT_EQ(record.levelDac[15], record.levelDac[14]);
        }
    }
    // The check measured every level of every band once more and passed them all.
    EXPECT_EQ(LinesWith("PASS CHECK").size(), 62u);
    EXPECT_TRUE(LinesWith("FAIL CHECK").empty());
}

TEST_F(GsmApcClassTest, APowerOffsetAfterCalibrationFailsTheCheckWith4000) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_1, 1);
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    item->StartCalibration();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.tx[{quorsim::SimRat::kGsm, 3}].p0Dbm += 3.0;
    quorsim::truth::Set(Id(), truth);
    try {
        item->StartCheck();
        FAIL() << "the check passed a phone 3 dB too strong";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        // The code's own text, with no detail behind it.
        EXPECT_STREQ(status.GetStatusText(), "DUT - RF performance check failed");
    }
    // Only DCS1800 moved: its levels fail, the others pass. A log line carries the value and
    // its limits; the report row names the band and the PCL (the default DCS1800 PCLs 0 to 15).
    EXPECT_EQ(LinesWith("FAIL CHECK").size(), 16u);
    EXPECT_EQ(LinesWith("PASS CHECK").size(), 46u);
    for (const std::string& line : LinesWith("CHECK: ")) {
        const std::string text = line.substr(line.find("CHECK: ") + 7);
        double check = 0, min = 0, max = 0;
        char rest = 0;
        EXPECT_EQ(
            std::sscanf(text.c_str(), "check %lf min: %lf max: %lf%c", &check, &min, &max, &rest),
            3)
            << line;
    }
    const std::string report = MainReport();
    for (int pcl = 0; pcl <= 15; ++pcl) {
        const std::string row = "DCS1800, " + std::to_string(pcl) + ", ";
        const size_t at = report.find(row);
        ASSERT_NE(at, std::string::npos) << pcl;
        const std::string line = report.substr(at, report.find('\n', at) - at);
        EXPECT_NE(line.find(", FAIL"), std::string::npos) << line;
    }
}

TEST_F(GsmApcClassTest, OnlyTheSubbandTxpcFlagSendsTheTablesAfterTheFullCalibration) {
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    const quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    for (const bool flag : {false, true}) {
        quorsim::phone::SetProfile(Id(), profile);  // a phone with blank ramp tables
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, flag ? 1 : 0);
        auto item = Make();
        item->ParseCalibrationConfig();
        // The initial tables bring the sub-band list the flag's weighting step walks.
        item->PopulateInitialValues();
        quorsim::journal::Clear();
        item->StartCalibration();
        EXPECT_GT(Sent("QUOR_Rf_SetRampApcLevel_Ex_r"), 0u);
        EXPECT_EQ(WritesOf(kRampLid[2]), flag ? 1u : 0u);
    }
}

TEST_F(GsmApcClassTest, WithoutThePowerCheckFlagTheCheckMeasuresNothing) {
    auto item = Make();
    item->ParseCalibrationConfig();
    quorsim::journal::Clear();
    item->StartCheck();
    EXPECT_EQ(Sent("VANTIX_GGE_APCDCOffset_Iteration_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
}

TEST_F(GsmApcClassTest, TheLowestPowerWordPacksTheDcOffsets) {
    struct Case {
        bool two;
        uint32_t band;
        uint16_t high;
        uint16_t low;
        int32_t lowest;
        uint32_t word;
    } cases[] = {
        {true, 2, 1023, 1, 12, 0x7FF0C},  // 524044
        {false, 2, 200, 77, 12, 0xC805},  // 51205: the band's own lowest power, no low offset
        {false, 3, 200, 77, 12, 0xC800},
        {true, 1, 1024 + 6, 1024 + 2, 300, (2u << 10 | 6u) << 8 | (300u & 0xFF)},  // 10 bits
    };
    auto item = Make();
    for (const Case& c : cases) {
        item->SetTwoApcDcOffset(c.two);
        item->SetApcDcOffsets(c.band, c.high, c.low);
        item->SetMinimumPower(c.band, c.lowest);
        EXPECT_EQ(item->PackLowestPowerWord(c.band), c.word) << c.band << " " << c.high;
    }
}

TEST_F(GsmApcClassTest, RampRecordsCarryTheWordAndTheDacsOfEnabledBandsOnly) {
    UseCfg("[Frequency Bank]\nbank=0x0C\n");  // GSM900 and DCS1800
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.twoApcDcOffsets = true;
    quorsim::phone::SetProfile(Id(), profile);
    auto item = Make();
    item->ParseCalibrationConfig();
    ASSERT_TRUE(item->IsTwoApcDcOffset());
    item->SetApcDcOffsets(2, 1023, 1);
    item->SetMinimumPower(2, 12);
    for (int level = 0; level < 15; ++level) {
        item->RampTable(2).levelDac[level] = static_cast<uint16_t>(100 + 20 * level);
    }
    item->RampTable(2).subbands[0].midLevel = 10;
    item->WriteRampTablesToNvram();
    const GsmRampTable gsm900 = RampRecord(2);
    EXPECT_EQ(gsm900.packed, 0x7FF0Cu);
    EXPECT_EQ(gsm900.levelDac[0], 100);
    EXPECT_EQ(gsm900.levelDac[14], 380);
    EXPECT_EQ(gsm900.levelDac[15], 380);
    // The phone takes the mid level as the PCL's nominal power; the item keeps the PCL and
    // only the lowest power of the word.
    EXPECT_EQ(gsm900.subbands[0].midLevel, GetGsmNominalPowerByPcl(2, 10));
    EXPECT_EQ(item->RampTable(2).subbands[0].midLevel, 10);
    EXPECT_EQ(item->RampTable(2).packed, 0x0Cu);
    EXPECT_EQ(WritesOf(kRampLid[2]), 1u);
    EXPECT_EQ(WritesOf(kRampLid[3]), 1u);
    EXPECT_EQ(WritesOf(kRampLid[1]), 0u);
    EXPECT_EQ(WritesOf(kRampLid[4]), 0u);

    // A phone with one DC offset: the word of GSM900 with offset 200.
    profile.twoApcDcOffsets = false;
    quorsim::phone::SetProfile(Id(), profile);
    auto single = Make();
    single->ParseCalibrationConfig();
    single->SetApcDcOffsets(2, 200, 1);
    single->WriteRampTablesToNvram();
    EXPECT_EQ(RampRecord(2).packed, 0xC805u);
}

TEST_F(GsmApcClassTest, InitialValuesKeepThePhonesDcOffsets) {
    UseIni("[GSM850 level, ramp]\nAPC dc offset=321\nLow APC dc offset=17\nAPC lowest power=9\n");
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.twoApcDcOffsets = true;
    quorsim::phone::SetProfile(Id(), profile);
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    EXPECT_EQ(RampRecord(1).packed, (17u << 10 | 321u) << 8 | 9u);
    EXPECT_EQ(RampRecord(2).packed, (100u << 10 | 200u) << 8 | 12u);  // the defaults
}

// With the DC offset item in the run the initial values take the phone's offsets, asked once
// for every band's section as it is read, the four bands' sections or not.
TEST_F(GsmApcClassTest, EveryBandsInitialValuesAskThePhoneForItsDcOffsets) {
    UseIni("[GSM900 level, ramp]\nAPC lowest power=9\n");
    handle_->StartConfig().SetFlag(START_FLAG_GSM_APC_DC_OFFSET, 1);
    g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
    auto item = Make();
    item->ParseCalibrationConfig();
    driver_testing::g_lines.clear();
    item->PopulateInitialValues();
    EXPECT_EQ(LinesWith("IGsmApcInterface::Get_ApcDcOffset_By_Gl1interface()").size(), 4u);
}

TEST_F(GsmApcClassTest, PhonesThatTakeTxDataGetOneRecordExceptInFhcMode) {
    g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
    g_gge.calibrationItems[kGgeItemGmskWantedTxPower] = 1;
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    auto item = Make();
    item->ParseCalibrationConfig();
    item->SetApcDcOffsets(2, 300, 40);
    item->SetMinimumPower(2, 11);
    item->RampTable(2).levelDac[3] = 345;
    item->WriteAllApcDataToTarget();
    const GsmTxDataRecord record = quorsim::phone::GsmTxData(Id());
    // The TX data always carries both offsets.
    EXPECT_EQ(record.blocks[1].packed, (40u << 10 | 300u) << 8 | 11u);
    EXPECT_EQ(record.blocks[1].levelDac[3], 345);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    const std::vector<int16_t> wanted = quorsim::phone::GmskWantedPower(Id());
    ASSERT_EQ(wanted.size(), 64u);
    EXPECT_EQ(wanted[1 * 16 + 14], 1030);  // GSM900 32.2 dBm, x 32 truncated
    EXPECT_EQ(wanted[2 * 16 + 1], 73);     // DCS1800 2.3 dBm

    handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    quorsim::journal::Clear();
    item->WriteApcDataToTarget();
    EXPECT_EQ(Sent("QUOR_Rf_SetTxData_r"), 0u);
}

TEST_F(GsmApcClassTest, InterSlotProfilesTravelOnlyWhenTheInitialValuesHoldThem) {
    g_gge.capability = kGgeCapabilityGprs;
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    EXPECT_EQ(Sent("QUOR_NVRAM_Compose_interRampData_r"), 0u);

    UseIni(
        "[GSM900 inter slot ramp]\ninter slot ramp profile=1,2,3,4,5,6,7,8,9,10,11,12,13,14,"
        "15,255\n");
    auto withProfile = Make();
    withProfile->ParseCalibrationConfig();
    withProfile->PopulateInitialValues();
    const auto record = quorsim::phone::NvramRecord(Id(), kInterSlotLid[2]);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[0], 1);
    EXPECT_EQ((*record)[15], 255);
    EXPECT_EQ(WritesOf(kInterSlotLid[2]), 1u);
    EXPECT_EQ(WritesOf(kInterSlotLid[1]), 0u);
}

TEST_F(GsmApcClassTest, ALevelOnItsLimitPassesAndANonNumberFails) {
    auto item = Make();
    item->ParseCalibrationConfig();
    const double upper = item->GetUpperLimit(1, 0);
    const double lower = item->GetLowerLimit(1, 0);
    EXPECT_DOUBLE_EQ(upper, 6.0);
    EXPECT_DOUBLE_EQ(lower, 4.0);
    EXPECT_TRUE(item->CheckPclPower(1, 0, upper));
    EXPECT_TRUE(item->CheckPclPower(1, 0, lower));
    EXPECT_FALSE(item->CheckPclPower(1, 0, upper + 1e-9));
    EXPECT_FALSE(item->CheckPclPower(1, 0, lower - 1e-9));
    EXPECT_FALSE(item->CheckPclPower(1, 0, NAN));
}

// Links the item cannot measure through: a reading that is no number or infinite is no
// measurement (the instrument call failed), and one beyond any arithmetic (a 1e301 dB loss) or
// folded back into a 1e12 dB gain fails 5011 naming the call and the reading. Either way the
// DAC search stops before the reading reaches a DAC: the phone's ramp records hold the
// initial values sent before the search, and no searched DAC follows them.
TEST_F(GsmApcClassTest, AbsurdReadingsFailTheRunAndReachNoRampRecord) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), 3, RF_PORT_TYPE_TX, {{8000, absurd.value}});
        // A reading that is no number is a failed call; a finite absurd one is judged.
        const bool number = std::isfinite(absurd.value);
        quorsim::journal::Clear();
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), number ? 5011 : 5002);
        const std::string detail = item->ErrorStatus().GetDetail();
        if (number) {
            const std::string reading =
                std::string("Call:VANTIX_GGE_APCDCOffset_Iteration_r, Reading:") + absurd.asLoss;
            EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        }
        for (uint32_t band = 1; band <= 4; ++band) {
            EXPECT_EQ(WritesOf(kRampLid[band]), 1u)
                << "band " << band << ": the initial values alone";
        }
    }
}

// Hostile values of the TX PCL table for GSM900 (15 levels): a list of one entry, one short
// of the band's levels, an empty one, no number, and iteration limits past their field. Each is refused with the CFG's 1002 naming section, key and value
// before any burst: no ramp record is written, not even the initial one, and the
// calibration-data file gains no ramp section.
TEST_F(GsmApcClassTest, HostileTxPclValuesAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"GSM900_WANTED_P", "20"},
        {"GSM900_WANTED_P", "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5"},
        {"GSM900_WANTED_P", ""},
        {"GSM900_WANTED_P", "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,nan"},
        {"GSM900_PCL", "19"},
        {"GSM900_C", "12,12,12"},
        {"GSM900_MAX_P", "33"},
        {"GSM900_MIN_P", "4,6,x"},
        {"Recursive Times", "-1"},
        {"Recursive Times", "2147483648"},
    };
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
    ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        UseCfg(std::string("[Frequency Bank]\nbank=0x04\n[TX PCL table]\n") + c.key + "=" +
               c.value + "\n");
        quorsim::journal::Clear();
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
        EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()),
                  std::string("Section:[TX PCL table], Keyword:") + c.key + ", value:" + c.value);
        for (uint32_t band = 1; band <= 4; ++band) {
            EXPECT_EQ(WritesOf(kRampLid[band]), 0u) << "band " << band;
        }
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("GSM900 level, ramp"));
    }
}

// Hostile initial values of a level ramp section (GSM900: 15 levels, ten sub-bands by default).
// A table that leaves levels, profile bytes or sub-band mid levels without a value, or a value
// past its field or no number, is refused with the INI's 2002 naming section, key and value
// before any burst: no ramp record is written and the result file gains no ramp section.
TEST_F(GsmApcClassTest, HostileLevelRampValuesAreRefusedBeforeAnythingIsWritten) {
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
    ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"TX power level", "300"},
        {"TX power level", "300,301,302,303,304,305,306,307,308,309,310,311,312,313"},
        {"TX power level", ""},
        {"TX power level", "300,301,302,303,304,305,306,307,308,309,310,311,312,313,9999999999"},
        {"profile 0 ramp up", "0,0,12"},
        {"profile 15 ramp down", "255,255,246,214,158,99,44,13,0,0,0,0,0,0,0"},
        {"profile 3 ramp up", "0,0,0,0,0,0,0,0,0,12,41,102,172,224,248,256"},
        {"Subband mid level", "19"},
        {"Subband mid level", "19,19,19,19,19,19,19,19,19"},
        {"Subband max arfcn", "17,35,nan"},
        {"Subband max arfcn", "17,35,2000,-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        UseCfg("[Frequency Bank]\nbank=0x04\n");
        UseIni(std::string("[GSM900 level, ramp]\n") + c.key + "=" + c.value + "\n");
        quorsim::journal::Clear();
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
        EXPECT_EQ(
            std::string(item->ErrorStatus().GetDetail()),
            std::string("Section:[GSM900 level, ramp], Keyword:") + c.key + ", value:" + c.value);
        for (uint32_t band = 1; band <= 4; ++band) {
            EXPECT_EQ(WritesOf(kRampLid[band]), 0u) << "band " << band;
        }
        EXPECT_EQ(Sent("QUOR_Rf_NB_TX_Ex_r"), 0u);
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("GSM900 level, ramp"));
        // The guard logs the refusal under the operation's qualified name.
        EXPECT_FALSE(
            LinesWith("QUORCalibrationLibrary::CGSMApcClass::PopulateInitialValues() ").empty());
        driver_testing::g_lines.clear();
    }
    // The edges that still name every value: GSM900's fifteen levels (the sixteenth repeats
    // the fifteenth) and one mid level for each of three sub-bands (a list without its -1
    // ends where it ends).
    UseIni(
        "[GSM900 level, ramp]\n"
        "TX power level=300,301,302,303,304,305,306,307,308,309,310,311,312,313,314\n"
        "Subband max arfcn=40,80,124\nSubband mid level=12,12,12\n");
    auto item = Make();
    item->ParseCalibrationConfig();
    EXPECT_NO_THROW(item->PopulateInitialValues()) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(int{item->RampTable(2).levelDac[14]}, 314);
    EXPECT_EQ(int{item->RampTable(2).subbands[2].midLevel}, 12);
    EXPECT_EQ(int{item->RampTable(2).subbands[2].maxArfcn}, 124);
    EXPECT_EQ(static_cast<uint16_t>(item->RampTable(2).subbands[3].maxArfcn), 0xFFFF);
}

// A PA stuck at one output: the item can only move the DAC and judge the last measurement.
class StuckPaTest : public GsmApcClassTest {
  protected:
    void Stick(double dbm, int recursiveTimes) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.faults.stuckTxDbm = dbm;
        quorsim::truth::Set(Id(), truth);
        UseCfg("[Frequency Bank]\nbank=0x02\n[TX PCL table]\nRecursive Times=" +
               std::to_string(recursiveTimes) +
               "\nGSM850_WANTED_P=20,20,20,20,20,20,20,20,20,20,20,20,20,20,20\n"
               "GSM850_MAX_P=21,21,21,21,21,21,21,21,21,21,21,21,21,21,21\n"
               "GSM850_MIN_P=19,19,19,19,19,19,19,19,19,19,19,19,19,19,19\n");
    }
    std::vector<std::string> DacsSentForPcl19() {
        std::vector<std::string> dacs;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_SetRampApcLevel_Ex_r" &&
                entry.fields.find("pcl=19 ") != std::string::npos) {
                dacs.push_back(entry.fields.substr(entry.fields.find("dac=")));
            }
        }
        return dacs;
    }
};

TEST_F(StuckPaTest, OnTheToleranceEdgeTheDacStillMovesAndNeverWraps) {
    struct Case {
        double stuck;
        std::vector<std::string> dacs;
    } cases[] = {
        {20.1, {"dac=0", "dac=0"}},  // downwards from 0: held at 0, never 1023
        {19.9, {"dac=2", "dac=4"}},  // at least one code per step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stuck);
        Stick(c.stuck, 2);
        quorsim::journal::Clear();
        auto item = Make();
        item->ParseCalibrationConfig();
        item->StartCalibration();  // off target but within the limits: accepted
        EXPECT_EQ(DacsSentForPcl19(), c.dacs);
        EXPECT_EQ(Sent("QUOR_Rf_SetRampApcLevel_Ex_r"), 30u);
    }
}

// A wanted power no PA reaches is the file's to give: the level runs its iterations, its DAC
// pinned at the top, and fails; nothing wraps on the way.
TEST_F(StuckPaTest, AWantedPowerNoPaReachesFailsItsLevel) {
    Stick(10.0, 3);
    UseCfg(
        "[Frequency Bank]\nbank=0x02\n[TX PCL table]\nRecursive Times=3\n"
        "GSM850_WANTED_P=9999999999,20,20,20,20,20,20,20,20,20,20,20,20,20,20\n"
        "GSM850_MAX_P=1e11,21,21,21,21,21,21,21,21,21,21,21,21,21,21\n"
        "GSM850_MIN_P=1e10,19,19,19,19,19,19,19,19,19,19,19,19,19,19\n");
    quorsim::journal::Clear();
    auto item = Make();
    item->ParseCalibrationConfig();
    try {
        item->StartCalibration();
        FAIL() << "a level 1e10 dBm short passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
    }
    bool topSent = false;
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_Rf_SetRampApcLevel_Ex_r" &&
            entry.fields.find("dac=1023") != std::string::npos) {
            topSent = true;
        }
    }
    EXPECT_TRUE(topSent);
}

TEST_F(StuckPaTest, ALevelOutsideItsLimitsAfterTheLastIterationFails) {
    struct Case {
        int recursiveTimes;
        bool hint;
        std::string lastDac;
    } cases[] = {
        {1, true, "dac=121"},
        {10, false, "dac=1023"},  // the DAC reached the top: more iterations would not help
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recursiveTimes);
        Stick(10.0, c.recursiveTimes);
        quorsim::journal::Clear();
        auto item = Make();
        item->ParseCalibrationConfig();
        try {
            item->StartCalibration();
            FAIL() << "a level 10 dB short passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "measure power");
        }
        ASSERT_FALSE(DacsSentForPcl19().empty());
        EXPECT_EQ(DacsSentForPcl19().back(), c.lastDac);
        EXPECT_EQ(MainReport().find("*** Please increase the recurseive iterations or the "
                                    "initial APC DAC of PCL[19]") != std::string::npos,
                  c.hint);
    }
}

// GSM900 alone, with its C0, loop window and wanted powers in the CFG text the tests below
// take their expected values from.
constexpr uint32_t kGsm900C0 = 62;
constexpr double kApcDelta = 0.1;
const std::vector<double> kGsm900Wanted = {5,  7,  9,  11, 13, 15,   17,  19,
                                           21, 23, 25, 27, 29, 30.5, 32.2};
std::string Gsm900Cfg() {
    std::string wanted;
    for (double w : kGsm900Wanted) {
        wanted += (wanted.empty() ? "" : ",") + testing::PrintToString(w);
    }
    return "[Frequency Bank]\nbank=0x04\n[C0 for each Bank]\narfcn_C0_GSM=" +
           std::to_string(kGsm900C0) +
           "\n[TX PCL table]\nAPC Delta=" + testing::PrintToString(kApcDelta) +
           "\nGSM900_WANTED_P=" + wanted + "\n";
}

// The PA's gain drifts with temperature: at every chamber temperature each level's code
// gives the wanted power at the antenna, so the codes differ from one temperature to another.
TEST_F(GsmApcClassTest, EveryLevelGivesItsWantedPowerAtTheChambersTemperature) {
    std::vector<uint16_t> topCodes;
    for (const double chamberC : {-10.0, 25.0, 55.0}) {
        SCOPED_TRACE(testing::Message() << chamberC << " degrees");
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.tx[{quorsim::SimRat::kGsm, 2}].tempCoeffDbPerC = -0.03;
        truth.thermal.chamberC = chamberC;
        quorsim::truth::Set(Id(), truth);
        UseCfg(Gsm900Cfg());
        auto item = Make();
        ASSERT_EQ(item->RunCalibration(), 0u) << testing::PrintToString(LinesWith("[*Error*]"));
        const GsmRampTable record = RampRecord(2);
        for (size_t level = 0; level < kGsm900Wanted.size(); ++level) {
            EXPECT_NEAR(ModelGmskPowerDbm(id_, 2, kGsm900C0, record.levelDac[level]),
                        kGsm900Wanted[level], kApcDelta)
                << "level " << level;
        }
        topCodes.push_back(record.levelDac[kGsm900Wanted.size() - 1]);
    }
    // 65 degrees at -0.03 dB per degree: the hot phone needs about two dB more code.
    EXPECT_GT(topCodes.back(), topCodes.front() + 15);
}

// A PA whose output folds back above a code: the levels below the fold are calibrated, the
// first level beyond what the PA can give fails the run with 4000 and a failed report row.
TEST_F(GsmApcClassTest, APaThatFoldsBackFailsTheFirstLevelItCannotReach) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::TxChainTruth& chain = truth.tx.at({quorsim::SimRat::kGsm, 2});
    // The fold sits where the PA gives 20 dBm: PCL 12 (19 dBm) is reachable, PCL 11 is not.
    const int fold = static_cast<int>((20.0 - chain.p0Dbm) / chain.dbPerCode);
    truth.faults.foldbackFromCode = fold;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Gsm900Cfg());
    auto item = Make();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    for (size_t level = 0; kGsm900Wanted[level] < 20.0; ++level) {
        EXPECT_NEAR(ModelGmskPowerDbm(id_, 2, kGsm900C0, item->RampTable(2).levelDac[level]),
                    kGsm900Wanted[level], kApcDelta)
            << "level " << level;
    }
    const std::string report = MainReport();
    const size_t failed = report.find(", FAIL");
    ASSERT_NE(failed, std::string::npos) << report;
    EXPECT_EQ(report.rfind("GSM900, 11, ", failed), report.rfind('\n', failed) + 1)
        << "the failed row is PCL 11 (21 dBm)";
}

TEST_F(GsmApcClassTest, AnInjectedFailureFailsTheRun) {
    const InjectedFailure cases[] = {
        {"QUOR_Rf_NB_TX_Ex_r", 4001, 3},
        {"QUOR_Rf_SetRampApcLevel_Ex_r", 4001, 5},
        {"QUOR_NVRAM_GetRecLen_r", 4001, 1},
        {"QUOR_NVRAM_Compose_rampTable_r", 4001, 2},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 4001, 6},
        {"VANTIX_GGE_APCDCOffset_Iteration_r", 5002, 4},
        {"VANTIX_GGE_APCDCOffset_PreSettings_r", 5009, 1},
    };
    for (const InjectedFailure& c : cases) {
        SCOPED_TRACE(c.function);
        driver_testing::g_lines.clear();
        InjectAlone(Id(), c);
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_TRUE(LinesWith("GSM APC GMSK is done.").empty());
    }
}

// A failing step of the calibration goes up as the step left it: the burst command's 4001,
// with no line of the calibration's own on top of the step's.
TEST_F(GsmApcClassTest, AFailedCalibrationStepGoesUpAsTheStepLeftIt) {
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    InjectAlone(Id(), {"QUOR_Rf_NB_TX_Ex_r", 4001, 2});
    driver_testing::g_lines.clear();
    try {
        item->StartCalibration();
        FAIL() << "a refused burst passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_NE(std::string(status.GetDetail()).find("QUOR_Rf_NB_TX_Ex_r"), std::string::npos)
            << status.GetDetail();
    }
    EXPECT_TRUE(LinesWith("StartCalibration() failed").empty());
}

// The FHC DAC limits are taken as the text gives them, a maximum below its minimum too.
TEST_F(GsmApcClassTest, AnFhcDacMaximumBelowItsMinimumIsTakenAsWritten) {
    UseCfg(
        "[Frequency Bank]\nbank=0x1E\n[TX PCL table]\n"
        "MIN_GMSK_GSM900_APC_DAC=400\nMAX_GMSK_GSM900_APC_DAC=100\n");
    auto item = Make();
    EXPECT_NO_THROW(item->ParseCalibrationConfig());
    EXPECT_EQ(item->m_minFhcDac[2], 400);
    EXPECT_EQ(item->m_maxFhcDac[2], 100);
}

TEST_F(GsmApcClassTest, ARecordThePhoneRefusesIsAFailure) {
    auto item = Make();
    const uint8_t shortRecord[4] = {};
    try {
        item->WriteNvramRecord(kRampLid[2], shortRecord, sizeof shortRecord);
        FAIL() << "a refused record passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
    EXPECT_EQ(LinesWith("sNVRAM_WriteCnf.status != 0").size(), 1u);
}

TEST_F(GsmApcClassTest, TheGuardPassesAnErrorStatusOnAndTurnsAnythingElseInto3000) {
    const char* const name = "QUORCalibrationLibrary::CGSMApcClass::ParseCalibrationConfig";
    struct Case {
        const char* what;
        std::function<void()> throwing;
        int32_t code;
        const char* detail;
        const char* line;
    } const cases[] = {
        {"error status", [] { throw CQuorErrorStatus(4001, "Command:X"); }, 4001, "Command:X",
         "ParseCalibrationConfig() "},
        {"bare status code", [] { throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4004); },
         3000, name, "ParseCalibrationConfig() failed."},
        {"other exception", [] { throw std::runtime_error("x"); }, 3000, name,
         "ParseCalibrationConfig() failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = Make();
        const size_t linesBefore = LinesWith(c.line).size();
        try {
            item->RunGuarded(name, c.throwing);
            FAIL() << "the guard let the operation pass";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code);
            EXPECT_STREQ(status.GetDetail(), c.detail);
        }
        EXPECT_EQ(LinesWith(c.line).size(), linesBefore + 1);
    }
}

TEST_F(GsmApcClassTest, AFailedTpoResetOnlyLeavesALogLine) {
    g_gge.calibrationItems[kGgeItemNsftAdjustTpoSupport] = 1;  // first command generation
    FailNext("QUOR_Rf_SetTpoValue_r", 9);
    auto item = Make();
    item->ParseCalibrationConfig();
    EXPECT_EQ(Sent("QUOR_Rf_SetTpoValue_r"), 4u);
    EXPECT_EQ(LinesWith("QUOR_Rf_SetTpoValue_r (9)").size(), 1u);
    EXPECT_EQ(LinesWith("FHC mode: tpo reset done").size(), 3u);
}

TEST_F(GsmApcClassTest, TheLiveRampTableReachesThePhone) {
    auto item = Make();
    item->ParseCalibrationConfig();
    item->RampTable(4).levelDac[7] = 432;
    item->REQ_RfSetRampTable2(4);
    EXPECT_EQ(quorsim::phone::GsmTxData(Id()).blocks[3].levelDac[7], 432);
    FailNext("QUOR_Rf_SetRampTable_r", 3);
    EXPECT_THROW(item->REQ_RfSetRampTable2(4), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
