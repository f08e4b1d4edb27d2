/*
 * Times named steps and logs each span as one line when the step is stopped. A start call stores
 * the step name and start time; a stop call stores the second name and stop time, then goes
 * straight to LogLine, which works from those fields alone. A start therefore has to come before
 * its stop, and a second stop without a new start is measured from the same start time.
 */
#include "fhc/step_timer.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "handle_view/log_time.h"

namespace QUORCalibrationLibrary {

CStepTimer::CStepTimer(uint32_t handleId) : m_handleId(handleId) {}

void CStepTimer::Take(uint16_t out[kTimeFieldCount]) {
    // A clock that cannot be read leaves the last time, so the line still comes.
    if (GetLocalFileTime(&m_lastTime)) {
        FileTimeToSystemTimeFields(&m_lastTime, out);
    }
}

void CStepTimer::Start(const std::string& name) {
    m_stepName = name;
    Take(m_startTime);
}

void CStepTimer::Stop(const std::string& name) {
    m_secondName = name;
    m_withSecondName = true;
    Take(m_stopTime);
    LogLine();
}

void CStepTimer::StopStep() {
    m_secondName.clear();
    m_withSecondName = false;
    Take(m_stopTime);
    LogLine();
}

void CStepTimer::StartAt(const std::string& name, const uint16_t time[kTimeFieldCount]) {
    m_stepName = name;
    // The array parameter is only a pointer here, so the caller must supply kTimeFieldCount
    // values.
    std::copy(time, time + kTimeFieldCount, m_startTime);
}

void CStepTimer::StopAt(const std::string& name, const uint16_t time[kTimeFieldCount]) {
    m_secondName = name;
    m_withSecondName = true;
    std::copy(time, time + kTimeFieldCount, m_stopTime);
    LogLine();
}

void CStepTimer::LogLine() const {
    const int elapsed = static_cast<int>(GetElapsedMilliseconds(m_startTime, m_stopTime));
    if (m_withSecondName) {
        Log(m_handleId, "[Time] %s_%s: %d ms", m_stepName.c_str(), m_secondName.c_str(), elapsed);
    } else {
        Log(m_handleId, "[Time] %s: %d ms", m_stepName.c_str(), elapsed);
    }
}

}  // namespace QUORCalibrationLibrary
