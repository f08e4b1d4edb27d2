#include "items/base/gsm/apc_dac_curve.h"

#include "foundation/common/cubic_spline.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kDacMax = 1023.0;

// Slope of the segment from point a to point b over power; 0 for a segment without a rise.
double SegmentSlope(double dacA, double dacB, double powerRise) {
    return powerRise != 0.0 ? (dacB - dacA) / powerRise : 0.0;
}

}  // namespace

ApcDacCurve ApcDacCurve::RisingRange(const double* p, const uint16_t* dacs, int32_t n,
                                     double upperPower, double lowerPower) {
    ApcDacCurve curve;
    if (n <= 0) {
        return curve;
    }
    int32_t top = n / 2;
    while (top < n - 1 && p[top] < p[top + 1] && p[top] < upperPower) {
        ++top;
    }
    int32_t bottom = (top + 1) / 2;
    while (bottom > 0 && p[bottom - 1] < p[bottom] && p[bottom] > lowerPower) {
        --bottom;
    }
    curve.powers.assign(p + bottom, p + top + 1);
    curve.dacs.assign(dacs + bottom, dacs + top + 1);
    curve.secondDerivatives.assign(curve.powers.size(), 0.0);
    return curve;
}

void ApcDacCurve::FitSpline() {
    // The spline reads the DACs as shorts; the 10-bit DACs fit them unchanged.
    const std::vector<short> asShorts(dacs.begin(), dacs.end());
    CubicSplineSecondDerivatives(powers.data(), asShorts.data(), Count(), secondDerivatives.data());
}

ApcDacLinearReading ReadApcDacLinear(double targetPower, double offset, double weight,
                                     const double* p, const int16_t* d, int32_t m, double shift) {
    ApcDacLinearReading reading;
    if (m < 2 || weight == 0.0) {
        // One point has no slope and a zero weight no inverse: no DAC comes out of either.
        return reading;
    }
    const double x = targetPower;
    const double y = x + offset;
    double v = 0.0;
    bool found = false;
    if (x >= p[0] + shift) {
        v = d[0] + SegmentSlope(d[1], d[0], (p[0] - p[1]) + shift) * (y - (p[0] + shift));
        found = true;
    } else {
        for (int32_t i = 0; i <= m - 2; ++i) {
            if (x <= p[i] && x >= p[i + 1]) {
                v = d[i] +
                    SegmentSlope(d[i], d[i + 1], (p[i + 1] - p[i]) + shift) * (y - (p[i] + shift));
                found = true;
                break;
            }
            if (x <= p[m - 1]) {
                v = d[m - 1] + SegmentSlope(d[m - 2], d[m - 1], (p[m - 1] - p[m - 2]) + shift) *
                                   (y - (p[m - 1] + shift));
                found = true;
                break;
            }
        }
    }
    if (!found) {
        return reading;
    }
    v = v / weight;
    v += v >= 0.0 ? 0.5 : -0.5;
    reading.unheld = v;
    if (v > kDacMax) {
        reading.dac = kDacMax;
        reading.limit = ApcDacLinearReading::Limit::kAboveMax;
    } else if (v < 0.0) {
        reading.dac = 0.0;
        reading.limit = ApcDacLinearReading::Limit::kBelowMin;
    } else {
        reading.dac = v;
    }
    return reading;
}

bool ReadApcDacSpline(double targetPower, double offset, double weight, const double* powers,
                      const int16_t* dacs, int32_t m, const double* secondDerivatives, double shift,
                      double* dac) {
    std::vector<double> shifted(powers, powers + (m > 0 ? m : 0));
    if (shift != 0.0) {
        for (double& power : shifted) {
            power += shift;
        }
    }
    double value = 0.0;
    if (m < 2 || weight == 0.0 ||
        !CubicSplineEvaluate(shifted.data(), dacs, secondDerivatives, m, targetPower + offset,
                             &value)) {
        return false;
    }
    *dac = value / weight;
    return true;
}

}  // namespace QUORCalibrationLibrary
