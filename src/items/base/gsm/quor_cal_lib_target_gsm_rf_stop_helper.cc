#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetGsmRfStopHelper::~CQUORCalLibTargetGsmRfStopHelper() {
    if (platform::QUOR_Rf_Stop_Ex_r(static_cast<int>(m_handleId), 3000) != 0) {
        LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }
}

}  // namespace QUORCalibrationLibrary
