#include "items/wcdma/wcdma_fhc_v3_multi_port_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The diversity pass keeps the last 15 records of 24 bytes of the V3 result entry.
constexpr size_t kDiversityReports = 2502;
constexpr size_t kDiversityReportsSize = 360;

}  // namespace

CWcdmaFhcV3MultiPortClass::CWcdmaFhcV3MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                     IWcdmaAgcInterface* rx, IWcdmaApcInterface* tx,
                                                     bool mostDerived)
    : CWcdmaFhcV3Class(owner, handleId, rx, tx, mostDerived) {
    m_startBanner = "-------------- WCDMA FHC V3 MultiPort start --------------";
    m_endBanner = "---------------WCDMA FHC V3 MultiPort end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(320);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(324);
    m_displayName = "[WCDMA FHC V3]";
    m_reportManager.SetReportSection(m_displayName);
}

CWcdmaFhcV3MultiPortClass::~CWcdmaFhcV3MultiPortClass() = default;

void CWcdmaFhcV3MultiPortClass::ExecuteCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV3MultiPortClass::ExecuteCalibrationPlan()");
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ExecuteMultiPortIteration(plan,
                                  "CWcdmaFhcV3MultiPortClass::ExecuteCalibrationIterationV3_r",
                                  true, kDiversityReports, kDiversityReportsSize);
    }
}

}  // namespace QUORCalibrationLibrary
