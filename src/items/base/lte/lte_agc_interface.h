#pragma once
// ILteAgcInterface: the base of the LTE Rx gain items; a fast-hopping driver has them fill
// their part of each band's plan and evaluate the phone's answer in it.

#include <cstdint>

#include "items/base/lte/lte_calibration_interface.h"
#include "items/base/lte/lte_fhc_plan_records.h"

namespace QUORCalibrationLibrary {

class ILteAgcInterface : public ILteCalibrationInterface {
  public:
    ILteAgcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : ILteCalibrationInterface(owner, handleId, constructVirtualBases) {}

    virtual void ArrangeCalibrationPlan(LteFhcBandPlan& plan) = 0;
    virtual void EvaluateCalibrationResult(const LteFhcBandPlan& plan) = 0;
};

}  // namespace QUORCalibrationLibrary
