#include "items/tdscdma/tdscdma_temperature_sensor_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/target_information.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_helper.h"
#include "items/base/tdscdma/quor_cal_lib_target_zeb_temp_acquire_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRunName[] =
    "QUORCalibrationLibrary::CTdscdmaTemperatureSensorClass::RunCalibration";
constexpr const char kCfgSection[] = "TDSCDMA temperature ADC table";
constexpr const char kCurrentTemperatureKey[] = "CURRENT_TEMP";
constexpr const char kTdscdmaCurrentTemperatureKey[] = "TDSCDMA_TADC_CURRENT_TEMPERATURE";
constexpr const char kSensorSection[] = "TDSCDMA Temperature Sensor";
constexpr const char kExternalSensorSection[] = "TDSCDMA External Temperature Sensor";
constexpr const char kTableKeyPrefix[] = "ADC";
constexpr const char kTdscdmaTemperatureLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
constexpr const char kGsmTemperatureLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";

// The TD-SCDMA calibration items the sensor reads: the sensor groups it shares
// (multi_rat_tadc_bitmap), the reference-table selector (temperature_info, bit 2 of its word)
// and the external sensor (ex_temp_sensor_info).
constexpr uint32_t kItemSensorGroup = 1;
constexpr uint32_t kItemTemperatureInfo = 3;
constexpr uint32_t kItemExternalSensor = 4;
constexpr uint32_t kTemperatureInfoSecondTable = 1u << 2;
constexpr uint32_t kExternalSensor = 1;
constexpr uint32_t kExternalSensorUnanswered = 0xBAD;
// Temperature-source flag: the temperature is read through the GSM layer.
constexpr uint16_t kSourceGsmLayer = 1u << 3;

constexpr E_QUORCalibrationLibrary_STATUS_CODE Code(uint32_t code) {
    return static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
}

}  // namespace

CTdscdmaTemperatureSensorClass::CTdscdmaTemperatureSensorClass(IItemHandle* owner,
                                                               uint32_t handleId, bool mostDerived)
    : ITemperatureSensorCalibrationInterface(owner, handleId),
      ITdscdmaInterface(owner, &m_errorStatus, mostDerived) {
    m_startStatusCode = Code(704);
    m_endStatusCode = Code(713);
    m_startBanner = "-------------- TDSCDMA Temperature Sensor start --------------";
    m_endBanner = "--------------- TDSCDMA Temperature Sensor end ---------------";
    m_displayName = "[TDSCDMA Temperature Sensor calibration]";
    m_groupMask = 4;
    m_failedGroupMask = 0;
    m_checkFailedStatusCode = 712;
    m_invalidTemperatureStatusCode = 710;
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_TEMPERATURE_ADC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_TEMPERATURE_ADC, MODE_INDEX_NONE);
}

CTdscdmaTemperatureSensorClass::~CTdscdmaTemperatureSensorClass() = default;

void CTdscdmaTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

bool CTdscdmaTemperatureSensorClass::ItemValue(uint32_t item, uint32_t* value) const {
    const uint32_t word = TdscdmaCalibrationItem(item);
    *value = CapabilityValue(word);
    return IsCapable(word);
}

const char* CTdscdmaTemperatureSensorClass::SensorSection() const {
    uint32_t sensor = 0;
    return ItemValue(kItemExternalSensor, &sensor) && sensor == kExternalSensor
               ? kExternalSensorSection
               : kSensorSection;
}

uint32_t CTdscdmaTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(kRunName, [this]() -> uint32_t {
        // UBIN mode, where the phone has it, until the run ends.
        const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(m_owner, m_handleId, true);
        uint32_t sensor = 0;
        if (ItemValue(kItemExternalSensor, &sensor) && sensor == kExternalSensorUnanswered) {
            LogError(m_handleId,
                     "CTdscdmaTemperatureSensorClass::RunCalibration(): the phone did not answer "
                     "its external temperature sensor (0x%X)",
                     sensor);
            m_errorStatus.SetError(4004, "ex_temp_sensor_info");
            throw m_errorStatus;
        }
        InitTdscdmaRf(m_handleId);
        // The driver reports its own failures, a stop request included, with their codes.
        return ITemperatureSensorCalibrationInterface::RunCalibration();
    });
}

