#pragma once
// IC2kFhcInterface: the base of the C2K fast hopping calibration items, which arrange a plan
// and then execute it.

#include "items/base/c2k/c2k_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IC2kFhcInterface : public IC2kCalibrationInterface {
  public:
    using IC2kCalibrationInterface::IC2kCalibrationInterface;
    virtual void ArrangeCalibrationPlan() = 0;
    virtual void ExecuteCalibrationPlan() = 0;
};

}  // namespace QUORCalibrationLibrary
