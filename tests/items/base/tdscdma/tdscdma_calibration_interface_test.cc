#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/tdscdma/tdscdma_afc_interface.h"
#include "items/base/tdscdma/tdscdma_agc_interface.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;
using wcdma_testing::WcdmaHandleTest;

constexpr auto kStepFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2823);

// Band bits: A 0x01, B 0x02, C 0x04, D 0x08, E 0x10, F 0x20.
S_TDSCDMA_UE_CAPABILITY TdPhone(uint16_t bands, uint32_t elna = 0) {
    S_TDSCDMA_UE_CAPABILITY record{};
    record.bandSupport = bands;
    record.calibrationItems[kTdscdmaCalItemElnaInfo] = elna;
    return record;
}

// A TD-SCDMA item that records its steps; its calibration throws the queued status codes.
class CTdscdmaProbeItem : public ITdscdmaAgcInterface {
  public:
    CTdscdmaProbeItem(IItemHandle* owner, uint32_t id) : ITdscdmaAgcInterface(owner, id, true) {
        m_displayName = "[TDSCDMA PROBE]";
    }
    const char* GetClassName() const override { return "CTdscdmaProbeItem"; }
    void ParseCalibrationConfig() override { steps.push_back("parse"); }
    void PopulateInitialValues() override { steps.push_back("initial"); }
    void StartCalibration() override {
        steps.push_back("calibrate");
        if (failures > 0) {
            --failures;
            throw kStepFailed;
        }
        if (statusFailures > 0) {
            --statusFailures;
            m_errorStatus.SetError(statusCode, statusDetail);
            throw m_errorStatus;
        }
    }
    void WriteCalibrationData() override { steps.push_back("write"); }
    void StartCheck() override { steps.push_back("check"); }
    void PostCalibration() override { steps.push_back("post"); }
    std::vector<std::string> steps;
    int failures = 0;
    int statusFailures = 0;
    int32_t statusCode = 4000;
    const char* statusDetail = "CapId";
};

class CTdscdmaAfcProbe : public ITdscdmaAfcInterface {
  public:
    CTdscdmaAfcProbe(IItemHandle* owner, uint32_t id)
        : IMmrfCalibrationInterface(owner), ITdscdmaAfcInterface(owner, id, true) {}
    const char* GetClassName() const override { return "CTdscdmaAfcProbe"; }
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void StartCalibration() override {}
    void WriteCalibrationData() override {}
    void StartCheck() override {}
};

class Tdscdma : public WcdmaHandleTest {};

TEST_F(Tdscdma, NvBandsFollowTheSupportedAndSelectedBands) {
    struct Case {
        uint16_t support;
        uint16_t mask;
        std::vector<bool> nvBands;
        uint8_t first;
    };
    const Case cases[] = {
        {0x20, 0xFF, {true, false, false, false, false}, 0},
        {0x08, 0x07, {false, false, false, false, false}, 0},
        {0x03, 0xFF, {true, true, true, false, false}, 0},
        {0x18, 0xFF, {false, false, false, true, true}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.support);
        UseTdscdmaPhone(TdPhone(c.support));
        CQuorErrorStatus status;
        ITdscdmaInterface td(handle_, &status, false);
        for (uint32_t nv = 0; nv < kTdscdmaNvBandCount; ++nv) {
            EXPECT_EQ(td.IsTDANVBandSupported(id_, nv, c.mask), c.nvBands[nv]) << "NV band " << nv;
        }
        EXPECT_FALSE(td.IsTDANVBandSupported(id_, 5, 0xFF));
        EXPECT_EQ(td.GetFirstSupportedNvBand(id_, c.mask), c.first);
    }
    EXPECT_FALSE(LinesWith("ITdscdmaCalibrationInterface::IsTDANVBandSupported(): UeBandSupport "
                           "(18), CFG mask (FF), NV_BAND(3)")
                     .empty());
}

TEST_F(Tdscdma, NvBandOfAChannelAndTheExternalLnaFlags) {
    const std::pair<uint16_t, uint8_t> channels[] = {{10054, 1}, {9650, 2},  {9500, 0}, {13100, 3},
                                                     {13101, 0}, {11504, 4}, {12000, 4}};
    for (const auto& [uarfcn, nvBand] : channels) {
        EXPECT_EQ(ITdscdmaInterface::GetNvBandByUarfcn(uarfcn), nvBand) << uarfcn;
    }
    UseTdscdmaPhone(TdPhone(0x01, 0x28));  // Tx flag of NV band 1, Rx flag of NV band 1
    CQuorErrorStatus status;
    ITdscdmaInterface td(handle_, &status, false);
    EXPECT_FALSE(td.IsTxFeatureSupported(0));
    EXPECT_TRUE(td.IsTxFeatureSupported(1));
    EXPECT_FALSE(td.IsTxFeatureSupported(2));
    EXPECT_FALSE(td.GetRxFeatureFlag(0));
    EXPECT_TRUE(td.GetRxFeatureFlag(1));
    UseTdscdmaPhone(TdPhone(0x01, 0xFFFFFFFF));
    ITdscdmaInterface all(handle_, &status, false);
    EXPECT_FALSE(all.IsTxFeatureSupported(2));
    EXPECT_FALSE(all.GetRxFeatureFlag(2));
}

