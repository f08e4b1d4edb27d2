#pragma once
// ITemperatureSensorCalibrationInterface: the base of the temperature-sensor (TADC) items. The
// phone keeps an 8-point table of thermistor ADC values at fixed reference temperatures. The
// item reads its limits from the CFG file and the initial table from the INI file, measures
// one sample (temperature, ADC) through the derived item, shifts the initial table so that it
// passes through the sample (plus the PA effect offset), checks every value against the ADC
// limits and writes the table to the calibration-data file and to NVRAM.
//
// Several RATs may share one sensor: the multi-RAT item groups the per-RAT items by the
// sensor groups their capabilities confirm, checks that the RATs sharing a sensor agree on
// the group and calibrates each RAT's sensor in turn, visiting them with
// IMultiRatTemperatureSensorVisitor.

#include <cstdint>
#include <functional>
#include <vector>

#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

class CMultiRatTemperatureSensorClass;
class CLteTemperatureSensorClass;
class CTdscdmaTemperatureSensorClass;
class CWcdmaTemperatureSensorClass;
class CGgeTemperatureSensorClass;
class IMultiRatTemperatureSensorVisitor;

inline constexpr int kTadcPointCount = 8;
// Reference temperatures in degrees Celsius of the table points, coldest first: table A
// (selector 0) and table B (any other selector).
inline constexpr int kTadcReferenceA[kTadcPointCount] = {-10, 5, 20, 35, 45, 55, 60, 65};
inline constexpr int kTadcReferenceB[kTadcPointCount] = {-10, 5, 20, 35, 55, 70, 85, 90};

class IMultiRatTemperatureSensorElement {
  public:
    // Calls the visitor's Visit for the item's own class.
    virtual void Accept(IMultiRatTemperatureSensorVisitor& visitor) = 0;

  protected:
    ~IMultiRatTemperatureSensorElement() = default;
};

