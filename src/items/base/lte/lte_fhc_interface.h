#pragma once
// ILteFhcInterface: the base of the LTE fast-hopping items, which plan and run their hops.

#include <cstdint>

#include "items/base/lte/lte_calibration_interface.h"

namespace QUORCalibrationLibrary {

class ILteFhcInterface : public ILteCalibrationInterface {
  public:
    ILteFhcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : ILteCalibrationInterface(owner, handleId, constructVirtualBases) {}

    virtual void ArrangeCalibrationPlan() = 0;
    virtual void ExecuteCalibrationPlan() = 0;
};

}  // namespace QUORCalibrationLibrary
