#include "items/lte/lte_dpd_filter_mode_class.h"

namespace QUORCalibrationLibrary {

CLteDpdFilterModeClass::CLteDpdFilterModeClass(IItemHandle* owner, uint32_t handleId,
                                               bool mostDerived)
    : CLteDpdClass(owner, handleId,
                   {LTE_DPD_MODE_FILTER, "LTE BAND%d DPD FILTER MODE", "CLteDpdHrmClass"},
                   mostDerived) {
    ICommonInterface::m_startBanner = "-------------- LTE DPD Filter Mode start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE DPD Filter Mode end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3850);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3851);
    ICommonInterface::m_displayName = "[LTE DPD FILTER MODE]";
}

CLteDpdFilterModeClass::~CLteDpdFilterModeClass() = default;

}  // namespace QUORCalibrationLibrary
