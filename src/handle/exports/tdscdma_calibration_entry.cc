// The TD-SCDMA calibration entry: the run's own entry on an active handle, with the last catch
// of every export, so that no error leaves it.

#include "handle/exports/tdscdma_calibration_entry.h"

#include <mutex>

#include "foundation/log/quor_log.h"
#include "handle/exports/export_guard.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/handle_array.h"
#include "portable/dynamic_library.h"

namespace QUORCalibrationLibrary {

uint32_t QUORCalibrationLibrary_TD_CAL_START(uint32_t handleId) {
    namespace q = QUORCalibrationLibrary;
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    if (!table.IsActiveHandle(handleId)) {
        q::LogError(handleId, "%s() Invalid quor_handle", q::kTdscdmaCalStartName);
        return 1;
    }
    QUORCalibrationLibrary_HANDLE& handle = *table.Get(handleId);
    const q::CurrentHandleScope scope(handleId);
    try {
        return static_cast<uint32_t>(q::TdscdmaCalibrationEntry(handle));
    } catch (const CQuorErrorStatus& status) {
        try {
            handle.ReportErrorStatus(status);
        } catch (...) {
            q::LogUnexpectedException(handleId, "QUORCalibrationLibrary_TD_CAL_START");
        }
    } catch (...) {
        q::LogUnexpectedException(handleId, "QUORCalibrationLibrary_TD_CAL_START");
    }
    return 1;
}

int GetMirrickVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision,
                      uint8_t* loaded) {
    static std::mutex lock;
    static uint32_t held[4] = {};
    std::lock_guard<std::mutex> guard(lock);
    int result = 0;
    bool wasLoaded = true;
    if (held[0] == 0 && held[1] == 0 && held[2] == 0 && held[3] == 0) {
        result = ReadLibraryFileVersion("libMirrick.so", held, &wasLoaded);
    }
    if (loaded != nullptr) {
        *loaded = wasLoaded ? 1 : 0;
    }
    if (!wasLoaded) {
        return 0;
    }
    uint32_t* const outputs[4] = {major, minor, build, revision};
    for (size_t i = 0; i < 4; ++i) {
        if (outputs[i] != nullptr) {
            *outputs[i] = held[i];
        }
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
