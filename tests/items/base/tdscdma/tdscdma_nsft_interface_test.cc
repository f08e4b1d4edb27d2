#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/tdscdma/tdscdma_nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace {

class CTdscdmaNsftProbe : public ITdscdmaNsftInterface {
  public:
    CTdscdmaNsftProbe(IItemHandle* owner, uint32_t id) : ITdscdmaNsftInterface(owner, id, true) {
        m_displayName = "TDSCDMA NSFT PROBE";
    }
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

// A case's BER limit is only compared with the measured rate: any number is taken (one below
// 0 fails every phone, one above 100 passes any), only what is no finite number is refused,
// naming the case's section. The BER queries and the RSCP pause take any count their unsigned
// fields hold; a negative one would wrap.
TEST_F(TdscdmaNsft, ACaseBerLimitIsAnyNumberAndThePacingCountsFillTheirFields) {
    const std::string head =
        "[TDSCDMA NSFT Test Case_1]\r\nOFF Power (dBm) = -60\r\n[TDSCDMA NSFT Test Case_4]\r\n";
    for (const char* value : {"nan", "inf", "abc"}) {
        SCOPED_TRACE(value);
        try {
            Parse(head + "BER Limit (%) = " + value + "\r\n");
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& refusal) {
            EXPECT_EQ(refusal.GetCode(), 1002);
            EXPECT_EQ(std::string(refusal.GetDetail()),
                      std::string("Section:[TDSCDMA NSFT Test Case_4], Keyword:BER Limit (%), "
                                  "value:") +
                          value);
        }
    }
    for (const char* value : {"-1", "0", "100.5", "2.5"}) {
        SCOPED_TRACE(value);
        const TdscdmaNsftConfig& config = Parse(head + "BER Limit (%) = " + value + "\r\n");
        EXPECT_DOUBLE_EQ(config.berLimit[3], std::stod(value));
        EXPECT_DOUBLE_EQ(config.berLimit[0], 0.1) << "the other case keeps the default";
    }

    const TdscdmaNsftConfig& paced = Parse(
        "[TDSCDMA NSFT Common Settings]\r\nMax BER Iteration = 20000\r\n"
        "RSCP Delay (ms) = 120000\r\n");
    EXPECT_EQ(paced.maxBerIteration, 20000u);
    EXPECT_EQ(paced.rscpDelayMs, 120000u);
    for (const char* key : {"Max BER Iteration", "RSCP Delay (ms)"}) {
        SCOPED_TRACE(key);
        try {
            Parse(std::string("[TDSCDMA NSFT Common Settings]\r\n") + key + " = -1\r\n");
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& refusal) {
            EXPECT_EQ(refusal.GetCode(), 1002);
            EXPECT_EQ(std::string(refusal.GetDetail()),
                      std::string("Section:[TDSCDMA NSFT Common Settings], Keyword:") + key +
                          ", value:-1");
        }
    }
}

// A cell level is what the generator is asked for and what the phone's RSCP is compared with:
// any number, above 0 dBm or far below the bench's reach included; only a non-number is refused.
TEST_F(TdscdmaNsft, ACaseCellLevelIsAnyNumber) {
    const std::string head = "[TDSCDMA NSFT Test Case_2]\r\n";
    for (const char* value : {"10", "-140", "-1e300", "0"}) {
        SCOPED_TRACE(value);
        const TdscdmaNsftConfig& config =
            Parse(head + "BER Level (dBm) = " + value + "\r\nRSCP Test1 (dBm) = " + value +
                  "\r\nRSCP Test2 (dBm) = " + value + "\r\nRSCP Test3 (dBm) = " + value + "\r\n");
        EXPECT_DOUBLE_EQ(config.berLevel[1], std::stod(value));
        EXPECT_DOUBLE_EQ(config.rscpTest1Level[1], std::stod(value));
        EXPECT_DOUBLE_EQ(config.rscpTest2Level[1], std::stod(value));
        EXPECT_DOUBLE_EQ(config.rscpTest3Level[1], std::stod(value));
    }
    for (const char* key : {"BER Level (dBm)", "RSCP Test3 (dBm)"}) {
        SCOPED_TRACE(key);
        try {
            Parse(head + key + " = nan\r\n");
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& refusal) {
            EXPECT_EQ(refusal.GetCode(), 1002);
            EXPECT_EQ(
                std::string(refusal.GetDetail()),
                std::string("Section:[TDSCDMA NSFT Test Case_2], Keyword:") + key + ", value:nan");
        }
    }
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

namespace QUORCalibrationLibrary {
namespace {

class TdscdmaNsftChecks : public TdscdmaNsft {
  protected:
    void SetUp() override {
        TdscdmaNsft::SetUp();
        Parse(
            "[TDSCDMA NSFT Test Case_1]\r\nFrequency Error Peak (Hz) = 100\r\n"
            "BER Limit (%) = 0.1\r\n");
        m_config = m_test->NsftConfig();
        // The rows also go to the log, where the test reads them.
        m_test->Reports().SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
        // A measurement inside every default limit.
        m_r.minAveragePower = -60.0;
        m_r.maxAveragePower = 22.0;
        m_r.occupiedBandwidthHz = 1.5e6;
        m_r.semPass = 1;
        for (uint32_t i = 0; i < 3; ++i) {
            m_r.semRangePass[i] = 1;
            m_r.semMargin[i] = 4.0 + i;
            m_r.offPower[i] = -70.0;
        }
        for (double& aclr : m_r.aclr) {
            aclr = -50.0;
        }
        m_r.evmRms = 5.0;
        m_r.maxFrequencyError = 100.0;  // exactly the peak
        m_r.pcde = -20.0;
        m_r.lowPowerEvmRms = 5.0;
        m_r.lowPowerMaxFrequencyError = -100.0;
        m_r.lowPowerPcde = -20.0;
        m_r.onOffPowerPass = 1;
        m_r.ilpcPass = 1;
    }
    // The report rows holding `part`.
    std::vector<std::string> Rows(const std::string& part) {
        return driver_testing::LinesWith(part);
    }

    TdscdmaNsftConfig m_config{};
    TdscdmaNsftMeasurement m_r{};
    TdscdmaNsftCaseResults m_results{};
};

TEST_F(TdscdmaNsftChecks, TxRowsPassInsideTheLimitsAndSwitchedOffChecksWriteNothing) {
    const bool all[7] = {true, true, true, true, true, true, true};
    m_test->CheckTxResult(id_, 0, &m_config, &m_r, all, &m_results);
    EXPECT_TRUE(m_results.txPass[0]);
    EXPECT_EQ(Rows("MaxFrequencyError").size(), 2u);
    EXPECT_EQ(Rows("SEM-MaskMargin(Range2:1.8-2.4-InChannelPower0.000-FreqOffset0.000MHz-Level"
                   "0.000dB)")
                  .size(),
              1u);

    const bool none[7] = {};
    const char* const items[] = {
        "MinAvgPower", "CLPC", "OnOffPowerMeasurement", "OBW", "SEM", "ACLR[", "EVM-RMS", "PCDE"};
    std::vector<size_t> before;
    for (const char* item : items) {
        before.push_back(Rows(item).size());
    }
    m_results.txPass[1] = false;
    m_test->CheckTxResult(id_, 1, &m_config, &m_r, none, &m_results);
    EXPECT_TRUE(m_results.txPass[1]);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Rows(items[i]).size(), before[i]) << items[i];
    }
}

TEST_F(TdscdmaNsftChecks, AFailingSemRangeFailsTheCaseAndItsMarginRow) {
    const bool semOnly[7] = {false, false, true, false, false, false, false};
    m_r.semRangePass[1] = 0;
    m_test->CheckTxResult(id_, 0, &m_config, &m_r, semOnly, &m_results);
    EXPECT_FALSE(m_results.txPass[0]);
    const std::vector<std::string> margins = Rows("SEM-MaskMargin(Range");
    ASSERT_EQ(margins.size(), 3u);
    EXPECT_EQ(Rows("SEM-MaskMargin(Range2").size(), 1u);
    EXPECT_NE(margins[1], margins[0]);
}

TEST_F(TdscdmaNsftChecks, BerAtTheLimitOrUnmeasuredFailsAndRscpFollowsTheLnaModes) {
    const bool berOnly[2] = {false, true};
    struct Case {
        double phoneBer;
        double testerBer;
        bool pass;
    };
    const Case cases[] = {
        {0.05, 0.0, true}, {0.1, 0.0, false}, {-1.0, 0.0, false}, {0.2, 0.01, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phoneBer);
        m_r.phoneBer = c.phoneBer;
        m_r.testerBer = c.testerBer;
        m_test->CheckRxResult(id_, 0, &m_config, &m_r, nullptr, berOnly, &m_results);
        EXPECT_EQ(m_results.rxPass[0], c.pass);
    }
    EXPECT_EQ(Rows("BER[-70]").size(), 4u);

    m_config.useUserRssiLnaMode[0] = true;
    m_config.useUserRssiLnaMode[1] = false;
    m_config.useUserRssiLnaMode[2] = true;
    const bool rscpOnly[2] = {true, false};
    const double diff[3] = {1.0, 9.0, -2.0};
    m_test->CheckRxResult(id_, 0, &m_config, &m_r, diff, rscpOnly, &m_results);
    EXPECT_TRUE(m_results.rxPass[0]) << "test 2 is not judged; -2.0 is inside 2.0 dB";
    EXPECT_EQ(Rows("RSCP-TEST1-diff").size(), 1u);
    EXPECT_EQ(Rows("RSCP-TEST2-diff").size(), 0u);
    EXPECT_EQ(Rows("RSCP-TEST3-diff").size(), 1u);
}

TEST(TdscdmaNsftMeasurement, FieldsAreReadAtTheirOffsets) {
    uint8_t record[kTdscdmaNsftMeasurementSize] = {};
    const double frequencyError = 42.5, testerBer = 0.25;
    std::memcpy(record + 192, &frequencyError, sizeof frequencyError);
    std::memcpy(record + 400, &testerBer, sizeof testerBer);
    record[106] = 1;
    record[296] = 1;
    const TdscdmaNsftMeasurement m = ReadTdscdmaNsftMeasurement(record);
    EXPECT_EQ(m.maxFrequencyError, 42.5);
    EXPECT_EQ(m.testerBer, 0.25);
    EXPECT_EQ(m.semRangePass[2], 1u);
    EXPECT_EQ(m.ilpcPass, 1u);
    EXPECT_EQ(m.semPass, 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
