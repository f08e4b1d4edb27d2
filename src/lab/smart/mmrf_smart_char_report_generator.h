#pragma once
// The four CSV reports of a smart- or lab-characterisation run (test cases, test records, test
// results, extreme cases), kept open for appending while the owner writes them line by line.
// The owner chooses the paths, when to create each report and every line; the generator opens,
// appends, flushes and closes, and turns file failures into the owner's errors (3002 for a file
// that cannot be opened, 3000 for a line not written whole), thrown as a copy of its status.
// Writing to a report that is not open is skipped, so an owner may write unconditionally.

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kSmartCharTestCaseReport = 0;
inline constexpr uint32_t kSmartCharTestRecordReport = 1;
inline constexpr uint32_t kSmartCharTestResultReport = 2;
inline constexpr uint32_t kSmartCharExtremeCaseReport = 3;
inline constexpr uint32_t kSmartCharReports = 4;

class CMmrfSmartCharReportGenerator {
  public:
    CMmrfSmartCharReportGenerator(IItemHandle& handle, uint32_t handleId,
                                  CQuorErrorStatus* errorStatus);
    virtual ~CMmrfSmartCharReportGenerator();
    CMmrfSmartCharReportGenerator(const CMmrfSmartCharReportGenerator&) = delete;
    CMmrfSmartCharReportGenerator& operator=(const CMmrfSmartCharReportGenerator&) = delete;

    // Opens the path for appending (an index of 4 or more does nothing). A report still open
    // is flushed and closed first, so that creating it again never leaks its file.
    void CreateReport(const wchar_t* path, uint32_t reportIdx);
    // The line and a line end; an index outside 0 to 3 is ignored.
    void WriteReport(const std::string& line, uint32_t reportIdx);
    void WriteLine(const std::string& line, std::FILE* file);
    // Flushes and closes every open report.
    void SaveReport();

    bool IsOpen(uint32_t reportIdx) const {
        return reportIdx < kSmartCharReports && m_reports[reportIdx] != nullptr;
    }

  private:
    [[noreturn]] void Fail(int32_t code);

    CQuorErrorStatus* m_errorStatus;
    IItemHandle& m_handle;
    uint32_t m_handleId;
    std::FILE* m_reports[kSmartCharReports] = {};
};

}  // namespace QUORCalibrationLibrary
