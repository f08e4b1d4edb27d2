#include "items/wcdma/wcdma_pa_gain_search.h"

#include <cmath>

namespace QUORCalibrationLibrary {

namespace {

// Half a code away from zero, then toward zero: the nearest code, halves outward.
int32_t NearestCode(double value) {
    return static_cast<int32_t>(value >= 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5));
}

}  // namespace

bool PaPowerWithinTolerance(double target, double tolerance, double power) {
    const double band = std::fabs(tolerance);
    return target - band <= power && power <= target + band;
}

int32_t NextPaGain(const PaGainSearchRound& r) {
    const double error = r.target - r.power;
    if (r.round == 0) {
        return static_cast<int32_t>(std::trunc(r.gain - 32.0 * error));
    }
    // Both measurements on one side of the target: keep stepping from the last computed
    // code (equal powers land here too, so the secant never divides by zero).
    if ((r.target - r.previousPower) * error >= 0.0) {
        return static_cast<int32_t>(std::trunc(r.computed - 32.0 * error));
    }
    const double slope = static_cast<double>(r.previousGain - r.gain) / (r.previousPower - r.power);
    double intercept = r.gain - slope * r.power;
    intercept += intercept >= 0.0 ? 0.5 : -0.5;
    return NearestCode(intercept + slope * r.target);
}

}  // namespace QUORCalibrationLibrary
