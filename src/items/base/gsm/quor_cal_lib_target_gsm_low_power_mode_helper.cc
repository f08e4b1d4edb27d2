#include "items/base/gsm/quor_cal_lib_target_gsm_low_power_mode_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetGsmLowPowerModeHelper::CQUORCalLibTargetGsmLowPowerModeHelper(uint32_t handleId)
    : m_handleId(handleId) {
    const uint32_t id = m_handleId;
    if (AnsweredCalls([id](int32_t) {
            LogError(id, "Eneter low power mode failed");
        }).QUOR_Rf_SetLowPowerMode_r(static_cast<int>(id), 500, 0)) {
        Log(id, "Enter low power mode ==>");
    }
}

CQUORCalLibTargetGsmLowPowerModeHelper::~CQUORCalLibTargetGsmLowPowerModeHelper() {
    const uint32_t id = m_handleId;
    if (AnsweredCalls([id](int32_t) {
            LogError(id, "Eneter full power mode failed");
        }).QUOR_Rf_SetLowPowerMode_r(static_cast<int>(id), 500, 1)) {
        Log(id, "Enter full power mode <==");
    }
}

}  // namespace QUORCalibrationLibrary
