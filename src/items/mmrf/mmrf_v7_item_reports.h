#pragma once
// What the V7 multi-mode RF items (Rx gain, Tx power) share of their reporting: the status
// items and report settings they start with, and the rows of one evaluation that go to the
// report under their section when the CSV log is on.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

namespace mmrf_v7_text {

// A log or report row.
template <typename... Args>
std::string Printed(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A 1/32 dB value in dB.
inline double InDb(double stored) {
    return stored * 0.03125;
}

}  // namespace mmrf_v7_text

// Status items RAT 6 (LTE) or 7 (NR), item FHC; the report section "[LTE FHC]" or "[NR FHC]"
// with only the external callback on. Returns the section, the item's display name.
const char* SetUpMmrfV7ItemReports(uint32_t rat, CQuorErrorStatus& error, CQuorInfoStatus& info,
                                   ReportManager& reports);

// Written as report lines under the section when the object ends, if enabled; a failure of
// the report is logged as the helper's unhandled error and goes no further.
class MmrfV7ReportRows {
  public:
    MmrfV7ReportRows(IItemHandle& owner, uint32_t handleId, bool enabled, std::string section,
                     const char* helperName);
    ~MmrfV7ReportRows();
    MmrfV7ReportRows(const MmrfV7ReportRows&) = delete;
    MmrfV7ReportRows& operator=(const MmrfV7ReportRows&) = delete;
    void Add(const std::string& line) { m_lines.push_back(line); }
    std::vector<std::string>* Lines() { return &m_lines; }

  private:
    IItemHandle& m_owner;
    uint32_t m_handleId;
    bool m_enabled;
    std::string m_section;
    const char* m_helperName;
    std::vector<std::string> m_lines;
};

}  // namespace QUORCalibrationLibrary
