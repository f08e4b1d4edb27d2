#pragma once
// CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper: TD-SCDMA UBIN mode off for the helper's
// lifetime on a phone with UBIN, for a step that must run outside it; on again when it ends.

#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_interface.h"

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper
    : public IQUORCalLibTargetCTdscdmaUbinSetupInterface {
  public:
    CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper(IItemHandle* owner, uint32_t handleId,
                                                  bool constructVirtualBases)
        : IQUORCalLibTargetCTdscdmaUbinSetupInterface(owner, handleId, constructVirtualBases) {
        if (IsUbinSupported()) {
            DoTdscdmaUbinDeInit();
            m_active = 1;
        }
    }
    ~CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper() override {
        if (m_active != 0) {
            DoTdscdmaUbinInit();
        }
    }
};

}  // namespace QUORCalibrationLibrary
