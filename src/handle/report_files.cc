/*
 * Collects report lines in memory and writes them to two append-mode CSV files. The Append and Add
 * methods end in a section buffer, always under the log lock, and FlushReports later moves one
 * part of the buffers to whichever files are open. Closing a file does not flush these buffers, so
 * FlushReports has to run before CloseReportFiles for the lines to reach the disk.
 * SwitchReportFile replaces only the first file and flushes its main part on the way.
 */
#include "handle/report_files.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "foundation/common/file_helpers.h"
#include "handle/file_failure_lines.h"
#include "handle/status_codes/status_code_table.h"
#include "portable/scoped_lock.h"

namespace QUORCalibrationLibrary {

namespace {

const char kSummarySection[] = "[Summary]";

// The calibration-result path without the extension of its last component.
std::vector<wchar_t> ReportBase(const wchar_t* calResultPath) {
    // The extra element copies the terminator, which RemoveExtensionW needs because it edits the
    // copy in place.
    std::vector<wchar_t> base(calResultPath, calResultPath + std::wcslen(calResultPath) + 1);
    RemoveExtensionW(base.data());
    return base;
}

}  // namespace

// A file that is already open is left alone, so a repeated call opens just what is missing. If the
// second file fails, the first stays open.
void ReportFiles::OpenReportFiles(uint32_t handleId, const wchar_t* calResultPath,
                                  const wchar_t* /*resultFolder*/) {
    if (m_reportFile == nullptr) {
        if (calResultPath != nullptr) {
            // Append mode keeps the content of an existing report. A path ending in "cal.txt"
            // gives "cal.csv" here and "cal_Velmarion.csv" below.
            m_reportFile = OpenFileFormattedW("at+", L"%ls.csv", ReportBase(calResultPath).data());
            if (m_reportFile == nullptr) {
                LogOpenFailure(handleId, "the report file",
                               std::wstring(ReportBase(calResultPath).data()) + L".csv");
            }
        }
        // Reached with a null path as well as after a failed open, so both end in the same
        // exception.
        if (m_reportFile == nullptr) {
            throw CQuorErrorStatus(3000, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                                   RAT_INDEX_GENERAL, "Create report file failed");
        }
    }
    if (m_velmarionReportFile == nullptr) {
        if (calResultPath != nullptr) {
            m_velmarionReportFile =
                OpenFileFormattedW("at+", L"%ls_Velmarion.csv", ReportBase(calResultPath).data());
            if (m_velmarionReportFile == nullptr) {
                LogOpenFailure(handleId, "the report file",
                               std::wstring(ReportBase(calResultPath).data()) + L"_Velmarion.csv");
            }
        }
        if (m_velmarionReportFile == nullptr) {
            // This throws a bare status code, while the first file's failure throws a
            // CQuorErrorStatus; a caller has to handle both types.
            throw E_QUORCalibrationLibrary_STATUS_CREATE_REPORT_FILE_FAILED;
        }
    }
}

void ReportFiles::AppendReportLine(ReportSectionBuffer& buffer, const char* section,
                                   const char* fmt, va_list args) {
    // The lock spans formatting and appending, because the formatted text sits in the logger's
    // buffer until it is copied into the string below.
    CScopedLock lock(&m_logLock);
    const int length = m_logger.FormatText(fmt, args);
    if (length < 0) {
        return;
    }
    buffer.AppendReportSectionLine(
        section != nullptr ? section : "",
        std::string(m_logger.FormattedText(), static_cast<size_t>(length)));
}

// The pointers are reset, so a second call does nothing and OpenReportFiles can open the files
// again.
void ReportFiles::CloseReportFiles() {
    if (m_reportFile != nullptr) {
        std::fclose(m_reportFile);
        m_reportFile = nullptr;
    }
    if (m_velmarionReportFile != nullptr) {
        std::fclose(m_velmarionReportFile);
        m_velmarionReportFile = nullptr;
    }
}

// With summary set, the section argument is ignored and the line goes under "[Summary]".
void ReportFiles::AppendItemReportLine(bool summary, const char* section, const char* fmt,
                                       va_list args) {
    if (summary) {
        AppendReportLine(m_reportSummary, kSummarySection, fmt, args);
    } else {
        AppendReportLine(m_reportMain, section, fmt, args);
    }
}

void ReportFiles::AppendMainLine(const char* section, const char* fmt, va_list args) {
    AppendReportLine(m_reportMain, section, fmt, args);
}

void ReportFiles::AppendVelmarionLine(const char* section, const char* fmt, va_list args) {
    AppendReportLine(m_velmarionMain, section, fmt, args);
}

void ReportFiles::AppendSummaryLine(const char* fmt, va_list args) {
    AppendReportLine(m_reportSummary, kSummarySection, fmt, args);
}

void ReportFiles::AddSummaryLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendSummaryLine(fmt, args);
    va_end(args);
}

