#include "items/wcdma/wcdma_agc_2port_cal_v2_class.h"

#include <string>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDisplayName[] = "[WCDMA AGC LPM 2-port Calibration]";
// The report section stays the V2 item's.
constexpr const char kReportSection[] = "[WCDMA AGC V2 Calibration]";

}  // namespace

CWcdmaAgc2PortCalV2Class::CWcdmaAgc2PortCalV2Class(IItemHandle* owner, uint32_t handleId,
                                                   bool mostDerived)
    : WcdmaAgcRxdPart<CWcdmaAgcV2Class>(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC LPM 2-port calibration start --------------";
    m_endBanner = "--------------- WCDMA AGC LPM 2-port calibration end ---------------";
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kReportSection);
}

CWcdmaAgc2PortCalV2Class::~CWcdmaAgc2PortCalV2Class() = default;

double CWcdmaAgc2PortCalV2Class::RxdCellPower(uint32_t band, uint32_t calMode) {
    return GetCalModePower(band, calMode);
}

void CWcdmaAgc2PortCalV2Class::StartLnaCalibration(uint32_t band) {
    Log(m_handleId, "CWcdmaAgc2PortCalV2Class::StartLnaCalibration(): Band: %u", band);
    CalibrateDiversityGainSteps(
        band, "CWcdmaAgc2PortCalV2Class",
        "QUORCalibrationLibrary::CWcdmaAgc2PortCalV2Class::StartLnaCalibration");
}

}  // namespace QUORCalibrationLibrary
