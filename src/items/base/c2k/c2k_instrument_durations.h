#pragma once
// The Rx-ready, step and retune durations the C2K Tx power items give a fast-hopping request,
// one set per instrument type, read from the CFG sections named after the instrument types.

#include <cstdint>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

class C2kInstrumentDurations {
  public:
    static constexpr uint32_t kTypeCount = 28;

    // Reads every type's durations; false when the instrument library names no type (the
    // caller reports that failure). A value out of its row's range throws through the reader.
    bool Read(uint32_t handleId, ConfigReader& reader);
    void Set(uint32_t type, uint16_t rxReadyUs, double stepMs, double retuneMs);

    uint16_t RxReadyUs(uint32_t type) const { return m_rxReadyUs[type % kTypeCount]; }
    double StepMs(uint32_t type) const { return m_stepMs[type % kTypeCount]; }
    double RetuneMs(uint32_t type) const { return m_retuneMs[type % kTypeCount]; }

  private:
    uint16_t m_rxReadyUs[kTypeCount] = {};
    double m_stepMs[kTypeCount] = {};
    double m_retuneMs[kTypeCount] = {};
};

}  // namespace QUORCalibrationLibrary
