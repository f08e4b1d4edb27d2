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

// The same for an item's own operation: an error status thrown by a call or a reader it used
// becomes the item's own (`status`) before it passes on.
void RunItemOperation(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                      const std::function<void()>& operation);

}  // namespace QUORCalibrationLibrary
