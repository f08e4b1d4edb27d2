#pragma once
// CLteDpdPaFilterModeClass: the LTE DPD PA-profile item on the phone's filter path: the bands of
// "LTE_DPD_FILTER_MODE_BAND" the phone supports for DPD in filter mode, path 2 in every set and
// get request, sections "LTE BAND<n> DPD PA FILTER MODE" and the path flag set before each
// band's start.

#include <cstdint>

#include "items/lte/lte_dpd_pa_class.h"

namespace QUORCalibrationLibrary {

class CLteDpdPaFilterModeClass : public CLteDpdPaClass {
  public:
    CLteDpdPaFilterModeClass(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CLteDpdPaFilterModeClass() override;

    const char* GetClassName() const override { return "CLteDpdPaFilterModeClass"; }
};

}  // namespace QUORCalibrationLibrary
