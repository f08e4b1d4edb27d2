#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetGsmRfStopHelper::~CQUORCalLibTargetGsmRfStopHelper() {
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }).QUOR_Rf_Stop_Ex_r(static_cast<int>(id), 3000);
}

}  // namespace QUORCalibrationLibrary
