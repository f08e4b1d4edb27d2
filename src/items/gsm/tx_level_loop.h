#pragma once
// The rule of the full-PCL Tx power loops (GMSK and EPSK): one level's DAC is moved toward the
// wanted power until a reading lands inside the tolerance band. Each adjustment is the power
// error times the loop's DAC codes per dB, rounded away from zero so that every adjustment
// moves the DAC; the DAC stays inside the phone's range. From the third reading on the loop
// learns its ratio from the change it last sent and the power move that change caused, when
// the power is below the level where the PA compresses or moved by more than the tolerance;
// one adaptation moves the ratio at most by the bound of BoundedDacPerDb and never outside the
// loop's own limits. No phone or instrument here: the item sends the DAC and measures.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct TxLevelLoopLimits {
    double tolerance;      // a reading strictly within wanted ± tolerance ends the loop
    double adaptBelowDbm;  // below this power every move teaches the ratio
    double minDacPerDb;
    double maxDacPerDb;
    int32_t maxDac;  // the DAC's range is 0..maxDac
};

// What one adjustment sends: the new DAC and whether the ratio was learnt before it.
struct TxLevelStep {
    int32_t dac;
    bool learnt;
};

class TxLevelLoop {
  public:
    // `dacPerDb` is the configured ratio; `firstReading` the power read before any adjustment.
    TxLevelLoop(const TxLevelLoopLimits& limits, double dacPerDb, double firstReading)
        : m_limits(limits), m_dacPerDb(dacPerDb), m_previous(firstReading) {}

    bool Reached(double wanted, double reading) const;
    // The adjustment after `reading`, the loop's `adjustment`-th (from 0), from the level's
    // current `dac`.
    TxLevelStep Next(uint32_t adjustment, double wanted, double reading, int32_t dac);
    double DacPerDb() const { return m_dacPerDb; }

  private:
    TxLevelLoopLimits m_limits;
    double m_dacPerDb;
    double m_previous;
    int32_t m_lastChange = 0;
};

}  // namespace QUORCalibrationLibrary
