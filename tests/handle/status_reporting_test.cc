#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::OccupiedHandleTest;

// Every callback appends what it saw, so one list shows the order of the deliveries.
struct Delivery {
    std::string callback;
    S_STATUS_RECORD status;
    S_MT_STATUS_RECORD mtStatus;
    S_ERROR_STATUS_RECORD error;
    S_LOG_INTEGRATION_RECORD integration;
    std::wstring text;
};
std::vector<Delivery> g_deliveries;
bool g_throwFromStatus = false;
std::vector<std::string> g_lines;

void QUORCAL_CALL OnStatus(S_STATUS_RECORD status) {
    Delivery delivery{};
    delivery.callback = "status";
    delivery.status = status;
    g_deliveries.push_back(delivery);
    if (g_throwFromStatus) {
        throw std::runtime_error("caller's status callback fails");
    }
}
void QUORCAL_CALL OnMtStatus(S_MT_STATUS_RECORD* status) {
    Delivery delivery{};
    delivery.callback = "mt-status";
    std::memcpy(&delivery.mtStatus, status, sizeof *status);
    g_deliveries.push_back(delivery);
    if (g_throwFromStatus) {
        throw 17;
    }
}
void QUORCAL_CALL OnError(S_ERROR_STATUS_RECORD* error) {
    Delivery delivery{};
    delivery.callback = "error";
    delivery.error = *error;
    g_deliveries.push_back(delivery);
    if (g_throwFromStatus) {
        throw std::runtime_error("caller's error callback fails");
    }
}
void QUORCAL_CALL OnIntegration(S_LOG_INTEGRATION_RECORD record) {
    Delivery delivery{};
    delivery.callback = "integration";
    delivery.integration = record;
    delivery.text = record.text != nullptr ? record.text : L"<null>";
    g_deliveries.push_back(delivery);
}
void QUORCAL_CALL OnLine(const char* line) {
    g_lines.emplace_back(line);
}

class StatusReporting : public OccupiedHandleTest {
  protected:
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        g_deliveries.clear();
        g_lines.clear();
        g_throwFromStatus = false;
    }
    void TearDown() override {
        g_throwFromStatus = false;
        OccupiedHandleTest::TearDown();
    }
};

TEST_F(StatusReporting, StatusCodeGoesToTheSingleThreadCallbackAndTheCallersRecord) {
    S_STATUS_RECORD callersRecord{};
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &OnStatus), 0);
    handle_->SetCallerStatusRecord(&callersRecord);

    handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER);

    ASSERT_EQ(g_deliveries.size(), 1u);
    const S_STATUS_RECORD& seen = g_deliveries[0].status;
    EXPECT_EQ(seen.statusCode, 14u);
    EXPECT_EQ(seen.statusType, 1u);
    EXPECT_STREQ(seen.statusText, "General: Calibration is terminated by user");
    EXPECT_EQ(std::memcmp(&seen, handle_->GetLastStatusRecord(), sizeof seen), 0);
    EXPECT_EQ(std::memcmp(&seen, &callersRecord, sizeof seen), 0);
    // Every byte after the text is zero.
    const size_t used = std::strlen(seen.statusText);
    for (size_t i = used; i < sizeof seen.statusText; ++i) {
        ASSERT_EQ(seen.statusText[i], '\0') << i;
    }
    handle_->SetCallerStatusRecord(nullptr);
}

TEST_F(StatusReporting, MultiThreadCallbackGetsTheUserContextFirst) {
    ASSERT_EQ(
        QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id_, 0xA1B2C3D4, &OnMtStatus),
        0);
    handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_SUCCESS);
    ASSERT_EQ(g_deliveries.size(), 1u);
    ASSERT_EQ(g_deliveries[0].callback, "mt-status");
    const S_MT_STATUS_RECORD& seen = g_deliveries[0].mtStatus;
    uint32_t firstWord = 0;
    std::memcpy(&firstWord, &seen, sizeof firstWord);
    EXPECT_EQ(firstWord, 0xA1B2C3D4u);
    EXPECT_EQ(seen.status.statusCode, 0u);
    EXPECT_EQ(seen.status.statusType, 0u);
    EXPECT_STREQ(seen.status.statusText, "General: Operation is successful");
    EXPECT_EQ(seen.reserved, 0u);
}

TEST_F(StatusReporting, UnknownCodeIsReportedWithTheDefaultRecord) {
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &OnStatus), 0);
    handle_->ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(12345));
    ASSERT_EQ(g_deliveries.size(), 1u);
    EXPECT_EQ(g_deliveries[0].status.statusCode, 65536u);
    EXPECT_EQ(g_deliveries[0].status.statusType, 1u);
    EXPECT_STREQ(g_deliveries[0].status.statusText, "General: Undefined error code");
}