TEST_F(Tdscdma, CalibrationBandConvertsOnlyTheLegacyLayout) {
    struct Case {
        const char* cfg;
        uint16_t mask;
    };
    const Case cases[] = {
        {"TDSCDMA_BAND = 0x31\r\n", 0x31},
        {"TDSCDMA_BAND = 0x10\r\n", 0x20},
        {"TDSCDMA_BAND = 0x1C1\r\n", 0x01},
        {"", 0x21},
        {"TDSCDMA_BAND_CONFIG = 0x30\r\nTDSCDMA_BAND = 0x01\r\n", 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        UseCfg(std::string("[TDSCDMA Common]\r\n") + c.cfg);
        CTdscdmaProbeItem item(handle_, id_);
        EXPECT_EQ(item.GetCalibrationBandMask(), 0u);
        item.GetCalibrationBand();
        EXPECT_EQ(item.GetCalibrationBandMask(), c.mask);
    }
}

// A selection that names no band (zero, empty, or only bits past F) is taken as it reads:
// the items then calibrate none. Text that is no hexadecimal number, or a value wider than the
// 16-bit mask, is refused with the CFG's code, naming the key and the value.
TEST_F(Tdscdma, ABandSelectionIsTakenAsItsMaskReadsIt) {
    struct Taken {
        const char* cfg;
        uint16_t mask;
    };
    const Taken taken[] = {
        {"TDSCDMA_BAND_CONFIG = 0x0\r\n", 0x0},
        {"TDSCDMA_BAND_CONFIG = \r\n", 0x0},
        {"TDSCDMA_BAND_CONFIG = 0xFFC0\r\n", 0xFFC0},
        {"TDSCDMA_BAND_CONFIG = FFFF\r\n", 0xFFFF},
        {"TDSCDMA_BAND = 0x40\r\n", 0x0},
        {"TDSCDMA_BAND = \r\n", 0x0},
    };
    for (const Taken& c : taken) {
        SCOPED_TRACE(c.cfg);
        UseCfg(std::string("[TDSCDMA Common]\r\n") + c.cfg);
        CTdscdmaProbeItem item(handle_, id_);
        EXPECT_NO_THROW(item.GetCalibrationBand());
        EXPECT_EQ(item.GetCalibrationBandMask(), c.mask);
    }
    struct Refused {
        const char* cfg;
        const char* detail;
    };
    const Refused refused[] = {
        {"TDSCDMA_BAND_CONFIG = zz\r\n", "Keyword:TDSCDMA_BAND_CONFIG, value:zz"},
        {"TDSCDMA_BAND_CONFIG = 0x10000\r\n", "Keyword:TDSCDMA_BAND_CONFIG, value:0x10000"},
        {"TDSCDMA_BAND_CONFIG = 0x80000000\r\n", "Keyword:TDSCDMA_BAND_CONFIG, value:0x80000000"},
        {"TDSCDMA_BAND = 0x10001\r\n", "Keyword:TDSCDMA_BAND, value:0x10001"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.cfg);
        UseCfg(std::string("[TDSCDMA Common]\r\n") + c.cfg);
        CTdscdmaProbeItem item(handle_, id_);
        try {
            item.GetCalibrationBand();
            ADD_FAILURE() << "the selection was taken";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 1002);
            EXPECT_EQ(std::string(thrown.GetDetail()),
                      std::string("Section:[TDSCDMA Common], ") + c.detail);
        }
        EXPECT_EQ(item.GetCalibrationBandMask(), 0u);
    }
}

