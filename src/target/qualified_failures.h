#pragma once
// The one way agents, item bases and items report a failure of an operation under its
// qualified name before passing it on.

#include <cstdint>
#include <functional>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// Runs an operation named `qualifiedName`: an error status it throws is logged "%s() %s" and
// passes on; a status code passes on; anything else becomes error 3000 with the name as
// detail, logged the same way.
void RunLoggingFailures(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                        const std::function<void()>& operation);

}  // namespace QUORCalibrationLibrary
