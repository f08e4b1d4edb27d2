#pragma once
// The DUT's thermistor divider: the voltage ratio at each whole degree from -40 to +85 degrees
// Celsius, strictly decreasing (0.5 at +25), and its conversion back to degrees.

#include <cstddef>

namespace QUORCalibrationLibrary {

constexpr int kThermistorFirstDegree = -40;
constexpr size_t kThermistorEntryCount = 126;

extern const float kThermistorRatioTable[kThermistorEntryCount];

// Degrees Celsius of the ratio, interpolated linearly between whole degrees in single
// precision. The table's two end entries give -40 and +85; a ratio beyond them (or NaN) has no
// temperature and gives NaN, never an extrapolated value.
float ConvertVoltageRatioToTemperature(float ratio);

}  // namespace QUORCalibrationLibrary
