#include "items/base/gsm/quor_cal_lib_target_gsm_sine_wave_detection_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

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
        LogFatal(
            m_handleId,
            "disable RF sine wave detection failed: (Possibly non-recoverable error occurred)");
    }
}

}  // namespace QUORCalibrationLibrary
