#pragma once
// IC2kAgcInterface: the base of the C2K Rx gain items.

#include "items/base/c2k/c2k_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IC2kAgcInterface : public IC2kCalibrationInterface {
  public:
    using IC2kCalibrationInterface::IC2kCalibrationInterface;
};

}  // namespace QUORCalibrationLibrary
