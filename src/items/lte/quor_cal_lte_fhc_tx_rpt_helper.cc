/*
 * Collects the rows of one Tx evaluation in memory and prints them as a single table when the
 * object is destroyed. The same formatted text goes to the handle's log and to the owner's report
 * section, between a start and an end banner. The constructor chosen decides the form: the one
 * with a route adds the route and path to the banners, parts the frequencies and keeps more rows.
 * The owner is held by reference, so it must outlive the helper.
 */
#include "items/lte/quor_cal_lte_fhc_tx_rpt_helper.h"

#include <cstdio>
#include <string>
#include <utility>

#include "foundation/log/quor_log.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

CQUORCalLteFhcTxRptHelper::CQUORCalLteFhcTxRptHelper(IItemHandle& owner, uint32_t handleId,
                                                     std::string title, uint32_t bandNumber,
                                                     std::string section)
    : m_owner(owner),
      m_handleId(handleId),
      m_title(std::move(title)),
      m_bandNumber(bandNumber),
      m_section(std::move(section)) {}

CQUORCalLteFhcTxRptHelper::CQUORCalLteFhcTxRptHelper(IItemHandle& owner, uint32_t handleId,
                                                     std::string title, uint32_t bandNumber,
                                                     std::string section, RouteForm route)
    : CQUORCalLteFhcTxRptHelper(owner, handleId, std::move(title), bandNumber, std::move(section)) {
    // The delegated constructor has left the plain form in place; this flag switches the row
    // capacity, both banners, the report title and the dashed lines.
    m_routeForm = true;
    m_route = std::move(route);
}

CQUORCalLteFhcTxRptHelper::~CQUORCalLteFhcTxRptHelper() {
    // A destructor is noexcept by default and this one may run while another exception unwinds, so
    // an exception leaving Write would end the process.
    try {
        Write();
    } catch (...) {
        LogFatal(m_handleId, "CQUORCalLteFhcTxRptHelper unhandling error happen");
    }
}

void CQUORCalLteFhcTxRptHelper::Add(const Row& row) {
    // The limit follows the form: 594 rows for the plain table, 3120 for a route's. Later rows are
    // dropped without a log line.
    if (m_rows.size() < (m_routeForm ? kRouteCapacity : kCapacity)) {
        m_rows.push_back(row);
    }
}

void CQUORCalLteFhcTxRptHelper::Write() {
    const char* header =
        "Power Step, Frequency, TargetPower, PA mode, PA Gain, PD Gain, PD Report, PD Offset, "
        "TX Power, Diffence, BackOff, Result";
    if (m_routeForm) {
        Log(m_handleId,
            " ------ Evaluate TX %s calibration result of Band: %d Route: %d TxPath: %s %s Start "
            "------ ",
            m_route.evaluation.c_str(), m_bandNumber, m_route.route, m_route.pathName.c_str(),
            m_title.c_str());
    } else {
        Log(m_handleId, " ------ Evaluate TX calibration result of Band: %d %s Start ------ ",
            m_bandNumber, m_title.c_str());
    }
    LogNoHeader(m_handleId, " %s", header);
    if (m_routeForm) {
        m_owner.ReportLine(m_section.c_str(), "TX calibration result of Band %d Route %d Txpath %s",
                           m_bandNumber, m_route.route, m_route.pathName.c_str());
    } else {
        m_owner.ReportLine(m_section.c_str(), "TX calibration result of Band %d", m_bandNumber);
    }
    m_owner.AddReportLine(m_section, header);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // Rows of frequencies 100, 100, 200 get one dashed line, before the third row. It goes to
        // the log alone, so the report section keeps pure data rows.
        if (m_routeForm && i > 0 && m_rows[i - 1].frequency != row.frequency) {
            LogNoHeader(m_handleId, "%s", std::string(115, '-').c_str());
        }
        char text[256];
        // The widths match the header's column order, and snprintf cuts a longer text at the
        // buffer's end.
        std::snprintf(
            text, sizeof text,
            " %10d, %9d, %11.3lf, %7d, %7d, %7d, %9d, %9.3lf, %8.3lf, %8.3lf, %6.3lf, %6d",
            row.powerStep, row.frequency, row.targetPower, row.paMode, row.paGain, row.pdGain,
            row.pdReport, row.pdOffset, row.txPower, row.difference, row.backOff, row.result);
        LogNoHeader(m_handleId, "%s", text);
        m_owner.AddReportLine(m_section, text);
    }
    if (m_routeForm) {
        Log(m_handleId,
            " ------ Evaluate TX %s calibration result of Band: %d Route: %d TxPath: %s %s End "
            "------ ",
            m_route.endEvaluation.c_str(), m_bandNumber, m_route.route, m_route.pathName.c_str(),
            m_title.c_str());
        return;
    }
    Log(m_handleId, " ------ Evaluate TX calibration result of Band: %d %s End ------ ",
        m_bandNumber, m_title.c_str());
}

}  // namespace QUORCalibrationLibrary
