#include "target/qualified_failures.h"

#include "foundation/log/quor_log.h"
#include "handle_view/status_code.h"

namespace QUORCalibrationLibrary {

void RunLoggingFailures(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                        const std::function<void()>& operation, OtherFailureLine other) {
    try {
        operation();
    } catch (CQuorErrorStatus& caught) {
        LogError(handleId, "%s() %s", qualifiedName, caught.GetStatusText());
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        status.SetError(3000, qualifiedName);
        if (other == OtherFailureLine::kFailed) {
            LogError(handleId, "%s() failed.", qualifiedName);
        } else {
            LogError(handleId, "%s() %s", qualifiedName, status.GetStatusText());
        }
        throw status;
    }
}

void RunItemOperation(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                      const std::function<void()>& operation) {
    RunLoggingFailures(handleId, qualifiedName, status, [&] {
        try {
            operation();
        } catch (const CQuorErrorStatus& caught) {
            status = caught;
            throw;
        }
    });
}

}  // namespace QUORCalibrationLibrary
