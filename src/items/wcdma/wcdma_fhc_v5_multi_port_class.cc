/*
 * Sweeps each band of the plan separately through the inherited multi-port iteration, without
 * consulting m_combinedBand, and names the bytes of the V5 result entry that the diversity pass
 * contributes. Plan building, phone commands and writing come from CWcdmaFhcV5Class.
 */
#include "items/wcdma/wcdma_fhc_v5_multi_port_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The diversity pass keeps the last 15 records of 30 bytes of the V5 result entry.
constexpr size_t kDiversityReports = 2592;
// 15 records of 30 bytes make 450, so the kept range runs from byte 2592 up to, but not including,
// 3042. Both constants follow the layout of the V5 result entry and must change with it.
constexpr size_t kDiversityReportsSize = 450;

}  // namespace

CWcdmaFhcV5MultiPortClass::CWcdmaFhcV5MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                     IWcdmaAgcInterface* rx, IWcdmaApcInterface* tx,
                                                     bool mostDerived)
    : CWcdmaFhcV5Class(owner, handleId, rx, tx, mostDerived) {
    m_startBanner = "-------------- WCDMA FHC V5 MultiPort start --------------";
    m_endBanner = "---------------WCDMA FHC V5 MultiPort end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(320);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(324);
    m_displayName = "[WCDMA FHC V5]";
    m_reportManager.SetReportSection(m_displayName);
}

CWcdmaFhcV5MultiPortClass::~CWcdmaFhcV5MultiPortClass() = default;

void CWcdmaFhcV5MultiPortClass::ParseCalibrationConfig() {
    Log(m_handleId, "CWcdmaFhcV5MultiPortClass::ParseCalibrationConfig ()");
    CWcdmaFhcV5Class::ParseCalibrationConfig();
}

void CWcdmaFhcV5MultiPortClass::ExecuteCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV5MultiPortClass::ExecuteCalibrationPlan()");
    // Iterates by reference so that whatever a band's passes store stays in m_plan; an empty plan
    // sweeps nothing.
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ExecuteMultiPortIteration(plan, "CWcdmaFhcV5MultiPortClass::ExecuteCalibrationIteration",
                                  false, kDiversityReports, kDiversityReportsSize);
    }
}

}  // namespace QUORCalibrationLibrary
