// The exports that register the caller's callbacks, read the last status records, look up
// status codes, give the library version and set the connectivity test switches. Each checks
// the handle id first: an id of 32 or more reaches no handle.

#include <exception>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/export_guard.h"
#include "handle/handle_array.h"
#include "handle/status_codes/status_code_table.h"
#include "handle_view/library_versions.h"

namespace {

using QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE;
using QUORCalibrationLibrary::QUORCalibrationLibrary_Handle_Array;

QUORCalibrationLibrary_HANDLE* HandleOf(uint32_t handleId) {
    return QUORCalibrationLibrary_Handle_Array::Instance().Get(handleId);
}

// Runs the body on the id's handle; 1 for an id of 32 or more or when the body throws.
template <typename Body>
int32_t OnHandle(uint32_t handleId, Body body) {
    QUORCalibrationLibrary_HANDLE* handle = HandleOf(handleId);
    if (handle == nullptr) {
        return 1;
    }
    try {
        body(*handle);
        return 0;
    } catch (...) {
        QUORCalibrationLibrary::LogUnexpectedException(handleId,
                                                       "QUORCalibrationLibrary_RegisterCallBack");
        return 1;
    }
}

}  // namespace

QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_RegisterCallBack(uint32_t handleId, QUORCalibrationLibrary_LOG_CallBack fn) {
    return OnHandle(
        handleId, [fn](QUORCalibrationLibrary_HANDLE& handle) { handle.RegisterLogCallback(fn); });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBackForMultiThread(
    uint32_t handleId, QUORCalibrationLibrary_MT_LOG_CallBack fn) {
    return OnHandle(handleId, [fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterMultiThreadLogCallback(fn);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(
    uint32_t handleId, void* context, QUORCalibrationLibrary_SwitchCarkitHandler fn) {
    return OnHandle(handleId, [context, fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterCarkitSwitchHandler(context, fn);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StatusCallBackRegister(
    uint32_t handleId, uint32_t userContext, QUOR_Status_Callback fn) {
    return OnHandle(handleId, [userContext, fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterErrorStatusCallback(userContext, fn);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(
    uint32_t handleId, QUORCalibrationLibrary_STATUS_CallBack fn) {
    return OnHandle(handleId, [fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterSingleThreadStatusCallback(fn);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(
    uint32_t handleId, uint32_t userContext, QUORCalibrationLibrary_MT_STATUS_CallBack fn) {
    try {
        if (!QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(handleId)) {
            return 1;
        }
    } catch (...) {
        return 1;
    }
    return OnHandle(handleId, [userContext, fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterMultiThreadStatusCallback(userContext, fn);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBack_Report(
    uint32_t handleId, void* context, QUORCalibrationLibrary_Report_CallBack fn) {
    return OnHandle(handleId, [context, fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterReportCallback(context, fn);
    });
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBack_LogIntegration(
    uint32_t handleId, QUORCalibrationLibrary_LogIntegration_CallBack fn) {
    return OnHandle(handleId, [fn](QUORCalibrationLibrary_HANDLE& handle) {
        handle.RegisterLogIntegrationCallback(fn);
    });
}

QUORCAL_API const char* QUORCAL_CALL QUORCalibrationLibrary_GetStatusCodeString(uint32_t code) {
    return QUORCalibrationLibrary::GetStatusCodeText(code);
}

QUORCAL_API uint32_t QUORCAL_CALL QUORCalibrationLibrary_GetStatusType(uint32_t code) {
    return QUORCalibrationLibrary::GetStatusCodeType(code);
}

QUORCAL_API S_STATUS_RECORD* QUORCAL_CALL QUORCalibrationLibrary_GetLastError(uint32_t handleId) {
    QUORCalibrationLibrary_HANDLE* handle = HandleOf(handleId);
    return handle != nullptr ? handle->GetLastStatusRecord() : nullptr;
}

QUORCAL_API const S_NEW_STATUS_CODE_RECORD* QUORCAL_CALL
QUORCalibrationLibrary_GetLastError2(uint32_t handleId) {
    QUORCalibrationLibrary_HANDLE* handle = HandleOf(handleId);
    if (handle == nullptr) {
        return nullptr;
    }
    try {
        return handle->GetLastQyxError2();
    } catch (...) {
        return nullptr;
    }
}

QUORCAL_API S_ERROR_STATUS_RECORD* QUORCAL_CALL
QUORCalibrationLibrary_GetLastStatus(uint32_t handleId) {
    QUORCalibrationLibrary_HANDLE* handle = HandleOf(handleId);
    if (handle == nullptr) {
        return nullptr;
    }
    try {
        return handle->GetLastQuorStatus();
    } catch (...) {
        return nullptr;
    }
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetDLLVer(uint32_t* major, uint32_t* minor,
                                                                  uint32_t* build,
                                                                  uint32_t* revision) {
    const QUORCalibrationLibrary::LibraryVersion version =
        QUORCalibrationLibrary::GetLibraryVersion();
    if (major != nullptr) {
        *major = version.major;
    }
    if (minor != nullptr) {
        *minor = version.minor;
    }
    if (build != nullptr) {
        *build = version.build;
    }
    if (revision != nullptr) {
        *revision = version.revision;
    }
    return 0;
}

QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_SetParameter_WCNTxRxTest(
    uint32_t handleId, uint8_t wifiTx, uint8_t wifiRx, uint8_t btTx, uint8_t btRx) {
    return OnHandle(handleId, [=](QUORCalibrationLibrary_HANDLE& handle) {
        handle.SetWcnTxRxTestParameters({wifiTx, wifiRx, btTx, btRx});
    });
}
