#include "items/lte/lte_temperature_sensor_class.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/target_information.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRunName[] =
    "QUORCalibrationLibrary::CLteTemperatureSensorClass::RunCalibration";
constexpr const char kCfgSection[] = "LTE Temperature ADC table";
constexpr const char kSensorSection[] = "LTE Temperature Sensor";
constexpr const char kExternalSensorSection[] = "LTE External Temperature Sensor";
constexpr const char kTableKeyPrefix[] = "ADC";
constexpr const char kTemperatureLid[] = "NVRAM_EF_EL1_TEMPERATUREDAC_LID";

// Calibration items of the LTE capability record the sensor reads: whether the phone has the
// calibration (tadc_cal), the RATs sharing the sensor (multi_rat_tadc_bitmap), the
// reference-table selector (temperature_info) and the sensor type, which this item takes from
// the word at byte 100 of the record.
constexpr size_t kItemTadcCal = 0;
constexpr size_t kItemSensorGroup = 1;
constexpr size_t kItemReferenceTable = 5;
constexpr size_t kItemThermalSensorType = 8;
constexpr uint32_t kThermalSensorExternal = 1;
constexpr uint32_t kThermalSensorUnsupported = 0xBAD;

constexpr unsigned int kTimeoutMs = 2000;
constexpr unsigned int kSampleCount = 10;

static_assert(kLteTadcPoints == static_cast<size_t>(kTadcPointCount), "one TADC table");

constexpr E_QUORCalibrationLibrary_STATUS_CODE Code(uint32_t code) {
    return static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
}

}  // namespace

CLteTemperatureSensorClass::CLteTemperatureSensorClass(IItemHandle* owner, uint32_t handleId)
    : ITemperatureSensorCalibrationInterface(owner, handleId), ILteInterface(owner) {
    m_startStatusCode = Code(2752);
    m_endStatusCode = Code(2761);
    m_startBanner = "-------------- LTE Temperature Sensor start --------------";
    m_endBanner = "--------------- LTE Temperature Sensor end ---------------";
    m_displayName = "[LTE Temperature Sensor calibration]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TEMPERATURE_ADC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TEMPERATURE_ADC, MODE_INDEX_NONE);
    m_groupMask = 8;
    m_failedGroupMask = 0;
}

CLteTemperatureSensorClass::~CLteTemperatureSensorClass() = default;

void CLteTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

bool CLteTemperatureSensorClass::ItemValue(size_t item, uint32_t* value) const {
    const uint32_t word = LteCapability().calibrationItems[item];
    *value = CapabilityValue(word);
    return IsCapable(word);
}

const char* CLteTemperatureSensorClass::SensorSection() const {
    uint32_t type = 0;
    return ItemValue(kItemThermalSensorType, &type) && type == kThermalSensorExternal
               ? kExternalSensorSection
               : kSensorSection;
}

uint32_t CLteTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(kRunName, [this]() -> uint32_t {
        uint32_t type = 0;
        if (ItemValue(kItemThermalSensorType, &type) && type == kThermalSensorUnsupported) {
            LogError(m_handleId,
                     "CLteTemperatureSensorClass::RunCalibration(): the thermal sensor type "
                     "(0x%X) is not supported",
                     type);
            m_errorStatus.SetError(4004, "thermal_sensor_type");
            throw m_errorStatus;
        }
        // The driver reports its own failures, a stop request included, with their codes.
        return ITemperatureSensorCalibrationInterface::RunCalibration();
    });
}

bool CLteTemperatureSensorClass::HasSensorGroupWord() {
    uint32_t groups = 0;
    return ItemValue(kItemSensorGroup, &groups);
}

bool CLteTemperatureSensorClass::IsSharedWithGroup(uint16_t groupMask) {
    uint32_t groups = 0;
    return ItemValue(kItemSensorGroup, &groups) && (groupMask & groups) != 0;
}

void CLteTemperatureSensorClass::SelectReferenceTable() {
    // The selector bit counts whether or not the item is marked valid.
    uint32_t selector = 0;
    ItemValue(kItemReferenceTable, &selector);
    m_referenceTable = selector & 1u;
}

bool CLteTemperatureSensorClass::IsBypassed() {
    uint32_t value = 0;
    const bool bypassed = !ItemValue(kItemTadcCal, &value) || m_calibrated != 0;
    Log(m_handleId, "CLteTemperatureSensorClass::IsBypassed(): %d", bypassed ? 1 : 0);
    return bypassed;
}

void CLteTemperatureSensorClass::SetCfgKeys() {
    m_cfgSection = kCfgSection;
    m_currentTemperatureKey = "LTE_TADC_CURRENT_TEMPERATURE";
    m_maxAdcKey = "MAX_TEMP_ADC";
    m_minAdcKey = "MIN_TEMP_ADC";
    m_defaultCurrentTemperature = 25.0;
    m_maxAdcDefault = 4096;
    m_minAdcDefault = 0;
}

void CLteTemperatureSensorClass::SetIniKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
}

void CLteTemperatureSensorClass::SetCalFileKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
}

void CLteTemperatureSensorClass::SetNvramLid() {
    m_nvramLid = kTemperatureLid;
}

void CLteTemperatureSensorClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CLteTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CLteTemperatureSensorClass::DerivedSampleTemperature()");
    LteRfTemperatureConfirm confirm{};
    Calls().QUOR_ERf_GetRfTemperature_r(static_cast<int>(m_handleId), kTimeoutMs, kSampleCount,
                                        &confirm);
    // A reading the phone marks failed carries no sum.
    if (confirm.status == 0) {
        PhoneCommandFailed("QUOR_ERf_GetRfTemperature_r", 0);
    }
    const uint32_t adc = confirm.sum / kSampleCount;
    // A reading that does not fit the 16-bit value would wrap into a plausible one.
    if (adc > 0xFFFFu) {
        LogError(m_handleId,
                 "CLteTemperatureSensorClass::DerivedSampleTemperature() TADC %u exceeds 65535",
                 adc);
        m_errorStatus.SetError(4005, ("TADC " + std::to_string(adc)).c_str());
        throw m_errorStatus;
    }
    m_currentAdc = static_cast<uint16_t>(adc);
    Log(m_handleId, "CLteTemperatureSensorClass::DerivedSampleTemperature() TADC: %d",
        m_currentAdc);
}

void CLteTemperatureSensorClass::WriteNvramData() {
    Log(m_handleId, "CLteTemperatureSensorClass::WriteNvram()");
    SetNvramLid();
    LteTadcSetting setting{};
    std::memcpy(setting.adc, m_tadc, sizeof setting.adc);
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(m_handleId, "Target < write NVRAM(%s): %s", m_nvramLid,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_SetTadcSetting_r(static_cast<int>(m_handleId), kTimeoutMs, &setting);
    Log(m_handleId, "Target < write NVRAM(%s): (%s)", m_nvramLid, TargetErrorText(0));
}

}  // namespace QUORCalibrationLibrary
