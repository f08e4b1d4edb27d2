#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetGsmRfStopHelper::~CQUORCalLibTargetGsmRfStopHelper() {
    if (platform::QUOR_Rf_Stop_Ex_r(static_cast<int>(m_handleId), 3000) != 0) {
        LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }
}

CGsmTxpcPdResetHelper::~CGsmTxpcPdResetHelper() {
    // Not supported, or no answer: nothing to clear and nothing to say.
    if (QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(static_cast<int>(m_handleId), 1000,
                                                          "QUOR_Rf_TXPC_CL_ResetPdData_r") != 0) {
        return;
    }
    RfTxpcClResetPdDataReq request{};
    request.one = 1;
    request.zero = 0;
    request.modulation = static_cast<uint8_t>(m_modulation);
    if (platform::QUOR_Rf_TXPC_CL_ResetPdData_r(static_cast<int>(m_handleId), 2000, &request) !=
        0) {
        LogFatal(m_handleId, "PD Reset failed: please reset target. The next calibration may failed");
    }
}

CQUORCalLibTargetGsmSineWaveDetectionHelper::CQUORCalLibTargetGsmSineWaveDetectionHelper(
    uint32_t handleId)
    : m_handleId(handleId) {
    if (platform::QUOR_Rf_SetSineWaveDetection_r(static_cast<int>(m_handleId), 1000, 1) != 0) {
        LogFatal(m_handleId,
                 "enable RF sine wave detection failed: (Possibly non-recoverable error occurred)");
    }
}

CQUORCalLibTargetGsmSineWaveDetectionHelper::~CQUORCalLibTargetGsmSineWaveDetectionHelper() {
    if (platform::QUOR_Rf_SetSineWaveDetection_r(static_cast<int>(m_handleId), 1000, 0) != 0) {
        LogFatal(m_handleId,
                 "disable RF sine wave detection failed: (Possibly non-recoverable error occurred)");
    }
}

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