void ReportFiles::AddSummaryTime(const char* label, double seconds) {
    // The label is padded to 30 characters: "Total" with 12.3456 gives "Total", 25 spaces and
    // "12.346". A result that fails or does not fit is replaced by an empty line, which is still
    // appended.
    char line[1024];
    const int length =
        std::snprintf(line, sizeof line, "%-30s%.3f", label != nullptr ? label : "", seconds);
    if (length < 0 || static_cast<size_t>(length) >= sizeof line) {
        line[0] = '\0';
    }
    CScopedLock lock(&m_logLock);
    m_reportSummary.AppendReportSectionLine(kSummarySection, line);
}

void ReportFiles::AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_CODE code) {
    AddSummaryLine("Error report: %s", GetStatusCodeText(code));
}

// The null check comes first because appending a null pointer to a std::string is undefined.
void ReportFiles::AddErrorStatusReport(const CQuorStatus& status) {
    const char* statusText = status.GetStatusText();
    if (statusText == nullptr) {
        AddSummaryLine("Error report: %s", "NULL string");
        return;
    }
    const std::string text = std::string(status.GetItemText()) + ": " + statusText;
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    AddSummaryLine("Error report: %s", text.c_str());
}

// The line is stored as given, without the logger's formatting; the lock is still needed because
// the buffer is shared with the formatted lines.
void ReportFiles::AddReportLine(const std::string& section, const std::string& line) {
    CScopedLock lock(&m_logLock);
    m_reportMain.AppendReportSectionLine(section, line);
}

void ReportFiles::AddVelmarionReportLine(const std::string& section, const std::string& line) {
    CScopedLock lock(&m_logLock);
    m_velmarionMain.AppendReportSectionLine(section, line);
}

void ReportFiles::FlushReports(bool summaryPart) {
    struct Part {
        std::FILE* file;
        const char* header;
        // A reference, so that Clear() below empties the member buffer and not a copy.
        ReportSectionBuffer& buffer;
    };
    const Part parts[] = {
        {m_reportFile, "[Report Generation Time (%s)]\n",
         summaryPart ? m_reportSummary : m_reportMain},
        {m_velmarionReportFile, "[Velmarion Report Generation Time (%s)]\n",
         summaryPart ? m_velmarionSummary : m_velmarionMain},
    };
    for (const Part& part : parts) {
        if (part.file == nullptr) {
            continue;
        }
        {
            // Taken per file and released before the flush to disk, so other threads can log while
            // the stream is flushed. Writing and clearing share one hold, so no line can be added
            // between them and lost.
            CScopedLock lock(&m_logLock);
            uint16_t time[kTimeFieldCount];
            std::fprintf(part.file, part.header, m_logger.StampNow(time));
            part.buffer.WriteTo(part.file);
            part.buffer.Clear();
        }
        std::fflush(part.file);
    }
}

// The old file is flushed and closed first, so the lines buffered so far stay with the old part.
// After a failed open m_reportFile is null and later lines wait in the buffer.
bool ReportFiles::SwitchReportFile(uint32_t handleId, const std::wstring& path) {
    FlushAndCloseReportFile();
    m_reportFile = OpenFileW(path.c_str(), "at+");
    if (m_reportFile == nullptr) {
        LogOpenFailure(handleId, "the report file", path);
        return false;
    }
    return true;
}

void ReportFiles::FlushAndCloseReportFile() {
    if (m_reportFile == nullptr) {
        return;
    }
    // FlushReports(false) covers both files, so the Velmarion main part is written out too when
    // that file is open. The summary buffers are untouched.
    FlushReports(false);
    std::fclose(m_reportFile);
    m_reportFile = nullptr;
}

}  // namespace QUORCalibrationLibrary
