// The test-with-frequency exports: one production run split into four calls. The
// initialisation occupies the slot, takes over the start record, loads the configuration and
// connects the one instrument type that serves every RAT; calibration and test phases may
// follow any number of times, each with its own record's item flags; the de-initialisation
// waits for the other DUTs, disconnects, writes the reports and releases the slot. Between the
// calls the slot stays occupied and connected; a phase on a slot that is not occupied (no
// initialisation yet, or after the de-initialisation) is refused without touching the handle.

#include <memory>

#include "QUORCalibrationLibrary.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/exports/export_guard.h"
#include "handle/exports/frequency_filter.h"
#include "handle/exports/wide_record.h"
#include "handle/flows/task_sequence.h"
#include "handle/handle_array.h"
#include "handle/instrument_connection.h"
#include "handle/slot_claim.h"
#include "handle_view/start_config.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kInitName[] = "QUORCalibrationLibrary_TestWithFrequency_InitW";
constexpr char kCalibrationName[] = "QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW";
constexpr char kTestName[] = "QUORCalibrationLibrary_TestWithFrequency_StartTestW";
constexpr char kDeInitName[] = "QUORCalibrationLibrary_TestWithFrequency_DeInit";
constexpr unsigned int kMultiDutModeSharedInstrument = 2;
constexpr unsigned int kReleaseSharedMode = 1;
constexpr char kSharedInstrumentName[] = "GINST";
constexpr unsigned int kDeInitBarrier = 4;

// The occupied handle of the id for a phase; null (logged) for an id of 32 or more or a slot
// that no initialisation occupied.
QUORCalibrationLibrary_HANDLE* OccupiedHandle(uint32_t handleId, const char* exportName) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return nullptr;
    }
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    if (!table.IsActiveHandle(handleId)) {
        LogError(handleId, "%s() quor_handle: %d is not initialised", exportName,
                 static_cast<int>(handleId));
        return nullptr;
    }
    return table.Get(handleId);
}

// Reports what ended a phase; 1.
int32_t ReportPhaseFailure(QUORCalibrationLibrary_HANDLE& handle, const char* exportName) {
    try {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Always(handle.GetHandleId(), "ReportStatusCode",
               [&handle, code] { handle.ReportStatusCode(code); });
    } catch (const CQuorErrorStatus& status) {
        Always(handle.GetHandleId(), "ReportErrorStatus",
               [&handle, &status] { handle.ReportErrorStatus(status); });
    } catch (...) {
        LogUnexpectedException(handle.GetHandleId(), exportName);
    }
    return 1;
}

void UnlockInstrument(uint32_t handleId) {
    const int id = static_cast<int>(handleId);
    Always(handleId, "VANTIX_Instrument_UNLOCK_r", [handleId, id] {
        LogFailedEndCall(handleId, "VANTIX_Instrument_UNLOCK_r",
                         ReturnedCalls().VANTIX_Instrument_UNLOCK_r(id));
    });
}

}  // namespace
}  // namespace QUORCalibrationLibrary

