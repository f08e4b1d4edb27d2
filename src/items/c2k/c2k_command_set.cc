#include "items/c2k/c2k_command_set.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

bool IsMultiModeC2kTarget(uint32_t handleId) {
    int result = 0;
    // A phone that cannot tell takes the legacy commands.
    if (!AnsweredCalls().QUOR_MMC2K_IsMultiModeTarget_r(static_cast<int>(handleId), &result)) {
        LogWarning(handleId, "QUOR_MMC2K_IsMultiModeTarget_r failed: legacy C2K commands");
        return false;
    }
    return result == 1;
}

}  // namespace QUORCalibrationLibrary
