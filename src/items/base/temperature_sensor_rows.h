#pragma once
// The sensor rows of the RATs whose temperature-sensor items share the sensor base: one row per
// RAT, read by ITemperatureSensorCalibrationInterface. The texts, keys, codes and records of
// each RAT's item are here and nowhere else.

#include "items/base/temperature_sensor_calibration.h"

namespace QUORCalibrationLibrary {

extern const TadcSensorRow kGgeTemperatureSensorRow;
extern const TadcSensorRow kTdscdmaTemperatureSensorRow;
extern const TadcSensorRow kWcdmaTemperatureSensorRow;
extern const TadcSensorRow kLteTemperatureSensorRow;
extern const TadcSensorRow kC2kTemperatureSensorRow;

}  // namespace QUORCalibrationLibrary
