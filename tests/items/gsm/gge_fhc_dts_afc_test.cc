// The downlink fast-hopping item in the crystal run: the GSM AFC item's steps between the
// synchronisation steps of a round, and its result from the bench's crystal.

#include <memory>

#include "afc_test_support.h"
#include "crystal_test_support.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gge_fhc_dts_ex_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "quorsim/gsm_w_coef.h"

namespace QUORCalibrationLibrary {
namespace afc_testing {
namespace {

using driver_testing::LinesWith;

class FhcDtsAfcTest : public CrystalTest {
  protected:
    void SetUp() override {
        CrystalTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
        // The CAP ID and low-power records the crystal items write.
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[crystal_testing::kCapIdLid] = {8, 1};
        profile.nvramRecords[crystal_testing::kCloadLid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
    }
};

TEST_F(FhcDtsAfcTest, TheAfcStepsOfTheRoundFindTheCrystal) {
    UseCfg("[Frequency Bank]\nbank=0x06\n");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    CGsmAfcClass afc(handle_, id_, true);
    CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, &afc, nullptr, nullptr, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << driver_testing::g_statuses.back().item;
    EXPECT_NEAR(afc.GetInitDac(), 4400, 1);
    EXPECT_NEAR(afc.GetMeasuredSlope(), 2.5, 0.025);
    // GSM850 and GSM900 share one round: rough synchronisation, the AFC step, then the fine
    // synchronisation on the AFC carrier the AFC item tuned the list to.
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 1u);
    EXPECT_EQ(LinesWith(" Empty arragements skip this run..").size(), 1u);
    const std::vector<quorsim::gsm_w::Sequence> sequences = quorsim::gsm_w::Sequences(Id());
    ASSERT_EQ(sequences.size(), 1u);
    const quorsim::gsm_w::Sequence& sequence = sequences[0];
    EXPECT_EQ(sequence.syncBand, static_cast<int>(kGsmBand900));
    EXPECT_EQ(sequence.syncArfcn, 65u);
    ASSERT_EQ(sequence.instrument.size(), 3u);
    double mhz = 0.0;
    ASSERT_EQ(BenchGsmCarrierMHz(kGsmBand900, 65, true, &mhz), 0);
    const uint32_t types[] = {kDtsStepRoughSync, kDtsStepRoughSync, kDtsStepFineSync};
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(sequence.instrument[s].type, types[s]) << s;
        EXPECT_DOUBLE_EQ(sequence.instrument[s].frequencyMHz, mhz) << s;
        EXPECT_EQ(sequence.instrument[s].band, static_cast<int>(kGsmBand900)) << s;
    }
}

TEST_F(FhcDtsAfcTest, AnAfcVerdictOfZeroIsRetriedAndThenFails) {
    // The crystal cannot be pulled to the carrier: the phone's AFC verdict is 0.
    UseCfg("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=3\n");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.offsetPpb = 10000 * truth.crystal.ppbPerDacStep;  // zero 10,000 steps away
    quorsim::truth::Set(Id(), truth);
    CGsmAfcClass afc(handle_, id_, true);
    CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, &afc, nullptr, nullptr, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
    EXPECT_FALSE(LinesWith("QUOR_Rf_GetFdtDL_r() m_target_dts_50p_cnf.AfcResult.ok != 1!").empty());
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 3u);
}

class FhcDtsAfcPhaseTest : public FhcDtsAfcTest, public testing::WithParamInterface<bool> {};

// The AFC phase with the three crystal items finds the crystal's zero and slope and the
// low-power offset, in the 50-point and the big generation.
TEST_P(FhcDtsAfcPhaseTest, TheAfcPhaseFindsTheCrystalAndTheLowPowerOffset) {
    const bool big = GetParam();
    UseCfg("[Frequency Bank]\nbank=0x06\n");
    // The CAP ID the crystal's zero refers to, so that the AFC line is that of the truth.
    UseIni("[Crystal AFC control]\ncap_id=" +
           std::to_string(quorsim::truth::Of(Id()).crystal.defaultCapId) + "\n");
    const double mhz = UseCrystal(4400, 2.5, kGsmBand900, 65);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.lowPowerOffsetPpb = 40000.0;  // about 38 kHz, inside the check's limits
    quorsim::truth::Set(Id(), truth);
    CGsmAfcClass afc(handle_, id_, true);
    CGsmCapIdClass capId(handle_, id_, true);
    CGsmAfcRemove32kClass lowPower(handle_, id_, &afc, &capId, true);
    std::unique_ptr<CGgeFhcDtsClass> item;
    if (big) {
        item = std::make_unique<CGgeFhcDtsExClass>(handle_, id_, &capId, &lowPower, &afc, nullptr,
                                                   nullptr, true);
    } else {
        item = std::make_unique<CGgeFhcDtsClass>(handle_, id_, &capId, &lowPower, &afc, nullptr,
                                                 nullptr, true);
    }
    ASSERT_EQ(item->RunCalibration(), 0u) << driver_testing::g_statuses.back().item;
    EXPECT_NEAR(afc.GetInitDac(), 4400, 1);
    EXPECT_NEAR(afc.GetMeasuredSlope(), 2.5, 0.025);
    EXPECT_NEAR(lowPower.GetCloadFreqOffset(), 40000.0 * mhz / 1000.0, 2.0);
    // One AFC round for GSM850 and GSM900, with the trailers of the Ex commands; the other
    // rounds hold synchronisation steps only.
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Ex_r"), 1u);
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Big_Ex_r"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Generations, FhcDtsAfcPhaseTest, testing::Bool());

}  // namespace
}  // namespace afc_testing
}  // namespace QUORCalibrationLibrary
