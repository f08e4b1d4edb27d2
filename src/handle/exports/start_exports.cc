// The ten run-start exports and the two start bodies they share. A start claims the slot for
// its whole run (a second start or a de-initialisation meanwhile is refused), occupies it
// when QUORCalibrationLibrary_Init did not, checks and takes over the start record, prepares
// the handle, connects the instrument, runs the default chain and, whatever happened, ends
// the run the same way: instrument disconnected and de-initialised, both report parts
// written, log flushed, slot released; a step of the end that fails is logged by name.

#include <memory>

#include "QUORCalibrationLibrary.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/exports/export_guard.h"
#include "handle/exports/wide_record.h"
#include "handle/flows/run_chain.h"
#include "handle/handle_array.h"
#include "handle/instrument_connection.h"
#include "handle/slot_claim.h"
#include "handle_view/start_config.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

// The multi-DUT test mode in which DUTs share one locked instrument.
constexpr unsigned int kMultiDutModeSharedInstrument = 2;
constexpr unsigned int kReleaseSharedMode = 1;
const char kSharedInstrumentName[] = "GINST";

void EndRun(uint32_t handleId, QUORCalibrationLibrary_HANDLE& handle) {
    const int id = static_cast<int>(handleId);
    Always(handleId, "VANTIX_Common_Disconnect_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Common_Disconnect_r",
                         ReturnedCalls().VANTIX_Common_Disconnect_r(id));
    });
    Always(handleId, "VANTIX_Common_Deinitialize_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Common_Deinitialize_r",
                         ReturnedCalls().VANTIX_Common_Deinitialize_r(id));
    });
    // The reports first, so that a failure of theirs still reaches the log file.
    Always(handleId, "FlushReports", [&handle] { handle.FlushReports(true); });
    Always(handleId, "FlushReports", [&handle] { handle.FlushReports(false); });
    // A log that cannot be written has no place left to tell it; its answer is not used.
    Always(handleId, "FlushLog", [&handle] { handle.FlushLog(); });
    Always(handleId, "ReleaseHandle",
           [handleId] { QUORCalibrationLibrary_Handle_Array::Instance().ReleaseHandle(handleId); });
}

// The slot of the id, occupied by the start when QUORCalibrationLibrary_Init did not; null
// for an id of 32 or more.
QUORCalibrationLibrary_HANDLE* TakeHandle(uint32_t handleId) {
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return nullptr;
    }
    if (!table.IsActiveHandle(handleId)) {
        table.OccupyHandle(handleId);
    }
    return table.Get(handleId);
}

// Runs the guarded part of a start; 1 after any exception, reported through the handle when
// it is a status code or an error status.
template <typename Body>
int32_t Guarded(QUORCalibrationLibrary_HANDLE& handle, Body body) {
    try {
        return body();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Always(handle.GetHandleId(), "ReportStatusCode",
               [&handle, code] { handle.ReportStatusCode(code); });
    } catch (const CQuorErrorStatus& status) {
        Always(handle.GetHandleId(), "ReportErrorStatus",
               [&handle, &status] { handle.ReportErrorStatus(status); });
    } catch (...) {
        LogUnexpectedException(handle.GetHandleId(), "QUORCalibrationLibrary_Start");
    }
    return 1;
}

int32_t ConnectAndRun(uint32_t handleId, QUORCalibrationLibrary_HANDLE& handle, uint32_t viHandle,
                      unsigned int* multiDutMode) {
    S_INSTRUMENT_START_RECORD* record = handle.BuildInstrumentStartRecord(viHandle);
    InitializeRCT(handleId, record, handle.GetStartConfig().ResetInstrument());
    if (multiDutMode != nullptr) {
        unsigned int mode = 0;
        if (AnsweredCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(handleId),
                                                                &mode)) {
            *multiDutMode = mode;
        }
    }
    const int32_t result = RunDefaultCalibrationChain(handle);
    if (result == 0) {
        Log(handleId, "Calibration Done.");
    }
    return result;
}

int32_t StartInternal(uint32_t handleId, const S_START_CONFIG* cfg,
                      QUORCalibrationLibrary_STATUS_CallBack callback, S_STATUS_RECORD* statusOut,
                      int* stopFlag) {
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, "StartInternal")) {
        return 1;
    }
    QUORCalibrationLibrary_HANDLE* handle = TakeHandle(handleId);
    if (handle == nullptr) {
        return 1;
    }
    CurrentHandleScope scope(handleId);
    const int32_t result = Guarded(*handle, [&]() -> int32_t {
        handle->CheckPlatformSupport(cfg);
        handle->SetGpsCoClockMeasured(false);
        handle->SetCallerStatusRecord(statusOut);
        handle->PrepareStart(handleId, cfg, callback, stopFlag);
        return ConnectAndRun(handleId, *handle, 0, nullptr);
    });
    EndRun(handleId, *handle);
    return result;
}

