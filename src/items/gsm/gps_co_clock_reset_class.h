#pragma once
// CGpsCoClockResetClass: empties the handle's GPS co-clock points before a run measures them.

#include "items/gsm/gps_co_clock_class.h"

namespace QUORCalibrationLibrary {

class CGpsCoClockResetClass : public CGpsCoClockClass {
  public:
    CGpsCoClockResetClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGpsCoClockResetClass() override;
    const char* GetClassName() const override { return "CGpsCoClockResetClass"; }
};

}  // namespace QUORCalibrationLibrary
