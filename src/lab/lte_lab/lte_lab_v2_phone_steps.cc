#include "lab/lte_lab/lte_lab_v2_phone_steps.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace lte_lab_v2 {

namespace {
constexpr unsigned int kPuschTimeoutMs = 10000;
constexpr unsigned int kStopTimeoutMs = 5000;
}  // namespace

bool ExecutePuschTxCmd(uint32_t handleId, const char* className,
                       const ErfTxPusch2UlRequest& request) {
    Log(handleId, "%s::ExecutePuschTxCmd()", className);
    const ErfTxPuschV2Req wire = SameBytesAs<ErfTxPuschV2Req>(request);
    unsigned int status = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V2_r(
        static_cast<int>(handleId), kPuschTimeoutMs, &wire, &status);
    if (result == 0) {
        return true;
    }
    LogError(handleId, "QUOR_ERf_TxPusch_V2_r (%d) %s", static_cast<int>(result),
             TargetErrorText(result));
    Log(handleId, "%s",
        status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
    StopAfterFailure(handleId);
    return false;
}

bool StopTestMode(uint32_t handleId, const char* className) {
    Log(handleId, "%s::StopTestMode()", className);
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(handleId), kStopTimeoutMs);
    if (result != 0) {
        Log(handleId, "QUOR_ERf_StopTestMode_r,QuorResult = %d", static_cast<int>(result));
        return false;
    }
    return true;
}

void StopAfterFailure(uint32_t handleId) {
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(handleId), kStopTimeoutMs);
    if (result != 0) {
        LogError(handleId, "QUOR_ERf_StopTestMode_r,QuorResult = %d after a failed point",
                 static_cast<int>(result));
    }
}

}  // namespace lte_lab_v2
}  // namespace QUORCalibrationLibrary