bool CTdscdmaTemperatureSensorClass::HasSensorGroupWord() {
    uint32_t groups = 0;
    return ItemValue(kItemSensorGroup, &groups);
}

bool CTdscdmaTemperatureSensorClass::IsSharedWithGroup(uint16_t groupMask) {
    uint32_t groups = 0;
    return ItemValue(kItemSensorGroup, &groups) && (groupMask & groups) != 0;
}

void CTdscdmaTemperatureSensorClass::SelectReferenceTable() {
    m_referenceTable =
        (TdscdmaCalibrationItem(kItemTemperatureInfo) & kTemperatureInfoSecondTable) != 0 ? 1 : 0;
}

void CTdscdmaTemperatureSensorClass::SetCfgKeys() {
    m_cfgSection = kCfgSection;
    TIniFile* cfg = m_owner->GetCfg();
    m_currentTemperatureKey = cfg != nullptr && cfg->KeyExists(kCfgSection, kCurrentTemperatureKey)
                                  ? kCurrentTemperatureKey
                                  : kTdscdmaCurrentTemperatureKey;
    m_maxAdcKey = "MAX_TEMP_ADC";
    m_minAdcKey = "MIN_TEMP_ADC";
    m_defaultCurrentTemperature = 25.0;
    m_maxAdcDefault = 4096;
    m_minAdcDefault = 0;
    m_stepStatusCode = 714;
}

void CTdscdmaTemperatureSensorClass::SetIniKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
    m_stepStatusCode = 715;
}

void CTdscdmaTemperatureSensorClass::SetCalFileKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
    m_stepStatusCode = 709;
}

void CTdscdmaTemperatureSensorClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CTdscdmaTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CTdscdmaTemperatureSensorClass::DerivedSampleTemperature()");
    CQUORCalLibTargetZebTempAcquireHelper sampler(m_handleId, TdscdmaCapability().capability);
    m_currentAdc = sampler.SampleTemperature();
}

void CTdscdmaTemperatureSensorClass::ComposeTable(const char* lid, bool gsmLayout,
                                                  std::vector<uint8_t>& image) {
    EnsureRecordImage(lid, image);
    TemperatureAdcTable table{};
    std::memcpy(table.adc, m_tadc, sizeof table.adc);
    const char* name =
        gsmLayout ? "QUOR_NVRAM_Compose_temperatureADC" : "QUOR_NVRAM_Compose_TD_A_TempADC";
    auto calls = Calls().WithFailureAction([&](int32_t answer) {
        LogError(m_handleId, "database > %s NVRAM(%s): (%s)", name, lid, TargetErrorText(answer));
    });
    const int id = static_cast<int>(m_handleId);
    const unsigned int length = static_cast<unsigned int>(image.size());
    const QUOR_RESULT result =
        gsmLayout ? calls.QUOR_NVRAM_Compose_temperatureADC_r(id, &table, image.data(), length)
                  : calls.QUOR_NVRAM_Compose_TD_A_TempADC_r(id, &table, image.data(), length);
    Log(m_handleId, "database > %s NVRAM(%s): (%s)", name, lid, TargetErrorText(result));
}

void CTdscdmaTemperatureSensorClass::SetNvramLid() {
    m_nvramLid = kTdscdmaTemperatureLid;
    ComposeTable(m_nvramLid, false, m_nvramBuffer);
}

void CTdscdmaTemperatureSensorClass::WriteNvramData() {
    ITemperatureSensorCalibrationInterface::WriteNvramData();
    WriteDataToGge();
}

void CTdscdmaTemperatureSensorClass::WriteDataToGge() {
    if ((TdscdmaCapability().capability & kSourceGsmLayer) == 0) {
        return;
    }
    Log(m_handleId,
        "CTdscdmaTemperatureSensorClass::WriteDataToGge(): Writing to 2G temperatureADC with TD "
        "calibration data.");
    ComposeTable(kGsmTemperatureLid, true, m_ggeImage);
    WriteRecordImage(kGsmTemperatureLid, m_ggeImage);
}

}  // namespace QUORCalibrationLibrary
