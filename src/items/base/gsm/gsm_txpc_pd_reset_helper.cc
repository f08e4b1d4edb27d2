#include "items/base/gsm/gsm_txpc_pd_reset_helper.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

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
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "PD Reset failed: please reset target. The next calibration may failed");
    }).QUOR_Rf_TXPC_CL_ResetPdData_r(static_cast<int>(id), 2000, &request);
}

}  // namespace QUORCalibrationLibrary
