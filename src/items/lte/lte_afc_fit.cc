#include "items/lte/lte_afc_fit.h"

#include <cmath>

namespace QUORCalibrationLibrary {

double LteAfcSlopeFrequencyFactor(uint16_t ulFrequency) {
    return 9000.0 / (ulFrequency != 0 ? ulFrequency : 1);
}

LteAfcFit FitLteAfcLine(const LteAfcPoint& first, const LteAfcPoint& second, uint32_t count,
                        uint16_t ulFrequency) {
    LteAfcFit fit;
    if (count == 0) {
        fit.failure = LteAfcFitFailure::kDividedByZero;
        return fit;
    }
    const double a1 = first.errorSumHz / count;
    const double a2 = second.errorSumHz / count;
    if (a1 == a2 || first.dac == second.dac) {
        fit.failure = LteAfcFitFailure::kDividedByZero;
        return fit;
    }
    const double dacSpan = static_cast<double>(second.dac) - first.dac;
    fit.slope = (a2 - a1) / dacSpan * LteAfcSlopeFrequencyFactor(ulFrequency);
    if (fit.slope > -0.0001 && fit.slope < 0.0001) {
        fit.failure = LteAfcFitFailure::kFlatSlope;
        return fit;
    }
    fit.initialDacEstimate = std::round(second.dac - dacSpan / (a2 - a1) * a2);
    if (!(fit.initialDacEstimate >= 0.0 && fit.initialDacEstimate <= 65535.0)) {
        fit.failure = LteAfcFitFailure::kDacOutOfRange;
        return fit;
    }
    fit.initialDac = static_cast<uint16_t>(fit.initialDacEstimate);
    const double inverse = 4096.0 / fit.slope;
    if (fit.slope <= 0.0 || inverse >= 65536.0) {
        fit.failure = LteAfcFitFailure::kSlopeOutOfRange;
        return fit;
    }
    fit.slopeInverse = static_cast<int32_t>(std::trunc(inverse));
    if (fit.slopeInverse == 0) {
        fit.failure = LteAfcFitFailure::kZeroSlopeInverse;
    }
    return fit;
}

}  // namespace QUORCalibrationLibrary
