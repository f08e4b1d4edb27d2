#pragma once
// IGsmAgcInterface: the GSM calibration base of the Rx path-loss items; it adds nothing to the
// GSM calibration base but the family it names.

#include <cstdint>

#include "items/base/gsm/gsm_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IGsmAgcInterface : public IGsmCalibrationInterface {
  public:
    IGsmAgcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IGsmAgcInterface() override;
};

}  // namespace QUORCalibrationLibrary
