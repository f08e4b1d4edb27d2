#pragma once
// IWcdmaApcInterface: the base of the WCDMA Tx power items.

#include "items/base/wcdma/wcdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaApcInterface : public IWcdmaCalibrationInterface {
  public:
    using IWcdmaCalibrationInterface::IWcdmaCalibrationInterface;
};

}  // namespace QUORCalibrationLibrary
