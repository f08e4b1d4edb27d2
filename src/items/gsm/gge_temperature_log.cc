/*
 * Only a switch value of exactly 1 builds the sensor, and a sample that fails throws through this
 * function to its caller.
 */
#include "items/gsm/gge_temperature_log.h"

#include "items/base/calibration_interface.h"
#include "items/gsm/gge_temperature_sensor_class.h"

namespace QUORCalibrationLibrary {

void LogGgeTemperature(IItemHandle& owner, uint32_t handleId) {
    if (ReadCfgInteger(owner, "tweaks", "GGE Temperature Log", 0) != 1) {
        return;
    }
    CGgeTemperatureSensorClass sensor(&owner, handleId, true);
    sensor.DerivedSampleTemperature();
}

}  // namespace QUORCalibrationLibrary
