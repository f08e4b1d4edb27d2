#pragma once
// CNrForceTasSwitchClass: the NR TAS state forced for a TAS test, released at the end.

#include <cstdint>

#include "items/base/tas_state_forcer.h"

namespace QUORCalibrationLibrary {

class CNrForceTasSwitchClass : public TasStateForcer {
  public:
    explicit CNrForceTasSwitchClass(uint32_t handleId)
        : TasStateForcer(
              handleId, kForceTasRatNr,
              {"CNrForceTasSwitchClass::ForceTasSwitch() TxTasState:(%u), RxTasState:(%u)",
               "CNrForceTasSwitchClass::ResetTasState()",
               "CNrTasV7Class::ForceTasState() QUOR_MMRf_ForceTasState_V7_r(%d) %s"}) {}
};

}  // namespace QUORCalibrationLibrary
