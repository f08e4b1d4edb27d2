#include "target/quor_cal_lib_target_mm_rf_stop_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kStopTimeoutMs = 5000;
}

CQUORCalLibTargetMmRfStopHelper::CQUORCalLibTargetMmRfStopHelper(uint32_t handleId,
                                                                 uint32_t ratMask, bool isMmrf)
    : m_handleId(handleId), m_ratMask(ratMask), m_isMmrf(isMmrf ? 1 : 0) {}

void CQUORCalLibTargetMmRfStopHelper::Stop() {
    const int id = static_cast<int>(m_handleId);
    QUOR_RESULT result = 0;
    if (m_isMmrf != 0) {
        Log(m_handleId, "CQUORCalLibTargetMmRfStopHelper::QUOR_MMRf_EN_TestStop_V7_r()");
        result = ReturnedCalls().QUOR_MMRf_EN_TestStop_V7_r(id, kStopTimeoutMs, m_ratMask);
    } else {
        Log(m_handleId, "CQUORCalLibTargetLteRfStopHelper::QUOR_ERf_StopTestMode_r()");
        result = QuorApi().QUOR_ERf_StopTestMode_r(id, kStopTimeoutMs);
    }
    if (result != 0) {
        LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }
}

}  // namespace QUORCalibrationLibrary
