#pragma once
// IWcdmaAgcInterface: the base of the WCDMA Rx gain items.

#include "items/base/wcdma/wcdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaAgcInterface : public IWcdmaCalibrationInterface {
  public:
    using IWcdmaCalibrationInterface::IWcdmaCalibrationInterface;
};

}  // namespace QUORCalibrationLibrary
