// The calibration-data exports: count, list, read, write, import and export a phone's
// calibration data item by item through the handle's calibration-data operator, outside a
// run. Each export refuses a slot not in use (or held by a run in progress) and a phone whose
// modem generation is not 7; the read, write, import and export exports send the handle's log
// to the request's log path while they work. Nothing thrown inside leaves the library.

#include <functional>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "caldata_operator/cal_data_operator.h"
#include "foundation/log/quor_log.h"
#include "handle/exports/export_guard.h"
#include "handle/handle_array.h"
#include "handle/library_handle.h"
#include "handle/slot_claim.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint8_t kCalDataModemGeneration = 7;
// Results of the count exports for a refused handle.
constexpr int32_t kCountSlotNotInUse = -2;
constexpr int32_t kCountNotSupported = -1;
// The result of the other exports for a refused handle.
constexpr int32_t kRefused = 1;

// The handle's log goes to the request's log file, opened for appending, until the end of the
// scope; then the handle's own log file takes over again.
class ScopedLogRedirection {
  public:
    ScopedLogRedirection(QUORCalibrationLibrary_HANDLE& handle, const wchar_t* path)
        : m_handle(handle), m_active(path != nullptr) {
        if (!m_active) {
            return;
        }
        const wchar_t* own = handle.GetLogPath();
        m_hadOwnPath = own != nullptr;
        if (m_hadOwnPath) {
            m_ownPath = own;
        }
        handle.FlushLog();
        handle.CloseLogFile();
        handle.SetLogPath(path);
    }
    ~ScopedLogRedirection() {
        if (!m_active) {
            return;
        }
        m_handle.FlushLog();
        m_handle.CloseLogFile();
        m_handle.SetLogPath(m_hadOwnPath ? m_ownPath.c_str() : nullptr);
    }
    ScopedLogRedirection(const ScopedLogRedirection&) = delete;
    ScopedLogRedirection& operator=(const ScopedLogRedirection&) = delete;

  private:
    QUORCalibrationLibrary_HANDLE& m_handle;
    bool m_active;
    bool m_hadOwnPath = false;
    std::wstring m_ownPath;
};

// Runs `operation` on the handle's operator when the slot is in use, free of a run and its
// phone of generation 7; `notInUse` and `refused` otherwise, and `refused` for anything thrown.
int32_t WithOperator(uint32_t handleId, const char* exportName, int32_t notInUse, int32_t refused,
                     const S_CAL_DATA_OPERATION_T* request,
                     const std::function<int32_t(CCalDataOperator&)>& operation) {
    QUORCalibrationLibrary_Handle_Array& table = QUORCalibrationLibrary_Handle_Array::Instance();
    if (handleId >= QUORCalibrationLibrary_Handle_Array::kHandleCount ||
        !table.IsActiveHandle(handleId)) {
        return notInUse;
    }
    const SlotClaim claim(handleId);
    if (!ClaimOrRefuse(claim, handleId, exportName)) {
        return refused;
    }
    CurrentHandleScope scope(handleId);
    QUORCalibrationLibrary_HANDLE& handle = *table.Get(handleId);
    try {
        const uint8_t generation = handle.GetModemGenerationByCapability();
        if (generation != kCalDataModemGeneration) {
            LogError(handleId, "%s(): modem generation:%d not support!", exportName,
                     static_cast<int>(generation));
            return refused;
        }
        const ScopedLogRedirection redirection(handle,
                                               request != nullptr ? request->logPath : nullptr);
        return operation(GetCalDataOperator(handle));
    } catch (const CQuorErrorStatus& status) {
        handle.ReportErrorStatus(status);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        handle.ReportStatusCode(code);
    } catch (...) {
        LogUnexpectedException(handleId, exportName);
    }
    return refused;
}

}  // namespace
}  // namespace QUORCalibrationLibrary

using QUORCalibrationLibrary::CCalDataOperator;
using QUORCalibrationLibrary::kCountNotSupported;
using QUORCalibrationLibrary::kCountSlotNotInUse;
using QUORCalibrationLibrary::kRefused;
using QUORCalibrationLibrary::WithOperator;

QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_GetTargetCalDataItemCount(uint32_t handleId) {
    return WithOperator(handleId, "QUORCalibrationLibrary_GetTargetCalDataItemCount",
                        kCountSlotNotInUse, kCountNotSupported, nullptr, [](CCalDataOperator& op) {
                            return static_cast<int32_t>(op.GetTargetCalDataItemCount());
                        });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetTargetCalDataItemArray(
    uint32_t handleId, int32_t* capacity, S_CAL_DATA_ITEM_T* items) {
    return WithOperator(handleId, "QUORCalibrationLibrary_GetTargetCalDataItemArray", kRefused,
                        kRefused, nullptr, [&](CCalDataOperator& op) {
                            return op.GetTargetCalDataItemArray(capacity, items, nullptr);
                        });
}

QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_GetFileCalDataItemCount(uint32_t handleId, const wchar_t* path) {
    return WithOperator(handleId, "QUORCalibrationLibrary_GetFileCalDataItemCount",
                        kCountSlotNotInUse, kCountNotSupported, nullptr,
                        [&](CCalDataOperator& op) { return op.GetFileCalDataItemCount(path); });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetFileCalDataItemArray(
    uint32_t handleId, const wchar_t* path, int32_t* capacity, S_CAL_DATA_ITEM_T* items) {
    return WithOperator(
        handleId, "QUORCalibrationLibrary_GetFileCalDataItemArray", kRefused, kRefused, nullptr,
        [&](CCalDataOperator& op) { return op.GetFileCalDataItemArray(path, capacity, items); });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_ReadCalDataFromTarget(
    uint32_t handleId, const S_CAL_DATA_OPERATION_T* request, uint32_t reserved,
    const int32_t* abortFlag) {
    return WithOperator(
        handleId, "QUORCalibrationLibrary_ReadCalDataFromTarget", kRefused, kRefused, request,
        [&](CCalDataOperator& op) { return op.ReadFromTarget(request, reserved, abortFlag); });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_WriteCalDataToTarget(
    uint32_t handleId, const S_CAL_DATA_OPERATION_T* request, uint32_t reserved,
    const int32_t* abortFlag) {
    return WithOperator(
        handleId, "QUORCalibrationLibrary_WriteCalDataToTarget", kRefused, kRefused, request,
        [&](CCalDataOperator& op) { return op.WriteToTarget(request, reserved, abortFlag); });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_ImportCalDataFromFile(
    uint32_t handleId, const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
    uint32_t reserved, const int32_t* abortFlag) {
    return WithOperator(handleId, "QUORCalibrationLibrary_ImportCalDataFromFile", kRefused,
                        kRefused, request, [&](CCalDataOperator& op) {
                            return op.ImportFromFile(path, request, reserved, abortFlag);
                        });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_ExportCalDataToFile(
    uint32_t handleId, const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
    uint32_t reserved, const int32_t* abortFlag) {
    return WithOperator(
        handleId, "QUORCalibrationLibrary_ExportCalDataToFile", kRefused, kRefused, request,
        [&](CCalDataOperator& op) { return op.ExportToFile(path, request, reserved, abortFlag); });
}