TEST_F(Tdscdma, NvFrequencyRangesJoinTheBandsSharingNvBand0) {
    struct Case {
        uint16_t support;
        uint16_t low[kTdscdmaNvBandCount];
        uint16_t high[kTdscdmaNvBandCount];
    };
    const Case cases[] = {
        {0x21, {9404, 10054, 0, 0, 0}, {9596, 10121, 0, 0, 0}},
        {0x01, {9504, 10054, 0, 0, 0}, {9596, 10121, 0, 0, 0}},
        {0x02, {9254, 0, 9654, 0, 0}, {9546, 0, 9946, 0, 0}},
        {0x08, {0, 0, 0, 12854, 0}, {0, 0, 0, 13096, 0}},
        {0x10, {0, 0, 0, 0, 11504}, {0, 0, 0, 0, 11996}},
        {0x04, {9554, 0, 0, 0, 0}, {9646, 0, 0, 0, 0}},
        {0x1E, {9254, 0, 9654, 12854, 11504}, {9646, 0, 9946, 13096, 11996}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.support);
        UseTdscdmaPhone(TdPhone(c.support));
        CTdscdmaProbeItem item(handle_, id_);
        TdscdmaNvFreqRangeRecord record;
        std::memset(&record, 0xAB, sizeof record);
        item.Get_NvFreqRangeSupport(&record);
        for (uint32_t nv = 0; nv < kTdscdmaNvBandCount; ++nv) {
            EXPECT_EQ(record.low[nv], c.low[nv]) << nv;
            EXPECT_EQ(record.high[nv], c.high[nv]) << nv;
        }
    }
}

TEST_F(Tdscdma, EvaluateFindsTheDacOfZeroErrorAndRejectsPointsWithoutALine) {
    CTdscdmaAfcProbe item(handle_, id_);
    EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_TDSCDMA);
    ASSERT_TRUE(item.Evaluate({10080, 4000, 5000, -1000.0, 1000.0}));
    EXPECT_EQ(item.GetInitialAfcDac(), 4500u);
    EXPECT_EQ(item.GetAfcSlope(), 4587u);
    EXPECT_EQ(LinesWith("ITdscdmaAfcInterface::Evaluate() slope: 4587").size(), 1u);

    const TdscdmaAfcEvaluateInput rejected[] = {
        {10080, 4000, 5000, 12.5, 12.5},
        {10080, 4000, 4000, -1000.0, 1000.0},
        {0, 4000, 5000, -1000.0, 1000.0},
    };
    for (const TdscdmaAfcEvaluateInput& input : rejected) {
        SCOPED_TRACE(input.uarfcn);
        item.ErrorStatus().SetError(999, "");
        EXPECT_FALSE(item.Evaluate(input));
        EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
        EXPECT_EQ(item.GetInitialAfcDac(), 4500u);
        EXPECT_EQ(item.GetAfcSlope(), 4587u);
    }
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "uarfcn = 0");
}

TEST_F(Tdscdma, DriverWritesBeforeItsCheckAndResetsTheRfTwice) {
    CTdscdmaProbeItem item(handle_, id_);
    EXPECT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(item.steps,
              (std::vector<std::string>{"parse", "initial", "calibrate", "write", "check"}));
    EXPECT_EQ(Sent("ZEB_CAL_tl1_reset_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);
    EXPECT_EQ(LinesWith("Total(ITdscdmaCalibrationInterface) try count[1]").size(), 1u);
}

// The retry count of the CFG; an instrument's special setting makes three attempts of none.
TEST_F(Tdscdma, TheAttemptsFollowTheRetryCountAndTheSpecialSetting) {
    struct Case {
        const char* cfg;
        int attempts;
    };
    const Case cases[] = {
        {"", 1},
        {"[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n", 2},
        {"[Instrument Address Setting]\r\nSpecial Setting = 1\r\n", 3},
        {"[Instrument Address Setting]\r\nSpecial Setting = 1\r\n"
         "[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        UseCfg(c.cfg);
        driver_testing::g_lines.clear();
        CTdscdmaProbeItem item(handle_, id_);
        item.failures = 5;
        EXPECT_EQ(item.RunCalibration(), 1u);
        const std::string total =
            "Total(ITdscdmaCalibrationInterface) try count[" + std::to_string(c.attempts) + "]";
        EXPECT_EQ(LinesWith(total).size(), 1u);
        EXPECT_EQ(std::count(item.steps.begin(), item.steps.end(), "calibrate"), c.attempts);
    }
}

// Only a status code is retried, each failed attempt freeing the instrument it locked. Every
// failure ends in the catch-all: status code 30, its fatal line and one more unlock, whether
// the attempts all failed with codes (the item's 3000 naming the driver), an error status ended
// them (a refused lock's 5011, an RF reset's 4001, an item's own status), or a lock was refused.
TEST_F(Tdscdma, EveryFailureEndsTheItemWithTheCatchAllsCode) {
    constexpr const char kDriver[] =
        "QUORCalibrationLibrary::ITdscdmaCalibrationInterface::RunCalibration";
    enum class Fault { kCodes, kErrorStatus, kRfReset, kLock };
    struct Case {
        const char* cfg;
        Fault fault;
        int codes;  // status codes the calibration throws
        std::vector<std::string> steps;
        size_t unlocks;
        std::vector<std::string> retryLines;
        int32_t itemCode;  // 0: the failure is not the item's own status (the reset's 4001)
        const char* itemDetail;
    };
    const char* const kRetryOnce = "[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n";
    const Case cases[] = {
        {kRetryOnce,
         Fault::kCodes,
         2,
         {"parse", "initial", "calibrate", "parse", "initial", "calibrate"},
         3,
         {"Got error code:[2823], Total retry count[2], Retry index[0]",
          "Got error code:[2823], Total retry count[2], Retry index[1]"},
         3000,
         kDriver},
        // Without retries the attempt's code is in no line.
        {"", Fault::kCodes, 1, {"parse", "initial", "calibrate"}, 2, {}, 3000, kDriver},
        {kRetryOnce,
         Fault::kErrorStatus,
         0,
         {"parse", "initial", "calibrate"},
         1,
         {},
         4000,
         "CapId"},
        {kRetryOnce, Fault::kRfReset, 0, {"parse", "initial"}, 1, {}, 0, nullptr},
        {kRetryOnce, Fault::kLock, 0, {}, 1, {}, 5011, kDriver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        UseCfg(c.cfg);
        quorsim::failures::Clear();
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        driver_testing::g_statuses.clear();
        CTdscdmaProbeItem item(handle_, id_);
        item.failures = c.codes;
        item.statusFailures = c.fault == Fault::kErrorStatus ? 1 : 0;
        if (c.fault == Fault::kRfReset) {
            quorsim::failures::Inject({"ZEB_CAL_tl1_reset_r", 1, 1, Id(), 4, "reset"});
        }
        if (c.fault == Fault::kLock) {
            quorsim::failures::Inject({"VANTIX_Instrument_LOCK_r", 1, 1, Id(), 1, "busy"});
        }
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(item.steps, c.steps);
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), c.unlocks);
        EXPECT_EQ(LinesWith("Got error code").size(), c.retryLines.size());
        for (const std::string& line : c.retryLines) {
            EXPECT_EQ(LinesWith(line).size(), 1u) << line;
        }
        EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 30u);
        EXPECT_EQ(
            LinesWith("ITdscdmaCalibrationInterface::RunCalibration() Not handled exceptions!")
                .size(),
            1u);
        if (c.itemCode != 0) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), c.itemCode);
            EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.itemDetail);
        }
        // The failure's own code reaches the caller through no error report of the driver.
        const uint32_t own = c.itemCode != 0 ? static_cast<uint32_t>(c.itemCode) : 4001u;
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            EXPECT_NE(status.code, own);
        }
        EXPECT_TRUE(LinesWith(std::string(kDriver) + "() Success.").empty());
    }
}

