#include "handle/exports/export_guard.h"

#include <exception>

#include "foundation/log/quor_log.h"
#include "handle/flows/wcn_test_flows.h"

namespace QUORCalibrationLibrary {

void LogUnexpectedException(uint32_t handleId, const char* exportName) noexcept {
    const char* name = exportName != nullptr ? exportName : "";
    try {
        try {
            throw;
        } catch (E_QUORCalibrationLibrary_RESULT) {
            // A connectivity flow's run result: the flow reported its failure itself.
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
