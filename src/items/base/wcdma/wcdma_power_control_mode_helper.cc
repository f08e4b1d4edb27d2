#include "items/base/wcdma/wcdma_power_control_mode_helper.h"

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

CWcdmaPowerControlModeHelper::CWcdmaPowerControlModeHelper(uint32_t handleId)
    : m_handleId(handleId) {
    // Yes/no: a refused mode is fatal to the run, logged before the RAT's command failure.
    if (!AnsweredCalls().QUOR_3Grf_SetPowerControlMode_r(static_cast<int>(m_handleId), 2000, 0)) {
        LogFatal(m_handleId,
                 "Set power control mode (0) failed: (Possibly non-recoverable error occurred)");
        ThrowRatCommandFailure(RAT_INDEX_WCDMA, "QUOR_3Grf_SetPowerControlMode_r");
    }
}

void CWcdmaPowerControlModeHelper::Restore() {
    if (m_restored) {
        return;
    }
    m_restored = true;
    if (!AnsweredCalls().QUOR_3Grf_SetPowerControlMode_r(static_cast<int>(m_handleId), 500, 1)) {
        LogFatal(m_handleId,
                 "Set power control mode (1) failed: (Possibly non-recoverable error occurred)");
        ThrowRatCommandFailure(RAT_INDEX_WCDMA, "QUOR_3Grf_SetPowerControlMode_r");
    }
}

CWcdmaPowerControlModeHelper::~CWcdmaPowerControlModeHelper() {
    if (m_restored) {
        return;
    }
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id,
                 "Set power control mode (1) failed: (Possibly non-recoverable error occurred)");
    }).QUOR_3Grf_SetPowerControlMode_r(static_cast<int>(id), 500, 1);
}

}  // namespace QUORCalibrationLibrary
