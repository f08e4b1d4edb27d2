#pragma once
// The rule of the GSM Tx power loops: one level's DAC is moved toward the wanted power until a
// reading lands inside the tolerance band. Each adjustment is the power error times the loop's
// DAC codes per dB, rounded away from zero so that every adjustment moves the DAC. Once enough
// changes have been sent the loop learns its ratio from a change and the power move it caused,
// when the power is below the level where the PA compresses or moved by more than the
// tolerance; one adaptation moves the ratio at most by the bound of BoundedDacPerDb and never
// outside the loop's own limits. No phone or instrument here: the item sends the DAC and
// measures.
//
// The full-PCL loops and the sub-band loops follow the same rule with three differences,
// which the loop's form names: how the tolerance edge counts, whether the DAC is kept in the
// phone's range (a sub-band loop moves a weighting, a ratio to the level's DAC, so its DAC is
// a number the weighting is computed from and is never sent itself), and what the ratio is
// learnt from and from which change on.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct TxLevelLoopLimits {
    double tolerance;      // the half width of the band around the wanted power
    double adaptBelowDbm;  // below this power every move teaches the ratio
    double minDacPerDb;
    double maxDacPerDb;
    int32_t maxDac;  // the DAC's range is 0..maxDac, when the form keeps it in range
};

struct TxLevelLoopForm {
    // A reading exactly at wanted ± tolerance ends the loop; otherwise it must be strictly
    // inside.
    bool inclusiveTolerance;
    // The next DAC is kept inside 0..maxDac, and the change learnt from is the one sent.
    bool clampDac;
    // The ratio is learnt from the unrounded step (power error times ratio) rather than from
    // the rounded change.
    bool learnFromStep;
    // The first change (counted from 0) whose power move teaches the ratio: the first ones
    // follow the configured ratio.
    uint32_t firstTeachingChange;
};

// A full-PCL level: the DAC is the level's own, sent as it is.
inline constexpr TxLevelLoopForm kFullPclLoopForm{false, true, false, 1};
// An EPSK sub-band weighting, tuned against the power read at the reference channel.
inline constexpr TxLevelLoopForm kEpskSubbandLoopForm{true, false, false, 1};
// A GMSK sub-band weighting, tuned against the level's wanted power; it learns right after
// each reading, from the step that reading followed.
inline constexpr TxLevelLoopForm kGmskSubbandLoopForm{true, false, true, 2};

// What one adjustment sends: the new DAC and whether the ratio was learnt before it.
struct TxLevelStep {
    int32_t dac;
    bool learnt;
};

class TxLevelLoop {
  public:
    // `dacPerDb` is the configured ratio.
    TxLevelLoop(const TxLevelLoopLimits& limits, const TxLevelLoopForm& form, double dacPerDb)
        : m_limits(limits), m_form(form), m_dacPerDb(dacPerDb) {}

    bool Reached(double wanted, double reading) const;
    // Learns the ratio from the move from the reading the last step started at to `reading`,
    // when the form lets that change teach; true when the ratio was learnt. Called at most
    // once per reading.
    bool Learn(double reading);
    // The DAC after `reading`, from the level's current `dac`, with the current ratio.
    int32_t Step(double wanted, double reading, int32_t dac);
    // Learn, then Step: the loops that learn just before each adjustment.
    TxLevelStep Next(double wanted, double reading, int32_t dac);
    double DacPerDb() const { return m_dacPerDb; }

  private:
    TxLevelLoopLimits m_limits;
    TxLevelLoopForm m_form;
    double m_dacPerDb;
    double m_previous = 0.0;  // the reading the last step started at
    double m_lastStep = 0.0;
    int32_t m_lastChange = 0;
    uint32_t m_changes = 0;  // the steps taken so far
};

}  // namespace QUORCalibrationLibrary
