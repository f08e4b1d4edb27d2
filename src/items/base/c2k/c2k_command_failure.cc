#include "items/base/c2k/c2k_command_failure.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

void ThrowC2kCommandFailure(uint32_t handleId, const char* fatalLine, const char* command) {
    LogFatal(handleId, "%s", fatalLine);
    ThrowRatCommandFailure(RAT_INDEX_C2K, command);
}

}  // namespace QUORCalibrationLibrary
