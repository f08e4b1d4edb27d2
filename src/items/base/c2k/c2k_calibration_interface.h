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

  protected:
    // The set-up of the C2K Rx gain, Tx power and fast-hopping items: the report section is
    // the display name, only the caller's report callback is on, and their statuses read
    // "C2K FHC".
    void SetUpC2kFhcReporting();
};

}  // namespace QUORCalibrationLibrary
