#pragma once
// Fits C1 and C0 of the cubic crystal model
//     error(T) = C3 (T - T0)^3 + C2 (T - T0)^2 + C1 (T - T0) + C0   (ppm)
// from frequency errors measured at up to 12 temperatures, C3, C2 and T0 being known: the
// known terms are removed from every measurement and a line is fitted to what remains by
// sequential least squares (Bierman's U-D factorised measurement update), in single
// precision.

namespace QUORCalibrationLibrary {

constexpr int kMaxCurveFitPoints = 12;

// Measurement variance, prior variance and edit threshold of the fit.
constexpr float kCurveFitMeasurementVariance = 20.0f;
constexpr float kCurveFitPriorVariance = 1e14f;
constexpr float kCurveFitEditThreshold = 1e20f;

// x holds thermistor voltage ratios; out = {C0, C1}. False, out untouched, for more than 12
// points or a ratio outside the thermistor table.
bool CalcC0C1FromVoltageRatio(float T0, const float coefficients[2], const float x[],
                              const float y[], int count, float out[2]);

// The same with x in degrees Celsius.
bool CalcC0C1FromTemperature(float T0, const float coefficients[2], const float x[],
                             const float y[], int count, float out[2]);

// The common body: coefficients = {C2, C3}; convert says x holds voltage ratios. No points
// give {0, 0} and true.
bool CurveFitC0C1(const float coefficients[2], const float x[], const float y[], float T0,
                  int count, float out[2], bool convert);

// Places of the packed upper-triangular 3 x 3 fit state, column by column.
enum E_CURVE_FIT_STATE_PLACE : int {
    CURVE_FIT_D1 = 0,          // (1,1)
    CURVE_FIT_U12 = 1,         // (1,2)
    CURVE_FIT_D2 = 2,          // (2,2)
    CURVE_FIT_C1 = 3,          // (1,3)
    CURVE_FIT_C0 = 4,          // (2,3)
    CURVE_FIT_INNOVATION = 5,  // (3,3): the last innovation
};

// One U-D measurement update of the two-element state: row = {a1, a2, z} with the observation
// z last; R the measurement variance. With chi not negative the innovation is formed, stored
// and edited: a point with innovation^2 > chi * alpha is rejected, alpha is set to -alpha and
// the factors and estimate stay as they were. Otherwise f = U^T a, g = D f (g[0] then
// receives the unscaled gain), alpha the innovation variance, and with chi not negative the
// estimate moves by the gain and f[2] receives innovation / alpha.
void FitLinearTerms(float state[6], float R, const float row[3], float f[3], float g[3],
                    float* alpha, float chi);

}  // namespace QUORCalibrationLibrary
