// The Tessil EDGE item drives a gain-RF item and an 8-level PA item of one handle: the gain-RF
// steps first, with the PA biases the 8-level PA item read, then the PA gains; a failure in
// either fails the run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edge_apc_8pa_test_support.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/gsm/edge_apc_tessil_class.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

class TessilItemTest : public EightLevelPaTest {
  protected:
    void SetUp() override {
        EightLevelPaTest::SetUp();
        g_gge.calibrationItems[kGgeItemGainRfCal] = (6u << 2) | 0x3;
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.gainRfBbPower = {-1280, 0};
        quorsim::phone::SetProfile(Id(), profile);
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            tx.saturationDbm = 45.0;
            tx.gainRfStepDb = {9.0, 7.5};
        }
        quorsim::truth::Set(Id(), truth_);
    }
    void UseTessilCfg(const std::string& mask, const std::string& more = "") {
        UseEdgeCfg(mask,
                   "APC Delta=0.03\n" + WideGainLimits() +
                       "GSM900_EPSK_GAIN_RF_MAX (dB)=20,20\nGSM900_EPSK_GAIN_RF_MIN (dB)=0,0\n" +
                       more);
    }
    void MakeItems() {
        gainRf_ = std::make_unique<CEDGEApcGainRfClass>(handle_, id_, true);
        pa_ = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        tessil_ =
            std::make_unique<CEDGEApcTessilClass>(handle_, id_, gainRf_.get(), pa_.get(), true);
    }
    // Where the first call of a function sits in the journal; the journal's size when none.
    size_t FirstOf(const std::string& function) {
        const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].function == function) {
                return i;
            }
        }
        return entries.size();
    }
    size_t LastOf(const std::string& function) {
        const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
        for (size_t i = entries.size(); i > 0; --i) {
            if (entries[i - 1].function == function) {
                return i - 1;
            }
        }
        return entries.size();
    }

    std::unique_ptr<CEDGEApcGainRfClass> gainRf_;
    std::unique_ptr<CEDGEApc8PaClass> pa_;
    std::unique_ptr<CEDGEApcTessilClass> tessil_;
};

TEST_F(TessilItemTest, GainRfStepsComeFirstThenThePaGainsOfEveryLevel) {
    SeedPhoneTable();
    UseTessilCfg("0x04");
    UseIni("[PA Vbias]\nGSM900 band Vbias PCL=5,7,9\nGSM900 band Vbias=4,6,8\n");
    MakeItems();
    ASSERT_EQ(tessil_->RunCalibration(), 0u) << tessil_->ErrorStatus().GetStatusText();

    // The gain-RF bursts carried the first level's bias the 8-level PA item read.
    EXPECT_NE(quorsim::journal::EntriesOf(Id())[FirstOf("QUOR_Rf_EPSK_GainRfTx_r")].fields.find(
                  "vbias=4 "),
              std::string::npos);
    EXPECT_LT(LastOf("QUOR_Rf_EPSK_GainRfTx_r"), FirstOf("QUOR_Rf_MultiSlot_TX_Ex_r"));
    // The gain-RF run released the instrument; the PA steps took it back before measuring.
    EXPECT_LT(LastOf("QUOR_Rf_EPSK_GainRfTx_r"), LastOf("VANTIX_Instrument_UNLOCK_r"));
    const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
    size_t relock = entries.size();
    for (size_t i = LastOf("QUOR_Rf_EPSK_GainRfTx_r"); i < entries.size(); ++i) {
        if (entries[i].function == "VANTIX_Instrument_LOCK_r") {
            relock = i;
            break;
        }
    }
    EXPECT_LT(relock, FirstOf("QUOR_Rf_MultiSlot_TX_Ex_r"));
    for (uint32_t i = 0; i < 2; ++i) {
        const double step = truth_.tx[{quorsim::SimRat::kGsm, 2}].gainRfStepDb[i];
        EXPECT_NEAR(gainRf_->GainRf(2, i), 32.0 * step, 1.0);
    }
    for (int level = 0; level < 3; ++level) {
        EXPECT_NEAR(pa_->OctLevelTable().level[1][level].paGain, 32.0 * TrueGainDb(2, level), 1.0)
            << level;
    }
    // The table the initial values wrote kept the phone's other bands.
    const EpskPaOctLevelTable phone = PhoneTable();
    EXPECT_EQ(phone.level[0][3].paGain, seeded_.level[0][3].paGain);
    EXPECT_EQ(phone.level[1][0].paGain, pa_->OctLevelTable().level[1][0].paGain);
    EXPECT_TRUE(quorsim::phone::NvramRecord(Id(), kGainRfRecord).has_value());
}

