#include "items/gsm/gge_temperature_sensor_class.h"

#include <cstring>
#include <exception>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/auxiliary_temperature_adc.h"
#include "items/base/nvram_record_access.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRunName[] =
    "QUORCalibrationLibrary::CGgeTemperatureSensorClass::RunCalibration";
constexpr const char kSampleName[] =
    "QUORCalibrationLibrary::CGgeTemperatureSensorClass::DerivedSampleTemperature";

constexpr const char kCfgSection[] = "GGE temperature ADC table";
constexpr const char kSensorSection[] = "GGE Temperature Sensor";
constexpr const char kExternalSensorSection[] = "GGE External Temperature Sensor";
constexpr const char kTableKeyPrefix[] = "ADC";
constexpr const char kGsmTemperatureLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
constexpr const char kTdscdmaTemperatureLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
constexpr const char kGmskTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr const char kEpskTxpcLid[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
constexpr const char kRecordWrite[] = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r";

// The GSM/EDGE calibration items the sensor depends on, and their bits.
constexpr uint16_t kCoTempAdcShared = 0x3;  // GSM and TD-SCDMA share the table
constexpr uint32_t kTemperatureInfoSecondTable = 2;
constexpr uint16_t kThermalSensorExternal = 1;
constexpr uint16_t kThermalSensorUnusable = 0xBAD;
constexpr uint32_t kCapabilityEpskTx = 1u << 3;
constexpr uint32_t kCapabilityOpenLoopPowerControl = 1u << 10;

constexpr unsigned int kSupportQueryTimeoutMs = 500;
constexpr unsigned int kRfTemperatureTimeoutMs = 1500;
constexpr unsigned int kRecordTimeoutMs = 5000;
constexpr unsigned int kTxpcWriteTimeoutMs = 3000;

constexpr E_QUORCalibrationLibrary_STATUS_CODE Code(uint32_t code) {
    return static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
}

}  // namespace

CGgeTemperatureSensorClass::CGgeTemperatureSensorClass(IItemHandle* owner, uint32_t handleId,
                                                       bool mostDerived)
    : ITemperatureSensorCalibrationInterface(owner, handleId),
      IGsmInterface(owner, handleId, &m_errorStatus, mostDerived) {
    m_startStatusCode = Code(1856);
    m_endStatusCode = Code(1865);
    m_startBanner = "-------------- GSM/GPRS/EDGE Temperature Sensor start --------------";
    m_endBanner = "--------------- GSM/GPRS/EDGE Temperature Sensor end ---------------";
    m_displayName = "[GGE Temperature Sensor calibration]";
    m_groupMask = 1;
    m_failedGroupMask = 0;
    m_checkFailedStatusCode = 1864;
    m_invalidTemperatureStatusCode = 1862;
}

CGgeTemperatureSensorClass::~CGgeTemperatureSensorClass() = default;

void CGgeTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

bool CGgeTemperatureSensorClass::IsTadcSupported() const {
    return HasCapabilityBits(kGgeCapabilityAuxTempAdc | kGgeCapabilityBsiTempAdc) ||
           IsGgeItemBitSet(kGgeItemTempAdc, 0);
}

const char* CGgeTemperatureSensorClass::SensorSection() const {
    const uint16_t type = GgeItem(kGgeItemThermalSensorType);
    const bool external = (type & 1u) != 0 && (type >> 2) == kThermalSensorExternal;
    return external ? kExternalSensorSection : kSensorSection;
}

uint32_t CGgeTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(kRunName, [this]() -> uint32_t {
        const uint16_t type = GgeItem(kGgeItemThermalSensorType);
        if ((type & 1u) != 0 && (type >> 2) == kThermalSensorUnusable) {
            m_errorStatus.SetError(4004, "thermal_sensor_type");
            throw m_errorStatus;
        }
        if (IsTadcSupported()) {
            // The driver reports its own failures, a stop request included, with their codes.
            return ITemperatureSensorCalibrationInterface::RunCalibration();
        }
        SetCalibrated();
        return 0;
    });
}

