/*
 * Ties UBIN mode to an object's scope, with m_active carrying the constructor's decision to the
 * destructor.
 */
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_helper.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetCWcdmaUbinSetupHelper::CQUORCalLibTargetCWcdmaUbinSetupHelper(
    IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IQUORCalLibTargetCWcdmaUbinSetupInterface(owner, handleId, constructVirtualBases) {
    if (IsUbinSwitchSupported()) {
        DoWcdmaUbinInit();
        // Set even when the init command failed, which is only logged, so the deinit is still
        // sent.
        m_active = 1;
    }
}

CQUORCalLibTargetCWcdmaUbinSetupHelper::~CQUORCalLibTargetCWcdmaUbinSetupHelper() {
    if (m_active != 0) {
        DoWcdmaUbinDeInit();
    }
}

}  // namespace QUORCalibrationLibrary
