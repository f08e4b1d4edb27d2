#pragma once
// The last catch of an export's guard: whatever it caught that is neither a status code nor an
// error status still leaves one error line in the handle's log before the export returns its
// failure, so that an unexpected failure never goes unseen.

#include <cstdint>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

// Call only inside a catch block. Logs "<export>() unexpected exception: <what>" (or "... of
// unknown type") at the error level under the handle id; never throws.
void LogUnexpectedException(uint32_t handleId, const char* exportName) noexcept;

// An end step of a run: it runs even when one before it failed; what failed is logged under
// the step's name, and the run's result stays what the run made it.
template <typename Step>
void Always(uint32_t handleId, const char* stepName, Step step) {
    try {
        step();
    } catch (...) {
        LogUnexpectedException(handleId, stepName);
    }
}

// An instrument call of a run's end, whose failure only the log can tell.
inline void LogFailedEndCall(uint32_t handleId, const char* call, int result) {
    if (result != 0) {
        LogError(handleId, "%s() failed: %d", call, result);
    }
}

}  // namespace QUORCalibrationLibrary