class ITemperatureSensorCalibrationInterface : public ICalibrationInterface,
                                               public IMultiRatTemperatureSensorElement {
  public:
    ITemperatureSensorCalibrationInterface(IItemHandle* owner, uint32_t handleId);

    // Every table value within [minimum ADC, maximum ADC]; else error 4000.
    void StartCheck() override;
    // Sample, reference table, table shift.
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    // The table into the calibration-data file, then into NVRAM.
    void WriteCalibrationData() override;

    using ICalibrationInterface::RunCalibration;
    // The calibration driver with the instrument; a pass marks the sensor calibrated.
    virtual uint32_t RunCalibration();
    virtual void SetCfgKeys() = 0;
    virtual void SetIniKeys() = 0;
    // Sets the NVRAM record name and composes the record image from the table.
    virtual void SetNvramLid() = 0;
    virtual void SetCalFileKeys() = 0;
    // Writes the record image; a refused write is error 4001.
    virtual void WriteNvramData();
    // Stores the current temperature and the current ADC value.
    virtual void DerivedSampleTemperature() = 0;
    virtual bool IsSharedWithGroup(uint16_t groupBit) = 0;
    // The phone's multi-RAT sensor-group word of this RAT carries its valid bit; a RAT without
    // such a word never has one.
    virtual bool HasSensorGroupWord() { return false; }
    // Sets the reference-table selector from the phone's capability.
    virtual void SelectReferenceTable() = 0;
    virtual bool IsBypassed();

    bool IsCalibrated() const { return m_calibrated != 0; }
    void SetCalibrated() { m_calibrated = 1; }
    void AddGroupMask(uint16_t bits) { m_groupMask = static_cast<uint16_t>(m_groupMask | bits); }
    void AddFailedGroupMask(uint16_t bits) {
        m_failedGroupMask = static_cast<uint16_t>(m_failedGroupMask | bits);
    }
    uint16_t GetGroupMask() const { return m_groupMask; }
    uint16_t GetFailedGroupMask() const { return m_failedGroupMask; }
    // Asks the capability only for a bit in neither mask.
    void JoinGroup(uint16_t groupBit);
    // Takes `from`'s table and writes it, unless this sensor is calibrated already.
    void CopyCalibrationData(const ITemperatureSensorCalibrationInterface& from);
    uint16_t GetTemperatureAdcValue() const { return m_currentAdc; }
    // The CFG section (else error 1000) and the INI section (else error 2000) exist.
    void CheckSectionsExist();
    // The stored table from the calibration-data file; missing keys read 0.
    void ReadCalibrationData();
    // The table index the measured ADC value stands at, by the stored table's slope.
    uint32_t EvaluateCurrentTemperatureIndex();
    // Shifts the initial table through the sample; error 3000 for a temperature at or below
    // the first reference point or above the last.
    void EvaluateTadcTable();

    const uint16_t* GetTadcTable() const { return m_tadc; }
    const char* GetNvramLid() const { return m_nvramLid != nullptr ? m_nvramLid : ""; }

  protected:
    // Runs an item's whole run; a failure that escapes it is reported to the caller and
    // answers 1: an error status and a status code as they are, anything else as 3000 with
    // `qualifiedName` after the fatal "Not handled exceptions!" line.
    uint32_t RunReportingFailures(const char* qualifiedName, const std::function<uint32_t()>& run);
    // Allocates `image` with the record's length once; a failed length query throws 4001
    // (through the item's phone-command failure).
    void EnsureRecordImage(const char* lid, std::vector<uint8_t>& image);
    // Writes `image` as record 1 of `lid`; a refused write, or one the phone did not store, is
    // error 4001.
    void WriteRecordImage(const char* lid, std::vector<uint8_t>& image);
    const int* ReferenceTable() const {
        return m_referenceTable == 0 ? kTadcReferenceA : kTadcReferenceB;
    }

    uint8_t m_calibrated = 0;
    uint32_t m_checkFailedStatusCode;
    uint32_t m_invalidTemperatureStatusCode;
    uint16_t m_groupMask = 0;
    uint16_t m_failedGroupMask = 0;
    const char* m_cfgSection = nullptr;
    const char* m_currentTemperatureKey = nullptr;
    const char* m_maxAdcKey = nullptr;
    const char* m_minAdcKey = nullptr;
    double m_currentTemperature = 0.0;
    double m_defaultCurrentTemperature = 0.0;
    int32_t m_maxAdc = 0;
    int32_t m_maxAdcDefault = 0;
    int32_t m_minAdc = 0;
    int32_t m_minAdcDefault = 0;
    int32_t m_paEffectOffset = 0;
    uint32_t m_referenceTable = 0;
    const char* m_section = nullptr;
    const char* m_keyPrefix = nullptr;
    uint16_t m_tadc[kTadcPointCount] = {};
    uint16_t m_currentAdc = 0;
    const char* m_nvramLid = nullptr;
    std::vector<uint8_t> m_nvramBuffer;
    uint32_t m_stepStatusCode;
};

class IMultiRatTemperatureSensorVisitor : public ICommonInterface {
  public:
    // Its failures are the multi-RAT temperature-sensor item's.
    IMultiRatTemperatureSensorVisitor(IItemHandle* owner, uint32_t handleId)
        : ICommonInterface(owner, handleId) {
        m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
        m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
    }

    // A visitor has no results to check.
    void StartCheck() override {}

    virtual void Visit(CMultiRatTemperatureSensorClass& sensor) = 0;
    virtual void Visit(CLteTemperatureSensorClass& sensor) = 0;
    virtual void Visit(CTdscdmaTemperatureSensorClass& sensor) = 0;
    virtual void Visit(CWcdmaTemperatureSensorClass& sensor) = 0;
    virtual void Visit(CGgeTemperatureSensorClass& sensor) = 0;
};

}  // namespace QUORCalibrationLibrary
