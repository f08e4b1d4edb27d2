#pragma once
// The status and error reporting of one handle: the last status and error records, kept
// across resets, and the order in which a reported status reaches the caller's callbacks, the
// caller's status record and the log-integration callback.

#include "QUORCalibrationLibrary.h"
#include "QUORCalibrationLibraryTypes.h"
#include "foundation/status/quor_status.h"
#include "handle/callback_registry.h"
#include "handle/handle_logger.h"
#include "handle_view/status_code.h"
#include "portable/critical_section.h"

namespace QUORCalibrationLibrary {

class StatusReporter {
  public:
    StatusReporter(PortableCriticalSection& logLock, const CallbackRegistry& callbacks,
                   HandleLogger& logger);

    StatusReporter(const StatusReporter&) = delete;
    StatusReporter& operator=(const StatusReporter&) = delete;

    // Makes the code's table record the last status and delivers it to the single-thread and
    // multi-thread status callbacks and to the caller's status record, in this order.
    void ReportStatusCode(E_QUORCalibrationLibrary_STATUS_CODE code);
    // Makes the status the last error record and delivers it to the error-record callback and,
    // as "[dddd] item: text", to the log-integration callback.
    void ReportErrorStatus(const CQuorStatus& status);
    // A progress text for the operator: a record of code 0 and type 0 with the text to the
    // single-thread status callback, when one is registered; the last status stays.
    void NotifyStatusText(const char* text);
    S_STATUS_RECORD* GetLastStatusRecord() { return &m_lastStatus; }
    // Logs the last error record and returns it.
    S_ERROR_STATUS_RECORD* GetLastQuorStatus();
    // Logs the last status and its new code and returns the new-code row.
    const S_NEW_STATUS_CODE_RECORD* GetLastQyxError2();

  private:
    PortableCriticalSection& m_logLock;
    const CallbackRegistry& m_callbacks;
    HandleLogger& m_logger;
    S_STATUS_RECORD m_lastStatus;
    S_ERROR_STATUS_RECORD m_lastError;
};

}  // namespace QUORCalibrationLibrary
