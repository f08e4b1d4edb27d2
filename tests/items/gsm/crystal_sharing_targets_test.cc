// The other RATs' crystal items as the GSM crystal items reach them: each takes a shared
// AFC result or CAP ID into its own section of the calibration-data file and its own place on
// the phone, keeping what the phone holds beside it, or into the multi-mode AFC setting.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "afc_test_support.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/c2k/c2k_afc_class.h"
#include "items/c2k/c2k_dcxo_afc_class.h"
#include "items/lte/lte_afc_class.h"
#include "items/lte/lte_cap_id_class.h"
#include "items/tdscdma/tdscdma_afc_class.h"
#include "items/tdscdma/tdscdma_cap_id_class.h"
#include "items/wcdma/wcdma_dcxo_afc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

using afc_testing::g_mmrfSetting;
using afc_testing::g_wcdmaAfcBitmap;

constexpr size_t kMmrfAfcNvram = 14;
constexpr size_t kLteItemCapIdCalibration = 9;

class SharingTargetTest : public afc_testing::CrystalTest {
  protected:
    void SetUp() override {
        CrystalTest::SetUp();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        for (const char* lid : {"NVRAM_EF_UL1_AFCCAP_LID", "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID",
                                "NVRAM_EF_ZEB_TL1_CAP_DATA_LID"}) {
            profile.nvramRecords[lid] = {afc_testing::kCrystalRecordLength, 1};
        }
        quorsim::phone::SetProfile(Id(), profile);
        *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
    }
    void UseMultiModeAfc() {
        gsm_testing::g_mmrf.items[kMmrfAfcNvram] = 0x1;
        g_mmrfSetting = {4321, 1700, 55, 9, 3, 0};
        handle_->ResetTargetInfo();
    }
};

// A CAP ID goes to its RAT's record field (or the GSM record WCDMA shares) and its key.
TEST_F(SharingTargetTest, CapIdsLandInEachRatsRecordAndSection) {
    struct Case {
        const char* rat;
        uint32_t wcdmaBitmap;
        const char* lid;
        const char* section;
        const char* key;
    };
    for (const Case& c :
         {Case{"WCDMA own record", 1, "NVRAM_EF_UL1_AFCCAP_LID", "WCDMA Crystal AFC control",
               "cap_id"},
          Case{"WCDMA shared record", 0, "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", "Crystal AFC control",
               "cap_id"},
          Case{"TD-SCDMA", 0, "NVRAM_EF_ZEB_TL1_CAP_DATA_LID", "TDSCDMA AFC control", "CAP ID"}}) {
        SCOPED_TRACE(c.rat);
        g_wcdmaAfcBitmap = c.wcdmaBitmap;
        handle_->ResetTargetInfo();
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(
            Id(), c.lid, 1, std::vector<uint8_t>(afc_testing::kCrystalRecordLength, 0x5A)));
        if (std::string(c.rat) == "TD-SCDMA") {
            CTdscdmaCapIdClass(handle_, id_, true).WriteCalibrationDataByInput(77);
        } else {
            CWcdmaDcxoAfcClass(handle_, id_, true).WriteCalibrationDataByInput(77);
        }
        EXPECT_EQ(RecordField(c.lid, 0, 4, true), 77);
        EXPECT_EQ(RecordField(c.lid, 4, 1, false), 0x5A);
        EXPECT_EQ(CalibrationData().ReadInteger(c.section, c.key, -1), 77);
    }
}

TEST_F(SharingTargetTest, LteCapIdGoesBackWithTheAfcValuesThePhoneHolds) {
    const ErfAfcSetting phone{12, 0, 4500, 1650};
    ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(Id(), &phone, 5000), 0);
    CLteCapIdClass item(handle_, id_, true);
    item.WriteCalibrationDataByInput(66);
    ErfAfcSetting after{};
    ASSERT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &after), 0);
    EXPECT_EQ(after.capId, 66);
    EXPECT_EQ(after.initDac, 4500);
    EXPECT_EQ(after.slopeInv, 1650);
    EXPECT_EQ(CalibrationData().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), 66);
    EXPECT_EQ(gsm_testing::g_afcDac, 4500);

    // An LTE AFC result keeps the CAP ID of a phone that calibrates it.
    // The fake target's LTE record is the test's to shape.
    const_cast<S_LTE_UE_CAPABILITY_RECORD*>(handle_->GetLteUeCapability())
        ->capability.calibrationItems[kLteItemCapIdCalibration] = 0x3;
    CLteAfcClass afc(handle_, id_, true);
    afc.WriteCalibrationDataByInput(4410, 2.5);
    ASSERT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &after), 0);
    EXPECT_EQ(after.capId, 66);
    EXPECT_EQ(after.initDac, 4410);
    EXPECT_EQ(after.slopeInv, 1638);
}

