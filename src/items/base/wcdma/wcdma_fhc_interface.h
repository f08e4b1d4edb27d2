#pragma once
// IWcdmaFhcInterface: the base of the WCDMA fast hopping calibration items, which arrange a
// plan of channels and powers and then execute it.

#include "items/base/wcdma/wcdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaFhcInterface : public IWcdmaCalibrationInterface {
  public:
    using IWcdmaCalibrationInterface::IWcdmaCalibrationInterface;
    virtual void ArrangeCalibrationPlan() = 0;
    virtual void ExecuteCalibrationPlan() = 0;
};

}  // namespace QUORCalibrationLibrary
