#pragma once
// The optimised-gain calibrations read a level's drive off one measured sweep: points of
// (measured power, drive) in the order of the sweep list, which rises in power. Both
// modulations use the same reading: the natural spline's second derivatives are always
// formed, and mode 0 reads the line through the neighbouring points, any other mode the
// spline.

#include <cstdint>

namespace QUORCalibrationLibrary {

// The spline's second derivatives into ypp (n entries); false when two of the first four
// powers are equal.
bool PrepareOgpcCurve(const double* powers, const uint16_t* drive, int32_t n, double* ypp);

// The drive at the target power into *value: null on success, else the failure text
// ("Linear_int failed" or "CS_int failed" by mode). Powers that do not rise strictly along
// the sweep give no curve to read: a PA that folds back or a sweep list out of order fails
// the same way, as does a value that is not a number.
const char* ReadOgpcCurve(uint8_t mathMode, const double* powers, const uint16_t* drive,
                          const double* ypp, int32_t n, double target, double* value);

// The DAC of a level from the drive read off the curve and the offset the level's drive
// stands on: the drive held at the 10-bit top, less the offset, rounded, held within 0 to
// 1023. *inRange is cleared when a limit held it: the PA cannot give that level's power
// with any DAC, and below 0 is the lowest DAC, not a wrap to full power.
uint16_t OgpcDacOfDrive(double drive, int32_t offset, bool* inRange);

}  // namespace QUORCalibrationLibrary
