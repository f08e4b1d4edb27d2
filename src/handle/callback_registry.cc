#include "handle/callback_registry.h"

#include "portable/scoped_lock.h"

namespace QUORCalibrationLibrary {

void CallbackRegistry::ClearRunCallbacks() {
    m_singleThreadStatusCallback = nullptr;
    m_errorStatusCallback = nullptr;
    m_multiThreadStatusCallback = nullptr;
    m_callerStatusRecord = nullptr;
    m_carkitSwitchHandler = nullptr;
    m_carkitSwitchContext = nullptr;
    m_reportCallback = nullptr;
    m_reportContext = nullptr;
}

void CallbackRegistry::RegisterLogCallback(QUORCalibrationLibrary_LOG_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_logCallback = callback;
    m_mtLogCallback = nullptr;
}

void CallbackRegistry::RegisterMultiThreadLogCallback(
    QUORCalibrationLibrary_MT_LOG_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_logCallback = nullptr;
    m_mtLogCallback = callback;
}

void CallbackRegistry::RegisterLogIntegrationCallback(
    QUORCalibrationLibrary_LogIntegration_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_logIntegrationCallback = callback;
}

void CallbackRegistry::RegisterCarkitSwitchHandler(void* context,
                                                   QUORCalibrationLibrary_SwitchCarkitHandler fn) {
    m_carkitSwitchHandler = fn;
    m_carkitSwitchContext = context;
}

void CallbackRegistry::RegisterErrorStatusCallback(uint32_t userContext,
                                                   QUOR_Status_Callback callback) {
    CScopedLock lock(&m_logLock);
    m_errorStatusCallback = callback;
    m_userContext = userContext;
}

void CallbackRegistry::RegisterSingleThreadStatusCallback(
    QUORCalibrationLibrary_STATUS_CallBack callback) {
    m_singleThreadStatusCallback = callback;
    m_multiThreadStatusCallback = nullptr;
}

void CallbackRegistry::RegisterMultiThreadStatusCallback(
    uint32_t userContext, QUORCalibrationLibrary_MT_STATUS_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_singleThreadStatusCallback = nullptr;
    m_multiThreadStatusCallback = callback;
    m_userContext = userContext;
}

void CallbackRegistry::RegisterReportCallback(void* context,
                                              QUORCalibrationLibrary_Report_CallBack callback) {
    m_reportCallback = callback;
    m_reportContext = context;
}

void CallbackRegistry::KeepSingleThreadStatusCallback(
    QUORCalibrationLibrary_STATUS_CallBack callback) {
    if (m_singleThreadStatusCallback == nullptr && callback != nullptr) {
        m_singleThreadStatusCallback = callback;
    }
}

void CallbackRegistry::UseMultiThreadStatusCallback(
    uint32_t userContext, QUORCalibrationLibrary_MT_STATUS_CallBack callback) {
    m_multiThreadStatusCallback = callback;
    m_userContext = userContext;
}

void CallbackRegistry::GetCarkitSwitchHandler(
    void** context, QUORCalibrationLibrary_SwitchCarkitHandler* handler) const {
    if (context != nullptr) {
        *context = m_carkitSwitchContext;
    }
    if (handler != nullptr) {
        *handler = m_carkitSwitchHandler;
    }
}

}  // namespace QUORCalibrationLibrary
