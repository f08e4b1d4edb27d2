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

// How a sensor's table reaches the phone: composed into the record image of one RAT's layout,
// or sent by a command of the sensor's own (kNone).
enum class TadcRecordLayout { kNone, kGsm, kTdscdma, kWcdma };

// Everything in which one RAT's sensor item differs by constants alone. The sensor item of each
// RAT is this class with its row (temperature_sensor_rows.h); what the RATs differ in beyond
// constants (how the phone samples, which capability record holds the words) stays in the RAT's
// own steps.
struct TadcSensorRow {
    const char* className;
    // The qualified name a failure escaping the run reports.
    const char* runName;
    // The status's RAT, item and mode; RAT_INDEX_GENERAL keeps what the RAT's interface set.
    E_RAT_INDEX_T statusRat;
    uint32_t startCode;
    uint32_t endCode;
    const char* startBanner;
    const char* endBanner;
    const char* displayName;
    // The sensor group bit of the RAT in the multi-RAT item; 0 for a RAT that joins none.
    uint16_t groupMask;
    // 0 keeps the base's undefined code.
    uint32_t checkFailedCode;
    uint32_t invalidTemperatureCode;
    const char* cfgSection;
    const char* currentTemperatureKey;
    // Read instead of currentTemperatureKey when the CFG section has it; null for none.
    const char* preferredTemperatureKey;
    // The status code of a failure in each step; 0 keeps the current one.
    uint32_t cfgStepCode;
    uint32_t iniStepCode;
    uint32_t calFileStepCode;
    const char* sensorSection;
    // The section of a phone whose sensor type word says external; null when the RAT has none.
    const char* externalSensorSection;
    // The capability items holding the sensor-group word, the reference-table selector (bit 0 of
    // the word's value) and the sensor type.
    size_t groupItem;
    size_t referenceTableItem;
    size_t sensorTypeItem;
    const char* lid;
    TadcRecordLayout layout;
    // A sensor type word that holds 0xBAD fails the run with this code, and the detail (the run
    // name when null), after the log line (none when null, else formatted with the value).
    uint32_t unusableCode;
    const char* unusableDetail;
    const char* unusableLog;
    // The same table into another RAT's record, where the RAT's step says the two share it;
    // mirrorLid null for none.
    const char* mirrorLid;
    TadcRecordLayout mirrorLayout;
    const char* mirrorLog;
    // The unusable-sensor line is fatal where the sensor type is an unhandled case.
    bool unusableLogFatal = false;
};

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
    // A RAT's sensor item; its constants apply with ApplyRow.
    ITemperatureSensorCalibrationInterface(IItemHandle* owner, uint32_t handleId,
                                           const TadcSensorRow& row);

    const char* GetClassName() const override;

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
    // The row's keys; an item without a row names its own.
    virtual void SetCfgKeys();
    virtual void SetIniKeys();
    // Sets the NVRAM record name and composes the record image from the table in the row's
    // layout.
    virtual void SetNvramLid();
    virtual void SetCalFileKeys();
    // Writes the record image, then the row's mirror record where MirrorsTable says so; a
    // refused write is error 4001.
    virtual void WriteNvramData();
    // Stores the current temperature and the current ADC value.
    virtual void DerivedSampleTemperature() = 0;
    // By the row's sensor-group word: valid, and naming `groupBit`.
    virtual bool IsSharedWithGroup(uint16_t groupBit);
    // The phone's multi-RAT sensor-group word of this RAT carries its valid bit; a RAT without
    // a row never has one.
    virtual bool HasSensorGroupWord();
    // Sets the reference-table selector from the phone's capability (bit 0 of the row's
    // selector word's value, valid or not).
    virtual void SelectReferenceTable();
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
    // The constants of the row: codes, banners, group bit and the status's RAT. A RAT item
    // calls it in its constructor's body, after its RAT interface has set the status.
    void ApplyRow();
    // A capability item's word of the RAT's own capability record; 0 for an item without a row.
    virtual uint32_t CapabilityItemWord(size_t item) const;
    // The other RAT shares the table, so the row's mirror record gets it too.
    virtual bool MirrorsTable() const { return false; }
    // The row's external section when the sensor type word says external, else its section.
    const char* SensorSection() const;
    // Fails with the row's unusable code when the sensor type word marks the sensor unusable.
    void RefuseUnusableSensor();
    // Sizes `image` for `lid` once and composes the table into it in `layout`.
    void ComposeTable(const char* lid, TadcRecordLayout layout, std::vector<uint8_t>& image);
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

    const TadcSensorRow* m_row = nullptr;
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
    std::vector<uint8_t> m_mirrorImage;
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
