#pragma once
// CLteDpdFilterModeClass: the LTE DPD item on the phone's filter path: the bands of
// "LTE_DPD_FILTER_MODE_BAND" the phone supports for DPD in filter mode, path 2 in every set and get
// request, sections "LTE BAND<n> DPD FILTER MODE" and the path flag set before each band's start.
// Its set's log line carries the HRM form's class name, as the log readers know it.

#include <cstdint>

#include "items/lte/lte_dpd_class.h"

namespace QUORCalibrationLibrary {

class CLteDpdFilterModeClass : public CLteDpdClass {
  public:
    CLteDpdFilterModeClass(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CLteDpdFilterModeClass() override;

    const char* GetClassName() const override { return "CLteDpdFilterModeClass"; }
};

}  // namespace QUORCalibrationLibrary
