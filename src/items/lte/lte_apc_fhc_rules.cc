#include "items/lte/lte_apc_fhc_rules.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/cubic_spline.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kSamePowerDb = 1e-6;

}  // namespace

int64_t LteFhcOnePointGain(const LteFhcGainPoint& point, double targetDbm) {
    return static_cast<int64_t>(std::trunc(point.gain - 32.0 * (targetDbm - point.measured)));
}

std::optional<int64_t> LteFhcTwoPointGain(const LteFhcGainPoint& first,
                                          const LteFhcGainPoint& second, double targetDbm) {
    if (std::fabs(second.measured - first.measured) < kSamePowerDb) {
        return std::nullopt;
    }
    const double slope = (second.gain - first.gain) / (second.measured - first.measured);
    const double value = second.gain + slope * (targetDbm - second.measured);
    return static_cast<int64_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

LteFhcSplineGain LteFhcThreePointGain(const LteFhcGainPoint (&points)[3], double targetDbm) {
    LteFhcGainPoint sorted[3] = {points[0], points[1], points[2]};
    // The spline's interval search runs over ascending abscissae.
    std::sort(sorted, sorted + 3, [](const LteFhcGainPoint& a, const LteFhcGainPoint& b) {
        return a.measured < b.measured;
    });
    double x[3];
    uint16_t y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = sorted[i].measured;
        y[i] = static_cast<uint16_t>(std::clamp(sorted[i].gain, 0.0, 65535.0));
    }
    LteFhcSplineGain result;
    if (x[1] - x[0] < kSamePowerDb || x[2] - x[1] < kSamePowerDb ||
        !CS_ypp(x, y, 3, result.secondDerivative)) {
        result.status = LteFhcSplineGain::Status::kSecondDerivativesFailed;
        return result;
    }
    if (!CS_int(x, y, result.secondDerivative, 3, targetDbm, &result.value)) {
        result.status = LteFhcSplineGain::Status::kEvaluationFailed;
        return result;
    }
    result.gain = static_cast<int64_t>(std::trunc(result.value + 0.5));
    return result;
}

}  // namespace QUORCalibrationLibrary
