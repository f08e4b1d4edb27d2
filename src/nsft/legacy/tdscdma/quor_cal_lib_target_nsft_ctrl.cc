#include "nsft/legacy/tdscdma/quor_cal_lib_target_nsft_ctrl.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCapabilityTimeoutMs = 2000;
constexpr uint32_t kRestartPauseMs = 20;

}  // namespace

CQUORCalLibTargetNSFTCtrl::CQUORCalLibTargetNSFTCtrl(uint32_t handleId) : m_handleId(handleId) {}

CQUORCalLibTargetNSFTCtrl::~CQUORCalLibTargetNSFTCtrl() {
    if (m_started) {
        StopOperation();
    }
}

int CQUORCalLibTargetNSFTCtrl::StartOperation(const TdscdmaNsftStart* start) {
    Log(m_handleId, "CQUORCalLibTargetNSFTCtrl::StartOperation()");
    if (m_started) {
        StopOperation();
        PauseMilliseconds(kRestartPauseMs);
    }
    m_timeoutMs = start->timeoutMs;
    const TdscdmaNsftStartRequest& r = start->request;
    if (!AnsweredCalls().ZEB_NSFT_Start_r(static_cast<int>(m_handleId), m_timeoutMs, r.uarfcn,
                                          r.field2, r.field4, r.field8, r.field12, r.field16,
                                          r.phoneCountsBer, r.field21, r.field22, r.field24,
                                          r.loopback, r.field26, r.startOption)) {
        return -1;
    }
    m_started = true;
    return 0;
}

int CQUORCalLibTargetNSFTCtrl::StopOperation() {
    Log(m_handleId, "CQUORCalLibTargetNSFTCtrl::StopOperation()");
    if (!m_started) {
        return 0;
    }
    if (!AnsweredCalls().ZEB_NSFT_Stop_r(static_cast<int>(m_handleId), m_timeoutMs)) {
        return -2;
    }
    m_started = false;
    return 0;
}

void CQUORCalLibTargetNSFTCtrl::QueryCapabilityAndTemperature(bool temperatureTrace) {
    if (!m_capabilityRead) {
        m_capabilityRead = true;
        if (!AnsweredCalls().ZEB_CAL_get_capability_r(static_cast<int>(m_handleId),
                                                      kCapabilityTimeoutMs, &m_capability,
                                                      &m_bandSupport)) {
            LogFatal(m_handleId, "Capability query failed!!");
            m_capability = 0;
            m_bandSupport = 0;
        }
        Log(m_handleId, "band_support(%X), capability(%X)", m_bandSupport, m_capability);
    }
    if (temperatureTrace) {
        if (!m_temperature) {
            m_temperature =
                std::make_unique<CQUORCalLibTargetZebTempAcquireHelper>(m_handleId, m_capability);
        }
        m_temperature->SampleTemperature();
    }
}

}  // namespace QUORCalibrationLibrary
