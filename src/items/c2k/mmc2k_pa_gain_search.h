#pragma once
// The PA gain search of the multi-mode C2K Tx power item for one PA oct level, and the
// evaluations of its coupler-loss and sub-band passes, apart from the phone and the
// instrument. Gains and losses are in 1/32 dB (a dB value times 32, truncated toward zero).
//
// The search measures at a gain and, while the measurement misses the target by more than
// the tolerance, moves: on its first step and while the target stays on the same side by the
// miss (from the previous candidate), once the target lies between the last two measurements
// by the line through them; a line that lands on the gain just measured (noise across the
// target) moves by the miss instead. A candidate equal to the gain it replaces cannot move the
// search (ping-pong) and ends the level at once. A candidate outside 0 to the
// maximum is sent clamped, but the next same-side step starts from the candidate itself. Both
// items truncate the sum, the gain plus 32 times the miss, toward zero.

#include <cstdint>

namespace QUORCalibrationLibrary {

// target - |tolerance| <= measured <= target + |tolerance|.
bool MmC2kPowerTrackingTerminated(double targetDbm, double toleranceDb, double measuredDbm);

class MmC2kPaGainSearch {
  public:
    enum class Outcome { kDone, kMoved, kPingPong };
    struct Step {
        Outcome outcome = Outcome::kMoved;
        int32_t candidate = 0;  // the computed next gain, unclamped
        int32_t gain = 0;       // the gain to store: the final one, or the next one sent
        bool aboveMaximum = false;
        bool belowZero = false;
    };

    MmC2kPaGainSearch(int32_t startGain, int32_t maximumGain, double targetDbm, double toleranceDb);

    int32_t Gain() const { return m_gain; }
    // The step after a measurement at Gain().
    Step Next(double measuredDbm);

  private:
    // `from` moved by 32 times the miss (dB), the sum truncated toward zero.
    static int32_t Moved(int32_t from, double missDb);

    int32_t m_gain;
    int32_t m_maximum;
    double m_target;
    double m_tolerance;
    int m_steps = 0;
    int32_t m_previousGain = 0;
    double m_previousMeasured = 0.0;
    int32_t m_previousCandidate = 0;
};

// The coupler loss the detector gives: initial + PD report - 32 * (measured - offset),
// truncated toward zero.
int32_t MmC2kEvaluatedCouplerLoss(int32_t initialLoss, int32_t pdReport, double measuredDbm,
                                  double offsetDb);
// A detector reading (dBm) as the 1/32 dB report, truncated toward zero.
int32_t MmC2kPdReport(double readingDbm);

}  // namespace QUORCalibrationLibrary
