#include "items/base/gsm/quor_cal_lib_target_gsm_low_power_mode_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetGsmLowPowerModeHelper::CQUORCalLibTargetGsmLowPowerModeHelper(uint32_t handleId)
    : m_handleId(handleId) {
    if (platform::QUOR_Rf_SetLowPowerMode_r(static_cast<int>(m_handleId), 500, 0) == 0) {
        Log(m_handleId, "Enter low power mode ==>");
    } else {
        LogError(m_handleId, "Eneter low power mode failed");
    }
}

CQUORCalLibTargetGsmLowPowerModeHelper::~CQUORCalLibTargetGsmLowPowerModeHelper() {
    if (platform::QUOR_Rf_SetLowPowerMode_r(static_cast<int>(m_handleId), 500, 1) == 0) {
        Log(m_handleId, "Enter full power mode <==");
    } else {
        LogError(m_handleId, "Eneter full power mode failed");
    }
}

}  // namespace QUORCalibrationLibrary
