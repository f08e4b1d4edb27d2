#include "items/wcdma/wcdma_afc_estimate.h"

#include <cmath>

#include "items/base/afc_slope.h"

namespace QUORCalibrationLibrary {

double GetWcdmaAfcFrequencyScale(uint32_t bandIndex) {
    // Downlink centres of bands 1 to 19, MHz; 0 for the bands without one.
    static const double kCentreMHz[19] = {2140.0, 1960.0, 1842.5, 2132.5, 881.5, 880.0, 2655.0,
                                          942.5,  1862.4, 2145.0, 1485.9, 737.0, 751.0, 763.0,
                                          0.0,    0.0,    740.0,  0.0,    882.5};
    if (bandIndex >= 19 || kCentreMHz[bandIndex] == 0.0) {
        return 0.0;
    }
    return 900.0 / kCentreMHz[bandIndex];
}

WcdmaAfcEstimate EstimateWcdmaAfc(double sum0, double sum1, int32_t dac0, int32_t dac1,
                                  uint32_t count, double scale) {
    WcdmaAfcEstimate estimate;
    if (count == 0 || dac0 == dac1 || scale == 0.0 || sum0 == sum1) {
        return estimate;
    }
    const double n = static_cast<double>(count);
    estimate.slope = scale * (sum0 - sum1) / (static_cast<double>(dac1 - dac0) * n);
    if (!std::isfinite(estimate.slope) || estimate.slope == 0.0) {
        return estimate;
    }
    estimate.valid = true;
    estimate.slopeInverse = TruncatedAfcSlopeInverse(estimate.slope);
    estimate.initialDac = std::trunc(dac0 + sum0 * scale / (n * estimate.slope));
    return estimate;
}

}  // namespace QUORCalibrationLibrary