using namespace QUORCalibrationLibrary;

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_InitQuorHandleW(
    uint32_t handleId, const S_START_CONFIG* /*cfg*/, uint32_t userContext) {
    const int32_t result = QUORCalibrationLibrary_Init(handleId);
    if (result == 0 && userContext != 0) {
        try {
            QUORCalibrationLibrary_Handle_Array::Instance()
                .Get(handleId)
                ->RegisterMultiThreadStatusCallback(userContext, nullptr);
        } catch (...) {
            return 1;
        }
    }
    return result;
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_InitCFGAndRCTW(
    uint32_t handleId, const S_START_CONFIG* cfg, int* stopFlag) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId,
                       "QUORCalibrationLibrary_TestWithFrequency_InitCFGAndRCTW")) {
        return 1;
    }
    QUORCalibrationLibrary_HANDLE* handle =
        OccupiedHandle(handleId, "QUORCalibrationLibrary_TestWithFrequency_InitCFGAndRCTW");
    if (handle == nullptr) {
        return 1;
    }
    CurrentHandleScope scope(handleId);
    try {
        // A null record is refused by the preparation itself (3000), before anything is kept.
        handle->LoadStartConfig(handleId, cfg, stopFlag);
        S_INSTRUMENT_START_RECORD* record = handle->GetInstrumentControlWithoutTestItem();
        InitializeRCT(handleId, record, handle->GetStartConfig().ResetInstrument());
        return 0;
    } catch (const CQuorErrorStatus& status) {
        LogError(handleId, "%s() %s", kInitName, status.GetStatusText());
    } catch (...) {
        LogUnexpectedException(handleId, kInitName);
    }
    return 1;
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_InitW(
    uint32_t handleId, const S_START_CONFIG* cfg, int* stopFlag) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const int32_t occupied =
        QUORCalibrationLibrary_TestWithFrequency_InitQuorHandleW(handleId, cfg, 0);
    if (occupied != 0) {
        return occupied;
    }
    return QUORCalibrationLibrary_TestWithFrequency_InitCFGAndRCTW(handleId, cfg, stopFlag);
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_Init(
    uint32_t handleId, const S_START_CONFIG_A* cfg, int* stopFlag) {
    return WithWideRecord(
        handleId, cfg,
        [&](const S_START_CONFIG* wide) {
            return QUORCalibrationLibrary_TestWithFrequency_InitW(handleId, wide, stopFlag);
        },
        "QUORCalibrationLibrary_TestWithFrequency_Init");
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(
    uint32_t handleId, const S_START_CONFIG* cfg) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, kCalibrationName)) {
        return 1;
    }
    QUORCalibrationLibrary_HANDLE* handle = OccupiedHandle(handleId, kCalibrationName);
    if (handle == nullptr) {
        return 1;
    }
    CurrentHandleScope scope(handleId);
    int32_t result = 1;
    try {
        handle->CheckPlatformSupport(cfg);
        handle->SetGpsCoClockMeasured(false);
        handle->SetCallerStatusRecord(nullptr);
        handle->PrintCalibrationItems(cfg);
        RunFrequencyTestCalibrationSteps(*handle);
        result = 0;
    } catch (...) {
        result = ReportPhaseFailure(*handle, kCalibrationName);
        UnlockInstrument(handleId);
    }
    Always(handleId, "FlushLog", [handle] { handle->FlushLog(); });
    return result;
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartCalibration(
    uint32_t handleId, const S_START_CONFIG_A* cfg) {
    return WithWideRecord(
        handleId, cfg,
        [&](const S_START_CONFIG* wide) {
            return QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(handleId, wide);
        },
        "QUORCalibrationLibrary_TestWithFrequency_StartCalibration");
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartTestW(
    uint32_t handleId, const S_START_CONFIG* cfg, uint16_t count,
    const S_TEST_FREQUENCY* frequencies) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, kTestName)) {
        return 1;
    }
    QUORCalibrationLibrary_HANDLE* handle = OccupiedHandle(handleId, kTestName);
    if (handle == nullptr) {
        return 1;
    }
    CurrentHandleScope scope(handleId);
    int32_t result = 1;
    unsigned int multiDutMode = 0;
    try {
        handle->CheckPlatformSupport(cfg);
        handle->SetCallerStatusRecord(nullptr);
        handle->PrintCalibrationItems(cfg);
        FilterByFrequencies(*handle, kTestName, count, frequencies);
        unsigned int mode = 0;
        if (AnsweredCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(handleId),
                                                                &mode)) {
            multiDutMode = mode;
        }
        RunFrequencyTestTestSteps(*handle);
        result = 0;
    } catch (...) {
        result = ReportPhaseFailure(*handle, kTestName);
    }
    if (result != 0) {
        const int id = static_cast<int>(handleId);
        if (multiDutMode == kMultiDutModeSharedInstrument) {
            Always(handleId, "VANTIX_Instrument_ReleaseShared_r", [handleId, id] {
                LogFailedEndCall(handleId, "VANTIX_Instrument_ReleaseShared_r",
                                 ReturnedCalls().VANTIX_Instrument_ReleaseShared_r(
                                     id, kReleaseSharedMode, kSharedInstrumentName));
            });
        }
        UnlockInstrument(handleId);
    }
    Always(handleId, "FlushLog", [handle] { handle->FlushLog(); });
    return result;
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartTest(
    uint32_t handleId, const S_START_CONFIG_A* cfg, uint16_t count,
    const S_TEST_FREQUENCY* frequencies) {
    return WithWideRecord(
        handleId, cfg,
        [&](const S_START_CONFIG* wide) {
            return QUORCalibrationLibrary_TestWithFrequency_StartTestW(handleId, wide, count,
                                                                       frequencies);
        },
        "QUORCalibrationLibrary_TestWithFrequency_StartTest");
}

QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_TestWithFrequency_DeInit(uint32_t handleId) {
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount) {
        return 1;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, kDeInitName)) {
        return 1;
    }
    QUORCalibrationLibrary_HANDLE& handle =
        *QUORCalibrationLibrary_Handle_Array::Instance().Get(handleId);
    CurrentHandleScope scope(handleId);
    const int id = static_cast<int>(handleId);
    Log(handleId, "%s(): Wait for other DUTs to DeInit.", kDeInitName);
    ReturnedCalls().VANTIX_Common_WaitOtherDuts_r(id, kDeInitBarrier);
    Log(handleId, "%s(): Wait end", kDeInitName);
    try {
        LogFailedEndCall(handleId, "VANTIX_Common_Disconnect_r",
                         ReturnedCalls().VANTIX_Common_Disconnect_r(id));
        LogFailedEndCall(handleId, "VANTIX_Common_Deinitialize_r",
                         ReturnedCalls().VANTIX_Common_Deinitialize_r(id));
        handle.FlushReports(true);
        handle.FlushReports(false);
        handle.FlushLog();
        handle.CloseLogFile();
        if (QUORCalibrationLibrary_Handle_Array::Instance().ReleaseHandle(handleId) !=
            QUORCalibrationLibrary_Handle_Array::kOccupied) {
            CQuorErrorStatus status(3000, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                                    "Invalid handle.");
            LogError(handleId, "%s() %s", kDeInitName, status.GetStatusText());
            throw status;
        }
        return 0;
    } catch (...) {
        return ReportPhaseFailure(handle, kDeInitName);
    }
}
