#include "handle/flows/flow_refusal.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/library_handle.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

void RefuseFlow(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                const char* flowName, int32_t code, const std::string& detail) {
    status.SetError(code, detail.c_str());
    handle.ReportErrorStatus(status);
    handle.AddErrorStatusReport(status);
    LogError(handle.GetHandleId(), "%s() %s", flowName, status.GetStatusText());
    throw status;
}

void ThrowFlowRefusal(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                      const char* flowName, int32_t code, const std::string& detail) {
    status.SetError(code, detail.c_str());
    handle.AddErrorStatusReport(status);
    LogError(handle.GetHandleId(), "%s() %s", flowName, status.GetStatusText());
    throw status;
}

int32_t RefuseTarget(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                     const std::string& line, const std::string& detail) {
    constexpr int32_t kCapabilityNotSupported = 4004;
    LogError(handle.GetHandleId(), "%s", line.c_str());
    status.SetError(kCapabilityNotSupported, detail.c_str());
    handle.ReportErrorStatus(status);
    handle.AddErrorStatusReport(status);
    return 1;
}

void RefuseClassNotBuilt(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                         const char* flowName, const char* itemClass) {
    RefuseFlow(handle, status, flowName, kClassNotBuilt,
               std::string(itemClass) + " is not built in this library");
}

void CheckFlowCommand(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                      const char* flowName, const char* command, int result) {
    constexpr int32_t kTargetCommandFailed = 4001;
    if (result != 0) {
        RefuseFlow(handle, status, flowName, kTargetCommandFailed,
                   ErrorDetailCommandErrorString(command, result, TargetErrorText(result)));
    }
}

}  // namespace QUORCalibrationLibrary