TEST_F(StatusReporting, ThrowingStatusCallbackIsLoggedAndTheRecordStillFilled) {
    S_STATUS_RECORD callersRecord{};
    handle_->SetCallerStatusRecord(&callersRecord);
    handle_->RegisterLogCallback(&OnLine);
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &OnStatus), 0);
    g_throwFromStatus = true;

    EXPECT_NO_THROW(handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER));

    EXPECT_EQ(callersRecord.statusCode, 14u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("Error in User's QUORCalibrationLibrary_STATUS_CallBack!"),
              std::string::npos);
    EXPECT_EQ(g_lines[0].find("["), g_lines[0].npos) << "a plain line has no level tag";

    g_lines.clear();
    ASSERT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id_, 1, &OnMtStatus), 0);
    EXPECT_NO_THROW(handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_SUCCESS));
    EXPECT_EQ(callersRecord.statusCode, 0u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("Error in User's QUORCalibrationLibrary_STATUS_CallBack!"),
              std::string::npos);
    handle_->SetCallerStatusRecord(nullptr);
}

TEST_F(StatusReporting, ErrorStatusGoesToTheErrorCallbackThenToLogIntegration) {
    ASSERT_EQ(QUORCalibrationLibrary_StatusCallBackRegister(id_, 0x55, &OnError), 0);
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_LogIntegration(id_, &OnIntegration), 0);
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &OnStatus), 0);

    CQuorInfoStatus status(5, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                           "the detail");
    handle_->ReportErrorStatus(status);

    ASSERT_EQ(g_deliveries.size(), 2u) << "no status-code callback for an error status";
    ASSERT_EQ(g_deliveries[0].callback, "error");
    const S_ERROR_STATUS_RECORD error = g_deliveries[0].error;
    const Delivery integration = g_deliveries[1];
    EXPECT_EQ(error.userContext, 0x55u);
    EXPECT_STREQ(error.itemText, "General Tool initial");
    EXPECT_EQ(error.code, 5u);
    EXPECT_EQ(error.kind, 1u);
    EXPECT_STREQ(error.statusMessage, status.GetMessage());
    EXPECT_STREQ(error.extraMessage, "the detail");
    EXPECT_EQ(std::memcmp(&error, handle_->GetLastQuorStatus(), sizeof error), 0);

    ASSERT_EQ(integration.callback, "integration");
    const std::wstring expected =
        L"[0005] General Tool initial: " + Utf8ToWide(status.GetMessage()) + L"(the detail)";
    EXPECT_EQ(integration.text, expected);
    EXPECT_EQ(integration.integration.kind, 1u);
    EXPECT_EQ(integration.integration.severity, 3u);
    EXPECT_EQ(integration.integration.length, expected.size() + 1);
    EXPECT_EQ(integration.integration.startMark, 0u);
}

TEST_F(StatusReporting, ErrorWithoutDetailEndsWithTheMessageAndCarriesTheLastLineTime) {
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_LogIntegration(id_, &OnIntegration), 0);
    LogInfo(id_, "a line first");
    ASSERT_EQ(g_deliveries.size(), 1u);
    const S_LOG_INTEGRATION_RECORD lineRecord = g_deliveries[0].integration;
    g_deliveries.clear();

    handle_->ReportErrorStatus(
        CQuorErrorStatus(3000, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL, ""));
    ASSERT_EQ(g_deliveries.size(), 1u);
    EXPECT_EQ(
        g_deliveries[0].text,
        L"[3000] General Tool initial: Tool - Tool flow exception, please contact tool owner");
    EXPECT_EQ(g_deliveries[0].integration.severity, 1u);
    EXPECT_EQ(g_deliveries[0].integration.year, lineRecord.year);
    EXPECT_EQ(g_deliveries[0].integration.second, lineRecord.second);
    EXPECT_EQ(g_deliveries[0].integration.millisecond, lineRecord.millisecond);
}

TEST_F(StatusReporting, ThrowingErrorCallbackIsLoggedAndLogIntegrationStillRuns) {
    handle_->RegisterLogCallback(&OnLine);
    ASSERT_EQ(QUORCalibrationLibrary_StatusCallBackRegister(id_, 0, &OnError), 0);
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_LogIntegration(id_, &OnIntegration), 0);
    g_throwFromStatus = true;
    EXPECT_NO_THROW(handle_->RaiseErrorStatus(CQuorErrorStatus(4001, "cmd"), 99));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("Error in User's QUOR_Status_Callback!"), std::string::npos);
    // In order: the error record, the failure's log line, the error's log-integration record.
    ASSERT_EQ(g_deliveries.size(), 3u);
    EXPECT_EQ(g_deliveries[0].callback, "error");
    EXPECT_EQ(g_deliveries[1].callback, "integration");
    EXPECT_NE(g_deliveries[1].text.find(L"Error in User's QUOR_Status_Callback!"),
              std::wstring::npos);
    EXPECT_EQ(g_deliveries[2].callback, "integration");
    EXPECT_EQ(g_deliveries[2].text.rfind(L"[4001] ", 0), 0u);
    EXPECT_EQ(handle_->GetLastQuorStatus()->code, 4001u);
}

