#pragma once
// CNrForceTasSwitchClass: the NR TAS state forced for a TAS test, released at the end.

#include <cstdint>

#include "items/base/tas_state_forcer.h"

namespace QUORCalibrationLibrary {

class CNrForceTasSwitchClass : public TasStateForcer {
  public:
    explicit CNrForceTasSwitchClass(uint32_t handleId)
        : TasStateForcer(handleId, kForceTasRatNr,
                         {"CNrForceTasSwitchClass", "CNrTasV7Class::ForceTasState()"}) {}
};

}  // namespace QUORCalibrationLibrary
