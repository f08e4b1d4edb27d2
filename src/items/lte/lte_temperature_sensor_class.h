#pragma once
// CLteTemperatureSensorClass: the LTE temperature-sensor (TADC) item. It samples the phone's RF
// temperature sensor once at the configured current temperature (the ADC summed over 10
// conversions), lets the sensor base shift the 8-point table through the sample, check it and
// write it to the calibration-data file, and sends the table to the phone. It is the LTE
// member of the multi-RAT temperature-sensor item (sensor group bit 8), and the probe that the
// LTE Tx power and Rx items build to find the current temperature index.

#include <cstdint>

#include "items/base/lte/lte_interface.h"
#include "items/base/temperature_sensor_calibration.h"

namespace QUORCalibrationLibrary {

class CLteTemperatureSensorClass : public ITemperatureSensorCalibrationInterface,
                                   public ILteInterface {
  public:
    CLteTemperatureSensorClass(IItemHandle* owner, uint32_t handleId);
    ~CLteTemperatureSensorClass() override;

    const char* GetClassName() const override {
        return ITemperatureSensorCalibrationInterface::GetClassName();
    }
    using ICommonInterface::ErrorStatus;
    void Accept(IMultiRatTemperatureSensorVisitor& visitor) override;

    // The whole calibration: 0 when calibrated, 1 on a failure, reported with its own code; a
    // phone whose sensor type marks the sensor unsupported fails with 4004 before any command.
    uint32_t RunCalibration() override;
    void PostCalibration() override {}

    // The table to the phone by its TADC command.
    void WriteNvramData() override;
    void DerivedSampleTemperature() override;
    // True when the phone has no LTE TADC calibration, else the base's calibrated flag.
    bool IsBypassed() override;

  protected:
    // The item's own status and handle id, not the capability classes'.
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_handleId;
    using ICommonInterface::m_infoStatus;

    uint32_t CapabilityItemWord(size_t item) const override;

  private:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
};

}  // namespace QUORCalibrationLibrary
