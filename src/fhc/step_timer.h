#pragma once
// CStepTimer: how long one named step of a calibration flow took, logged as one line
// "[Time] <step>_<second name>: <n> ms", or "[Time] <step>: <n> ms" for a step stopped without a
// second name (StopStep). The span is taken within a day: a step over midnight
// counts the day's turn, a step longer than a day is logged modulo one day. One timer serves
// consecutive steps; each Start replaces the step name and the start time.

#include <cstdint>
#include <string>

#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

class CStepTimer {
  public:
    explicit CStepTimer(uint32_t handleId);

    void Start(const std::string& name);
    void Stop(const std::string& name);
    void StopStep();

    // For tests that fix the clock: the two times as calendar fields.
    void StartAt(const std::string& name, const uint16_t time[kTimeFieldCount]);
    void StopAt(const std::string& name, const uint16_t time[kTimeFieldCount]);

  private:
    void Take(uint16_t out[kTimeFieldCount]);
    void LogLine() const;
    bool m_withSecondName = true;

    uint32_t m_handleId;
    uint16_t m_startTime[kTimeFieldCount] = {};
    uint16_t m_stopTime[kTimeFieldCount] = {};
    uint64_t m_lastTime = 0;
    std::string m_stepName;
    std::string m_secondName;
};

}  // namespace QUORCalibrationLibrary
