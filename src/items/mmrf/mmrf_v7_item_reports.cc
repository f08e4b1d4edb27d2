#include "items/mmrf/mmrf_v7_item_reports.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

const char* SetUpMmrfV7ItemReports(uint32_t rat, CQuorErrorStatus& error, CQuorInfoStatus& info,
                                   ReportManager& reports) {
    const bool nr = rat == 1;
    const E_RAT_INDEX_T statusRat = nr ? RAT_INDEX_NR : RAT_INDEX_LTE;
    error.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    info.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    const char* section = nr ? "[NR FHC]" : "[LTE FHC]";
    reports.SetReportSection(section);
    reports.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    reports.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    reports.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    reports.PrintReportTypeInformation();
    return section;
}

MmrfV7ReportRows::MmrfV7ReportRows(IItemHandle& owner, uint32_t handleId, bool enabled,
                                   std::string section, const char* helperName)
    : m_owner(owner),
      m_handleId(handleId),
      m_enabled(enabled),
      m_section(std::move(section)),
      m_helperName(helperName) {}

MmrfV7ReportRows::~MmrfV7ReportRows() {
    if (!m_enabled) {
        return;
    }
    try {
        for (const std::string& line : m_lines) {
            m_owner.AddReportLine(m_section, line);
        }
    } catch (...) {
        LogError(m_handleId, "%s unhandling error happen", m_helperName);
    }
}

}  // namespace QUORCalibrationLibrary
