#include "items/base/nr/nr_nsft_basic_class.h"

#include "foundation/log/quor_log.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

void ResetNrDownlinkCounters(uint32_t handleId, CQuorErrorStatus& status) {
    static constexpr char kName[] = "QUORCalibrationLibrary::CNrNsftBasicClass::ResetCounter";
    try {
        Log(handleId, "%s(): Rest DUT Rx Counter Start.", kName);
        const QUOR_RESULT result =
            QuorApi().QUOR_NRf_ResetCounter_r(static_cast<int>(handleId), 10000);
        if (result != 0) {
            status.SetError(4010, nullptr);
            LogError(handleId, "QUOR_NRf_ResetCounter_r (%d) %s", result, TargetErrorText(result));
            throw status;
        }
        Log(handleId, "%s(): Rest DUT Rx Counter Done.", kName);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        status.SetError(4001, "QUOR_NRf_ResetCounter_r");
        LogError(handleId, "%s() %s", kName, status.GetStatusText());
        throw status;
    }
}

}  // namespace QUORCalibrationLibrary
