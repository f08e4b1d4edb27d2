// The AD6546 Tx power item on a handle of the bench, with its GMSK and EDGE companions: the
// trims it finds against the phone's true feedback-DAC and slope/skew codes, the merge into
// the phone's special-coefficient record, the result section, the encoding of the codes and
// what a failing command or measurement makes of a run.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/gsm/edge_apc_test_support.h"
#include "items/gsm/gsm_apc_ad6546_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using driver_testing::LinesWith;

constexpr char kSpecialCoefLid[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
constexpr size_t kRecordLength = 200;
constexpr size_t kTrimOffset = 148;  // where the phone keeps the trims in the record

// What the phone holds before the run: W coefficients it must keep, and per entry the
// slope/skew byte, the feedback-DAC byte and a word with its APC CAP value in bits 7 to 11.
struct PhoneTrims {
    uint8_t skew[4];
    uint8_t fbDac[4];
    uint32_t word[4];
};
constexpr PhoneTrims kPhoneTrims = {
    {1, 2, 3, 9},     // 9: -3
    {5, 0, 0, 0xFE},  // 0xFE: -6
    {0xA0000000u | 7u << 7, 12u << 7 | 0x3u, 20u << 7, 31u << 7 | 0x7Fu}};

class Ad6546Test : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        gsm_testing::PrepareGsmTxBench(Id());
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kSpecialCoefLid].length = kRecordLength;
        profile.supportedFunctions.insert("QUOR_Rf_MultiSlot_TX_Ex_r");
        quorsim::phone::SetProfile(Id(), profile);
        // A PA both Tx power companions calibrate: linear well past the GMSK top level.
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            tx.p0Dbm = -5.0;
            tx.dbPerCode = 0.04;
            tx.saturationDbm = 40.0;
            tx.tiltDbPer100MHz = 0.0;
        }
        // The true trims: the feedback DAC of GSM900 and DCS1800 (the default bands) and the
        // slope/skew of every band.
        truth_.ad6546.fbDacCode[1] = -2;
        truth_.ad6546.fbDacCode[2] = 4;
        const int skew[4] = {2, -3, 5, 6};
        std::copy(std::begin(skew), std::end(skew), truth_.ad6546.skewCode);
        quorsim::truth::Set(Id(), truth_);
        SeedPhoneRecord();
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseAd6546Cfg("0x1E");
        UseEdgeIni();
    }

    void SeedPhoneRecord() {
        std::vector<uint8_t> record(kRecordLength);
        for (size_t i = 0; i < record.size(); ++i) {
            record[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        for (int e = 0; e < 4; ++e) {
            record[kTrimOffset + 2 * e] = kPhoneTrims.skew[e];
            record[kTrimOffset + 2 * e + 1] = kPhoneTrims.fbDac[e];
            std::memcpy(&record[kTrimOffset + 8 + 4 * e], &kPhoneTrims.word[e], 4);
        }
        seeded_ = record;
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kSpecialCoefLid, 1, record));
    }

    // The GMSK companion starts from the PA's 25 codes per dB.
    void UseAd6546Cfg(const std::string& bank, const std::string& more = "") {
        std::string table = "[TX PCL table]\n";
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            table += std::string(band) + "_C=25,25,25,25,25,25,25,25,25,25,25,25,25,25,25,25\n";
        }
        UseCfg("[Frequency Bank]\nbank=" + bank + "\n" + table + more);
    }

    // The three items as the flow creates them.
    void Make() {
        gmsk_ = std::make_unique<CGSMApcClass>(handle_, id_, true);
        edge_ = std::make_unique<CEdgeApcClass>(handle_, id_, true);
        item_ = std::make_unique<CGsmApcAd6546Class>(handle_, id_, edge_.get(), gmsk_.get(), true);
    }
    // Configuration and initial values of all three, as slot 17 runs them.
    void Prepare() {
        Make();
        item_->GetAfcDac(id_);
        item_->ParseGsmCalibrationConfig(id_, handle_->GetCfg());
        item_->ParseCalibrationConfig();
        item_->PopulateInitialValues();
    }

    std::vector<uint8_t> PhoneRecord() const {
        return quorsim::phone::NvramRecord(Id(), kSpecialCoefLid).value_or(std::vector<uint8_t>{});
    }
    int ResultValue(const std::string& key) {
        return handle_->GetCalibrationResult()->ReadInteger("Othello Parameters", key.c_str(),
                                                            -100);
    }

    std::vector<uint8_t> seeded_;
    std::unique_ptr<CGSMApcClass> gmsk_;
    std::unique_ptr<CEdgeApcClass> edge_;
    std::unique_ptr<CGsmApcAd6546Class> item_;
};

