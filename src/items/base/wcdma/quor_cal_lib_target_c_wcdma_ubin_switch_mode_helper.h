#pragma once
// CQUORCalLibTargetCWcdmaUbinSwitchModeHelper: UBIN mode off for the helper's lifetime, on a
// phone that can switch it, for the blocks that work outside UBIN mode inside a run that holds
// it; on again when the helper ends, also during exception unwinding.

#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_interface.h"

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetCWcdmaUbinSwitchModeHelper
    : public IQUORCalLibTargetCWcdmaUbinSetupInterface {
  public:
    CQUORCalLibTargetCWcdmaUbinSwitchModeHelper(IItemHandle* owner, uint32_t handleId,
                                                bool constructVirtualBases);
    ~CQUORCalLibTargetCWcdmaUbinSwitchModeHelper() override;
};

}  // namespace QUORCalibrationLibrary
