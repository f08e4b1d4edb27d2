#pragma once
// The one way agents, item bases and items report a failure of an operation under its
// qualified name before passing it on.

#include <cstdint>
#include <functional>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// How an operation's failure that is no error status is logged: with the 3000 status text
// ("%s() %s"), or as "%s() failed." with the name alone.
enum class OtherFailureLine { kStatusText, kFailed };

// Runs an operation named `qualifiedName`: an error status it throws is logged "%s() %s" and
// passes on; a status code passes on; anything else becomes error 3000 with the name as
// detail, logged as `other` says.
void RunLoggingFailures(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                        const std::function<void()>& operation,
                        OtherFailureLine other = OtherFailureLine::kStatusText);

// The same, an other failure logged as "%s() failed.".
inline void RunLoggingAsFailed(uint32_t handleId, const char* qualifiedName,
                               CQuorErrorStatus& status, const std::function<void()>& operation) {
    RunLoggingFailures(handleId, qualifiedName, status, operation, OtherFailureLine::kFailed);
}

// The same for an item's own operation: an error status thrown by a call or a reader it used
// becomes the item's own (`status`) before it passes on.
void RunItemOperation(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                      const std::function<void()>& operation);

}  // namespace QUORCalibrationLibrary
