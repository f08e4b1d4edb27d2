#include "items/base/wcdma/wcdma_power_control_mode_helper.h"

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

CWcdmaPowerControlModeHelper::CWcdmaPowerControlModeHelper(uint32_t handleId)
    : m_handleId(handleId) {
    if (platform::QUOR_3Grf_SetPowerControlMode_r(static_cast<int>(m_handleId), 2000, 0) != 0) {
        LogFatal(m_handleId,
                 "Set power control mode (0) failed: (Possibly non-recoverable error occurred)");
        ThrowRatCommandFailure(RAT_INDEX_WCDMA, "QUOR_3Grf_SetPowerControlMode_r");
    }
}

CWcdmaPowerControlModeHelper::~CWcdmaPowerControlModeHelper() {
    if (platform::QUOR_3Grf_SetPowerControlMode_r(static_cast<int>(m_handleId), 500, 1) != 0) {
        LogFatal(m_handleId,
                 "Set power control mode (1) failed: (Possibly non-recoverable error occurred)");
    }
}

}  // namespace QUORCalibrationLibrary