TEST_F(Ad6546Test, ARunFindsTheTrueCodesAndMergesThemIntoThePhonesRecord) {
    Make();
    ASSERT_EQ(item_->RunCalibration(), 0u) << item_->ErrorStatus().GetStatusText();
    // The default feedback-DAC bands are GSM900 (low group) and DCS1800 (high group).
    EXPECT_EQ(item_->FbDacResult(0), -2);
    EXPECT_EQ(item_->FbDacResult(1), 4);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(item_->SlopeSkewResult(e), truth_.ad6546.skewCode[e]) << "entry " << e;
    }
    const std::vector<uint8_t> record = PhoneRecord();
    ASSERT_EQ(record.size(), kRecordLength);
    // The W coefficients and the words are the phone's; GSM850 and PCS1900 keep the
    // phone's feedback DAC, every band takes its calibrated slope/skew.
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + kTrimOffset, seeded_.begin()));
    EXPECT_TRUE(std::equal(record.begin() + kTrimOffset + 8, record.end(),
                           seeded_.begin() + kTrimOffset + 8));
    const uint8_t skewBytes[4] = {2, 12 - 3, 5, 6};
    const uint8_t fbBytes[4] = {5, 0xF8 + 2, 4, 0xFE};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(record[kTrimOffset + 2 * e], skewBytes[e]) << "entry " << e;
        EXPECT_EQ(record[kTrimOffset + 2 * e + 1], fbBytes[e]) << "entry " << e;
    }
    struct Expected {
        const char* key;
        int value;
    } const expected[] = {{"GSM850 band Refdet slope skew", 2},
                          {"GSM850 band APC CAP", 7},
                          {"GSM900 band Refdet slope skew", -3},
                          {"GSM900 band APC CAP", 12},
                          {"DCS1800 band Refdet slope skew", 5},
                          {"DCS1800 band APC CAP", 20},
                          {"PCS1900 band Refdet slope skew", 6},
                          {"PCS1900 band APC CAP", 31},
                          {"Low band TX FB DAC", -2},
                          {"High band TX FB DAC", 4}};
    for (const Expected& e : expected) {
        EXPECT_EQ(ResultValue(e.key), e.value) << e.key;
    }
    EXPECT_TRUE(handle_->GetCalibrationResult()->KeyExists("Othello Parameters", "RF Chip ID"));
}

TEST_F(Ad6546Test, InitialValuesAloneWriteThePhonesOwnRecordBack) {
    Prepare();
    EXPECT_EQ(PhoneRecord(), seeded_);
    EXPECT_GT(quorsim::journal::Count("QUOR_Rf_AD6546_SetSpecialCoef_r", Id()) +
                  quorsim::journal::Count("QUOR_NVRAM_Compose_ad6546tx_r", Id()),
              0u);
}

TEST_F(Ad6546Test, AMaskWithoutTheLowBandSkipsTheLowGroupAndKeepsThePhonesCodes) {
    UseAd6546Cfg("0x08");  // DCS1800 only
    Prepare();
    item_->TxFbDacStartCalibration();
    item_->TxSlopeSkewStartCalibration();
    item_->Ad6546WriteCalibrationData();
    EXPECT_FALSE(item_->FbDacDone(2));
    EXPECT_EQ(item_->FbDacResult(0), 0);
    EXPECT_EQ(item_->FbDacResult(1), 4);
    const std::vector<uint8_t> record = PhoneRecord();
    for (int e : {0, 1, 3}) {
        EXPECT_EQ(record[kTrimOffset + 2 * e], kPhoneTrims.skew[e]) << e;
        EXPECT_EQ(record[kTrimOffset + 2 * e + 1], kPhoneTrims.fbDac[e]) << e;
    }
    EXPECT_EQ(record[kTrimOffset + 4], 5);
    EXPECT_EQ(record[kTrimOffset + 5], 4);
    EXPECT_EQ(ResultValue("Low band TX FB DAC"), -100);  // not written
}

