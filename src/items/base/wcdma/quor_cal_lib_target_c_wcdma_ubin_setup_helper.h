#pragma once
// CQUORCalLibTargetCWcdmaUbinSetupHelper: UBIN mode on for the helper's lifetime, on a phone
// that can switch it; off again when the helper ends, also during exception unwinding.

#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_interface.h"

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetCWcdmaUbinSetupHelper : public IQUORCalLibTargetCWcdmaUbinSetupInterface {
  public:
    CQUORCalLibTargetCWcdmaUbinSetupHelper(IItemHandle* owner, uint32_t handleId,
                                           bool constructVirtualBases);
    ~CQUORCalLibTargetCWcdmaUbinSetupHelper() override;
};

}  // namespace QUORCalibrationLibrary
