#pragma once
// The DAC codes per dB a Tx power loop learns while it converges: the size of the change it
// last sent over the power move that change caused. The change about to be sent has not moved
// the power yet, so it tells nothing about the PA.

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {

// The change is in DAC codes: the one sent, or the unrounded step it was rounded from. False,
// ratio untouched, when the change or the power move is zero or the ratio is not finite.
inline bool LearntDacPerDb(double lastChange, double powerBefore, double powerAfter,
                           double* ratio) {
    if (lastChange == 0.0 || powerBefore == powerAfter) {
        return false;
    }
    const double learnt = std::fabs(lastChange / (powerAfter - powerBefore));
    if (!std::isfinite(learnt)) {
        return false;
    }
    *ratio = learnt;
    return true;
}

// A PA's DAC codes per dB change little from one adjustment to the next; a learnt ratio far
// from the loop's current one comes from a small power move read through measurement noise,
// not from the PA. One adaptation moves the ratio at most by this factor, so a wrong
// configured ratio is still corrected over a few adjustments while one noisy step is not
// adopted whole.
inline constexpr double kLearntDacPerDbRange = 2.0;

inline double BoundedDacPerDb(double learnt, double current) {
    const double base = std::fabs(current);
    if (!(base > 0.0) || !std::isfinite(base)) {
        return learnt;
    }
    return std::clamp(learnt, base / kLearntDacPerDbRange, base * kLearntDacPerDbRange);
}

}  // namespace QUORCalibrationLibrary
