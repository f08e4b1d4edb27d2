#include "lab/lte_lab/lte_lab_v2_phone_steps.h"

#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_handle_class.h"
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

void PresetInstrument(const CheckedCalls& calls, uint32_t handleId, uint16_t band, bool cca,
                      CRfPortHandleClass& ports) {
    S_LTE_ET_LAB_PRESETTING setting{};
    setting.band = band;
    setting.cca = cca ? 1 : 0;
    calls.VANTIX_LTE_ET_PreSetting_r(static_cast<int>(handleId), &setting);
    const uint16_t port = static_cast<uint16_t>(band - 1);
    ports.SwitchTxPortAndConfigCableLoss(port, kCarkitFromInstrument, 0, 1);
    ports.SwitchRxPortAndConfigCableLoss(port, kCarkitFromInstrument, 0, 1, false);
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
