/*
 * Sets the first-generation DPD PA item up for the HRM path; the calibration steps themselves are
 * inherited, and the constructor supplies the path, texts and status codes.
 */
#include "items/lte/lte_dpd_pa_hrm_class.h"

namespace QUORCalibrationLibrary {

CLteDpdPaHrmClass::CLteDpdPaHrmClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteDpdPaClass(owner, handleId,
                     {LTE_DPD_MODE_HRM, "LTE BAND%d DPD PA HRM", "CLteDpdPaHrmClass"},
                     mostDerived) {
    // Assigned in the body, after the base constructors, so these values are the ones that stay.
    ICommonInterface::m_startBanner = "-------------- LTE DPD PA HRM  start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE DPD PA HRM  end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3914);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3915);
    ICommonInterface::m_displayName = "[LTE DPD PA HRM ]";
}

CLteDpdPaHrmClass::~CLteDpdPaHrmClass() = default;

}  // namespace QUORCalibrationLibrary
