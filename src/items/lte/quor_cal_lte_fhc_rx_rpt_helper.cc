#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"

#include <cstdio>
#include <string>
#include <utility>

#include "foundation/log/quor_log.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

namespace {

const std::string kRule(115, '-');

// The three mode bytes print signed: "none" (255) shows as -1.
int Signed(uint8_t value) {
    return static_cast<int8_t>(value);
}

const char* const kElnaNames[] = {"OFF",
                                  "BYPASS_LOW_TX_ISO",
                                  "BYPASS_HIGH_TX_ISO",
                                  "ALWAYS_ON_LOW_TX_ISO",
                                  "ALWAYS_ON_HIGH_TX_ISO",
                                  "BYPASS_LOW_TX_ISO_R_MATCHING"};

std::string FormatReportDouble(double value) {
    if (value == CQUORCalLteFhcRxRptHelper::kNotApplicableReal) {
        return "*";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string FormatReportByte(uint8_t value) {
    return value == CQUORCalLteFhcRxRptHelper::kNotApplicable ? "*" : std::to_string(value);
}

bool NamesElna(int8_t type) {
    return type >= 0 && type < CQUORCalLteFhcRxRptHelper::kNoElna;
}

std::string Fixed3(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

CQUORCalLteFhcRxRptHelper::CQUORCalLteFhcRxRptHelper(IItemHandle& owner, uint32_t handleId,
                                                     uint32_t bandNumber, std::string section,
                                                     std::string title)
    : m_owner(owner),
      m_handleId(handleId),
      m_bandNumber(bandNumber),
      m_section(std::move(section)),
      m_title(std::move(title)) {}

CQUORCalLteFhcRxRptHelper::CQUORCalLteFhcRxRptHelper(IItemHandle& owner, uint32_t handleId,
                                                     uint32_t bandNumber, uint32_t route,
                                                     std::string section, std::string title)
    : m_owner(owner),
      m_handleId(handleId),
      m_bandNumber(bandNumber),
      m_route(route),
      m_routeList(true),
      m_section(std::move(section)),
      m_title(std::move(title)) {}

CQUORCalLteFhcRxRptHelper::CQUORCalLteFhcRxRptHelper(IItemHandle& owner, uint32_t handleId,
                                                     uint32_t bandNumber, uint32_t route,
                                                     std::string section, std::string title,
                                                     int8_t mainElna, int8_t diversityElna)
    : CQUORCalLteFhcRxRptHelper(owner, handleId, bandNumber, route, std::move(section),
                                std::move(title)) {
    m_fifthGeneration = true;
    m_mainElna = mainElna;
    m_diversityElna = diversityElna;
}

CQUORCalLteFhcRxRptHelper::~CQUORCalLteFhcRxRptHelper() {
    try {
        Write();
    } catch (...) {
        LogFatal(m_handleId, "CQUORCalLteFhcRxRptHelper unhandling error happen");
    }
}

void CQUORCalLteFhcRxRptHelper::Add(const Row& row) {
    if (m_rows.size() < kCapacity) {
        m_rows.push_back(row);
    }
}

void CQUORCalLteFhcRxRptHelper::Write() {
    if (m_fifthGeneration) {
        WriteFifthGeneration();
    } else if (m_routeList) {
        WriteRouteList();
    } else {
        WriteFirstGeneration();
    }
}

CQUORCalLteFhcRxRptHelper::Row CQUORCalLteFhcRxRptHelper::PathRow(uint16_t frequency,
                                                                  double powerDbm, uint8_t path,
                                                                  int16_t rssi, int16_t loss,
                                                                  uint8_t carrier, uint8_t pccMode,
                                                                  uint8_t sccMode) {
    Row row;
    row.frequency = frequency;
    row.powerDbm = powerDbm;
    (path == 0 ? row.mainRssiDbm : row.diversityRssiDbm) = rssi / 32.0;
    (path == 0 ? row.mainResultDb : row.diversityResultDb) = loss / 32.0;
    row.carrier = carrier;
    row.pccMode = pccMode;
    row.sccMode = sccMode;
    return row;
}

void CQUORCalLteFhcRxRptHelper::WriteFirstGeneration() {
    const char* section = m_section.c_str();
    Log(m_handleId,
        " ------ Evaluate RX path loss calibration result of Band: %d [%s] Start ------ ",
        m_bandNumber, m_title.c_str());
    LogNoHeader(m_handleId, " %5s, %7s, %7s, %7s, %7s, %8s, %8s, %8s, %8s, %11s, %11s", "Freq",
                "DL Pwr", "RSSI_M", "RSSI_D", " INI_M", " INI_D", "result_M", "result_D", "Pcc/Scc",
                "Pcc LNA mode", "Scc LNA mode");
    m_owner.ReportLine(section, "RX path loss calibration result of Band: %d [%s] Start ------ ",
                       m_bandNumber, m_title.c_str());
    m_owner.ReportLine(section,
                       "Freq, DL Pwr, RSSI_M, RSSI2, INI_M, INI2, result_M, result2, Pcc/Scc, "
                       "Pcc LNA mode, Scc LNA mode");
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (i == 0 || row.frequency != m_rows[i - 1].frequency) {
            LogNoHeader(m_handleId, "%s", kRule.c_str());
        }
        LogNoHeader(m_handleId,
                    "%6d, %6.3lf, %6.3lf, %6.3lf, %6.3lf, %8.3lf, %8.3lf, %8.3lf, %8d, %11d, %11d",
                    row.frequency, row.powerDbm, row.mainRssiDbm, row.diversityRssiDbm,
                    row.initialMainDb, row.initialDiversityDb, row.mainResultDb,
                    row.diversityResultDb, Signed(row.carrier), Signed(row.pccMode),
                    Signed(row.sccMode));
        m_owner.ReportLine(
            section, "%6d, %6.3lf, %6.3lf, %6.3lf, %6.3lf, %6.3lf, %7.3lf, %7.3lf, %8d, %8d, %8d",
            row.frequency, row.powerDbm, row.mainRssiDbm, row.diversityRssiDbm, row.initialMainDb,
            row.initialDiversityDb, row.mainResultDb, row.diversityResultDb, Signed(row.carrier),
            Signed(row.pccMode), Signed(row.sccMode));
    }
    Log(m_handleId, " ------ Evaluate RX path loss calibration result of Band: %d [%s] End ------ ",
        m_bandNumber, m_title.c_str());
}

void CQUORCalLteFhcRxRptHelper::WriteRouteList() {
    const char* section = m_section.c_str();
    Log(m_handleId,
        " ------ Evaluate RX path loss calibration result of Band: %d %s Route: %d Start ------ ",
        m_bandNumber, m_title.c_str(), m_route);
    LogNoHeader(m_handleId, " %5s, %7s, %7s, %7s, %8s, %8s, %8s, %11s, %11s", "Freq", "DL Pwr",
                "RSSI_M", "RSSI_D", "result_M", "result_D", "Pcc/Scc", "Pcc LNA mode",
                "Scc LNA mode");
    m_owner.ReportLine(section,
                       "RX path loss calibration result of Band: %d %s Route: %d Start ------ ",
                       m_bandNumber, m_title.c_str(), m_route);
    m_owner.ReportLine(section,
                       "Freq, DL Pwr, RSSI_M, RSSI2, result_M, result2, Pcc/Scc, Pcc LNA mode, "
                       "Scc LNA mode");
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (i == 0 || row.frequency != m_rows[i - 1].frequency) {
            LogNoHeader(m_handleId, "%s", kRule.c_str());
        }
        LogNoHeader(m_handleId, "%6d, %7s, %7s, %7s, %8s, %8s, %8d, %11d, %11d", row.frequency,
                    Fixed3(row.powerDbm).c_str(), Fixed3(row.mainRssiDbm).c_str(),
                    Fixed3(row.diversityRssiDbm).c_str(), Fixed3(row.mainResultDb).c_str(),
                    Fixed3(row.diversityResultDb).c_str(), Signed(row.carrier), Signed(row.pccMode),
                    Signed(row.sccMode));
        m_owner.ReportLine(section, "%6d, %6.3lf, %6.3lf, %6.3lf, %7.3lf, %7.3lf, %8d, %8d, %8d",
                           row.frequency, row.powerDbm, row.mainRssiDbm, row.diversityRssiDbm,
                           row.mainResultDb, row.diversityResultDb, Signed(row.carrier),
                           Signed(row.pccMode), Signed(row.sccMode));
    }
    Log(m_handleId,
        " ------ Evaluate RX path loss calibration result of Band: %d %s Route: %d End ------ ",
        m_bandNumber, m_title.c_str(), m_route);
}

void CQUORCalLteFhcRxRptHelper::WriteFifthGeneration() {
    if (m_rows.empty()) {
        return;
    }
    const char* section = m_section.c_str();
    Log(m_handleId,
        " ------ Evaluate RX path loss calibration result of Band: %d %s Route: %d Start ------ ",
        m_bandNumber, m_title.c_str(), m_route);
    std::string elna;
    if (NamesElna(m_mainElna)) {
        elna = std::string("Main ELNA: ") + kElnaNames[m_mainElna];
    }
    if (NamesElna(m_diversityElna)) {
        elna += std::string(elna.empty() ? "" : ", ") + "Div ELNA: " + kElnaNames[m_diversityElna];
    }
    Log(m_handleId, " ------ %s ------ ", elna.c_str());
    LogNoHeader(m_handleId, " %5s, %7s, %8s, %8s, %8s, %8s, %8s, %11s, %12s, %12s, %10s", "Freq",
                "DL Pwr", "RSSI_M", "RSSI_D", "result_M", "result_D", "Pcc/Scc", "eLNA bypass",
                "Pcc LNA mode", "Scc LNA mode", "Power Mode");
    m_owner.ReportLine(
        section, "RX path loss calibration result of Band: %d %s Route: %d (%s) Start ------ ",
        m_bandNumber, m_title.c_str(), m_route, elna.c_str());
    m_owner.ReportLine(section,
                       "Freq, DL Pwr, RSSI_M, RSSI_D, result_M, result_D, Pcc/Scc, eLNA bypass, "
                       "Pcc LNA mode, Scc LNA mode, Power Mode");
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (i > 0 && row.frequency != m_rows[i - 1].frequency) {
            LogNoHeader(m_handleId, "%s", kRule.c_str());
        }
        const std::string fields[10] = {FormatReportDouble(row.powerDbm),
                                        FormatReportDouble(row.mainRssiDbm),
                                        FormatReportDouble(row.diversityRssiDbm),
                                        FormatReportDouble(row.mainResultDb),
                                        FormatReportDouble(row.diversityResultDb),
                                        FormatReportByte(row.carrier),
                                        FormatReportByte(row.elnaBypass),
                                        FormatReportByte(row.pccMode),
                                        FormatReportByte(row.sccMode),
                                        row.powerMode == 1 ? "Low" : "Normal"};
        LogNoHeader(m_handleId, "%6d, %7s, %8s, %8s, %8s, %8s, %8s, %11s, %12s, %12s, %10s",
                    row.frequency, fields[0].c_str(), fields[1].c_str(), fields[2].c_str(),
                    fields[3].c_str(), fields[4].c_str(), fields[5].c_str(), fields[6].c_str(),
                    fields[7].c_str(), fields[8].c_str(), fields[9].c_str());
        m_owner.ReportLine(section, "%d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s", row.frequency,
                           fields[0].c_str(), fields[1].c_str(), fields[2].c_str(),
                           fields[3].c_str(), fields[4].c_str(), fields[5].c_str(),
                           fields[6].c_str(), fields[7].c_str(), fields[8].c_str(),
                           fields[9].c_str());
    }
    Log(m_handleId,
        " ------ Evaluate RX path loss calibration result of Band: %d %s Route: %d End ------ ",
        m_bandNumber, m_title.c_str(), m_route);
}

}  // namespace QUORCalibrationLibrary
