#pragma once
// The report buffers and the two CSV report files of one handle. During a run lines are
// appended under named sections to four buffers (main and summary part of each file); at the
// end of the run each file receives its summary part and then its main part, each under a
// generation-time header. Lines are formatted through the logger's buffer under the log lock.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "QUORCalibrationLibraryTypes.h"
#include "foundation/status/quor_status.h"
#include "handle/handle_logger.h"
#include "handle/report_section_buffer.h"
#include "handle_view/status_code.h"
#include "portable/critical_section.h"

namespace QUORCalibrationLibrary {

class ReportFiles {
  public:
    ReportFiles(PortableCriticalSection& logLock, HandleLogger& logger)
        : m_logLock(logLock), m_logger(logger) {}

    ReportFiles(const ReportFiles&) = delete;
    ReportFiles& operator=(const ReportFiles&) = delete;

    // Opens "<base>.csv" and "<base>_Velmarion.csv", base being the calibration-result path
    // without the extension of its last component, unless they are open. Throws
    // CQuorErrorStatus 3000 "Create report file failed" for the first and status code 4 for
    // the second. The result folder is not used.
    void OpenReportFiles(uint32_t handleId, const wchar_t* calResultPath,
                         const wchar_t* resultFolder);
    // Closes both files, each when open; the buffers stay.
    void CloseReportFiles();

    // Format one line and append it under the section of the first file's main part, of the
    // second file's main part, or under "[Summary]" of the first file's summary part. A line
    // that cannot be formatted is dropped.
    void AppendMainLine(const char* section, const char* fmt, va_list args);
    void AppendVelmarionLine(const char* section, const char* fmt, va_list args);
    void AppendSummaryLine(const char* fmt, va_list args);
    void AddSummaryLine(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // The item view's line: the summary part, or the main part under the section.
    void AppendItemReportLine(bool summary, const char* section, const char* fmt, va_list args);
    // "%-30s%.3f" of label and seconds under "[Summary]".
    void AddSummaryTime(const char* label, double seconds);
    // "Error report: %s" with the code's status text.
    void AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_CODE code);
    // "Error report: %s" with the item text, ": " and the status text.
    void AddErrorStatusReport(const CQuorStatus& status);
    // Finished lines from the report manager.
    void AddReportLine(const std::string& section, const std::string& line);
    void AddVelmarionReportLine(const std::string& section, const std::string& line);
    // Writes the summary part (true) or the main part (false) of both files, each under its
    // generation-time header, and clears it. A file that is not open keeps its buffers.
    void FlushReports(bool summaryPart);

    // A report file per part of a run (the staged ET lab tuning writes one per band): the main
    // part buffered so far goes into the first file open now, which is closed, and `path` is
    // opened for appending as the first file. False when it cannot be opened (logged); there is
    // no first file then.
    bool SwitchReportFile(uint32_t handleId, const std::wstring& path);
    // The main part into the first file, which is then closed; nothing without one.
    void FlushAndCloseReportFile();

    std::FILE* GetReportFile() const { return m_reportFile; }
    std::FILE* GetVelmarionReportFile() const { return m_velmarionReportFile; }

  private:
    void AppendReportLine(ReportSectionBuffer& buffer, const char* section, const char* fmt,
                          va_list args);

    PortableCriticalSection& m_logLock;
    HandleLogger& m_logger;
    std::FILE* m_reportFile = nullptr;
    std::FILE* m_velmarionReportFile = nullptr;
    ReportSectionBuffer m_reportMain;
    ReportSectionBuffer m_reportSummary;
    ReportSectionBuffer m_velmarionMain;
    ReportSectionBuffer m_velmarionSummary;
};

}  // namespace QUORCalibrationLibrary
