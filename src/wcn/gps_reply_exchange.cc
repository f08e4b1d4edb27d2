#include "wcn/gps_reply_exchange.h"

#include "portable/portable_handle.h"
#include "portable/scoped_lock.h"

namespace QUORCalibrationLibrary {
namespace gps {

GpsReplyExchange::GpsReplyExchange() {
    CreateEventRecord(&m_event, true, false);
}

void GpsReplyExchange::Open(const GpsTestResult& initial) {
    CScopedLock lock(&m_lock);
    m_record = initial;
    m_open = true;
}

GpsReplyExchange::~GpsReplyExchange() {
    if (m_event.valid) {
        CloseEventRecord(&m_event);
    }
}

void GpsReplyExchange::OnReply(const S_GPS_CMD_T* reply, unsigned int, void* userData) {
    if (reply != nullptr && userData != nullptr) {
        static_cast<GpsReplyExchange*>(userData)->Take(*reply);
    }
}

void GpsReplyExchange::Take(const S_GPS_CMD_T& reply) {
    CScopedLock lock(&m_lock);
    if (!m_open) {
        return;
    }
    if (DecodeGpsReply(reply, m_record) && m_event.valid) {
        SetEventRecord(&m_event);
    }
}

void GpsReplyExchange::Wait(uint32_t timeoutMs) {
    if (m_event.valid) {
        WaitForEventObject(timeoutMs, m_event.handle);
    }
}

GpsTestResult GpsReplyExchange::Close() {
    CScopedLock lock(&m_lock);
    m_open = false;
    return m_record;
}

}  // namespace gps
}  // namespace QUORCalibrationLibrary
