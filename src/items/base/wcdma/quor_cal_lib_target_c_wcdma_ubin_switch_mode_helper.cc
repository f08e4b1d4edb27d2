/*
 * Reverses the setup helper: leaves UBIN mode on construction and enters it again on destruction,
 * if the phone can switch.
 */
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_switch_mode_helper.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetCWcdmaUbinSwitchModeHelper::CQUORCalLibTargetCWcdmaUbinSwitchModeHelper(
    IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IQUORCalLibTargetCWcdmaUbinSetupInterface(owner, handleId, constructVirtualBases) {
    if (IsUbinSwitchSupported()) {
        Log(m_ubinHandleId,
            "CQUORCalLibTargetCWcdmaUbinSwitchModeHelper::"
            "CQUORCalLibTargetCWcdmaUbinSwitchModeHelper() UBIN deinit.");
        DoWcdmaUbinDeInit();
        m_active = 1;
    }
}

CQUORCalLibTargetCWcdmaUbinSwitchModeHelper::~CQUORCalLibTargetCWcdmaUbinSwitchModeHelper() {
    if (m_active != 0) {
        Log(m_ubinHandleId,
            "CQUORCalLibTargetCWcdmaUbinSwitchModeHelper::"
            "CQUORCalLibTargetCWcdmaUbinSwitchModeHelper() UBIN init.");
        // The mode before construction is never asked for, so UBIN mode is requested here even if
        // it was off then; the helper therefore belongs inside a run that holds UBIN mode.
        DoWcdmaUbinInit();
    }
}

}  // namespace QUORCalibrationLibrary
