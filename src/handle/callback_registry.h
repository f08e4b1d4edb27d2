#pragma once
// The caller's callbacks of one handle: log lines, log integration, status records, error
// records, structured report rows and the carkit-switch handler, with the user context the
// multi-thread callbacks are given and the caller's own status record. The registrations that
// the logger reads from other threads take the handle's log lock.

#include <cstdint>

#include "QUORCalibrationLibrary.h"
#include "QUORCalibrationLibraryTypes.h"
#include "portable/critical_section.h"

namespace QUORCalibrationLibrary {

class CallbackRegistry {
  public:
    explicit CallbackRegistry(PortableCriticalSection& logLock) : m_logLock(logLock) {}

    CallbackRegistry(const CallbackRegistry&) = delete;
    CallbackRegistry& operator=(const CallbackRegistry&) = delete;

    // Clears the status, report and carkit callbacks and the caller's status record; keeps
    // the log-line and log-integration callbacks and the user context.
    void ClearRunCallbacks();

    void RegisterLogCallback(QUORCalibrationLibrary_LOG_CallBack callback);
    void RegisterMultiThreadLogCallback(QUORCalibrationLibrary_MT_LOG_CallBack callback);
    void RegisterLogIntegrationCallback(QUORCalibrationLibrary_LogIntegration_CallBack callback);
    void RegisterCarkitSwitchHandler(void* context, QUORCalibrationLibrary_SwitchCarkitHandler fn);
    void RegisterErrorStatusCallback(uint32_t userContext, QUOR_Status_Callback callback);
    void RegisterSingleThreadStatusCallback(QUORCalibrationLibrary_STATUS_CallBack callback);
    void RegisterMultiThreadStatusCallback(uint32_t userContext,
                                           QUORCalibrationLibrary_MT_STATUS_CallBack callback);
    void RegisterReportCallback(void* context, QUORCalibrationLibrary_Report_CallBack callback);
    // The start's own status callback: taken only when none is registered.
    void KeepSingleThreadStatusCallback(QUORCalibrationLibrary_STATUS_CallBack callback);
    // The multi-thread start's status callback (also a null one) and user context; the
    // single-thread callback stays.
    void UseMultiThreadStatusCallback(uint32_t userContext,
                                      QUORCalibrationLibrary_MT_STATUS_CallBack callback);
    void GetCarkitSwitchHandler(void** context,
                                QUORCalibrationLibrary_SwitchCarkitHandler* handler) const;

    uint32_t GetUserContext() const { return m_userContext; }
    // The caller's record that every reported status code is copied into; null for none.
    void SetCallerStatusRecord(S_STATUS_RECORD* record) { m_callerStatusRecord = record; }
    S_STATUS_RECORD* CallerStatusRecord() const { return m_callerStatusRecord; }

    QUORCalibrationLibrary_LOG_CallBack LogCallback() const { return m_logCallback; }
    QUORCalibrationLibrary_MT_LOG_CallBack MultiThreadLogCallback() const {
        return m_mtLogCallback;
    }
    QUORCalibrationLibrary_LogIntegration_CallBack LogIntegrationCallback() const {
        return m_logIntegrationCallback;
    }
    QUORCalibrationLibrary_STATUS_CallBack SingleThreadStatusCallback() const {
        return m_singleThreadStatusCallback;
    }
    QUORCalibrationLibrary_MT_STATUS_CallBack MultiThreadStatusCallback() const {
        return m_multiThreadStatusCallback;
    }
    QUOR_Status_Callback ErrorStatusCallback() const { return m_errorStatusCallback; }
    QUORCalibrationLibrary_Report_CallBack ReportCallback() const { return m_reportCallback; }
    void* ReportContext() const { return m_reportContext; }

  private:
    PortableCriticalSection& m_logLock;

    // The log-line ones survive the resets.
    QUORCalibrationLibrary_LOG_CallBack m_logCallback = nullptr;
    QUORCalibrationLibrary_MT_LOG_CallBack m_mtLogCallback = nullptr;
    QUORCalibrationLibrary_SwitchCarkitHandler m_carkitSwitchHandler = nullptr;
    void* m_carkitSwitchContext = nullptr;
    QUORCalibrationLibrary_STATUS_CallBack m_singleThreadStatusCallback = nullptr;
    QUOR_Status_Callback m_errorStatusCallback = nullptr;
    QUORCalibrationLibrary_MT_STATUS_CallBack m_multiThreadStatusCallback = nullptr;
    QUORCalibrationLibrary_Report_CallBack m_reportCallback = nullptr;
    void* m_reportContext = nullptr;
    QUORCalibrationLibrary_LogIntegration_CallBack m_logIntegrationCallback = nullptr;
    S_STATUS_RECORD* m_callerStatusRecord = nullptr;
    uint32_t m_userContext = 0;
};

}  // namespace QUORCalibrationLibrary
