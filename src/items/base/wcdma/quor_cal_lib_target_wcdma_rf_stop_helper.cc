/*
 * Does its work in the destructor, so the stop is sent on every way out of the scope that holds
 * the helper.
 */
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"

#include <vector>

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kStopTimeoutMs = 1000;
constexpr unsigned int kStopConfirmSize = 3452;
constexpr uint32_t kSettleMs = 80;
}  // namespace

CQUORCalLibTargetWcdmaRfStopHelper::~CQUORCalLibTargetWcdmaRfStopHelper() {
    // Receives the stop's confirmation, which is not read afterwards; the call gets the same size
    // constant as the buffer.
    std::vector<unsigned char> confirm(kStopConfirmSize, 0);
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }).QUOR_3Grf_TestStop_r(static_cast<int>(id), kStopTimeoutMs, confirm.data(), kStopConfirmSize);
    // Runs after a failed stop too.
    PauseMilliseconds(kSettleMs);
}

}  // namespace QUORCalibrationLibrary
