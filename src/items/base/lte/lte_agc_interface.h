#pragma once
// ILteAgcInterface: the base of the LTE Rx gain items; they plan and evaluate per band.

#include <cstdint>

#include "items/base/lte/lte_calibration_interface.h"

namespace QUORCalibrationLibrary {

class ILteAgcInterface : public ILteCalibrationInterface {
  public:
    ILteAgcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : ILteCalibrationInterface(owner, handleId, constructVirtualBases) {}

    virtual void ArrangeCalibrationPlan(uint32_t) {}
    virtual void EvaluateCalibrationResult(uint32_t) {}
};

}  // namespace QUORCalibrationLibrary
