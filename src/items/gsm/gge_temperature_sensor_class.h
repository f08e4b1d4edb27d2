#pragma once
// CGgeTemperatureSensorClass: the GSM/GPRS/EDGE temperature-sensor (TADC) item. It samples
// the phone's thermistor once at the configured current temperature, lets the sensor base
// shift the phone's 8-point TADC table through the sample, check it and write it to the
// calibration-data file and the GSM temperature record, and then marks the open-loop Tx
// power-control records as calibrated at that temperature. A phone that shares its table
// with TD-SCDMA gets the TD-SCDMA record written from the same table.
//
// It is one member of the multi-RAT temperature-sensor item, and the GSM fast-hopping items
// build one only to sample the temperature.

#include <cstdint>

#include "items/base/gsm/gsm_interface.h"
#include "items/base/rf_chip_id_output_interface.h"
#include "items/base/temperature_sensor_calibration.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CGgeTemperatureSensorClass : public ITemperatureSensorCalibrationInterface,
                                   public IGsmInterface,
                                   public IRfChipIdOutputInterface {
  public:
    CGgeTemperatureSensorClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGgeTemperatureSensorClass() override;

    const char* GetClassName() const override {
        return ITemperatureSensorCalibrationInterface::GetClassName();
    }
    void Accept(IMultiRatTemperatureSensorVisitor& visitor) override;

    // 0 when calibrated or when the phone has no sensor to calibrate; 1 on a failure, which
    // is reported with its own code (a sensor type the phone marks unusable is 4004).
    uint32_t RunCalibration() override;
    // The open-loop calibrated mark and temperature into the GMSK (and EPSK) TXPC records.
    void PostCalibration() override;

    // The row's keys; the calibration-data file's section also gets the RF chip's name.
    void SetCalFileKeys() override;
    void DerivedSampleTemperature() override;
    bool IsBypassed() override;

    void OutputRfChipId(const char* section) override;

    // The phone reads its temperature through the auxiliary ADC or the RF chip, or asks for
    // temperature ADC calibration.
    bool IsTadcSupported() const;

  protected:
    uint32_t CapabilityItemWord(size_t item) const override;
    // The TD-SCDMA record gets the table too when the two RATs share it.
    bool MirrorsTable() const override;

  private:
    void MarkOpenLoopCalibrated(const char* lid);
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // A checked command fails the way FailCommand does.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }
};

}  // namespace QUORCalibrationLibrary
