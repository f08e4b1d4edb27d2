/*
 * Sets the first-generation DPD PA item up for the filter path by handing its base class a path,
 * section format and log name, then replacing the banners, status codes and display name.
 */
#include "items/lte/lte_dpd_pa_filter_mode_class.h"

namespace QUORCalibrationLibrary {

CLteDpdPaFilterModeClass::CLteDpdPaFilterModeClass(IItemHandle* owner, uint32_t handleId,
                                                   bool mostDerived)
    : CLteDpdPaClass(
          owner, handleId,
          {LTE_DPD_MODE_FILTER, "LTE BAND%d DPD PA FILTER MODE", "CLteDpdPaFilterModeClass"},
          mostDerived) {
    ICommonInterface::m_startBanner = "-------------- LTE DPD PA Filter Mode start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE DPD PA Filter Mode end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3978);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3979);
    ICommonInterface::m_displayName = "[LTE DPD PA FILTER MODE]";
}

CLteDpdPaFilterModeClass::~CLteDpdPaFilterModeClass() = default;

}  // namespace QUORCalibrationLibrary
