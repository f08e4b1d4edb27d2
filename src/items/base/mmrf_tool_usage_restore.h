#pragma once
// Puts the phone's tool usage back to 0 (off) when a calibration step leaves early. The step
// calls Restore() on its own way out, where a failure of the off command is the step's
// failure; when the step leaves by an exception the destructor sends the off command and a
// failure of it is only logged, so the exception that ended the step is the one reported.

#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

class MmrfToolUsageRestore {
  public:
    MmrfToolUsageRestore(uint32_t handleId, std::function<void()> off)
        : m_handleId(handleId), m_off(std::move(off)) {}
    ~MmrfToolUsageRestore() {
        if (!m_armed) {
            return;
        }
        try {
            m_off();
        } catch (...) {
            LogError(m_handleId, "Tool usage could not be set back to 0 after a failed step");
        }
    }
    MmrfToolUsageRestore(const MmrfToolUsageRestore&) = delete;
    MmrfToolUsageRestore& operator=(const MmrfToolUsageRestore&) = delete;

    void Restore() {
        m_armed = false;
        m_off();
    }

  private:
    uint32_t m_handleId;
    std::function<void()> m_off;
    bool m_armed = true;
};

}  // namespace QUORCalibrationLibrary
