#pragma once
// CLteDpdHrmClass: the LTE DPD item on the phone's HRM path: the bands of "LTE_DPD_HRM_BAND" the
// phone supports for HRM DPD, path 1 in every set and get request, sections "LTE BAND<n> HRM DPD"
// and the HRM flag set before each band's start.

#include <cstdint>

#include "items/lte/lte_dpd_class.h"

namespace QUORCalibrationLibrary {

class CLteDpdHrmClass : public CLteDpdClass {
  public:
    CLteDpdHrmClass(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CLteDpdHrmClass() override;

    const char* GetClassName() const override { return "CLteDpdHrmClass"; }
};

}  // namespace QUORCalibrationLibrary
