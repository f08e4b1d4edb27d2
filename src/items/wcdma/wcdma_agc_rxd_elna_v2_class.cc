/*
 * Joins the RxD part to the eLNA gain-step item: cell power comes from that item's
 * GetCalModePower, and the calibration of a band goes to CalibrateDiversityGainSteps.
 */
#include "items/wcdma/wcdma_agc_rxd_elna_v2_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDisplayName[] = "[WCDMA AGC LPM 2-port Calibration]";

}  // namespace

CWcdmaAgcRXDElnaV2Class::CWcdmaAgcRXDElnaV2Class(IItemHandle* owner, uint32_t handleId,
                                                 bool mostDerived)
    : WcdmaAgcRxdPart<CWcdmaAgcElnaV2Class>(owner, handleId, mostDerived) {
    // Set last, after the constructors of the eLNA item and the RxD part, so these texts win. The
    // part's start and end status codes stay in force.
    m_startBanner = "-------------- WCDMA AGC LPM 2-port ELNA calibration start --------------";
    m_endBanner = "--------------- WCDMA AGC LPM 2-port ELNA calibration end ---------------";
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
}

CWcdmaAgcRXDElnaV2Class::~CWcdmaAgcRXDElnaV2Class() = default;

double CWcdmaAgcRXDElnaV2Class::RxdCellPower(uint32_t band, uint32_t calMode) {
    return GetCalModePower(band, calMode);
}

// Replaces the part's own mode and channel loop, which does not run for this class.
void CWcdmaAgcRXDElnaV2Class::StartLnaCalibration(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcRXDElnaV2Class::StartLnaCalibration(): Band: %u", band + 1);
    CalibrateDiversityGainSteps(
        band, "CWcdmaAgcRXDElnaV2Class",
        "QUORCalibrationLibrary::CWcdmaAgcRXDElnaV2Class::StartLnaCalibration");
}

}  // namespace QUORCalibrationLibrary
