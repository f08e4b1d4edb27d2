/*
 * Fits a line, slope C1 and offset C0, through what remains of each measured error once the known
 * square and cube terms are taken off. The two Calc entries only choose how x is read;
 * CurveFitC0C1 owns the packed state and hands the points one by one to FitLinearTerms, which
 * folds each into that state.
 */
#include "foundation/crystal/crystal_curve_fit.h"

#include <cmath>

#include "foundation/crystal/thermistor_table.h"

namespace QUORCalibrationLibrary {
namespace {

// A divisor this close to zero gives a zero reciprocal instead of an overflow.
float Reciprocal(float divisor) {
    // NaN fails the comparison and gives 0 as well; the smallest divisor let through gives about
    // 1.7e37, which a float still holds.
    return std::fabs(divisor) > 6e-38f ? 1.0f / divisor : 0.0f;
}

}  // namespace

void FitLinearTerms(float state[6], float R, const float row[3], float f[3], float g[3],
                    float* alpha, float chi) {
    float& d1 = state[CURVE_FIT_D1];
    float& u12 = state[CURVE_FIT_U12];
    float& d2 = state[CURVE_FIT_D2];
    float& x1 = state[CURVE_FIT_C1];
    float& x2 = state[CURVE_FIT_C0];
    const float a1 = row[0];
    const float a2 = row[1];

    const float f1 = a1;
    const float f2 = u12 * a1 + a2;
    const float g1 = d1 * f1;
    const float g2 = d2 * f2;

    float innovation = 0.0f;
    if (chi >= 0.0f) {
        const float predicted = R + f1 * g1 + f2 * g2;
        innovation = row[2] - (a1 * x1 + a2 * x2);
        state[CURVE_FIT_INNOVATION] = innovation;
        // A rejected point leaves before the factors, the estimate or the caller's f and g are
        // written; only the innovation has been stored.
        if (innovation * innovation > chi * predicted) {
            *alpha = -predicted;
            return;
        }
    }
    f[0] = f1;
    f[1] = f2;
    g[0] = g1;
    g[1] = g2;

    // A zero first element leaves the first factor as it is: start at the second.
    float running = R;
    float gamma = Reciprocal(R);
    if (a1 != 0.0f) {
        running = R + f[0] * g[0];
        gamma = Reciprocal(running);
        // With R = 20, d1 = 1e14 and a1 = 10 the running sum is about 1e16, so d1 falls to about
        // 0.2, which is R / a1^2.
        d1 = d1 * R * gamma;
    }
    const float beta = running;
    running = running + f[1] * g[1];
    const float p = -f[1] * gamma;
    gamma = Reciprocal(running);
    d2 = d2 * beta * gamma;
    // The old u12 is kept because g[0] needs it after u12 has moved, and u12 needs g[0] before
    // that changes.
    const float s = u12;
    u12 = s + g[0] * p;
    g[0] = g[0] + g[1] * s;

    *alpha = running;
    if (chi >= 0.0f) {
        x1 = x1 + g[0] * innovation * gamma;
        x2 = x2 + g[1] * innovation * gamma;
        f[2] = innovation * gamma;
    }
}

bool CurveFitC0C1(const float coefficients[2], const float x[], const float y[], float T0,
                  int count, float out[2], bool convert) {
    // A zero or negative count passes, even with null arrays, and returns the starting estimate of
    // zero.
    if (count > kMaxCurveFitPoints || out == nullptr) {
        return false;
    }
    if (count > 0 && (coefficients == nullptr || x == nullptr || y == nullptr)) {
        return false;
    }
    float state[6] = {kCurveFitPriorVariance, 0.0f, kCurveFitPriorVariance, 0.0f, 0.0f,
                      kCurveFitPriorVariance};
    for (int i = 0; i < count; ++i) {
        float t = x[i];
        if (convert) {
            // A ratio outside the thermistor table has no temperature to fit.
            t = ConvertVoltageRatioToTemperature(t);
            if (std::isnan(t)) {
                return false;
            }
        }
        const float d = t - T0;
        const float dSquared = d * d;
        const float dCubed = dSquared * d;
        // With T0 = 25 and t = 30, d is 5, so C3 is weighted by 125 and C2 by 25.
        const float residual = y[i] - (coefficients[1] * dCubed + coefficients[0] * dSquared);
        const float row[3] = {d, 1.0f, residual};
        float f[3] = {};
        float g[3] = {};
        float alpha = 0.0f;
        FitLinearTerms(state, kCurveFitMeasurementVariance, row, f, g, &alpha,
                       kCurveFitEditThreshold);
    }
    // The state holds C1 before C0 and the result C0 before C1, hence the crossed places.
    out[0] = state[CURVE_FIT_C0];
    out[1] = state[CURVE_FIT_C1];
    return true;
}

bool CalcC0C1FromVoltageRatio(float T0, const float coefficients[2], const float x[],
                              const float y[], int count, float out[2]) {
    return CurveFitC0C1(coefficients, x, y, T0, count, out, true);
}

bool CalcC0C1FromTemperature(float T0, const float coefficients[2], const float x[],
                             const float y[], int count, float out[2]) {
    return CurveFitC0C1(coefficients, x, y, T0, count, out, false);
}

}  // namespace QUORCalibrationLibrary
