#pragma once
// IC2kCalibrationInterface: the base of every C2K calibration item. Before the common driver
// runs it asks the phone's C2K capability again and reads the configured band classes.

#include <cstdint>

#include "items/base/c2k/c2k_interface.h"
#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

class IC2kCalibrationInterface : public ICalibrationInterface, public IC2kInterface {
  public:
    IC2kCalibrationInterface(IItemHandle* owner, uint32_t handleId);
    ~IC2kCalibrationInterface() override;

    using ICalibrationInterface::GetHandleId;
    // 0 when the item succeeded, 1 when it failed or its preparation threw (a status code is
    // reported as it is, anything else as 30).
    uint32_t RunCalibration(bool useInstrument) override;
};

}  // namespace QUORCalibrationLibrary
