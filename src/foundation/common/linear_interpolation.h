#pragma once
// Linear interpolation over a measured power table: the DAC code (ordinate) that a wanted
// power (abscissa) needs, read from the sweep's points in either order of power.

#include <cstdint>

namespace QUORCalibrationLibrary {

// The value at xv on the line through the interval that holds it into *out. Ascending x: the
// interval x[i] < xv <= x[i+1]; descending x: x[i+1] < xv <= x[i], the last point belonging
// to the last interval; when several hold xv the last one counts. Beyond either end the first
// or the last interval is extended. False, *out unwritten, for fewer than two points,
// x[0] = x[1], a position no interval holds (a table that is not monotonic) or an interval of
// zero width.
bool Linear_int(const double* x, const uint16_t* y, int32_t n, double xv, double* out);

}  // namespace QUORCalibrationLibrary
