#pragma once
// The shared instrument held by a connectivity test in multi-DUT mode 2 around what it does on
// the instrument, released on every way out (a thrown car-kit or cable-loss failure included).

#include <cstdint>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

class WcnInstrumentLock {
  public:
    // Takes the lock when `take`; a refused lock fails with `refusedCode` (5009 unless the
    // test names its own) and `refusedDetail`, logged under `method`.
    WcnInstrumentLock(uint32_t handleId, bool take, CQuorErrorStatus& status, const char* method,
                      int32_t refusedCode = 5009,
                      const char* refusedDetail = "VANTIX_Instrument_LOCK_r Fail")
        : m_handleId(handleId) {
        if (!take) {
            return;
        }
        if (!AnsweredCalls().VANTIX_Instrument_LOCK_r(static_cast<int>(handleId))) {
            status.SetError(refusedCode, refusedDetail);
            LogError(handleId, "%s() %s", method, status.GetStatusText());
            throw status;
        }
        m_held = true;
    }
    ~WcnInstrumentLock() { Release(); }
    void Release() {
        if (m_held) {
            AnsweredCalls().VANTIX_Instrument_UNLOCK_r(static_cast<int>(m_handleId));
        }
        m_held = false;
    }
    WcnInstrumentLock(const WcnInstrumentLock&) = delete;
    WcnInstrumentLock& operator=(const WcnInstrumentLock&) = delete;

  private:
    uint32_t m_handleId;
    bool m_held = false;
};

}  // namespace QUORCalibrationLibrary
