#include "lab/sweeps/crystal_sweep_rules.h"

#include <cmath>

namespace QUORCalibrationLibrary {
namespace crystal_sweep {

std::vector<int> AxisValues(int minimum, int maximum, int step) {
    std::vector<int> values;
    if (step <= 0) {
        return values;
    }
    // 64-bit, so that a maximum near the top of the range does not wrap the counter.
    for (int64_t v = minimum; v <= maximum; v += step) {
        values.push_back(static_cast<int>(v));
    }
    return values;
}

uint16_t MaxAfcDac(bool targetReportsRange, uint32_t mmrfWord39) {
    return targetReportsRange ? static_cast<uint16_t>(mmrfWord39 >> 2) : 8191;
}

Tracked Track(const TrackingRule& rule, double errorHz, int moves, double* offsetHz) {
    if (!std::isfinite(errorHz)) {
        return Tracked::kGiveUp;
    }
    if (std::fabs(errorHz) <= rule.windowHz) {
        return Tracked::kAccepted;
    }
    const double moved = *offsetHz + (errorHz > 0 ? rule.stepHz : -rule.stepHz);
    if (moves >= rule.maxMoves || std::fabs(moved) > rule.limitHz) {
        return Tracked::kGiveUp;
    }
    *offsetHz = moved;
    return Tracked::kMeasureAgain;
}

GsmPreset GsmPresetFor(double offsetHz, int arfcn) {
    if (offsetHz > 100000.0) {
        return {0.0, arfcn + 1};
    }
    if (offsetHz < -100000.0) {
        return {0.0, arfcn - 1};
    }
    return {offsetHz, arfcn};
}

}  // namespace crystal_sweep
}  // namespace QUORCalibrationLibrary
