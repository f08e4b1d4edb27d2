#pragma once
// IGgeFhcInterface: the GSM calibration base of the GGE fast-hopping downlink items; it adds
// nothing to the GSM calibration base but the family it names.

#include <cstdint>

#include "items/base/gsm/gsm_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IGgeFhcInterface : public IGsmCalibrationInterface {
  public:
    IGgeFhcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IGgeFhcInterface() override;
};

}  // namespace QUORCalibrationLibrary
