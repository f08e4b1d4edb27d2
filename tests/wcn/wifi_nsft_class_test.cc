// The WiFi item frame on the bench: the run order around the instrument lock, the start and
// end statuses, the configuration it reads and the check step's verdict.

#include "wcn/wifi_nsft_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using wifi::WifiDialect;

// An item whose maps hold canned channel results, as the dialect's tests would leave them.
class CannedWifiItem : public CWifiNSFTClass {
  public:
    CannedWifiItem(IItemHandle* owner, uint32_t id, WifiDialect dialect, bool txFails, bool rxFails)
        : CWifiNSFTClass(owner, id, dialect) {
        m_WifiTxTestReseult[1][6].failed = false;
        m_WifiTxTestReseult[3][36].failed = txFails;
        m_WifiRxTestReseult[2][40].failed = rxFails;
    }
    int txChecks = 0, rxChecks = 0;

  protected:
    bool StartTxCheck() override {
        ++txChecks;
        return CWifiNSFTClass::StartTxCheck();
    }
    bool StartRxCheck() override {
        ++rxChecks;
        return CWifiNSFTClass::StartRxCheck();
    }
};

std::vector<uint32_t> g_progress;
void QUORCAL_CALL KeepProgress(S_STATUS_RECORD status) {
    g_progress.push_back(status.statusCode);
}

class WifiFrameOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        handle_->RegisterSingleThreadStatusCallback(&KeepProgress);
    }
    void TearDown() override {
        handle_->RegisterSingleThreadStatusCallback(nullptr);
        DriverTest::TearDown();
    }
    std::vector<uint32_t> StatusCodes() const { return g_progress; }
    bool Logged(const std::string& text) const {
        return std::any_of(driver_testing::g_lines.begin(), driver_testing::g_lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(WifiFrameOnBench, EmptyListsRunUnderTheLockAndReportStartAndEnd) {
    for (WifiDialect dialect : {WifiDialect::Older, WifiDialect::RvxStep, WifiDialect::RvxList}) {
        UseCfg("[WIFI TEST Common Settings]\nRF port=RF12\nRetry Times=2\n");
        quorsim::journal::Clear();
        g_progress.clear();
        CWifiNSFTClass item(handle_, id_, dialect);
        EXPECT_EQ(item.Run(), 0u);
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 1u);
        EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 1u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
        const std::vector<uint32_t> codes = StatusCodes();
        ASSERT_GE(codes.size(), 2u);
        EXPECT_EQ(codes.front(), 10130u);
        EXPECT_EQ(codes.back(), 10155u);
        EXPECT_EQ(item.CommonSettings().rfPort, 12u);
        EXPECT_EQ(item.CommonSettings().retryTimes, 2);
        EXPECT_EQ(item.CommonSettings().cal_delay_ms, 3000);
        EXPECT_EQ(item.CommonSettings().retry, dialect == WifiDialect::RvxList ? 0 : 1);
        EXPECT_EQ(item.CommonSettings().CheckFailContinueTest, dialect == WifiDialect::RvxStep);
        EXPECT_TRUE(item.Cases().tx.empty());
    }
    EXPECT_TRUE(Logged("-------------- WIFI Test start --------------"));
    EXPECT_TRUE(Logged("--------------- WIFI Test end ---------------"));
}

TEST_F(WifiFrameOnBench, TheCheckRaisesTxBeforeRxAfterRunningBoth) {
    UseCfg("");
    struct Row {
        WifiDialect dialect;
        bool txFails, rxFails, txOn, rxOn;
        int32_t code;
        const char* line;
        const char* other;
    };
    const Row rows[] = {
        {WifiDialect::RvxStep, true, true, true, true, 4000, "WIFI_TXCHECK_FAILED",
         "WIFI_RXCHECK_FAILED"},
        {WifiDialect::Older, true, true, false, false, 4000, "WIFI_TXCHECK_FAILED",
         "WIFI_RXCHECK_FAILED"},
        {WifiDialect::RvxList, false, true, true, true, 4000, "WIFI_RXCHECK_FAILED",
         "WIFI_TXCHECK_FAILED"},
        // An RVX item with both switches off checks nothing, whatever the maps hold.
        {WifiDialect::RvxStep, true, true, false, false, 0, nullptr, "WIFI_TXCHECK_FAILED"},
        {WifiDialect::RvxStep, true, false, false, true, 0, nullptr, "WIFI_TXCHECK_FAILED"},
        {WifiDialect::RvxList, false, false, true, true, 0, nullptr, "WIFI_TXCHECK_FAILED"},
    };
    for (const Row& row : rows) {
        driver_testing::g_lines.clear();
        CannedWifiItem item(handle_, id_, row.dialect, row.txFails, row.rxFails);
        item.SetTxRxSwitches(row.txOn, row.rxOn);
        int32_t code = 0;
        std::string itemText;
        try {
            item.StartCheck();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            itemText = status.GetItemText();
        }
        const bool rvx = row.dialect != WifiDialect::Older;
        SCOPED_TRACE(std::to_string(static_cast<int>(row.dialect)) + (row.txFails ? " tx" : "") +
                     (row.rxFails ? " rx" : ""));
        EXPECT_EQ(code, row.code);
        if (row.line != nullptr) {
            EXPECT_TRUE(Logged(row.line));
        }
        EXPECT_FALSE(Logged(row.other));
        EXPECT_EQ(item.txChecks, (!rvx || row.txOn) ? 1 : 0);
        EXPECT_EQ(item.rxChecks, (!rvx || row.rxOn) ? 1 : 0);
        if (code != 0) {
            EXPECT_NE(itemText.find(row.dialect == WifiDialect::RvxList ? "List" : "Traditional"),
                      std::string::npos)
                << itemText;
        }
    }
}

// With nothing measured the check passes and still writes its heading row, under the WiFi
// items' report section, on each dialect.
TEST_F(WifiFrameOnBench, AnEmptyCheckPassesAndWritesItsHeadingUnderTheWifiSection) {
    UseCfg("");
    for (WifiDialect dialect : {WifiDialect::Older, WifiDialect::RvxStep, WifiDialect::RvxList}) {
        SCOPED_TRACE(static_cast<int>(dialect));
        handle_->FlushReports(false);
        const size_t before =
            testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv"))).size();
        CWifiNSFTClass item(handle_, id_, dialect);
        item.SetTxRxSwitches(true, true);
        EXPECT_NO_THROW(item.StartCheck());
        handle_->FlushReports(false);
        const std::vector<std::string> lines =
            testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
        ASSERT_EQ(lines.size(), before + 3);  // the flush's time line, the section, the row
        EXPECT_EQ(lines[before + 1], "[Wifi TEST]");
        EXPECT_EQ(lines[before + 2], "WIFI Test Result");
    }
}

// A common setting the reader refuses: each dialect logs its reading's lines, the common
// settings' failure under its own method, then the parse's failure.
TEST_F(WifiFrameOnBench, ARefusedCommonSettingLogsEachDialectsLines) {
    struct Case {
        WifiDialect dialect;
        const char* testLine;
        const char* commonLine;
        const char* commonMethod;
        const char* parseMethod;
        size_t parseMethodLines;  // only the older set names the parse's failure
    };
    const Case cases[] = {
        {WifiDialect::Older, "CWifiTestClass::ParseTestConfig",
         "CWifiTestClass::ParseCommonConfig()",
         "QUORCalibrationLibrary::CWifiTestClass::ParseCommonConfig() ",
         "QUORCalibrationLibrary::CWifiTestClass::ParseTestConfig() ", 1},
        {WifiDialect::RvxStep, "CWifiRVXNsftClass::ParseTestConfig",
         "CWifiTestClass::ParseCommonConfig()",
         "QUORCalibrationLibrary::CWifiRVXNsftClass::ParseCommonConfig() ",
         "QUORCalibrationLibrary::CWifiRVXNsftClass::ParseTestConfig() ", 0},
        {WifiDialect::RvxList, "CWifiRVXListNsftClass::ParseTestConfig",
         "CWifiRVXListNsftClass::ParseCommonConfig()",
         "QUORCalibrationLibrary::CWifiRVXListNsftClass::ParseCommonConfig() ",
         "QUORCalibrationLibrary::CWifiRVXListNsftClass::ParseTestConfig() ", 0},
    };
    // One past the largest retry count whose one more attempt still fits.
    UseCfg("[WIFI TEST Common Settings]\nRetry = 2147483647\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testLine);
        driver_testing::g_lines.clear();
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CWifiNSFTClass item(handle_, id_, c.dialect);
        EXPECT_NE(item.Run(), 0u);
        EXPECT_EQ(handle_->GetConnectivityOutcome().errorStatus.GetCode(), 1002);
        // The name lines stand alone (the error lines hold the names too).
        const auto alone = [](const std::string& text) {
            return std::count_if(driver_testing::g_lines.begin(), driver_testing::g_lines.end(),
                                 [&](const std::string& l) {
                                     return l.size() >= text.size() &&
                                            l.compare(l.size() - text.size(), text.size(), text) ==
                                                0;
                                 });
        };
        EXPECT_EQ(alone(c.testLine), 1);
        EXPECT_EQ(alone(c.commonLine), 1);
        const std::vector<std::string> named = driver_testing::LinesWith(c.commonMethod);
        ASSERT_EQ(named.size(), 1u);
        // The reading's own line carries the code's message and the refusal's detail.
        EXPECT_NE(named[0].find("CFG - Invalid value(Section:[WIFI TEST Common Settings], "
                                "Keyword:Retry, value:2147483647"),
                  std::string::npos)
            << named[0];
        EXPECT_EQ(driver_testing::LinesWith(c.parseMethod).size(), c.parseMethodLines);
        EXPECT_TRUE(Logged("Parse WIFI TEST config failed, please check the config file"));
        EXPECT_TRUE(Logged("Parse WIFI Test config failed, please check the config file"));
    }
}

// A refused case value: each dialect names its case reading, logs the reading's failure (the
// older set also under the reading's own name), then the parse's; the refusal's detail stays.
TEST_F(WifiFrameOnBench, ARefusedCaseValueLogsEachDialectsCaseLines) {
    struct Case {
        WifiDialect dialect;
        const char* caseLine;
        const char* caseMethod;
        size_t caseMethodLines;
    };
    const Case cases[] = {
        {WifiDialect::Older, "CWifiTestClass::ParseTestCaseConfig()",
         "QUORCalibrationLibrary::CWifiTestClass::ParseTestCaseConfig() ", 1},
        {WifiDialect::RvxStep, "CWifiTestClass::ParseTestCaseConfig()",
         "QUORCalibrationLibrary::CWifiRVXNsftClass::ParseTestCaseConfig() ", 0},
        {WifiDialect::RvxList, "CWifiRVXListNsftClass::ParseTestCaseConfig()",
         "QUORCalibrationLibrary::CWifiRVXListNsftClass::ParseTestCaseConfig() ", 0},
    };
    UseCfg("[WIFI RX Test Case_3]\nWIFI TEST Condition=11AC\nFrame cnt=-1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caseLine);
        driver_testing::g_lines.clear();
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CWifiNSFTClass item(handle_, id_, c.dialect);
        EXPECT_NE(item.Run(), 0u);
        const CQuorErrorStatus& error = handle_->GetConnectivityOutcome().errorStatus;
        EXPECT_EQ(error.GetCode(), 1002);
        EXPECT_EQ(std::string(error.GetDetail()),
                  "Section:[WIFI RX Test Case_3], Keyword:Frame cnt, value:-1");
        const char* inOrder[] = {c.caseLine,
                                 "Parse WIFI TEST config failed, please check the config file",
                                 "Parse WIFI Test config failed, please check the config file"};
        size_t at = 0;
        for (const char* wanted : inOrder) {
            while (at < driver_testing::g_lines.size() &&
                   driver_testing::g_lines[at].find(wanted) == std::string::npos)
                ++at;
            EXPECT_LT(at, driver_testing::g_lines.size()) << "no line, in order: " << wanted;
        }
        EXPECT_EQ(driver_testing::LinesWith(c.caseMethod).size(), c.caseMethodLines);
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
    }
}

// The common section's numbers read as the file object reads them: the leading decimal
// number of the text, 0 for a text that holds none; a boolean is on only when that integer is 1.
TEST_F(WifiFrameOnBench, MalformedCommonNumbersReadAsTheirLeadingNumberOrZero) {
    UseCfg(
        "[WIFI TEST Common Settings]\nRetry = many\nRetry Times = 3 times\nAuto Range = yes\n"
        "Device support MIMO = 1.5\nBackup Calibration = 01\nCal Delay(ms) = -20ms\n"
        "Carkit 5G Core1 = kit\nHW TX = 7\nWIFI List RX TriggerVSA = 12.5dB\n"
        "WIFI List TX MeasOnException = 2x\n");
    for (WifiDialect dialect : {WifiDialect::Older, WifiDialect::RvxStep, WifiDialect::RvxList}) {
        SCOPED_TRACE(static_cast<int>(dialect));
        CWifiNSFTClass item(handle_, id_, dialect);
        item.ParseTestConfig();
        const wifi::WifiCommonSettings& c = item.CommonSettings();
        EXPECT_EQ(c.retry, 0);
        EXPECT_EQ(c.retryTimes, 3);
        EXPECT_EQ(c.autoRange, 0u);
        EXPECT_TRUE(c.device_support_mimo);
        EXPECT_TRUE(c.backup_calibration);
        EXPECT_EQ(c.cal_delay_ms, -20);
        const bool rvx = dialect != WifiDialect::Older;
        // The RVX sets read "kit" as car kit 0; the older set reads no car kit.
        EXPECT_EQ(c.carkit_5g_core1, 0);
        EXPECT_EQ(c.hw_tx, rvx ? 7 : 0);
        const bool list = dialect == WifiDialect::RvxList;
        EXPECT_EQ(c.trigger_vsa, list ? 12.5 : 0.0);
        EXPECT_EQ(c.meas_on_exception, list ? 2 : 0);
    }
}

TEST_F(WifiFrameOnBench, AnRvxCaseThePhoneCannotRunFailsTheRunWithTheCfgCode) {
    struct Case {
        WifiDialect dialect;
        const char* cfg;
        const char* detail;
        const char* method;
    };
    const char* tx =
        "[WIFI TX Test Case_2]\nWIFI TEST Condition=11AC\nWIFI CBW=BW40\nWIFI DBW=BW80\n";
    const char* rx =
        "[WIFI RX Test Case_5]\nWIFI TEST Condition=11AC\nWIFI CBW=BW40\nWIFI DBW=BW80\n";
    const Case cases[] = {
        {WifiDialect::RvxStep, tx,
         "Section:[WIFI TX Test Case_2], Keyword:CBW != DBW,Parse WIFI Test config failed",
         "QUORCalibrationLibrary::CWifiRVXNsftClass::TX_NSFT_Test_Case_Check() "},
        {WifiDialect::RvxList, tx,
         "Section:[WIFI TX Test Case_2], Keyword:CBW and DBW are not the same",
         "QUORCalibrationLibrary::CWifiRVXListNsftClass::TX_NSFT_Test_Case_Check() "},
        {WifiDialect::RvxStep, rx,
         "Section:[WIFI RX Test Case_5], Keyword:CBW and DBW are not the same,Parse WIFI Test "
         "config failed",
         "QUORCalibrationLibrary::CWifiRVXNsftClass::RX_NSFT_Test_Case_Check() "},
        {WifiDialect::RvxList, rx,
         "Section:[WIFI RX Test Case_5], Keyword:CBW and DBW are not the same,Parse WIFI Test "
         "config failed",
         "QUORCalibrationLibrary::CWifiRVXListNsftClass::RX_NSFT_Test_Case_Check() "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        UseCfg(c.cfg);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CWifiNSFTClass item(handle_, id_, c.dialect);
        EXPECT_NE(item.Run(), 0u);
        const CQuorErrorStatus& error = handle_->GetConnectivityOutcome().errorStatus;
        EXPECT_EQ(error.GetCode(), 1002);
        EXPECT_EQ(std::string(error.GetDetail()), c.detail);
        // The check names itself with the status it throws.
        const std::vector<std::string> named = driver_testing::LinesWith(c.method);
        ASSERT_EQ(named.size(), 1u);
        EXPECT_NE(named[0].find(c.detail), std::string::npos) << named[0];
        // Refused before the test: the instrument was never taken.
        EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 0u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// A refused instrument lock fails the run (the unlock is cleanup whose refusal is only noted)
// and leaves the instrument free for the other phones.
TEST_F(WifiFrameOnBench, ARefusedInstrumentLockFailsTheRun) {
    for (const char* function : {"VANTIX_Instrument_LOCK_r"}) {
        UseCfg("");
        quorsim::journal::Clear();
        quorsim::FailureSpec failure;
        failure.function = function;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        CWifiNSFTClass item(handle_, id_, WifiDialect::RvxStep);
        EXPECT_NE(item.Run(), 0u) << function;
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << function;
        EXPECT_NE(handle_->GetConnectivityOutcome().errorStatus.GetCode(), 0) << function;
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle) << function;
    }
}

// A refused release after a passing test fails the run with the instrument's error: the
// shared instrument is still held, and the other phones would wait on it.
TEST_F(WifiFrameOnBench, ARefusedInstrumentReleaseFailsAPassingRun) {
    UseCfg("");
    quorsim::journal::Clear();
    quorsim::FailureSpec failure;
    failure.function = "VANTIX_Instrument_UNLOCK_r";
    failure.handle = Id();
    failure.errorCode = 5010;
    failure.errorText = "release refused";
    quorsim::failures::Inject(failure);
    handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
    CWifiNSFTClass item(handle_, id_, WifiDialect::Older);
    EXPECT_EQ(item.Run(), 1u);
    // Refused once, released on the way out.
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 2u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    EXPECT_EQ(handle_->GetConnectivityOutcome().failed, 1u);
    EXPECT_EQ(handle_->GetConnectivityOutcome().errorStatus.GetCode(), 5010);
    EXPECT_NE(StatusCodes().back(), 10155u);
}

// The handle's WiFi switches reach the item: an RVX item built with the Tx test off checks
// only Rx, and the older set's item checks both whatever the switches say.
TEST_F(WifiFrameOnBench, TheHandlesSwitchesChooseTheRvxChecks) {
    UseCfg("");
    handle_->SetWcnTxRxTestParameters({0, 1, 1, 1});
    for (WifiDialect dialect : {WifiDialect::RvxStep, WifiDialect::Older}) {
        driver_testing::g_lines.clear();
        CannedWifiItem item(handle_, id_, dialect, true, true);
        int32_t code = 0;
        try {
            item.StartCheck();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
        }
        const bool rvx = dialect != WifiDialect::Older;
        EXPECT_EQ(code, 4000);
        EXPECT_EQ(item.txChecks, rvx ? 0 : 1);
        EXPECT_EQ(item.rxChecks, 1);
        EXPECT_EQ(Logged("WIFI_RXCHECK_FAILED"), rvx);
    }
    handle_->SetWcnTxRxTestParameters({1, 1, 1, 1});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