// A value the CFG or the INI of initial values holds that a configuration row refuses keeps
// its file's code and the detail naming the key; another code with such a detail does not.
TEST_F(Tdscdma, AConfigurationRefusalReachesTheCallerWithItsKey) {
    constexpr const char kDetail[] = "Section:[TDSCDMA Common], Keyword:TDSCDMA_BAND, value:zz";
    UseCfg("[ShareLibrary Settings]\r\nCalibration Retry Count = 1\r\n");
    handle_->SetIni(std::make_unique<TIniFile>(WriteFile("run.ini", "[A]\r\nB=1\r\n").c_str()));
    struct Case {
        int32_t code;
        uint32_t reported;  // the last status code the caller sees
    };
    for (const Case c : {Case{1002, 1002}, Case{2002, 2002}, Case{1003, 30}}) {
        SCOPED_TRACE(c.code);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        driver_testing::g_statuses.clear();
        CTdscdmaProbeItem item(handle_, id_);
        item.statusFailures = 1;
        item.statusCode = c.code;
        item.statusDetail = kDetail;
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "initial", "calibrate"}));
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);
        const bool kept = c.reported != 30u;
        if (kept) {
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            EXPECT_EQ(driver_testing::g_statuses.back().code, c.reported);
            EXPECT_EQ(driver_testing::g_statuses.back().detail, kDetail);
        } else {
            EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 30u);
            for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
                EXPECT_NE(status.code, static_cast<uint32_t>(c.code));
            }
        }
        EXPECT_EQ(LinesWith("Not handled exceptions!").size(), kept ? 0u : 1u);
    }
}

// A status code, then a passing attempt: the run passes, each attempt having freed its lock.
TEST_F(Tdscdma, AStatusCodeIsRetriedUntilAnAttemptPasses) {
    UseCfg("[ShareLibrary Settings]\r\nCalibration Retry Count = 2\r\n");
    CTdscdmaProbeItem item(handle_, id_);
    item.failures = 1;
    EXPECT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "initial", "calibrate", "parse",
                                                    "initial", "calibrate", "write", "check"}));
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 2u);
    EXPECT_EQ(LinesWith("Got error code:[2823], Total retry count[3], Retry index[0]").size(), 1u);
    EXPECT_EQ(LinesWith("Got error code").size(), 1u);
    EXPECT_TRUE(LinesWith("Not handled exceptions!").empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
