#pragma once
// One GPS attempt's exchange with the phone: the command and confirm records handed to the
// target command library, the attempt's result record, and the private event the test waits
// on. The reply callback runs on a thread of the target command library; it decodes a whole
// reply under the exchange's lock and wakes the test only when that reply is done, so the
// test never reads a record a decoder is still writing. Once the test has taken its result
// the exchange is closed: a reply that comes later (after the wait, before the GPS is closed)
// changes nothing. The attempt keeps the exchange alive until the phone's GPS is closed and
// the send has returned, and the event is released with it.

#include <cstdint>

#include "platform/quor_core_wcn_records.h"
#include "portable/critical_section.h"
#include "portable/portable_event.h"
#include "wcn/gps_sentences.h"

namespace QUORCalibrationLibrary {
namespace gps {

class GpsReplyExchange {
  public:
    // Closed until opened.
    GpsReplyExchange();
    ~GpsReplyExchange();
    GpsReplyExchange(const GpsReplyExchange&) = delete;
    GpsReplyExchange& operator=(const GpsReplyExchange&) = delete;

    // The callback given to the send, with the exchange as its user data.
    static void OnReply(const S_GPS_CMD_T* reply, unsigned int unused, void* userData);

    // Opens the exchange for replies into a record that starts as `initial`.
    void Open(const GpsTestResult& initial);
    // Waits at most timeoutMs for a reply that completes the record.
    void Wait(uint32_t timeoutMs);
    // Closes the exchange to later replies and answers the record as it stands.
    GpsTestResult Close();

    S_GPS_CMD_T request{};
    S_GPS_CMD_T confirm{};

  private:
    void Take(const S_GPS_CMD_T& reply);

    PortableCriticalSection m_lock;
    PortableEventRecord m_event{};
    GpsTestResult m_record;
    bool m_open = false;
};

}  // namespace gps
}  // namespace QUORCalibrationLibrary
