#pragma once
// The failure of a C2K phone command: a fatal log line, then 4001 (RAT C2K) with the command.

#include <cstdint>

#include "items/base/rat_command_failure.h"

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kC2kQueryTimeoutMs = 5000;

[[noreturn]] void ThrowC2kCommandFailure(uint32_t handleId, const char* fatalLine,
                                         const char* command);

}  // namespace QUORCalibrationLibrary
