#include "handle/exports/export_guard.h"

#include <exception>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

void LogUnexpectedException(uint32_t handleId, const char* exportName) noexcept {
    const char* name = exportName != nullptr ? exportName : "";
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            LogError(handleId, "%s() unexpected exception: %s", name, error.what());
        } catch (...) {
            LogError(handleId, "%s() unexpected exception of unknown type", name);
        }
    } catch (...) {
        // The log itself failed: nothing is left to tell.
    }
}

}  // namespace QUORCalibrationLibrary
