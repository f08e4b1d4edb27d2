/*
 * Each report index owns one file slot, and a null slot means that report is closed. CreateReport
 * fills a slot, WriteReport passes a line for that slot to WriteLine, and SaveReport or the
 * destructor closes the file and nulls the slot again. Failed opens and incomplete writes both
 * leave through Fail, which records the code in the owner's status before throwing, so the owner's
 * object and the caught copy agree.
 */
#include "lab/smart/mmrf_smart_char_report_generator.h"

#include "foundation/common/file_helpers.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The lines each report's opening and closing are logged with (the method's qualified name).
struct ReportLines {
    const char* create;
    const char* close;
};
constexpr ReportLines kReportLines[kSmartCharReports] = {
    {"%s(), create m_testCaseReport", "%s(), close m_testCaseReport"},
    {"%s(), create m_testRecordReport", "%s(), close m_testRecordReport"},
    {"%s(), create m_testResultReport", "%s(), close m_testResultReport"},
    {"%s(), create m_extremeCaseReport", "%s(), close m_extremeCaseReport"},
};

}  // namespace

CMmrfSmartCharReportGenerator::CMmrfSmartCharReportGenerator(IItemHandle& handle, uint32_t handleId,
                                                             CQuorErrorStatus* errorStatus)
    : m_errorStatus(errorStatus), m_handle(handle), m_handleId(handleId) {}

// Closed without a flush, as the owner's lines are already handed to the file.
CMmrfSmartCharReportGenerator::~CMmrfSmartCharReportGenerator() {
    for (std::FILE*& file : m_reports) {
        if (file != nullptr) {
            CloseFile(file);
            file = nullptr;
        }
    }
}

void CMmrfSmartCharReportGenerator::Fail(int32_t code) {
    m_errorStatus->SetError(code, "");
    throw *m_errorStatus;
}

void CMmrfSmartCharReportGenerator::CreateReport(const wchar_t* path, uint32_t reportIdx) {
    if (reportIdx >= kSmartCharReports) {
        return;
    }
    std::FILE*& slot = m_reports[reportIdx];
    if (slot != nullptr) {
        FlushFile(slot);
        CloseFile(slot);
        slot = nullptr;
    }
    // Append mode keeps what the path already holds, so creating a report again on the same path
    // continues after its earlier lines.
    slot = OpenFileW(path, "at+");
    if (slot == nullptr) {
        Fail(3002);
    }
    Log(m_handleId, kReportLines[reportIdx].create,
        "QUORCalibrationLibrary::CMmrfSmartCharReportGenerator::CreateReport");
}

void CMmrfSmartCharReportGenerator::WriteReport(const std::string& line, uint32_t reportIdx) {
    if (reportIdx < kSmartCharReports) {
        WriteLine(line, m_reports[reportIdx]);
    }
}

// The line and its end go out whole, however long the line is.
void CMmrfSmartCharReportGenerator::WriteLine(const std::string& line, std::FILE* file) {
    if (file == nullptr) {
        return;
    }
    const std::string text = line + "\n";
    uint32_t written = 0;
    // A short count is a failure even if the call itself succeeded; part of the line may then
    // already be in the file.
    if (!WriteFileBlock(text.data(), 1, text.size(), file, &written) || written != text.size()) {
        Fail(3000);
    }
}

void CMmrfSmartCharReportGenerator::SaveReport() {
    for (uint32_t i = 0; i < kSmartCharReports; ++i) {
        if (m_reports[i] == nullptr) {
            continue;
        }
        Log(m_handleId, kReportLines[i].close,
            "QUORCalibrationLibrary::CMmrfSmartCharReportGenerator::SaveReport");
        FlushFile(m_reports[i]);
        CloseFile(m_reports[i]);
        // The null makes a second SaveReport, or the destructor, pass over this slot instead of
        // closing the file twice.
        m_reports[i] = nullptr;
    }
}

}  // namespace QUORCalibrationLibrary