TEST_F(TessilItemTest, AFailureInEitherItemFailsTheRun) {
    struct Case {
        const char* function;
        unsigned int nth;
        bool paReached;  // the 8-level PA item transmitted
    } const cases[] = {
        {"QUOR_Rf_EPSK_GainRfTx_r", 1, false},
        {"QUOR_NVRAM_Compose_gainRf_r", 1, false},
        {"QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r", 1, true},
    };
    for (const Case& c : cases) {
        UseTessilCfg("0x04");
        UseEdgeIni();
        MakeItems();
        quorsim::journal::Clear();
        Fail(c.function, c.nth);
        EXPECT_EQ(tessil_->RunCalibration(), 1u) << c.function;
        EXPECT_EQ(tessil_->ErrorStatus().GetCode(), 4001) << c.function;
        EXPECT_NE(std::string(tessil_->ErrorStatus().GetStatusText()).find(c.function),
                  std::string::npos)
            << tessil_->ErrorStatus().GetStatusText();
        EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r") > 0, c.paReached) << c.function;
        quorsim::failures::Clear();
    }
}

// A link whose loss makes the gain-RF bursts absurd (no number, infinite, beyond any
// transmitter) fails the run with 5011 naming the fetch before a step is computed from the
// reading (before: a NaN reached the step's integer cast); no gain-RF record is written and
// the 8-level PA item never transmits.
TEST_F(TessilItemTest, AbsurdGainRfPowersFailTheRunNamingTheFetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{8000, absurd.value}, {19000, absurd.value}});
        UseTessilCfg("0x04");
        UseEdgeIni();
        MakeItems();
        quorsim::journal::Clear();
        EXPECT_EQ(tessil_->RunCalibration(), 1u);
        EXPECT_EQ(tessil_->ErrorStatus().GetCode(), 5011);
        const std::string detail = tessil_->ErrorStatus().GetDetail();
        EXPECT_EQ(
            detail.rfind(
                reading_testing::LossReadingStart("VANTIX_GGE_EDGE_APC_FetchResult_r", absurd), 0),
            0u)
            << detail;
        EXPECT_EQ(Sent("QUOR_NVRAM_Compose_gainRf_r"), 0u);
        EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
    }
}

TEST_F(TessilItemTest, OnlyAnUpperCaseYSkipsThePaMainCalibration) {
    struct Case {
        const char* line;
        bool disabled;
    } const cases[] = {{"EPSK_PA_CAL_DISABLE=Y\n", true},
                       {"EPSK_PA_CAL_DISABLE=YES\n", true},
                       {"EPSK_PA_CAL_DISABLE=N\n", false},
                       {"EPSK_PA_CAL_DISABLE=y\n", false},
                       {"", false}};
    for (const Case& c : cases) {
        UseTessilCfg("0x04", c.line);
        MakeItems();
        tessil_->ParseCalibrationConfig();
        EXPECT_EQ(tessil_->PaCalibrationDisabled(), c.disabled) << c.line;
    }
}

// The reduced run measures only the levels whose bias differs from the first level's; the
// others take the first level's gain.
TEST_F(TessilItemTest, TheMultiBiasRunCopiesTheGainOfLevelsSharingTheFirstBias) {
    UseTessilCfg("0x04", "EPSK_PA_CAL_DISABLE=Y\n");
    UseIni("[PA Vbias]\nGSM900 band Vbias PCL=5,7,9\nGSM900 band Vbias=4,4,8\n");
    MakeItems();
    ASSERT_EQ(tessil_->RunCalibration(), 0u) << tessil_->ErrorStatus().GetStatusText();
    const EpskPaOctLevel* levels = pa_->OctLevelTable().level[1];
    // Level 0 is the reference, kept at the gain-RF capability's 6 dB.
    EXPECT_EQ(levels[0].paGain, 192);
    EXPECT_EQ(levels[1].paGain, 192);
    EXPECT_NEAR(levels[2].paGain, 32.0 * TrueGainDb(2, 2), 1.0);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
