// The GSM AFC item on the simulated bench: the two-point measurement against a crystal of known
// zero and slope, what it writes to the calibration-data file and the phone, the hand-over to
// the other RATs by the share rules, and the failures that must never pass.

#include "items/gsm/gsm_afc_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "afc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

using afc_testing::g_mmrfSetting;
using afc_testing::g_wcdmaAfcBitmap;
using afc_testing::kAfcLid;
using afc_testing::kCrystalRecordLength;
using afc_testing::kTdscdmaAfcLid;
using afc_testing::kWcdmaAfcLid;
using gsm_testing::g_afcDac;
using gsm_testing::g_gge;
using gsm_testing::g_mmrf;

constexpr size_t kGgeItemCoCrystal = 13;
constexpr size_t kGgeItemHighLnaSp = 14;
constexpr size_t kGgeItemMultiRatAfcBitmap = 25;
constexpr size_t kMmrfShareAfc = 1;
constexpr size_t kMmrfAfcNvram = 14;

class GsmAfcTest : public afc_testing::CrystalTest {
  protected:
    std::unique_ptr<CGsmAfcClass> MakeAfc() {
        return std::make_unique<CGsmAfcClass>(handle_, id_, true);
    }
    // Runs the item through its driver; 0 passed, 1 failed.
    uint32_t Run() { return MakeAfc()->RunCalibration(); }
    // The AFC DAC codes of the phone's frequency measurements, in order.
    std::vector<std::string> AfcRequests() {
        std::vector<std::string> requests;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_AFC_Ex_r") {
                requests.push_back(entry.fields);
            }
        }
        return requests;
    }
};

TEST_F(GsmAfcTest, TwoPointsFindTheCrystalsZeroAndSlopeAndWriteThemEverywhere) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    ASSERT_EQ(Run(), 0u);

    // Defaults: DACs 4000 and 5000, gain (-35 + 60) x 8, ten measurements each.
    const std::vector<std::string> requests = AfcRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("arfcn=65 afcDac=4000 gain=200 tests=10"), std::string::npos);
    EXPECT_NE(requests[1].find("afcDac=5000"), std::string::npos);

    const int64_t dac = RecordField(kAfcLid, 0, 2, false);
    const int64_t slopeInv = RecordField(kAfcLid, 4, 4, true);
    EXPECT_NEAR(dac, 4400, 1);
    EXPECT_NEAR(static_cast<double>(slopeInv), 4096.0 / 2.5, 4096.0 / 2.5 * 0.01);
    EXPECT_EQ(RecordField(kAfcLid, 8, 1, false), 0x5A) << "the rest of the record is the phone's";
    EXPECT_EQ(g_afcDac, dac) << "later items start from the calibrated DAC";

    TIniFile& cal = CalibrationData();
    EXPECT_EQ(cal.ReadInteger("AFC control", "Initial value", -1), dac);
    EXPECT_NEAR(cal.ReadFloat("AFC control", "Slope", 0.0), 2.5, 0.025);
    EXPECT_NEAR(cal.ReadFloat("AFC control", "Slope", 0.0), 4096.0 / slopeInv, 1e-6);
    EXPECT_TRUE(cal.KeyExists("AFC control", "RF Chip ID"));
    EXPECT_EQ(driver_testing::LinesWith("GSM AFC is done.").size(), 1u);
}

// The slope is normalised to 900 MHz by the band's scale; PCS takes the 1900 selection.
TEST_F(GsmAfcTest, EveryBandNormalisesTheSlopeAndFindsTheZero) {
    struct Case {
        const char* name;
        uint32_t band;
        uint32_t arfcn;
        const char* select1900;
    };
    for (const Case& c : {Case{"GSM850", kGsmBand850, 190, "select1900=0"},
                          Case{"GSM", kGsmBand900, 65, "select1900=0"},
                          Case{"DCS", kGsmBandDcs1800, 698, "select1900=0"},
                          Case{"PCS", kGsmBandPcs1900, 661, "select1900=1"}}) {
        SCOPED_TRACE(c.name);
        UseCfg(std::string("[AFC Calibration]\nAFC_BAND=") + c.name +
               "\nAFC_ARFCN=" + std::to_string(c.arfcn) + "\n");
        UseCrystal(4321, 2.5, c.band, c.arfcn);
        quorsim::journal::Clear();
        auto item = MakeAfc();
        ASSERT_EQ(item->RunCalibration(), 0u);
        EXPECT_NEAR(item->GetInitDac(), 4321, 1);
        const double normalised = 2.5 * GetGsmAfcFrequencyScale(c.band);
        EXPECT_NEAR(item->GetMeasuredSlope(), normalised, normalised * 0.01);
        EXPECT_NEAR(item->GetSlopeInv(), 4096.0 / normalised, 4096.0 / normalised * 0.01);
        const auto selects = quorsim::journal::EntriesOf(Id());
        bool selected = false;
        for (const quorsim::JournalEntry& entry : selects) {
            if (entry.function == "QUOR_Rf_SelectFrequencyBand1900_Ex_r") {
                selected = entry.fields.find(c.select1900) != std::string::npos;
            }
        }
        EXPECT_TRUE(selected);
    }
}

