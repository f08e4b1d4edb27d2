#pragma once
// The PA gain search of one PA control level: from each measured power the next gain code,
// by a step of 32 codes per dB while the measurements stay on one side of the target, by
// the secant through the last two measurements once they bracket it. A higher code gives
// less power. The codes are signed: a search that overshoots below 0 is clamped by the
// caller to the mode's limits, never wrapped.

#include <cstdint>

namespace QUORCalibrationLibrary {

// True when the power lies within |tolerance| dB of the target (both ends included).
bool PaPowerWithinTolerance(double target, double tolerance, double power);

struct PaGainSearchRound {
    int round;             // 0 for the first measurement of the level
    double target;         // dBm
    double power;          // this round's measurement, dBm
    double previousPower;  // the last round's, dBm
    int32_t gain;          // the code this round measured
    int32_t previousGain;  // the code the last round measured
    int32_t computed;      // the code the last round computed, before any clamp
};

// The next code after a round whose power missed the target.
int32_t NextPaGain(const PaGainSearchRound& round);

}  // namespace QUORCalibrationLibrary
