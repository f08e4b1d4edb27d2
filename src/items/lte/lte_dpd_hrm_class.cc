#include "items/lte/lte_dpd_hrm_class.h"

namespace QUORCalibrationLibrary {

CLteDpdHrmClass::CLteDpdHrmClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteDpdClass(owner, handleId, {LTE_DPD_MODE_HRM, "LTE BAND%d HRM DPD", "CLteDpdHrmClass"},
                   mostDerived) {
    ICommonInterface::m_startBanner = "-------------- LTE DPD HRM start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE DPD HRM end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3328);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3329);
    ICommonInterface::m_displayName = "[LTE DPD HRM]";
}

CLteDpdHrmClass::~CLteDpdHrmClass() = default;

}  // namespace QUORCalibrationLibrary
