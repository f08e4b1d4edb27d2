#pragma once
// CTdscdmaTemperatureSensorClass: the TD-SCDMA temperature-sensor (TADC) item. Inside the
// phone's TD-SCDMA UBIN mode and after a TD-SCDMA RF reset it samples the thermistor ADC once
// at the configured current temperature, by the source the phone's temperature-source flags
// name, lets the sensor base shift the 8-point table through the sample, check it and write it
// to the calibration-data file, and composes the TD-SCDMA temperature record
// "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID". A phone that reads its temperature through the GSM layer
// gets the same table in the GSM temperature record too. It is the TD-SCDMA member of the
// multi-RAT temperature-sensor item (sensor group bit 4).

#include <cstdint>

#include "items/base/tdscdma/tdscdma_interface.h"
#include "items/base/temperature_sensor_calibration.h"

namespace QUORCalibrationLibrary {

class CTdscdmaTemperatureSensorClass : public ITemperatureSensorCalibrationInterface,
                                       public ITdscdmaInterface {
  public:
    CTdscdmaTemperatureSensorClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CTdscdmaTemperatureSensorClass() override;

    const char* GetClassName() const override {
        return ITemperatureSensorCalibrationInterface::GetClassName();
    }
    void Accept(IMultiRatTemperatureSensorVisitor& visitor) override;

    // The driver inside UBIN mode: 0 when calibrated, 1 on a failure, reported with its own
    // code; a phone that did not answer its external-sensor word fails with 4004.
    uint32_t RunCalibration() override;
    void PostCalibration() override {}

    void DerivedSampleTemperature() override;

  protected:
    uint32_t CapabilityItemWord(size_t item) const override;
    // The GSM record gets the table too where the GSM layer reads the temperature.
    bool MirrorsTable() const override;

  private:
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }
};

}  // namespace QUORCalibrationLibrary
