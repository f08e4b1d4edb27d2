#include "handle/status_reporter.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "handle/status_codes/status_code_table.h"
#include "portable/scoped_lock.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kKindInfo = 1;
constexpr uint32_t kKindError = 2;

// "[dddd] item: text" of an error status for the log-integration callback.
std::string IntegrationText(const CQuorStatus& status) {
    char code[16];
    std::snprintf(code, sizeof code, "%04d", static_cast<int>(status.GetCode()));
    std::string text = "[";
    text.append(code).append("] ").append(status.GetItemText()).append(": ");
    text.append(status.GetStatusText());
    return text;
}

static_assert(sizeof(StatusCodeRecord) == sizeof(S_STATUS_RECORD) &&
                  offsetof(StatusCodeRecord, type) == offsetof(S_STATUS_RECORD, statusType) &&
                  offsetof(StatusCodeRecord, text) == offsetof(S_STATUS_RECORD, statusText),
              "table records are handed out as status records");
static_assert(sizeof(NewStatusCodeRecord) == sizeof(S_NEW_STATUS_CODE_RECORD) &&
                  offsetof(NewStatusCodeRecord, newCode) ==
                      offsetof(S_NEW_STATUS_CODE_RECORD, newStatusCode) &&
                  offsetof(NewStatusCodeRecord, text) ==
                      offsetof(S_NEW_STATUS_CODE_RECORD, statusText),
              "new-code rows are handed out as exported rows");

}  // namespace

StatusReporter::StatusReporter(PortableCriticalSection& logLock, const CallbackRegistry& callbacks,
                               HandleLogger& logger)
    : m_logLock(logLock), m_callbacks(callbacks), m_logger(logger), m_lastStatus{}, m_lastError{} {}

void StatusReporter::NotifyStatusText(const char* text) {
    const QUORCalibrationLibrary_STATUS_CallBack callback =
        m_callbacks.SingleThreadStatusCallback();
    if (callback == nullptr) {
        return;
    }
    S_STATUS_RECORD record{};
    const int written = std::snprintf(record.statusText, sizeof record.statusText, "%s",
                                      text != nullptr ? text : "");
    if (written < 0 || static_cast<size_t>(written) >= sizeof record.statusText) {
        record.statusText[0] = '\0';  // a text that does not fit is sent empty
    }
    try {
        callback(record);
    } catch (...) {
        m_logger.LogAt(LOG_LEVEL_ERROR, "Error in User's QUORCalibrationLibrary_STATUS_CallBack!");
    }
}

void StatusReporter::ReportStatusCode(E_QUORCalibrationLibrary_STATUS_CODE code) {
    const StatusCodeRecord* row = LookupStatusRecord(code);
    std::memset(&m_lastStatus, 0, sizeof m_lastStatus);
    std::memcpy(&m_lastStatus, row, sizeof m_lastStatus);

    if (const QUORCalibrationLibrary_STATUS_CallBack callback =
            m_callbacks.SingleThreadStatusCallback()) {
        try {
            callback(m_lastStatus);
        } catch (...) {
            m_logger.LogAt(LOG_LEVEL_PLAIN,
                           "Error in User's QUORCalibrationLibrary_STATUS_CallBack!");
        }
    }
    if (const QUORCalibrationLibrary_MT_STATUS_CallBack callback =
            m_callbacks.MultiThreadStatusCallback()) {
        S_MT_STATUS_RECORD record{};
        record.userContext = m_callbacks.GetUserContext();
        record.status = m_lastStatus;
        try {
            callback(&record);
        } catch (...) {
            m_logger.LogAt(LOG_LEVEL_PLAIN,
                           "Error in User's QUORCalibrationLibrary_STATUS_CallBack!");
        }
    }
    if (S_STATUS_RECORD* callerRecord = m_callbacks.CallerStatusRecord()) {
        *callerRecord = m_lastStatus;
    }
}

void StatusReporter::ReportErrorStatus(const CQuorStatus& status) {
    S_ERROR_STATUS_RECORD record;
    status.CopyToStatusRecord(&record);
    record.userContext = m_callbacks.GetUserContext();
    m_lastError = record;

    if (const QUOR_Status_Callback callback = m_callbacks.ErrorStatusCallback()) {
        try {
            callback(&record);
        } catch (...) {
            m_logger.LogAt(LOG_LEVEL_PLAIN, "Error in User's QUOR_Status_Callback!");
        }
    }

    if (m_callbacks.LogIntegrationCallback() != nullptr) {
        const uint32_t kind = status.GetKind();
        const uint32_t severity = kind == kKindInfo ? 3 : kind == kKindError ? 1 : 0;
        // The time fields stay those of the last line delivered to the callback.
        try {
            CScopedLock lock(&m_logLock);
            m_logger.DeliverLogIntegration(Utf8ToWide(IntegrationText(status)), 1, severity,
                                           nullptr);
        } catch (...) {
            m_logger.LogAt(LOG_LEVEL_PLAIN, "Error in m_Log_Integration_CB!");
        }
    }
}

S_ERROR_STATUS_RECORD* StatusReporter::GetLastQuorStatus() {
    m_logger.LogAt(LOG_LEVEL_PLAIN,
                   "%s(): statusCode: %d, itemName: %s, statusMsgbuf: %s, extraMsgbuf: %s",
                   "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::GetLastQuorStatus",
                   static_cast<int>(m_lastError.code), m_lastError.itemText,
                   m_lastError.statusMessage, m_lastError.extraMessage);
    return &m_lastError;
}

const S_NEW_STATUS_CODE_RECORD* StatusReporter::GetLastQyxError2() {
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::GetLastQyxError2";
    m_logger.LogAt(
        LOG_LEVEL_PLAIN,
        "%s(): QYX_LastError: m_eStatuCode = %d, m_eStatusType = %d, m_cErrorMsgbuf = %s", kName,
        static_cast<int>(m_lastStatus.statusCode), static_cast<int>(m_lastStatus.statusType),
        m_lastStatus.statusText);
    const uint32_t code = m_lastStatus.statusCode;
    const NewStatusCodeRecord* row = LookupNewStatusRecord(&code);
    m_logger.LogAt(LOG_LEVEL_PLAIN,
                   "%s(): status: m_eStatuCode = %d, m_new_eStatusCode = %d, m_cErrorMsgbuf = %s",
                   kName, static_cast<int>(row->code), static_cast<int>(row->newCode), row->text);
    return reinterpret_cast<const S_NEW_STATUS_CODE_RECORD*>(row);
}

}  // namespace QUORCalibrationLibrary
