#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kTimeoutMs = 1000;
}

CWcdmaPaDriftCompHelper::CWcdmaPaDriftCompHelper(uint32_t handleId, bool enable,
                                                 WcdmaCapabilitySummary capability)
    : m_handleId(handleId), m_capability(capability) {
    // Yes/no: a refused setting is fatal to the run, logged before the RAT's command failure.
    if (Supported() && !AnsweredCalls().QUOR_3Grf_SetTxPaDriftCompEnable_r(
                           static_cast<int>(m_handleId), kTimeoutMs, enable ? 1 : 0)) {
        LogFatal(m_handleId,
                 "Set Pa drift compensation to (%s) failed: (Possibly non-recoverable error "
                 "occurred)",
                 enable ? "true" : "false");
        ThrowRatCommandFailure(RAT_INDEX_WCDMA, "QUOR_3Grf_SetTxPaDriftCompEnable_r");
    }
}

CWcdmaPaDriftCompHelper::~CWcdmaPaDriftCompHelper() {
    if (!Supported()) {
        return;
    }
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id,
                 "Set Pa drift compensation to (false) failed: (Possibly non-recoverable error "
                 "occurred)");
    }).QUOR_3Grf_SetTxPaDriftCompEnable_r(static_cast<int>(id), kTimeoutMs, 0);
}

bool CWcdmaPaDriftCompHelper::Supported() const {
    return (m_capability.capability & kWcdmaCapabilityPaDriftBit) != 0;
}

}  // namespace QUORCalibrationLibrary
