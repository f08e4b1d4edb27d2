#include "items/multirat/identity_record_failure.h"

#include <cstdio>

#include "foundation/log/quor_log.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

void ThrowRecordStepFailure(uint32_t handleId, CQuorErrorStatus& status, const char* failure,
                            QUOR_RESULT result) {
    char detail[256];
    std::snprintf(detail, sizeof detail, failure, static_cast<int>(result),
                  TargetErrorText(result));
    LogError(handleId, "%s", detail);
    status.SetError(4001, detail);
    throw status;
}

}  // namespace QUORCalibrationLibrary
