#pragma once
// The DAC codes per dB a Tx power loop learns while it converges: the size of the change it
// last sent over the power move that change caused. The change about to be sent has not moved
// the power yet, so it tells nothing about the PA.

#include <cmath>
#include <cstdint>

namespace QUORCalibrationLibrary {

// False, ratio untouched, when the last change or the power move is zero or the ratio is not
// finite.
inline bool LearntDacPerDb(int32_t lastChange, double powerBefore, double powerAfter,
                           double* ratio) {
    if (lastChange == 0 || powerBefore == powerAfter) {
        return false;
    }
    const double learnt = std::fabs(static_cast<double>(lastChange) / (powerAfter - powerBefore));
    if (!std::isfinite(learnt)) {
        return false;
    }
    *ratio = learnt;
    return true;
}

}  // namespace QUORCalibrationLibrary