// A status of neither kind (as an instrument's record may give) has severity 0.
TEST_F(StatusReporting, AStatusOfAnotherKindHasSeverityZero) {
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_LogIntegration(id_, &OnIntegration), 0);
    S_ERROR_STATUS_RECORD record{};
    record.code = 5011;
    record.kind = 3;
    CQuorErrorStatus status;
    status.CopyFromStatusRecord(record);
    ASSERT_EQ(status.GetKind(), 3u);
    handle_->ReportErrorStatus(status);
    ASSERT_EQ(g_deliveries.size(), 1u);
    EXPECT_EQ(g_deliveries[0].integration.kind, 1u);
    EXPECT_EQ(g_deliveries[0].integration.severity, 0u);
}

// A progress text for the operator: a status record of code 0 and type 0 carrying only the
// text, to the single-thread status callback; without that callback nothing happens.
TEST_F(StatusReporting, AProgressTextReachesTheStatusCallbackAsARecordOfCodeZero) {
    handle_->NotifyStatusText("LTE band(1) start tuning(1/3)");
    EXPECT_TRUE(g_deliveries.empty());
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &OnStatus), 0);
    handle_->NotifyStatusText("LTE band(1) start tuning(1/3)");
    ASSERT_EQ(g_deliveries.size(), 1u);
    EXPECT_EQ(g_deliveries[0].callback, "status");
    EXPECT_EQ(g_deliveries[0].status.statusCode, 0u);
    EXPECT_EQ(g_deliveries[0].status.statusType, 0u);
    EXPECT_STREQ(g_deliveries[0].status.statusText, "LTE band(1) start tuning(1/3)");
    // The record holds 255 characters and the terminator: a longer text is sent empty.
    const struct {
        size_t length;
        bool kept;
    } lengths[] = {{255, true}, {256, false}, {400, false}};
    for (const auto& l : lengths) {
        g_deliveries.clear();
        const std::string text(l.length, 'x');
        handle_->NotifyStatusText(text.c_str());
        ASSERT_EQ(g_deliveries.size(), 1u) << l.length;
        EXPECT_EQ(g_deliveries[0].status.statusCode, 0u) << l.length;
        EXPECT_STREQ(g_deliveries[0].status.statusText, l.kept ? text.c_str() : "") << l.length;
    }
}

TEST_F(StatusReporting, LastStatusExportsLogWhatTheyReturn) {
    handle_->RegisterLogCallback(&OnLine);
    handle_->ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3));
    handle_->ReportErrorStatus(CQuorErrorStatus(5001, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                                                RAT_INDEX_GENERAL, "OccupyHandle fail."));
    g_lines.clear();

    const S_NEW_STATUS_CODE_RECORD* row = QUORCalibrationLibrary_GetLastError2(id_);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->statusCode, 3u);
    EXPECT_EQ(row->newStatusCode, 100001u);
    EXPECT_STREQ(row->statusText, "General: Create log file failed");
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_NE(g_lines[0].find("QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                              "GetLastQyxError2(): QYX_LastError: m_eStatuCode = 3, "
                              "m_eStatusType = 1, m_cErrorMsgbuf = General: Create log file "
                              "failed"),
              std::string::npos)
        << g_lines[0];
    EXPECT_NE(g_lines[1].find("(): status: m_eStatuCode = 3, m_new_eStatusCode = 100001, "
                              "m_cErrorMsgbuf = General: Create log file failed"),
              std::string::npos)
        << g_lines[1];

    g_lines.clear();
    const S_ERROR_STATUS_RECORD* error = QUORCalibrationLibrary_GetLastStatus(id_);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 5001u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                              "GetLastQuorStatus(): statusCode: 5001, itemName: General Tool "
                              "initial, statusMsgbuf: Instrument - Initialization failed, "
                              "extraMsgbuf: OccupyHandle fail."),
              std::string::npos)
        << g_lines[0];

    handle_->ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(12345));
    EXPECT_EQ(QUORCalibrationLibrary_GetLastError2(id_)->newStatusCode, 999999u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
