// The lab-tuning start: QUORCalibrationLibrary_LabTuning_Start (ANSI) and its wide form, both
// through the internal lab start. The lab start runs on a slot that QUORCalibrationLibrary_Init
// occupied and leaves it occupied. It refuses a phone older than LTE RF generation 3, prepares
// the handle from the lab record, connects the instrument and the power supply, runs the
// thirteen lab steps in their order until one fails, and whatever happened disconnects both,
// writes the main part of the reports and closes the files.

#include <memory>

#include "QUORCalibrationLibrary.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/exports/export_guard.h"
#include "handle/flows/lab_tuning_flow.h"
#include "handle/handle_array.h"
#include "handle/instrument_connection.h"
#include "handle/lab_start_config.h"
#include "handle/slot_claim.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kInternalStartName[] = "QUORCalibrationLibrary_LabTuning_InternalStart";
constexpr int32_t kNotSupported = 4004;
constexpr int32_t kInstrumentError = 5001;

[[noreturn]] void ThrowLabError(uint32_t handleId, int32_t code) {
    const CQuorErrorStatus status(code, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                                  nullptr);
    LogError(handleId, "%s() %s", kInternalStartName, status.GetStatusText());
    throw status;
}

int32_t LabBody(uint32_t handleId, QUORCalibrationLibrary_HANDLE& handle,
                const S_LAB_TUNING_START_CONFIG* cfg,
                QUORCalibrationLibrary_STATUS_CallBack callback, S_STATUS_RECORD* statusOut,
                int* stopFlag) {
    try {
        if (!handle.IsLabTuningSupported()) {
            ThrowLabError(handleId, kNotSupported);
        }
        handle.SetCallerStatusRecord(statusOut);
        handle.LoadLabTuningStartConfig(handleId, cfg, callback, stopFlag);
        S_INSTRUMENT_START_RECORD* record = handle.BuildLabTuningInstrumentStartRecord();
        InitializeRCT(handleId, record, handle.GetLabStartConfig().ResetInstrument());
        S_PSU_START_RECORD* psu = handle.BuildPsuStartRecord();
        if (ReturnedCalls().VANTIX_PSU_Common_Initialize_r(static_cast<int>(handleId), psu,
                                                           sizeof *psu) != 0) {
            LogError(handleId, "PSU common initialize failed");
            ThrowLabError(handleId, kInstrumentError);
        }
        handle.ReadLabCarkitMode();
        // A failing step has reported its own failure.
        return RunLabTuningSteps(handle) == 0 ? 0 : 1;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Log(handleId, "%s(): error code = %d", kInternalStartName, static_cast<int>(code));
        Always(handleId, "ReportStatusCode", [&handle, code] { handle.ReportStatusCode(code); });
    } catch (const CQuorErrorStatus& status) {
        Log(handleId, "%s(): report error status", kInternalStartName);
        Always(handleId, "ReportErrorStatus",
               [&handle, &status] { handle.ReportErrorStatus(status); });
    } catch (...) {
        LogUnexpectedException(handleId, kInternalStartName);
    }
    return 1;
}

void EndLabRun(uint32_t handleId, QUORCalibrationLibrary_HANDLE& handle) {
    const int id = static_cast<int>(handleId);
    Always(handleId, "VANTIX_Common_Disconnect_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Common_Disconnect_r",
                         ReturnedCalls().VANTIX_Common_Disconnect_r(id));
    });
    Always(handleId, "VANTIX_PSU_Common_Deinitialize_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_PSU_Common_Deinitialize_r",
                         ReturnedCalls().VANTIX_PSU_Common_Deinitialize_r(id));
    });
    Always(handleId, "VANTIX_Common_Deinitialize_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Common_Deinitialize_r",
                         ReturnedCalls().VANTIX_Common_Deinitialize_r(id));
    });
    Always(handleId, "FlushLog", [&handle] { handle.FlushLog(); });
    Always(handleId, "FlushReports", [&handle] { handle.FlushReports(false); });
    Always(handleId, "CloseFiles", [&handle] { handle.CloseFiles(); });
    Always(handleId, "ReleaseConfiguration", [&handle] { handle.ReleaseConfiguration(); });
}

}  // namespace

int32_t LabTuningInternalStart(uint32_t handleId, const S_LAB_TUNING_START_CONFIG* cfg,
                               QUORCalibrationLibrary_STATUS_CallBack callback,
                               S_STATUS_RECORD* statusOut, int* stopFlag) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, kInternalStartName)) {
        return 1;
    }
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    if (!table.IsActiveHandle(handleId)) {
        LogError(handleId, "%s() quor_handle: %d is not initialised", kInternalStartName,
                 static_cast<int>(handleId));
        return 1;
    }
    QUORCalibrationLibrary_HANDLE& handle = *table.Get(handleId);
    CurrentHandleScope scope(handleId);
    const int32_t result = LabBody(handleId, handle, cfg, callback, statusOut, stopFlag);
    EndLabRun(handleId, handle);
    return result;
}

}  // namespace QUORCalibrationLibrary

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_LabTuning_StartW(
    uint32_t handleId, const S_LAB_TUNING_START_CONFIG* cfg,
    QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag) {
    return QUORCalibrationLibrary::LabTuningInternalStart(handleId, cfg, callback, nullptr,
                                                          stopFlag);
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_LabTuning_Start(
    uint32_t handleId, const S_LAB_TUNING_START_CONFIG_A* cfg,
    QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag) {
    using QUORCalibrationLibrary::WideLabStartConfig;
    if (handleId >= QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    std::unique_ptr<WideLabStartConfig> wide;
    try {
        const char* unclean =
            cfg != nullptr ? QUORCalibrationLibrary::FirstLabPathNotUtf8(*cfg) : nullptr;
        if (unclean != nullptr) {
            QUORCalibrationLibrary::LogError(
                handleId, "QUORCalibrationLibrary_LabTuning_Start() %s is not valid UTF-8",
                unclean);
            return 1;
        }
        if (cfg != nullptr) {
            wide = std::make_unique<WideLabStartConfig>(*cfg);
        }
    } catch (...) {
        QUORCalibrationLibrary::LogUnexpectedException(handleId,
                                                       "QUORCalibrationLibrary_LabTuning_Start");
        return 1;
    }
    return QUORCalibrationLibrary_LabTuning_StartW(
        handleId, wide != nullptr ? wide->Get() : nullptr, callback, stopFlag);
}
