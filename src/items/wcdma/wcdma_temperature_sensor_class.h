#pragma once
// CWcdmaTemperatureSensorClass: the WCDMA temperature-sensor (TADC) item. It samples the
// phone's thermistor ADC once at the configured current temperature, by the route the WCDMA
// capability names (the GSM layer 1's TXPC temperature, the WCDMA layer 1's RF temperature
// over 10 samples, or the baseband auxiliary ADC over 1000), lets the sensor base shift the
// 8-point table through the sample, check it and write it to the calibration-data file, and
// composes the WCDMA temperature record "NVRAM_EF_UL1_TEMP_DAC_LID" that the base writes. It
// is the WCDMA member of the multi-RAT temperature-sensor item (sensor group bit 2).

#include <cstdint>

#include "items/base/temperature_sensor_calibration.h"
#include "items/base/wcdma/wcdma_interface.h"

namespace QUORCalibrationLibrary {

class CWcdmaTemperatureSensorClass : public ITemperatureSensorCalibrationInterface,
                                     public IWcdmaInterface {
  public:
    CWcdmaTemperatureSensorClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaTemperatureSensorClass() override;

    const char* GetClassName() const override {
        return ITemperatureSensorCalibrationInterface::GetClassName();
    }
    void Accept(IMultiRatTemperatureSensorVisitor& visitor) override;

    // The driver inside the phone's UBIN mode: 0 when calibrated, 1 on a failure, reported
    // with its own code; a phone whose sensor type marks the sensor unusable fails with 3000.
    uint32_t RunCalibration() override;
    void PostCalibration() override {}

    void DerivedSampleTemperature() override;

  protected:
    uint32_t CapabilityItemWord(size_t item) const override;

  private:
    void SampleByGl1();
    void SampleByUl1();
    void SampleByAuxAdc();
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }
};

}  // namespace QUORCalibrationLibrary