bool CGgeTemperatureSensorClass::IsBypassed() {
    const bool bypassed = !IsTadcSupported() || IsCalibrated();
    Log(m_handleId, "CGgeTemperatureSensorClass::IsBypassed(): %d", bypassed ? 1 : 0);
    return bypassed;
}

bool CGgeTemperatureSensorClass::HasSensorGroupWord() {
    return (GgeItem(kGgeItemMultiRatTadcBitmap) & 1u) != 0;
}

bool CGgeTemperatureSensorClass::IsSharedWithGroup(uint16_t groupMask) {
    const uint16_t bitmap = GgeItem(kGgeItemMultiRatTadcBitmap);
    return (bitmap & 1u) != 0 && (groupMask & (bitmap >> 2)) != 0;
}

void CGgeTemperatureSensorClass::SelectReferenceTable() {
    m_referenceTable =
        IsGgeItemBitSet(kGgeItemTemperatureInfo, kTemperatureInfoSecondTable) ? 1 : 0;
}

void CGgeTemperatureSensorClass::SetCfgKeys() {
    m_cfgSection = kCfgSection;
    m_currentTemperatureKey = "GGE_TADC_CURRENT_TEMPERATURE";
    m_maxAdcKey = "MAX_TEMP_ADC";
    m_minAdcKey = "MIN_TEMP_ADC";
    m_defaultCurrentTemperature = 25.0;
    m_maxAdcDefault = 4096;
    m_minAdcDefault = 0;
    m_stepStatusCode = 1866;
}

void CGgeTemperatureSensorClass::SetIniKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
    m_stepStatusCode = 1867;
}

void CGgeTemperatureSensorClass::SetCalFileKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
    m_stepStatusCode = 1861;
    OutputRfChipId(m_section);
}

void CGgeTemperatureSensorClass::OutputRfChipId(const char* section) {
    const uint32_t rfChipId = m_ggeCapability.rfChipId;
    Log(m_handleId, "CGgeTemperatureSensorClass::OutputRfChipId(): section [%s], RF Chip ID(%d)",
        section, static_cast<int>(rfChipId));
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        // A text call carries no failure: an unknown chip is an empty name.
        const char* text = Calls().QUOR_Rf_GetRfChipIdText(static_cast<int>(m_handleId), rfChipId);
        file->WriteString(section, "RF Chip ID", text != nullptr ? text : "");
    }
}

void CGgeTemperatureSensorClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CGgeTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CGgeTemperatureSensorClass::DerivedSampleTemperature()");
    uint16_t adc = 0;
    if (HasCapabilityBits(kGgeCapabilityAuxTempAdc)) {
        const QUOR_RESULT result =
            ReadAuxiliaryTemperatureAdc(m_handleId, kSupportQueryTimeoutMs, &adc);
        if (result != 0) {
            FailCommand("QUOR_BB_ADCGetMeaSumData_Ex_r", result);
        }
    } else if (HasCapabilityBits(kGgeCapabilityBsiTempAdc)) {
        Calls().QUOR_Rf_GetTXPCTemperature_r(static_cast<int>(m_handleId), kRfTemperatureTimeoutMs,
                                             &adc);
    } else {
        LogError(m_handleId, "Unknown Temperature ADC");
        m_errorStatus.SetError(3000, kSampleName);
        throw m_errorStatus;
    }
    m_currentAdc = adc;
    Log(m_handleId, "CGgeTemperatureSensorClass::DerivedSampleTemperature() TADC: %d", adc);
}

void CGgeTemperatureSensorClass::SetNvramLid() {
    m_nvramLid = kGsmTemperatureLid;
    EnsureRecordImage(m_nvramLid, m_nvramBuffer);
    TemperatureAdcTable table{};
    std::memcpy(table.adc, m_tadc, sizeof table.adc);
    const QUOR_RESULT result =
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(m_handleId, "database > QUOR_NVRAM_Compose_temperatureADC NVRAM(%s): (%s)",
                         m_nvramLid, TargetErrorText(answer));
            })
            .QUOR_NVRAM_Compose_temperatureADC_r(static_cast<int>(m_handleId), &table,
                                                 m_nvramBuffer.data(),
                                                 static_cast<unsigned int>(m_nvramBuffer.size()));
    Log(m_handleId, "database > QUOR_NVRAM_Compose_temperatureADC NVRAM(%s): (%s)", m_nvramLid,
        TargetErrorText(result));
}

