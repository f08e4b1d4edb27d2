#pragma once
// CMmrfTemperatureSensorClass: the temperature-sensor (TADC) item of a multi-mode RF phone's
// RF chips. The phone keeps per RF chip eight ADC values at eight reference temperatures it
// reports. The item takes one ADC sample per chip at the current temperature (from the
// phone's eFuse when the phone has one chip and a valid eFuse word, else by measuring), and
// shifts each chip's initial table from the INI file so that, interpolated at the current
// temperature, it meets the sample. The tables go to the calibration-data file and to the
// phone; no instrument takes part. It also reads, writes, imports and exports the tables as a
// calibration-data item.

#include <cstdint>

#include "items/base/calibration_interface.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMmrfTemperatureSensorClass : public ICalibrationInterface {
  public:
    CMmrfTemperatureSensorClass(IItemHandle* owner, uint32_t handleId);

    const char* GetClassName() const override { return "CMmrfTemperatureSensorClass"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }

    using ICalibrationInterface::RunCalibration;
    // The driver without the instrument, for the RF chip count the phone reports: 0 when
    // calibrated, 1 on a failure (reported); a count the phone does not report, or none the
    // tables have room for, fails with 4004.
    virtual uint32_t RunCalibration();

    // Every value of every chip within [MIN_TEMP_ADC, MAX_TEMP_ADC], one report row each;
    // else error 4000.
    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    int32_t ReadFromTarget(void* unused) override;
    int32_t WriteToTarget(void* unused) override;
    int32_t ImportFromFile(void* file, const char* unused) override;
    int32_t ExportToFile(void* file, const char* unused) override;
    bool IsSectionExist(void* file, const char* unused) override;
    int32_t GetCalDataItemInfo(const char** name, const char** group, const char** section,
                               uint32_t* unused) override;

    // The tables as one u16[64] request, chip after chip, rows beyond the count 0.
    void WriteNvram();

    uint32_t RficCount() const { return m_rficCount; }
    // A chip's table value; after a run, the calibrated one.
    int32_t TadcValue(uint32_t rfic, uint32_t point) const { return m_tadc[rfic][point]; }

  private:
    // The chip count from the capability word; error 4004 when the word is not valid or the
    // count is 0 or beyond the room of the tables.
    void SetRficCount();
    uint32_t CapabilityItem(size_t item) const;
    // Shifts chip `rfic`'s table through its sample; error 3000 for a temperature at or below
    // the first reference point or above the last.
    void TemperatureSensorEvaluation(uint32_t rfic);
    // Error 3000 unless the phone's reference temperatures rise strictly.
    void CheckReferencesAscend();
    // Fills row `rfic` from the file's comma-separated text of up to eight values (all zero
    // when the key is missing), zeros after them.
    void FillRow(uint32_t rfic, TIniFile* file);
    void WriteRows(TIniFile* file);

    uint32_t m_rficCount = 0;
    int32_t m_tadc[kMmrfTadcRficRoom][kMmrfTadcPointCount] = {};
    uint16_t m_sample[kMmrfTadcRficRoom] = {};
    int16_t m_referenceC[kMmrfTadcPointCount] = {};
    double m_currentTemperature = 25.0;
    int32_t m_maxAdc = 4096;
    int32_t m_minAdc = 0;
    int32_t m_paEffectOffset = 0;
};

}  // namespace QUORCalibrationLibrary