TEST_F(GsmAfcTest, HighLnaSetPointOfThePhoneSetsTheExpectedGain) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    // Valid (bits 0, 1), value 40 in bits 2 to 14, negative by bit 15: -40 dBm.
    g_gge.calibrationItems[kGgeItemHighLnaSp] = static_cast<uint16_t>(0x8000 | 40 << 2 | 0x3);
    handle_->ResetTargetInfo();
    ASSERT_EQ(Run(), 0u);
    EXPECT_NE(AfcRequests().at(0).find("gain=160"), std::string::npos);
}

TEST_F(GsmAfcTest, AFlatCrystalOrAnOutOfRangeResultFailsTheCheck) {
    struct Case {
        const char* what;
        double hzPerStep;
        const char* cfg;
        const char* detail;
    };
    for (const Case& c :
         {Case{"equal errors", 0.0, "", "Init Dac/Slope"},
          Case{"slope above its limit", 5.0, "", "Slope"},
          Case{"DAC below its limit", 2.5, "[AFC table]\nMIN_INIT_AFC_DAC=4500\n", "Init Dac"}}) {
        SCOPED_TRACE(c.what);
        UseCfg(c.cfg);
        UseCrystal(4400, c.hzPerStep, kGsmBand900, 65);
        driver_testing::g_statuses.clear();
        auto item = MakeAfc();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(CalibrationData().ReadInteger("AFC control", "Initial value", -1), -1)
            << "nothing failed reaches the calibration-data file";
    }
}

TEST_F(GsmAfcTest, FailingCommandsAndAMissingCellFailTheItem) {
    struct Case {
        const char* function;
        int code;
    };
    for (const Case& c :
         {Case{"QUOR_Rf_AFC_Ex_r", 4001}, Case{"QUOR_Rf_SelectFrequencyBand1900_Ex_r", 4001},
          Case{"QUOR_NVRAM_SetRecFieldValue_r", 4001}, Case{"QUOR_NVRAM_GetRecLen_r", 4001},
          Case{"VANTIX_GGE_AFC_PreSettings_r", 5011}}) {
        SCOPED_TRACE(c.function);
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        auto item = MakeAfc();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        quorsim::failures::Clear();
    }
    // The tester's cell is too weak for the phone to find a frequency burst.
    UseCfg("[Downlink power]\nP_DL=-110\n");
    auto item = MakeAfc();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "QUOR_Rf_AFC_Ex_r with error. cnf.fcb_ok_number: 0, cnf.ok: 0");
}

