#pragma once
// CMmrfDpdSmartCharV7: the DPD functionality check (CMmrfFuncCheck with the DPD row): the DPD
// lab sections and route keys, six entries per limit list, LUT modes 3 (OTFC) and 1 (default),
// and invalid RB-pattern indices kept as offset 0, length 1.

#include "lab/func_check/mmrf_func_check.h"

namespace QUORCalibrationLibrary {

class CMmrfDpdSmartCharV7 : public CMmrfFuncCheck {
  public:
    static const FuncCheckVariant kVariant;
    // `ratField` 0x10 LTE, any other NR.
    CMmrfDpdSmartCharV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField);
};

}  // namespace QUORCalibrationLibrary
