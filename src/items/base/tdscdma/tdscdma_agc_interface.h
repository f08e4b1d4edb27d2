#pragma once
// ITdscdmaAgcInterface: the base of the TD-SCDMA Rx gain items.

#include "items/base/tdscdma/tdscdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class ITdscdmaAgcInterface : public ITdscdmaCalibrationInterface {
  public:
    using ITdscdmaCalibrationInterface::ITdscdmaCalibrationInterface;
};

}  // namespace QUORCalibrationLibrary