TEST_F(SharingTargetTest, LegacyC2kKeepsTheSharedValuesForItsOwnItems) {
    CC2kAfcClass(handle_, id_, true).WriteCalibrationDataByInput(4400, 3.0);
    CC2kDcxoAfcClass(handle_, id_, true).WriteCapIdByInput(61);
    const C2kCrystalShareRecord& entry = *C2kCrystalShareEntry(id_);
    EXPECT_EQ(entry.afcPresent, 1);
    EXPECT_EQ(entry.initDac, 4400);
    EXPECT_EQ(entry.slopeInv, 1365) << "truncated, not rounded";
    EXPECT_EQ(entry.capIdPresent, 1);
    EXPECT_EQ(entry.capId, 61u);
    EXPECT_EQ(Sent("QUOR_MMC2K_SetAfcData_r"), 0u) << "nothing goes to the phone";
}

// A CAP ID shared in later never resets the DAC and slope the phone's record holds.
TEST_F(SharingTargetTest, MultiModeC2kCapIdKeepsTheCalibratedAfcValues) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.c2kMultiMode = true;
    quorsim::phone::SetProfile(Id(), profile);
    const MmC2kAfcData calibrated{4321, 1777, 20};
    ASSERT_EQ(platform::QUOR_MMC2K_SetAfcData_r(Id(), 5000, 1, &calibrated), 0);
    CC2kDcxoAfcClass(handle_, id_, true).WriteCapIdByInput(61);
    MmC2kAfcData data{};
    ASSERT_EQ(platform::QUOR_MMC2K_GetAfcData_r(Id(), 5000, &data), 0);
    EXPECT_EQ(data.initDac, 4321);
    EXPECT_EQ(data.slopeInv, 1777);
    EXPECT_EQ(data.capId, 61);
    EXPECT_EQ(CalibrationData().ReadInteger("C2K AFC control", "CapId", -1), 61);
    EXPECT_EQ(C2kCrystalShareEntry(id_)->capIdPresent, 0);
}

// In multi-mode AFC mode each target writes only its value of the shared setting.
TEST_F(SharingTargetTest, MultiModeAfcModeChangesOnlyTheTargetsValuesOfTheSetting) {
    UseMultiModeAfc();
    CTdscdmaCapIdClass(handle_, id_, true).WriteCalibrationDataByInput(88);
    EXPECT_EQ(g_mmrfSetting.value1, 4321);
    EXPECT_EQ(g_mmrfSetting.value3, 88u);
    EXPECT_EQ(g_mmrfSetting.value4, 9u);
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "cap_id", -1), 88);

    CLteAfcClass(handle_, id_, true).WriteCalibrationDataByInput(4402, 2.5);
    EXPECT_EQ(g_mmrfSetting.value1, 4402);
    EXPECT_EQ(g_mmrfSetting.value2, 1638u);
    EXPECT_EQ(g_mmrfSetting.value3, 88u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 0u);
}

TEST_F(SharingTargetTest, AFailingPhoneCommandFailsTheTarget) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_GetAfcSetting_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    CLteCapIdClass lte(handle_, id_, true);
    EXPECT_THROW(lte.WriteCalibrationDataByInput(66), CQuorErrorStatus);
    EXPECT_EQ(lte.ErrorStatus().GetCode(), 4001);

    spec.function = "QUOR_NVRAM_Compose_TD_A_AFCData_r";
    quorsim::failures::Inject(spec);
    CTdscdmaAfcClass td(handle_, id_, true);
    EXPECT_THROW(td.WriteCalibrationDataByInput(4400, 2.5), CQuorErrorStatus);
    EXPECT_EQ(td.ErrorStatus().GetCode(), 4001);

    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.c2kMultiMode = true;
    quorsim::phone::SetProfile(Id(), profile);
    spec.function = "QUOR_MMC2K_SetAfcData_r";
    quorsim::failures::Inject(spec);
    CC2kAfcClass c2k(handle_, id_, true);
    EXPECT_THROW(c2k.WriteCalibrationDataByInput(4400, 2.5), CQuorErrorStatus);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
