#pragma once
// CLteForceTasSwitchClass: the LTE TAS state forced for a TAS test, released at the end.

#include <cstdint>

#include "items/base/tas_state_forcer.h"

namespace QUORCalibrationLibrary {

class CLteForceTasSwitchClass : public TasStateForcer {
  public:
    explicit CLteForceTasSwitchClass(uint32_t handleId)
        : TasStateForcer(
              handleId, kForceTasRatLte,
              {"CLteForceTasSwitchClass::ForceTasSwitch() TxTasState:(%u), RxTasState:(%u)",
               "CLteForceTasSwitchClass::ResetTasState()",
               "CLteForceTasSwitchClass::ForceTasState() QUOR_MMRf_ForceTasState_V7_r(%d) %s"}) {}
};

}  // namespace QUORCalibrationLibrary