int32_t StartInternalMultiThread(uint32_t handleId, const S_START_CONFIG* cfg,
                                 QUORCalibrationLibrary_MT_STATUS_CallBack callback,
                                 uint32_t* userContext, S_STATUS_RECORD* statusOut, int* stopFlag,
                                 uint32_t viHandle) {
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, "StartInternalMultiThread")) {
        return 1;
    }
    QUORCalibrationLibrary_HANDLE* handle = TakeHandle(handleId);
    if (handle == nullptr) {
        return 1;
    }
    CurrentHandleScope scope(handleId);
    unsigned int multiDutMode = 0;
    const int32_t result = Guarded(*handle, [&]() -> int32_t {
        handle->CheckPlatformSupport(cfg);
        handle->SetGpsCoClockMeasured(false);
        handle->SetCallerStatusRecord(statusOut);
        handle->PrepareStartMultiThread(handleId, cfg, callback, userContext, stopFlag);
        return ConnectAndRun(handleId, *handle, viHandle, &multiDutMode);
    });
    if (result != 0) {
        // A failed DUT must not keep an instrument the other DUTs share.
        const int id = static_cast<int>(handleId);
        if (multiDutMode == kMultiDutModeSharedInstrument) {
            Always(handleId, "VANTIX_Instrument_ReleaseShared_r", [handleId, id] {
                LogFailedEndCall(handleId, "VANTIX_Instrument_ReleaseShared_r",
                                 ReturnedCalls().VANTIX_Instrument_ReleaseShared_r(
                                     id, kReleaseSharedMode, kSharedInstrumentName));
            });
        }
        Always(handleId, "VANTIX_Instrument_UNLOCK_r", [handleId, id] {
            LogFailedEndCall(handleId, "VANTIX_Instrument_UNLOCK_r",
                             ReturnedCalls().VANTIX_Instrument_UNLOCK_r(id));
        });
    }
    EndRun(handleId, *handle);
    return result;
}

}  // namespace
}  // namespace QUORCalibrationLibrary

using QUORCalibrationLibrary::StartInternal;
using QUORCalibrationLibrary::StartInternalMultiThread;
using QUORCalibrationLibrary::WithWideRecord;

QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_StartW(uint32_t handleId, const S_START_CONFIG* cfg,
                              QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag) {
    return StartInternal(handleId, cfg, callback, nullptr, stopFlag);
}

QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_Start(uint32_t handleId, const S_START_CONFIG_A* cfg,
                             QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag) {
    return WithWideRecord(handleId, cfg, [&](const S_START_CONFIG* wide) {
        return QUORCalibrationLibrary_StartW(handleId, wide, callback, stopFlag);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCodeW(
    uint32_t handleId, const S_START_CONFIG* cfg, S_STATUS_RECORD* statusOut, int* stopFlag) {
    return StartInternal(handleId, cfg, nullptr, statusOut, stopFlag);
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCode(
    uint32_t handleId, const S_START_CONFIG_A* cfg, S_STATUS_RECORD* statusOut, int* stopFlag) {
    return WithWideRecord(handleId, cfg, [&](const S_START_CONFIG* wide) {
        return QUORCalibrationLibrary_StartWithRetrunedStatusCodeW(handleId, wide, statusOut,
                                                                   stopFlag);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartForMultiThreadW(
    uint32_t handleId, const S_START_CONFIG* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag) {
    return StartInternalMultiThread(handleId, cfg, callback, userContext, nullptr, stopFlag, 0);
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartForMultiThread(
    uint32_t handleId, const S_START_CONFIG_A* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag) {
    return WithWideRecord(handleId, cfg, [&](const S_START_CONFIG* wide) {
        return QUORCalibrationLibrary_StartForMultiThreadW(handleId, wide, callback, userContext,
                                                           stopFlag);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThreadW(
    uint32_t handleId, const S_START_CONFIG* cfg, S_STATUS_RECORD* statusOut, uint32_t* userContext,
    int* stopFlag) {
    return StartInternalMultiThread(handleId, cfg, nullptr, userContext, statusOut, stopFlag, 0);
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThread(
    uint32_t handleId, const S_START_CONFIG_A* cfg, S_STATUS_RECORD* statusOut,
    uint32_t* userContext, int* stopFlag) {
    return WithWideRecord(handleId, cfg, [&](const S_START_CONFIG* wide) {
        return QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThreadW(
            handleId, wide, statusOut, userContext, stopFlag);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithViHandleForMultiThreadW(
    uint32_t handleId, const S_START_CONFIG* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag,
    uint32_t viHandle) {
    return StartInternalMultiThread(handleId, cfg, callback, userContext, nullptr, stopFlag,
                                    viHandle);
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithViHandleForMultiThread(
    uint32_t handleId, const S_START_CONFIG_A* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag,
    uint32_t viHandle) {
    return WithWideRecord(handleId, cfg, [&](const S_START_CONFIG* wide) {
        return QUORCalibrationLibrary_StartWithViHandleForMultiThreadW(
            handleId, wide, callback, userContext, stopFlag, viHandle);
    });
}