TEST_F(GsmAfcTest, ARefusedRecordWriteFailsTheItem) {
    UseCfg("");
    auto item = MakeAfc();
    item->WriteCalibrationDataByInput(4400, 2.5);
    // The image keeps the length first reported; a phone that now wants another refuses it.
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords[kAfcLid] = {kCrystalRecordLength + 4, 1};
    quorsim::phone::SetProfile(Id(), profile);
    EXPECT_THROW(item->WriteCalibrationDataByInput(4401, 2.5), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(std::string(item->ErrorStatus().GetDetail())
                  .rfind("QUOR_NVRAM_4Bytes_LID_Write_Ex_r with error. status: ", 0),
              0u);
}

// Who takes the GSM result: the multi-mode word when valid, else the GSM bitmap and the
// co-crystal item; in multi-mode AFC mode nobody, the shared setting holds it.
TEST_F(GsmAfcTest, TheShareRulesPickTheRatsThatTakeTheResult) {
    struct Case {
        const char* what;
        uint32_t mmrfShare;
        uint16_t bitmap;
        uint16_t coCrystal;
        std::vector<std::string> written;  // in order
    };
    const uint16_t everyRat = 0x1 | 0x8 | 0x10 | 0x20 | 0x80;
    bool first = true;
    for (const Case& c : {
             Case{"multi-mode word with WCDMA and LTE",
                  0x1 | 0x8 | 0x20,
                  everyRat,
                  0x3,
                  {"WCDMA", "LTE"}},
             Case{"invalid word, co-crystal only", 0x8 | 0x20, 0x8 | 0x10, 0x3, {"TDSCDMA"}},
             Case{"GSM bitmap", 0, 0x1 | 0x8 | 0x10 | 0x20, 0, {"WCDMA", "TDSCDMA", "LTE"}},
             Case{"nothing shared", 0x1, everyRat, 0x3, {}},
         }) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        g_mmrf.items[kMmrfShareAfc] = c.mmrfShare;
        g_gge.calibrationItems[kGgeItemMultiRatAfcBitmap] = c.bitmap;
        g_gge.calibrationItems[kGgeItemCoCrystal] = c.coCrystal;
        g_wcdmaAfcBitmap = 1;  // the phone keeps a WCDMA record of its own
        handle_->ResetTargetInfo();
        auto item = MakeAfc();
        ASSERT_EQ(item->RunCalibration(), 0u);
        const uint16_t dac = item->GetInitDac();
        const int32_t slopeInv = item->GetSlopeInv();

        std::vector<std::string> written;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_ERf_SetAfcSetting_r") {
                written.push_back("LTE");
            } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" &&
                       entry.fields.find(kWcdmaAfcLid) != std::string::npos) {
                written.push_back("WCDMA");
            } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" &&
                       entry.fields.find(kTdscdmaAfcLid) != std::string::npos) {
                written.push_back("TDSCDMA");
            }
        }
        EXPECT_EQ(written, c.written);
        TIniFile& cal = CalibrationData();
        for (const std::string& rat : c.written) {
            if (rat == "WCDMA") {
                EXPECT_EQ(RecordField(kWcdmaAfcLid, 0, 2, false), dac);
                EXPECT_EQ(RecordField(kWcdmaAfcLid, 4, 4, true), slopeInv);
                EXPECT_EQ(cal.ReadInteger("WCDMA AFC control", "Initial value", -1), dac);
            } else if (rat == "TDSCDMA") {
                EXPECT_EQ(RecordField(kTdscdmaAfcLid, 0, 2, false), dac);
                EXPECT_EQ(RecordField(kTdscdmaAfcLid, 2, 2, false), slopeInv);
                EXPECT_EQ(RecordField(kTdscdmaAfcLid, 4, 1, false), 0x5A);
                EXPECT_EQ(cal.ReadInteger("TDSCDMA AFC control", "Initial value", -1), dac);
            } else {
                ErfAfcSetting lte{};
                ASSERT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &lte), 0);
                EXPECT_EQ(lte.initDac, dac);
                EXPECT_EQ(lte.slopeInv, slopeInv);
                EXPECT_EQ(cal.ReadInteger("LTE AFC CONTROL", "Init afc", -1), dac);
                EXPECT_NEAR(cal.ReadFloat("LTE AFC CONTROL", "Slope", 0.0), 4096.0 / slopeInv,
                            1e-6);
            }
        }
    }
}

TEST_F(GsmAfcTest, MultiModeAfcModeWritesTheSharedSettingAndBuildsNoOtherRat) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    g_mmrf.items[kMmrfAfcNvram] = 0x1;
    g_mmrf.items[kMmrfShareAfc] = 0x1 | 0x8 | 0x10 | 0x20 | 0x80;
    g_mmrfSetting.value3 = 77;
    handle_->ResetTargetInfo();
    auto item = MakeAfc();
    ASSERT_TRUE(item->IsMmrfAfcMode());
    ASSERT_EQ(item->RunCalibration(), 0u);
    EXPECT_NEAR(g_mmrfSetting.value1, 4400, 1);
    EXPECT_NEAR(static_cast<double>(g_mmrfSetting.value2), 1638.4, 16.4);
    EXPECT_EQ(g_mmrfSetting.value3, 77u) << "the CAP ID of the setting stays";
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 0u);
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty());
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1),
              g_mmrfSetting.value1);
}

TEST_F(GsmAfcTest, AResultGivenFromOutsideKeepsTheSlopeAsItsRoundedInverse) {
    UseCfg("");
    auto item = MakeAfc();
    item->WriteCalibrationDataByInput(4100, 3.0);
    EXPECT_EQ(item->GetSlopeInv(), 1365);
    EXPECT_EQ(RecordField(kAfcLid, 0, 2, false), 4100);
    EXPECT_EQ(RecordField(kAfcLid, 4, 4, true), 1365);
    EXPECT_EQ(CalibrationData().ReadString("AFC control", "Slope", ""), "3.000733");
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty())
        << "a result from outside is not shared further";

    item->SetSlope(0.0);
    EXPECT_EQ(item->GetSlopeInv(), 0);
    EXPECT_DOUBLE_EQ(item->GetSlope(), 4096.0);
    EXPECT_EQ(item->GetSlopeInv(), 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
