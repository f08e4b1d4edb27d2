#pragma once
// CLteDpdPaHrmClass: the LTE DPD PA-profile item on the phone's HRM path: the bands of
// "LTE_DPD_HRM_BAND" the phone supports for HRM DPD, path 1 in every set and get request, sections
// "LTE BAND<n> DPD PA HRM" and the HRM flag set before each band's start.

#include <cstdint>

#include "items/lte/lte_dpd_pa_class.h"

namespace QUORCalibrationLibrary {

class CLteDpdPaHrmClass : public CLteDpdPaClass {
  public:
    CLteDpdPaHrmClass(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CLteDpdPaHrmClass() override;

    const char* GetClassName() const override { return "CLteDpdPaHrmClass"; }
};

}  // namespace QUORCalibrationLibrary
