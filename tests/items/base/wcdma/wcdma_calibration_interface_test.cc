#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/wcdma/wcdma_agc_interface.h"
#include "items/base/wcdma/wcdma_nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;
using wcdma_testing::WcdmaHandleTest;

// A WCDMA calibration item that records its steps and the bands it saw; its AFC DAC query
// throws what the test asks for.
class CWcdmaProbeItem : public IWcdmaAgcInterface {
  public:
    enum class AfcFailure { kNone, kStatusCode, kErrorStatus, kStandard };

    CWcdmaProbeItem(IItemHandle* owner, uint32_t id) : IWcdmaAgcInterface(owner, id, true) {
        m_displayName = "[WCDMA PROBE]";
    }
    const char* GetClassName() const override { return "CWcdmaProbeItem"; }

    int16_t GetAfcDac(uint32_t handleId) override {
        switch (afcFailure) {
            case AfcFailure::kStatusCode:
                throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2823);
            case AfcFailure::kErrorStatus: {
                CQuorErrorStatus status;
                status.SetError(4001, "QUOR_NVRAM_GetRecLen_r");
                throw status;
            }
            case AfcFailure::kStandard:
                throw std::runtime_error("afc broke");
            case AfcFailure::kNone:
                break;
        }
        return IWcdmaAgcInterface::GetAfcDac(handleId);
    }
    void ParseCalibrationConfig() override { steps.push_back("parse"); }
    void PopulateInitialValues() override {}
    void StartCalibration() override {
        steps.push_back("calibrate mask=" + std::to_string(GetConfiguredBandMask()) + " first=" +
                        std::to_string(GetFirstSupportedBand(m_handleId, GetConfiguredBandMask())) +
                        " afc=" + std::to_string(GetStoredAfcDac()));
    }
    void StartCheck() override { steps.push_back("check"); }
    void WriteCalibrationData() override { steps.push_back("write"); }

    std::vector<std::string> steps;
    AfcFailure afcFailure = AfcFailure::kNone;
};
using AfcFailure = CWcdmaProbeItem::AfcFailure;

class WcdmaCalibrationEntry : public WcdmaHandleTest {};

TEST_F(WcdmaCalibrationEntry, RefreshesAfcDacAndBandsThenRunsTheLockedDriver) {
    S_WCDMA_UE_CAPABILITY phone = wcdma_testing::PhoneWithBands(9);
    UsePhone(phone);
    SeedNvramDac(4100);
    UseCfg("[WCDMA Common]\r\nWCDMA_BAND = 0x06\r\n");
    CWcdmaProbeItem item(handle_, id_);
    EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_WCDMA);
    EXPECT_EQ(item.InfoStatus().GetRat(), RAT_INDEX_WCDMA);

    EXPECT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "calibrate mask=6 first=1 afc=4100",
                                                    "check", "write"}));
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 1u) << "the WCDMA entry holds the instrument";
    EXPECT_EQ(LinesWith("IWcdmaInterface::ParseWcdmaCalibrationConfig()").size(), 1u);

    // Every entry parses the bands again.
    UseCfg("[WCDMA Common]\r\nWCDMA_BAND = 0x10\r\n");
    item.steps.clear();
    EXPECT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(item.steps.at(1), "calibrate mask=16 first=4 afc=4100");
}

// A status code reaches the caller as that code; an error status or a standard exception of the
// preparation becomes 30 with its fatal line, and the error record is left alone.
TEST_F(WcdmaCalibrationEntry, APreparationFailureEndsTheItemBeforeItsSteps) {
    struct Case {
        AfcFailure failure;
        uint32_t reported;
        uint32_t errorCode;
        const char* errorDetail;
        const char* fatal;
    };
    const Case cases[] = {
        {AfcFailure::kStatusCode, 2823, 0, "", nullptr},
        {AfcFailure::kErrorStatus, 30, 0, "",
         "IWcdmaCalibrationInterface::RunCalibration() Not handled exceptions!"},
        {AfcFailure::kStandard, 30, 0, "",
         "IWcdmaCalibrationInterface::RunCalibration() afc broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        std::memset(handle_->GetLastStatusRecord(), 0, sizeof(S_STATUS_RECORD));
        std::memset(handle_->GetLastQuorStatus(), 0, sizeof(S_ERROR_STATUS_RECORD));
        driver_testing::g_lines.clear();
        CWcdmaProbeItem item(handle_, id_);
        item.afcFailure = c.failure;
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_TRUE(item.steps.empty());
        EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, c.reported);
        EXPECT_EQ(handle_->GetLastQuorStatus()->code, c.errorCode);
        EXPECT_STREQ(handle_->GetLastQuorStatus()->extraMessage, c.errorDetail);
        if (c.fatal != nullptr) {
            EXPECT_EQ(LinesWith(c.fatal).size(), 1u);
        }
        if (c.failure != AfcFailure::kErrorStatus) {
            EXPECT_TRUE(LinesWith("Not handled exceptions!").empty());
        }
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
    }
}

TEST_F(WcdmaCalibrationEntry, RxdFlagsAreTheRunsWcdmaItemFlags) {
    CWcdmaProbeItem item(handle_, id_);
    EXPECT_FALSE(item.IsRxdCheckEnabled());
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 1);
    EXPECT_TRUE(item.IsRxdCheckEnabled());
    EXPECT_FALSE(item.IsRxdTwoPortEnabled());
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    EXPECT_TRUE(item.IsRxdTwoPortEnabled());
}

// A WCDMA test that counts its runs.
class CWcdmaNsftProbe : public IWcdmaNsftInterface {
  public:
    CWcdmaNsftProbe(IItemHandle* owner, uint32_t id) : IWcdmaNsftInterface(owner, id, true) {}
    const char* GetClassName() const override { return "CWcdmaNsftProbe"; }
    void StartCheck() override {}
    void StartTest() override { ++tests; }
    void ParseNsftConfig() override {}
    int tests = 0;
};

TEST_F(WcdmaCalibrationEntry, TestEntryRunsTheCommonTestDriver) {
    CWcdmaNsftProbe test(handle_, id_);
    EXPECT_EQ(test.Run(), 0u);
    EXPECT_EQ(test.tests, 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary

#include "items/base/wcdma/wcdma_afc_interface.h"

namespace QUORCalibrationLibrary {
namespace {

class CWcdmaAfcProbe : public IWcdmaAfcInterface {
  public:
    CWcdmaAfcProbe(IItemHandle* owner, uint32_t id)
        : IMmrfCalibrationInterface(owner), IWcdmaAfcInterface(owner, id, true) {}
    const char* GetClassName() const override { return "CWcdmaAfcProbe"; }
    void PopulateInitialValues() override {}
    void StartCalibration() override { ++calibrations; }
    void WriteCalibrationData() override {}
    void StartCheck() override {}
    int calibrations = 0;
};

TEST_F(WcdmaCalibrationEntry, AfcBaseIsAnAfcItemOfWcdma) {
    SeedNvramDac(3900);
    CWcdmaAfcProbe item(handle_, id_);
    EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_WCDMA);
    EXPECT_STREQ(item.InfoStatus().GetItemText(), "WCDMA AFC");
    EXPECT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(item.calibrations, 1);
    EXPECT_EQ(item.GetStoredAfcDac(), 3900u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
