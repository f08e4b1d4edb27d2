#pragma once
// CQUORCalLibTargetCTdscdmaUbinSetupHelper: TD-SCDMA UBIN mode on for the helper's lifetime on
// a phone with UBIN, off again when it ends, also during exception unwinding.

#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_interface.h"

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetCTdscdmaUbinSetupHelper
    : public IQUORCalLibTargetCTdscdmaUbinSetupInterface {
  public:
    CQUORCalLibTargetCTdscdmaUbinSetupHelper(IItemHandle* owner, uint32_t handleId,
                                             bool constructVirtualBases)
        : IQUORCalLibTargetCTdscdmaUbinSetupInterface(owner, handleId, constructVirtualBases) {
        if (IsUbinSupported()) {
            DoTdscdmaUbinInit();
            m_active = 1;
        }
    }
    ~CQUORCalLibTargetCTdscdmaUbinSetupHelper() override {
        if (m_active != 0) {
            DoTdscdmaUbinDeInit();
        }
    }
};

}  // namespace QUORCalibrationLibrary
