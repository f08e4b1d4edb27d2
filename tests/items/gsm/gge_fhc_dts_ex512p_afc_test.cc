// The 512-point downlink fast-hopping item in the crystal run: the AAC calibration and the AFC
// rounds twice with the results written into the phone's multi-mode AFC setting, or the AFC
// rounds once for an older version of the setting, and the AAC command failing.

#include <ostream>

#include "afc_test_support.h"
#include "crystal_test_support.h"
#include "items/gsm/gge_fhc_dts_ex512p_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_cap_id_class.h"

namespace QUORCalibrationLibrary {
namespace afc_testing {
namespace {

// The multi-mode AFC item: set/get supported (bit 0) and the version from bit 2.
constexpr size_t kMmrfAfcNvram = 14;

class Fhc512AfcTest : public CrystalTest {
  protected:
    void SetUp() override {
        CrystalTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_GGE_CAP_ID, 1);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[crystal_testing::kCapIdLid] = {8, 1};
        profile.nvramRecords[crystal_testing::kCloadLid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        UseCfg("[ShareLibrary Settings]\nCalibration Retry Count=0\n[Frequency Bank]\nbank=0x06\n");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.aacCode = 0x37;
        quorsim::truth::Set(Id(), truth);
    }
    void UseMultiModeAfc(uint16_t word) {
        gsm_testing::g_mmrf.items[kMmrfAfcNvram] = word;
        handle_->ResetTargetInfo();
    }
};

struct SettingCase {
    const char* name;
    uint16_t mmrfWord;
    size_t passes;
    size_t aacCalibrations;
};

// The case by its name in test listings.
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class Fhc512AfcSettingTest : public Fhc512AfcTest,
                             public testing::WithParamInterface<SettingCase> {};

TEST_P(Fhc512AfcSettingTest, OnlyTheVersionThreeSettingGetsTheAacAndTheAfcOfTwoPasses) {
    const SettingCase& c = GetParam();
    UseMultiModeAfc(c.mmrfWord);
    CGsmAfcClass afc(handle_, id_, true);
    CGsmCapIdClass capId(handle_, id_, true);
    CGgeFhcDtsEx512PClass item(handle_, id_, &capId, nullptr, &afc, nullptr, nullptr, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << driver_testing::g_statuses.back().item;
    EXPECT_NEAR(afc.GetInitDac(), 4400, 1);
    EXPECT_NEAR(afc.GetMeasuredSlope(), 2.5, 0.025);
    // One AFC round (GSM850 and GSM900 together) per pass.
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), c.passes);
    EXPECT_EQ(Sent("QUOR_MMRf_AfcAacCal_r"), c.aacCalibrations);
    if (c.aacCalibrations > 0) {
        EXPECT_EQ(item.GetAacValue(), 0x37);
        EXPECT_EQ(g_mmrfSetting.value5, 0x37);
        EXPECT_NEAR(g_mmrfSetting.value1, 4400, 1);
        EXPECT_EQ(g_mmrfSetting.value2, static_cast<uint32_t>(afc.GetSlopeInv()));
        EXPECT_EQ(g_mmrfSetting.value3, static_cast<uint32_t>(capId.Get_CapId()));
    } else {
        EXPECT_EQ(item.GetAacValue(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, Fhc512AfcSettingTest,
                         testing::Values(SettingCase{"Version3", 0x1 | 3u << 2, 2, 2},
                                         SettingCase{"Version2", 0x1 | 2u << 2, 1, 0}),
                         [](const testing::TestParamInfo<SettingCase>& info) {
                             return info.param.name;
                         });

TEST_F(Fhc512AfcTest, AFailedAacCalibrationFailsTheItemBeforeAnySequence) {
    UseMultiModeAfc(0x1 | 3u << 2);
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_AfcAacCal_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    CGsmAfcClass afc(handle_, id_, true);
    CGsmCapIdClass capId(handle_, id_, true);
    CGgeFhcDtsEx512PClass item(handle_, id_, &capId, nullptr, &afc, nullptr, nullptr, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 0u);
}

}  // namespace
}  // namespace afc_testing
}  // namespace QUORCalibrationLibrary
