#include <gtest/gtest.h>

#include <string>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/tdscdma/tdscdma_nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace {

class CTdscdmaNsftProbe : public ITdscdmaNsftInterface {
  public:
    CTdscdmaNsftProbe(IItemHandle* owner, uint32_t id) : ITdscdmaNsftInterface(owner, id, true) {}
    const char* GetClassName() const override { return "CTdscdmaNsftProbe"; }
    void StartCheck() override {}
    void StartTest() override { ++tests; }
    int tests = 0;
};

class TdscdmaNsft : public wcdma_testing::WcdmaHandleTest {
  protected:
    const TdscdmaNsftConfig& Parse(const std::string& cfg) {
        UseCfg(cfg);
        m_test = std::make_unique<CTdscdmaNsftProbe>(handle_, id_);
        m_test->ParseNsftConfig();
        return m_test->NsftConfig();
    }
    std::unique_ptr<CTdscdmaNsftProbe> m_test;
};

TEST_F(TdscdmaNsft, CommonSettingsAndTheirDefaults) {
    const TdscdmaNsftConfig& defaults = Parse("[TDSCDMA NSFT Common Settings]\r\n");
    EXPECT_FALSE(defaults.berFromTester);
    EXPECT_TRUE(defaults.berTest);
    EXPECT_EQ(defaults.ovsf, 9u);
    EXPECT_EQ(defaults.berCount, 1000u);
    EXPECT_TRUE(m_test->Checks().tcp && m_test->Checks().clp);
    EXPECT_TRUE(defaults.useUserRssiLnaMode[2]);
    EXPECT_EQ(m_test->GetNsftBandMask(), 0x01u) << "band A without a band configuration";
    for (bool enabled : defaults.caseEnabled) {
        EXPECT_FALSE(enabled);
    }

    const TdscdmaNsftConfig& set = Parse(
        "[TDSCDMA NSFT Common Settings]\r\nBER from tester = yes\r\nBER Test = n\r\n"
        "USE_USER_RSSI_LNA_MODE_CONFIG = 1,0\r\nTCP check = N\r\nTEMPERATURE_TRACE = 2\r\n"
        "[TDSCDMA Common]\r\nTDSCDMA_BAND_CONFIG = 0x30\r\n");
    EXPECT_FALSE(set.berFromTester) << "lower case is no";
    EXPECT_FALSE(set.berTest);
    EXPECT_TRUE(set.useUserRssiLnaMode[0]);
    EXPECT_FALSE(set.useUserRssiLnaMode[1]);
    EXPECT_FALSE(set.useUserRssiLnaMode[2]);
    EXPECT_FALSE(m_test->Checks().tcp);
    EXPECT_FALSE(set.temperatureTrace);
    EXPECT_EQ(m_test->GetNsftBandMask(), 0x30u);
    EXPECT_TRUE(Parse("[TDSCDMA NSFT Common Settings]\r\nBER from tester = NY\r\n").berFromTester);
}

TEST_F(TdscdmaNsft, OnlyPresentCaseSectionsAreEnabled) {
    const TdscdmaNsftConfig& config =
        Parse("[TDSCDMA NSFT Test Case_3]\r\nOFF Power (dBm) = -60\r\nBER Limit (%) = 0.2\r\n");
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        EXPECT_EQ(config.caseEnabled[k], k == 2) << k;
    }
    EXPECT_EQ(config.channel[2], 10562u);
    EXPECT_EQ(config.channel[1], 0u);
    for (double area : config.onOffPowerArea[2]) {
        EXPECT_DOUBLE_EQ(area, -60.0);
    }
    EXPECT_DOUBLE_EQ(config.berLimit[2], 0.2);
    EXPECT_DOUBLE_EQ(config.maxPowerAverageHigh[2], 24.0);
}

TEST_F(TdscdmaNsft, BerComesFromThePhoneOnlyWhenTheRunAsksAndTheTesterDoesNot) {
    struct Case {
        uint8_t berFlag;
        const char* fromTester;
        uint32_t source;
    };
    const Case cases[] = {{1, "N", 3}, {1, "Y", 1}, {0, "N", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.berFlag) + c.fromTester);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_BER, c.berFlag);
        Parse(std::string("[TDSCDMA NSFT Common Settings]\r\nBER from tester = ") + c.fromTester +
              "\r\n");
        m_test->SelectBerSource();
        EXPECT_EQ(m_test->GetBerSource(), c.source);
        EXPECT_EQ(m_test->GetBerMode(), 0u);
    }
}

TEST_F(TdscdmaNsft, EntryRunsTheCommonTestDriver) {
    Parse("[TDSCDMA NSFT Common Settings]\r\n");
    EXPECT_EQ(m_test->Run(), 0u);
    EXPECT_EQ(m_test->tests, 1);
    EXPECT_EQ(driver_testing::LinesWith("ITdscdmaNsftInterface::ParseNsftConfig()").size(), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
