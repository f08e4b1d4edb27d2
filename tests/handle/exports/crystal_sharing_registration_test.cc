// The writers the library registers for the crystal results of other RATs: a WCDMA result
// pushed to GSM lands in GSM's section of the calibration-data file and in its crystal record
// on the phone.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "handle/exports/crystal_sharing_registration.h"
#include "items/base/crystal_sharing.h"
#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

class CrystalSharingRegistration : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"] = {16, 1};
        quorsim::phone::SetProfile(Id(), profile);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    }
    int64_t Field(const char* lid, size_t offset, size_t size) {
        const auto bytes = quorsim::phone::NvramRecord(Id(), lid);
        if (!bytes || bytes->size() < offset + size) {
            return -1;
        }
        int64_t value = 0;
        std::memcpy(&value, bytes->data() + offset, size);
        return value;
    }
};

TEST_F(CrystalSharingRegistration, TheGsmWriterStoresTheResultWhereTheGsmItemKeepsIt) {
    ASSERT_TRUE(RegisterAfcResultWriters());
    CQuorErrorStatus status;
    WriteAfcResultToRat(RAT_INDEX_GSM, handle_, id_, 4523, 7.0, status);
    EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger("AFC control", "Initial value", -1),
              4523);
    EXPECT_EQ(Field("NVRAM_EF_L1_AFCDATA_LID", 0, 2), 4523);
    EXPECT_EQ(Field("NVRAM_EF_L1_AFCDATA_LID", 4, 4), 585);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
