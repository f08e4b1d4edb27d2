// The life-cycle exports QUORCalibrationLibrary_Init and QUORCalibrationLibrary_DeInit, and the
// locale set-up done when the library is loaded.

#include <locale>
#include <stdexcept>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/crystal_sharing_registration.h"
#include "handle/exports/export_guard.h"
#include "handle/handle_array.h"
#include "handle/slot_claim.h"
#include "handle_view/library_versions.h"

namespace QUORCalibrationLibrary {
namespace {

// When the library is loaded, the user's default locale becomes the global locale for the
// character-type category only. A process without a usable default locale keeps its own.
struct LoadTimeLocale {
    LoadTimeLocale() {
        try {
            std::locale::global(std::locale(std::locale(), std::locale(""), std::locale::ctype));
        } catch (const std::runtime_error&) {
        }
    }
};
[[maybe_unused]] const LoadTimeLocale g_loadTimeLocale;

}  // namespace
}  // namespace QUORCalibrationLibrary

using QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE;
using QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array;

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_Init(uint32_t handleId) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    try {
        QUORCalibrationLibrary::CurrentHandleScope scope(handleId);
        // The crystal items reach the other RATs' items through these writers.
        QUORCalibrationLibrary::EnsureCrystalResultWriters();
        QUORCalibrationLibrary_Handle_Array& table =
            QUORCalibrationLibrary_Handle_Array::Instance();
        // A failure is told only by the result and the error line: a slot in use belongs to a
        // running handle, whose records and callbacks stay untouched.
        if (table.OccupyHandle(handleId) != QUORCalibrationLibrary_Handle_Array::kOccupied) {
            QUORCalibrationLibrary::LogError(handleId, "%s() OccupyHandle fail. quor_handle: %d",
                                             "QUORCalibrationLibrary_Init",
                                             static_cast<int>(handleId));
            return 1;
        }
        if (!table.IsActiveHandle(handleId)) {
            QUORCalibrationLibrary::LogError(handleId, "%s() IsActiveHandle fail. quor_handle: %d",
                                             "QUORCalibrationLibrary_Init",
                                             static_cast<int>(handleId));
            return 1;
        }
        QUORCalibrationLibrary::BuildVersionTexts();
        return 0;
    } catch (...) {
        QUORCalibrationLibrary::LogUnexpectedException(handleId, "QUORCalibrationLibrary_Init");
        return 1;
    }
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_DeInit(uint32_t handleId) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    // A run in progress keeps its handle: resetting it would pull the run's state away.
    const QUORCalibrationLibrary::SlotClaim claim(handleId);
    if (!QUORCalibrationLibrary::ClaimOrRefuse(claim, handleId, "QUORCalibrationLibrary_DeInit")) {
        return 1;
    }
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    QUORCalibrationLibrary_HANDLE* handle = table.Get(handleId);
    try {
        handle->CloseLogFile();
        table.ReleaseHandle(handleId);
        return 0;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        handle->ReportStatusCode(code);
    } catch (const CQuorErrorStatus& status) {
        handle->ReportErrorStatus(status);
    } catch (...) {
        QUORCalibrationLibrary::LogUnexpectedException(handleId, "QUORCalibrationLibrary_DeInit");
    }
    return 1;
}
