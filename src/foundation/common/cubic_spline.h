#pragma once
// The natural cubic spline the GSM, EDGE, WCDMA and LTE power curves are drawn with: the
// second derivatives through a set of points once, then any number of evaluations between
// them. Three forms share one solver: powers as x with signed 16-bit values (the GSM and WCDMA
// curve fits) or unsigned 16-bit DAC codes (the high-speed power items' CS_ypp and CS_int) as
// y, and signed 16-bit gain codes as x with powers as y (the power a gain gives, ShortX).
//
// The evaluation damps the curvature term to three quarters of the textbook spline and falls
// back to the straight line between the two bracketing points outside the points and where
// the curvature changes sign between them, so a DAC curve never bends past its neighbours.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Second derivatives y2[0 .. n-1] of the natural spline through (x[i], y[i]), x strictly
// monotonic: y2[0] = y2[n-1] = 0. False for fewer than two points or for x values that leave
// the sweep without a slope: two neighbours that coincide, x[i-1] = x[i+1], or two equal
// values among the first four; y2 is then untouched. False as well, y2 partly written, when
// the sweep still ends on a value that is not finite.
bool CubicSplineSecondDerivatives(const double* x, const short* y, int n, double* y2);
bool CS_ypp(const double* x, const uint16_t* y, int32_t n, double* ypp);

// The spline's value at xValue into *out. The interval lo, hi = lo + 1 that brackets xValue
// is found by bisection over ascending x (the first or last interval for a value outside the
// points). With h = x[hi] - x[lo], a = (x[hi] - xValue) / h and b = (xValue - x[lo]) / h: the
// straight line a*y[lo] + b*y[hi] when a*b <= 0 or y2[lo]*y2[hi] < 0, else that line plus
// ((a^3 - a)*y2[lo] + (b^3 - b)*y2[hi]) * h^2 * 0.75 / 6. False, *out unwritten, for fewer
// than two points or h = 0.
bool CubicSplineEvaluate(const double* x, const short* y, const double* y2, int n, double xValue,
                         double* out);
// The same over DAC codes, with b taken as 1 - a.
bool CS_int(const double* x, const uint16_t* y, const double* ypp, int32_t n, double xv,
            double* out);

// Gain codes as x and powers as y, with the same refusals and the same evaluation (b taken as
// 1 - a).
bool CubicSplineSecondDerivativesShortX(const short* x, const double* y, int n, double* y2);
bool CubicSplineInterpolateShortX(const short* x, const double* y, const double* y2, int n,
                                  double xValue, double* out);

}  // namespace QUORCalibrationLibrary
