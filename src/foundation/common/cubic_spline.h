#pragma once
// The natural cubic spline the GSM, EDGE and WCDMA power curves are drawn with: the second
// derivatives through a set of points once, then any number of evaluations between them.
//
// The evaluation damps the curvature term to three quarters of the textbook spline and falls
// back to the straight line between the two bracketing points outside the points and where
// the curvature changes sign between them, so a DAC curve never bends past its neighbours.

namespace QUORCalibrationLibrary {

// Second derivatives y2[0 .. n-1] of the natural spline through (x[i], y[i]), x ascending:
// y2[0] = y2[n-1] = 0. False, y2 untouched, for fewer than two points or two neighbouring
// x values that coincide (the spline has no slope there).
bool CubicSplineSecondDerivatives(const double* x, const short* y, int n, double* y2);

// The spline's value at xValue into *out. The interval lo, hi = lo + 1 that brackets xValue
// is found by bisection (the first or last interval for a value outside the points). With
// h = x[hi] - x[lo], a = (x[hi] - xValue) / h and b = (xValue - x[lo]) / h: the straight line
// a*y[lo] + b*y[hi] when a*b <= 0 or y2[lo]*y2[hi] < 0, else that line plus
// ((a^3 - a)*y2[lo] + (b^3 - b)*y2[hi]) * h^2 * 0.75 / 6. False, *out unwritten, for fewer
// than two points or h = 0.
bool CubicSplineEvaluate(const double* x, const short* y, const double* y2, int n, double xValue,
                         double* out);

}  // namespace QUORCalibrationLibrary
