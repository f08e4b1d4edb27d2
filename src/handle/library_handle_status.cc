// The handle's status and error reporting: the last status and error records and the order in
// which they reach the caller's callbacks.

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/portable/scoped_lock.h"
#include "foundation/portable/text_conversion.h"
#include "handle/library_handle.h"
#include "handle/status_codes/status_code_table.h"

namespace QUORCalibrationLibrary {

namespace {

// Kind values that ReportErrorStatus compares with GetKind() to choose a severity; a kind that is
// neither of them still gets a severity, namely 0.
constexpr uint32_t kKindInfo = 1;
constexpr uint32_t kKindError = 2;

// "[dddd] item: text" of an error status for the log-integration callback.
std::string IntegrationText(const CQuorStatus& status) {
    // Sixteen bytes hold any 32-bit code: at most eleven characters with the sign, plus the
    // terminator. The format pads to four digits, so code 42 becomes "0042" and 6002 stays "6002".
    char code[16];
    std::snprintf(code, sizeof code, "%04d", static_cast<int>(status.GetCode()));
    std::string text = "[";
    text.append(code).append("] ").append(status.GetItemText()).append(": ");
    text.append(status.GetStatusText());
    return text;
}

}  // namespace

// The record is stored first and the callbacks run after it. An exception from one callback is
// logged and swallowed, so the next callback and the caller's own record still get the status.
void QUORCalibrationLibrary_HANDLE::ReportStatusCode(E_QUORCalibrationLibrary_STATUS_CODE code) {
    const StatusCodeRecord* row = LookupStatusRecord(code);
    std::memset(&m_lastStatus, 0, sizeof m_lastStatus);
    // A bytewise copy: the table row must begin with the layout of m_lastStatus and be at least as
    // large.
    std::memcpy(&m_lastStatus, row, sizeof m_lastStatus);

    if (m_singleThreadStatusCallback != nullptr) {
        try {
            m_singleThreadStatusCallback(m_lastStatus);
        } catch (...) {
            LogAt(LOG_LEVEL_PLAIN, "Error in User's QUORCalibrationLibrary_STATUS_CallBack!");
        }
    }
    if (m_multiThreadStatusCallback != nullptr) {
        // The record lives on this stack frame, so the callback may use the pointer only until it
        // returns.
        S_MT_STATUS_RECORD record{};
        record.userContext = m_userContext;
        record.status = m_lastStatus;
        try {
            m_multiThreadStatusCallback(&record);
        } catch (...) {
            LogAt(LOG_LEVEL_PLAIN, "Error in User's QUORCalibrationLibrary_STATUS_CallBack!");
        }
    }
    if (m_callerStatusRecord != nullptr) {
        *m_callerStatusRecord = m_lastStatus;
    }
}

void QUORCalibrationLibrary_HANDLE::ReportErrorStatus(const CQuorStatus& status) {
    S_ERROR_STATUS_RECORD record;
    status.CopyToStatusRecord(&record);
    // Set after the copy, so that whatever CopyToStatusRecord leaves in this field is replaced by
    // the handle's context.
    record.userContext = m_userContext;
    // Stored before the callback runs: what the callback writes through its pointer changes only
    // the local record.
    m_lastError = record;

    if (m_errorStatusCallback != nullptr) {
        try {
            m_errorStatusCallback(&record);
        } catch (...) {
            LogAt(LOG_LEVEL_PLAIN, "Error in User's QUOR_Status_Callback!");
        }
    }

    if (m_logIntegrationCallback != nullptr) {
        const uint32_t kind = status.GetKind();
        // Kind 1 gives severity 3, kind 2 gives severity 1 and any other kind gives 0.
        const uint32_t severity = kind == kKindInfo ? 3 : kind == kKindError ? 1 : 0;
        // The time fields stay those of the last line delivered to the callback.
        try {
            // Unwinding releases this lock before the handler below logs the failure.
            CScopedLock lock(&m_logLock);
            DeliverLogIntegration(Utf8ToWide(IntegrationText(status)), 1, severity, nullptr);
        } catch (...) {
            LogAt(LOG_LEVEL_PLAIN, "Error in m_Log_Integration_CB!");
        }
    }
}

// Reports the status and returns to the caller instead of throwing it; the second argument is
// ignored.
void QUORCalibrationLibrary_HANDLE::RaiseErrorStatus(const CQuorStatus& status, uint32_t) {
    ReportErrorStatus(status);
}

}  // namespace QUORCalibrationLibrary
