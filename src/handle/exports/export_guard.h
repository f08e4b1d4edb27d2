#pragma once
// The last catch of an export's guard: whatever it caught that is neither a status code nor an
// error status still leaves one error line in the handle's log before the export returns its
// failure, so that an unexpected failure never goes unseen.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Call only inside a catch block. Logs "<export>() unexpected exception: <what>" (or "... of
// unknown type") at the error level under the handle id; never throws.
void LogUnexpectedException(uint32_t handleId, const char* exportName) noexcept;

}  // namespace QUORCalibrationLibrary
