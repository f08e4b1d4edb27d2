#pragma once
// ILteSetCalModeInterface: switches the phone's LTE calibration mode (the multi-mode RF tool
// usage of the LTE RATs): 1 on, 0 off, 2 ETM.

#include <cstdint>

#include "items/base/mmrf_set_cal_mode_interface.h"

namespace QUORCalibrationLibrary {

class ILteSetCalModeInterface : public IMmrfSetCalModeInterface {
  public:
    ILteSetCalModeInterface(IItemHandle* owner, uint32_t /*handleId*/,
                            bool /*constructVirtualBases*/ = true)
        : IMmrfSetCalModeInterface(owner) {}

    int SetCalMode(uint16_t mode) {
        SetMmrfLteToolUsage(mode);
        return 0;
    }
    int SetCalModeOn() { return SetCalMode(1); }
    int SetCalModeOff() { return SetCalMode(0); }
    int SetCalModeEtm() { return SetCalMode(2); }
};

}  // namespace QUORCalibrationLibrary