TEST_F(Ad6546Test, FarOffMeasurementsGiveTheRangesEndNotAWrappedCode) {
    // GSM900 transmits its reference + 1.1 x (-2 - 0) dBm in the feedback-DAC set-up.
    struct Case {
        double referenceDbm;
        const char* cfg;
        int fbLow;
    } const cases[] = {
        {18.1, "TX_FB_DAC_LOW_TARGET_POWER=19.2\n", -3},  // (15.9 - 19.2) / 1.1
        {18.1, "", -2},
        // Powers far beyond what any code gives: the ends, not a byte that wrapped.
        {218.1, "", 7},
        {-181.9, "", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referenceDbm);
        truth_.ad6546.fbDacReferenceDbm[1] = c.referenceDbm;
        quorsim::truth::Set(Id(), truth_);
        UseAd6546Cfg("0x04", std::string("[TX FB DAC table]\n") + c.cfg);
        Prepare();
        item_->TxFbDacStartCalibration();
        EXPECT_EQ(item_->FbDacResult(0), c.fbLow);
    }
    // Trial 0 reads -85.8 + 0.5 x (0 + 3) = -84.3 dBm: (14.2 + 84.3) x 7 / 3.5 = 197, held at 7.
    truth_.ad6546.skewReferenceDbm[1] = -85.8;
    quorsim::truth::Set(Id(), truth_);
    UseAd6546Cfg("0x04", "[TX slope skew table]\nTX_SLOPE_SKEW_TARGET_POWER_GSM900=14.2\n");
    Prepare();
    item_->TxSlopeSkewStartCalibration();
    EXPECT_EQ(item_->SlopeSkewResult(1), 7);
}

TEST_F(Ad6546Test, TwoTrialsTooCloseTogetherFailWith4000) {
    // 1/7 dB per code: the trials at 0 and 7 differ by 1 dB, less than the 1.5 dB asked.
    truth_.ad6546.dbPerSkewCode = 1.0 / 7.0;
    quorsim::truth::Set(Id(), truth_);
    UseAd6546Cfg("0x04");
    Prepare();
    try {
        item_->TxSlopeSkewStartCalibration();
        FAIL() << "trials 1 dB apart passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_NE(std::string(status.GetStatusText()).find("Slope_skew_diff"), std::string::npos);
    }
}

TEST_F(Ad6546Test, CodesTravelInTheirEncodedBytes) {
    Make();
    Ad6546SpecialCoef record{};
    const int8_t skew[4] = {-1, -4, 5, 0};
    const int8_t fb[4] = {-3, 3, -7, 7};
    for (int e = 0; e < 4; ++e) {
        record.entry[e] = {skew[e], fb[e]};
        record.word[e] = 0x12345678u + static_cast<uint32_t>(e);
    }
    const Ad6546TxCoefEncoded encoded = item_->Compose_Ad6546Tx(record);
    const uint8_t skewBytes[4] = {11, 8, 5, 0};
    const uint8_t fbBytes[4] = {0xFB, 3, 0xFF, 7};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(encoded.entry[e].slopeSkew, skewBytes[e]) << e;
        EXPECT_EQ(encoded.entry[e].fbDac, fbBytes[e]) << e;
        EXPECT_EQ(encoded.word[e], record.word[e]);
    }
    const Ad6546SpecialCoef decoded = item_->DeCompose_Ad6546Tx(encoded);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(decoded.entry[e].slopeSkew, skew[e]) << e;
        EXPECT_EQ(decoded.entry[e].fbDac, fb[e]) << e;
    }
}

TEST_F(Ad6546Test, AnUnknownFeedbackDacBandIsRefused) {
    UseAd6546Cfg("0x1E", "[TX FB DAC table]\nTX_FB_DAC_HIGH_BAND=UMTS\n");
    Make();
    EXPECT_EQ(item_->RunCalibration(), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 1002);
}

TEST_F(Ad6546Test, AFailingCommandOrMeasurementFailsTheRunAndLeavesTheRecord) {
    struct Case {
        const char* function;
        unsigned int nth;
        int code;
    } const cases[] = {
        {"QUOR_QueryIfFunctionSupportedByTarget_r", 1, 4001},
        {"QUOR_NVRAM_Decompose_ad6546tx_r", 1, 4001},
        {"VANTIX_GGE_TxFbDac_PreSettings_r", 1, 5011},
        {"VANTIX_GGE_TxFbDac_Iteration_r", 1, 5002},
        {"QUOR_Rf_AD6546_SetSpecialCoef_r", 2, 4001},
        {"VANTIX_GGE_TXSlopeSkew_Iteration", 2, 5002},
        {"QUOR_NVRAM_Compose_ad6546tx_r", 2, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        UseAd6546Cfg("0x04");
        SeedPhoneRecord();
        Make();
        gsm_testing::InjectAlone(Id(), {c.function, c.code, c.nth});
        EXPECT_EQ(item_->RunCalibration(), 1u);
        EXPECT_EQ(item_->ErrorStatus().GetCode(), c.code) << item_->ErrorStatus().GetStatusText();
        EXPECT_EQ(PhoneRecord(), seeded_);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
