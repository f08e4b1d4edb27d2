// The W-coefficient item as a companion of the downlink fast-hopping item: its steps ride in
// the item's rounds after the synchronisation steps, and the coefficients the phone computed
// while the tester sent them end in the phone's record.

#include <gtest/gtest.h>

#include <string>

#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/w_coef_test_support.h"

namespace QUORCalibrationLibrary {
namespace w_coef_testing {
namespace {

using quorsim::gsm_w::Expected;

class FhcDtsWCoefTest : public WCoefTest {
  protected:
    void SetUp() override {
        WCoefTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
        // The tester's Tx port of every band, which the sweep switches before it starts.
        for (int band = 0; band <= 4; ++band) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_TX, 1);
        }
    }
};

// Run once and with three attempts a round: W steps ask the phone for its path-loss verdict
// and no AFC one, so a first attempt the phone measured stands.
class FhcDtsWCoefRetryTest : public FhcDtsWCoefTest,
                             public testing::WithParamInterface<const char*> {};

TEST_P(FhcDtsWCoefRetryTest, TheWStepsOfEachRoundGiveThePhonesCoefficients) {
    UseWCfg("16", "DCS", 5, "0x1E", std::string("[GSM Common]\nretry=") + GetParam() + "\n");
    CGsmAgcWCoefClass wCoef(handle_, id_, true);
    CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, nullptr, nullptr, &wCoef, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << driver_testing::g_statuses.back().item;

    // One round per band pair, each synchronised on its first W channel.
    const auto sequences = quorsim::gsm_w::Sequences(Id());
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences[0].syncBand, 1);
    EXPECT_EQ(sequences[0].steps.size(), 2u);
    EXPECT_EQ(sequences[1].syncBand, 3);
    EXPECT_EQ(sequences[1].steps.size(), 15u);
    for (const auto& sequence : sequences) {
        ASSERT_GE(sequence.instrument.size(), 2u);
        EXPECT_EQ(sequence.instrument[0].type, kDtsStepRoughSync);
        EXPECT_EQ(sequence.instrument[1].type, kDtsStepFineSync);
        EXPECT_EQ(sequence.instrument.size(), sequence.steps.size() + 2);
    }
    EXPECT_EQ(Sent("QUOR_Rf_PmEx_r"), 0u) << "nothing measured one point at a time";
    const RfSpecialCoefRecord nvram = NvramCoefficients();
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(nvram.w.image[i], Expected(Id(), 0, static_cast<int>(i), kPointArfcn[i]).image)
            << i;
        EXPECT_EQ(nvram.w.real[i], Expected(Id(), 0, static_cast<int>(i), kPointArfcn[i]).real)
            << i;
    }
    EXPECT_EQ(nvram.w.image[17], Expected(Id(), 0, 17, 684).image);
    EXPECT_TRUE(driver_testing::LinesWith("Re-Try for QUOR_Rf_GetFdtDL_Ex_r()!").empty());
}

INSTANTIATE_TEST_SUITE_P(Attempts, FhcDtsWCoefRetryTest, testing::Values("1", "3"));

TEST_F(FhcDtsWCoefTest, ASequenceThatNeverCompletesFailsTheItemAndEndsTheIteration) {
    UseWCfg("16", "DCS", 0, "0x0E", "");
    CGsmAgcWCoefClass wCoef(handle_, id_, true);
    CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, nullptr, nullptr, &wCoef, true);
    quorsim::gsm_w::SetSequenceRunningQueries(Id(), 100);  // the phone never completes
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
    EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"),
              Sent("VANTIX_GGE_FHC_DTS_StartIteration_r"));
    quorsim::gsm_w::SetSequenceRunningQueries(Id(), 2);
}

}  // namespace
}  // namespace w_coef_testing
}  // namespace QUORCalibrationLibrary
