#pragma once
// CMmrfEtFuncCheckV8: the ET functionality check (CMmrfFuncCheck with the ET row): the ET lab
// sections and route keys, three entries per limit list, LUT modes 7 (OTFC) and 5 (default),
// and invalid RB-pattern indices refused.

#include "lab/func_check/mmrf_func_check.h"

namespace QUORCalibrationLibrary {

class CMmrfEtFuncCheckV8 : public CMmrfFuncCheck {
  public:
    static const FuncCheckVariant kVariant;
    // `ratField` 0x10 LTE, any other NR.
    CMmrfEtFuncCheckV8(IItemHandle* owner, uint32_t handleId, uint16_t ratField);
};

}  // namespace QUORCalibrationLibrary
