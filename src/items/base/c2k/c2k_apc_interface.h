#pragma once
// IC2kApcInterface: the base of the C2K Tx power items.

#include "items/base/c2k/c2k_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IC2kApcInterface : public IC2kCalibrationInterface {
  public:
    using IC2kCalibrationInterface::IC2kCalibrationInterface;
};

}  // namespace QUORCalibrationLibrary
