#pragma once
// CC2kTemperatureSensorClass: the C2K temperature ADC (TADC) item of the legacy C2K command
// set. It reads the eight-point table from the INI file, samples the phone's ADC once at the
// configured current temperature, shifts every point by the sample's difference from the
// table's interpolated ADC there, checks the points against the ADC limits and writes the
// table to the calibration-data file and the phone's C2K NVRAM. A phone of RF chip 5 has a
// second sensor with its own table and sample. It joins no sensor group of the multi-RAT
// temperature item.

#include <array>
#include <cstdint>

#include "items/base/c2k/c2k_interface.h"
#include "items/base/temperature_sensor_calibration.h"
#include "items/c2k/c2k_tadc_table.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CC2kTemperatureSensorClass : public ITemperatureSensorCalibrationInterface,
                                   public IC2kInterface {
  public:
    CC2kTemperatureSensorClass(IItemHandle* owner, uint32_t handleId);
    ~CC2kTemperatureSensorClass() override;

    const char* GetClassName() const override {
        return ITemperatureSensorCalibrationInterface::GetClassName();
    }
    void Accept(IMultiRatTemperatureSensorVisitor&) override {}

    // The C2K capability asked again, then the driver; 0 or 1, every failure reported.
    uint32_t RunCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;
    void PostCalibration() override {}

    void WriteNvramData() override;
    void DerivedSampleTemperature() override;
    bool IsBypassed() override { return true; }

    // The table of a sensor (0, or 1 on RF chip 5) as it goes to the phone.
    const C2kTemperatureTableRecord& Table(size_t sensor) const { return m_tables[sensor]; }

  private:
    size_t SensorCount() const;
    void ReadTable(const char* section, C2kTemperatureTableRecord* table);
    void Evaluate(size_t sensor);

    uint32_t m_rfId = 0;
    C2kTemperatureTableRecord m_tables[2] = {};
    std::array<int32_t, kC2kTemperaturePoints> m_work[2] = {};
    uint16_t m_samples[2] = {};
};

}  // namespace QUORCalibrationLibrary
