#pragma once
// ITdscdmaApcInterface: the base of the TD-SCDMA Tx power items.

#include "items/base/tdscdma/tdscdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class ITdscdmaApcInterface : public ITdscdmaCalibrationInterface {
  public:
    using ITdscdmaCalibrationInterface::ITdscdmaCalibrationInterface;
};

}  // namespace QUORCalibrationLibrary