void CGgeTemperatureSensorClass::WriteNvramData() {
    ITemperatureSensorCalibrationInterface::WriteNvramData();
    WriteDataToTdd();
}

void CGgeTemperatureSensorClass::WriteDataToTdd() {
    if ((GgeItem(kGgeItemCoTempAdc) & kCoTempAdcShared) != kCoTempAdcShared) {
        return;
    }
    Log(m_handleId,
        "CGgeTemperatureSensorClass::WriteDataToTdd()::Writing to TD temperatureADC with 2G "
        "calibration data.");
    EnsureRecordImage(kTdscdmaTemperatureLid, m_tddImage);
    TemperatureAdcTable table{};
    std::memcpy(table.adc, m_tadc, sizeof table.adc);
    const int id = static_cast<int>(m_handleId);
    const uint32_t length = static_cast<uint32_t>(m_tddImage.size());
    const QUOR_RESULT result =
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(m_handleId, "database > QUOR_NVRAM_Compose_TD_A_TempADC NVRAM(%s): (%s)",
                         kTdscdmaTemperatureLid, TargetErrorText(answer));
            })
            .QUOR_NVRAM_Compose_TD_A_TempADC_r(id, &table, m_tddImage.data(), length);
    Log(m_handleId, "database > QUOR_NVRAM_Compose_TD_A_TempADC NVRAM(%s): (%s)",
        kTdscdmaTemperatureLid, TargetErrorText(result));
    WriteRecordImage(kTdscdmaTemperatureLid, m_tddImage);
}

void CGgeTemperatureSensorClass::PostCalibration() {
    Log(m_handleId, "CGgeTemperatureSensorClass::PostCalbiration()");
    if (!HasCapabilityBits(kCapabilityOpenLoopPowerControl)) {
        return;
    }
    Log(m_handleId,
        "CGgeTemperatureSensorClass::PostCalbiration(): Setting up the open-loop calibrated bit");
    MarkOpenLoopCalibrated(kGmskTxpcLid);
    if (HasCapabilityBits(kCapabilityEpskTx)) {
        MarkOpenLoopCalibrated(kEpskTxpcLid);
    }
    Log(m_handleId, "m_TXPC_CL_Table.is_calibrated2");
}

void CGgeTemperatureSensorClass::MarkOpenLoopCalibrated(const char* lid) {
    uint8_t* raw = nullptr;
    uint32_t length = 0;
    QUOR_RESULT result = GetBufferForNvramOperation(m_handleId, lid, &raw, &length);
    const std::unique_ptr<uint8_t[]> image(raw);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_GetRecLen_r", result);
    }
    result = ReadNvramRecord(m_handleId, lid, 1, image.get(), length, kRecordTimeoutMs);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    const int id = static_cast<int>(m_handleId);
    const uint8_t calibrated = 1;
    // The record keeps whole degrees, truncated toward zero.
    const int16_t temperature = static_cast<int16_t>(m_currentTemperature);
    Calls().QUOR_NVRAM_SetRecFieldValue_r(id, lid, "is_calibrated", image.get(), length,
                                          &calibrated, 1);
    Calls().QUOR_NVRAM_SetRecFieldValue_r(id, lid, "temperature", image.get(), length, &temperature,
                                          2);
    uint8_t status = 0;
    result =
        SendNvramRecordWrite(m_handleId, lid, 1, image.get(), length, kTxpcWriteTimeoutMs, &status);
    if (result != 0) {
        FailCommand(kRecordWrite, result);
    }
    if (status != 0) {
        FailCommand(kRecordWrite, 0);
    }
}

}  // namespace QUORCalibrationLibrary
