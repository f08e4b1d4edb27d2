#include "items/base/tdscdma/quor_cal_lib_target_tdscdma_rf_stop_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

QUOR_RESULT CQUORCalLibTargetTdscdmaRfStopHelper::Stop() {
    m_stopped = true;
    return platform::ZEB_CAL_stop_r(static_cast<int>(m_handleId), 3000);
}

CQUORCalLibTargetTdscdmaRfStopHelper::~CQUORCalLibTargetTdscdmaRfStopHelper() {
    // Raw: nothing can be thrown from here; the failure is the log's.
    if (!m_stopped && platform::ZEB_CAL_stop_r(static_cast<int>(m_handleId), 3000) != 0) {
        LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }
}

}  // namespace QUORCalibrationLibrary
