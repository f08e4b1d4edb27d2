#include "handle/library_handle.h"

#include <exception>

namespace QUORCalibrationLibrary {

QUORCalibrationLibrary_HANDLE::QUORCalibrationLibrary_HANDLE()
    : m_callbacks(m_logLock),
      m_logger(m_logLock, m_callbacks),
      m_reports(m_logLock, m_logger),
      m_status(m_logLock, m_callbacks, m_logger),
      m_capabilities(*this, m_logger) {
    ResetHandleState();
}

QUORCalibrationLibrary_HANDLE::~QUORCalibrationLibrary_HANDLE() {
    // The reset's steps without building new target information for a handle that ends.
    CloseFiles();
    DropTargetInformation();
    ReleaseConfiguration();
}

void QUORCalibrationLibrary_HANDLE::ResetHandleState() {
    m_callbacks.ClearRunCallbacks();

    m_startConfig.Clear();
    m_labConfig.Clear();
    m_stopFlag = nullptr;
    m_logger.SetLogPath(nullptr);

    m_reserved = 0;
    m_free = 1;

    CloseFiles();
    m_logger.ClearPendingLines();
    ResetTargetInfo();
    ReleaseConfiguration();

    // A slot whose last run found no modem asks again for the next phone; a known generation
    // is kept for the life of the library.
    m_capabilities.ForgetMissingModemGeneration();
}

void QUORCalibrationLibrary_HANDLE::CloseFiles() {
    CloseLogFile();
    m_reports.CloseReportFiles();
}

void QUORCalibrationLibrary_HANDLE::LoadConfiguration(const wchar_t* cfgPath,
                                                      const wchar_t* iniPath,
                                                      const wchar_t* calPath,
                                                      const wchar_t* goldenPath) {
    m_configuration.LoadConfiguration(m_handleId, cfgPath, iniPath, calPath, goldenPath, [this] {
        S_PLATFORM_SUPPORT_INFO support;
        return GetPlatformSupportInfo(&support)->flags[0] != 0;
    });
}

void QUORCalibrationLibrary_HANDLE::AddStructuralReport(const S_REPORT_ITEM_T* row) {
    const QUORCalibrationLibrary_Report_CallBack reportCallback = m_callbacks.ReportCallback();
    if (reportCallback == nullptr) {
        return;
    }
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::AddStructuralReport";
    try {
        reportCallback(m_callbacks.ReportContext(), const_cast<S_REPORT_ITEM_T*>(row));
    } catch (const std::exception& error) {
        LogAt(LOG_LEVEL_ERROR, "%s(): report callback function std exception: %s.", kName,
              error.what());
    } catch (...) {
        LogAt(LOG_LEVEL_ERROR, "%s(): report callback function unknown exception.", kName);
    }
}

void QUORCalibrationLibrary_HANDLE::AddReportLine(QUORCalibrationLibrary_HANDLE* handle,
                                                  const char* section, const char* fmt, ...) {
    if (handle == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    handle->m_reports.AppendMainLine(section, fmt, args);
    va_end(args);
}

void QUORCalibrationLibrary_HANDLE::AddVelmarionReportLine(QUORCalibrationLibrary_HANDLE* handle,
                                                           const char* section, const char* fmt,
                                                           ...) {
    if (handle == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    handle->m_reports.AppendVelmarionLine(section, fmt, args);
    va_end(args);
}

void QUORCalibrationLibrary_HANDLE::AddSummaryLine(QUORCalibrationLibrary_HANDLE* handle,
                                                   const char* fmt, ...) {
    if (handle == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    handle->m_reports.AppendSummaryLine(fmt, args);
    va_end(args);
}

void QUORCalibrationLibrary_HANDLE::AddSummaryTime(QUORCalibrationLibrary_HANDLE* handle,
                                                   const char* label, double seconds) {
    if (handle != nullptr) {
        handle->m_reports.AddSummaryTime(label, seconds);
    }
}

void QUORCalibrationLibrary_HANDLE::LogAt(int level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    m_logger.LogFormatted(level, fmt, args);
    va_end(args);
}

}  // namespace QUORCalibrationLibrary
