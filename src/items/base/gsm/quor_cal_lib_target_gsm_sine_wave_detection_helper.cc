#include "items/base/gsm/quor_cal_lib_target_gsm_sine_wave_detection_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetGsmSineWaveDetectionHelper::CQUORCalLibTargetGsmSineWaveDetectionHelper(
    uint32_t handleId)
    : m_handleId(handleId) {
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id,
                 "enable RF sine wave detection failed: (Possibly non-recoverable error occurred)");
    }).QUOR_Rf_SetSineWaveDetection_r(static_cast<int>(id), 1000, 1);
}

CQUORCalLibTargetGsmSineWaveDetectionHelper::~CQUORCalLibTargetGsmSineWaveDetectionHelper() {
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(
            id, "disable RF sine wave detection failed: (Possibly non-recoverable error occurred)");
    }).QUOR_Rf_SetSineWaveDetection_r(static_cast<int>(id), 1000, 0);
}

}  // namespace QUORCalibrationLibrary
