#include "items/wcdma/wcdma_temperature_sensor_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/target_information.h"
#include "items/base/auxiliary_temperature_adc.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRunName[] =
    "QUORCalibrationLibrary::CWcdmaTemperatureSensorClass::RunCalibration";
constexpr const char kCfgSection[] = "WCDMA temperature ADC table";
constexpr const char kSensorSection[] = "WCDMA Temperature Sensor";
constexpr const char kExternalSensorSection[] = "WCDMA External Temperature Sensor";
constexpr const char kTableKeyPrefix[] = "ADC";
constexpr const char kTemperatureLid[] = "NVRAM_EF_UL1_TEMP_DAC_LID";

// The WCDMA calibration items the sensor reads: the RF temperature source (tadc_cal), the
// sensor groups it shares (multi_rat_tadc_bitmap), the reference-table selector
// (temperature_info) and the thermal sensor type.
constexpr uint32_t kItemRfTemperatureSource = 0;
constexpr uint32_t kItemSensorGroup = 1;
constexpr uint32_t kItemReferenceTable = 4;
constexpr uint32_t kItemThermalSensorType = 6;
// Capability bits: the temperature through the GSM layer 1, and an RF temperature source.
constexpr uint32_t kCapabilityGl1Temperature = 1u << 10;
constexpr uint32_t kCapabilityRfTemperatureSource = 1u << 17;
constexpr uint32_t kSourceAuxAdc = 1;
constexpr uint32_t kSourceUl1 = 2;
constexpr uint32_t kThermalSensorExternal = 1;
constexpr uint32_t kThermalSensorUnusable = 0xBAD;

constexpr unsigned int kRfTemperatureTimeoutMs = 1500;
constexpr unsigned int kSupportQueryTimeoutMs = 500;
constexpr unsigned int kUl1SampleCount = 10;

constexpr E_QUORCalibrationLibrary_STATUS_CODE Code(uint32_t code) {
    return static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
}

}  // namespace

CWcdmaTemperatureSensorClass::CWcdmaTemperatureSensorClass(IItemHandle* owner, uint32_t handleId,
                                                           bool mostDerived)
    : ITemperatureSensorCalibrationInterface(owner, handleId),
      IWcdmaInterface(owner, handleId, &m_errorStatus, mostDerived) {
    m_startStatusCode = Code(64);
    m_endStatusCode = Code(73);
    m_startBanner = "-------------- WCDMA Temperature Sensor start --------------";
    m_endBanner = "--------------- WCDMA Temperature Sensor end ---------------";
    m_displayName = "[WCDMA Temperature Sensor calibration]";
    m_groupMask = 2;
    m_failedGroupMask = 0;
    m_checkFailedStatusCode = 72;
    m_invalidTemperatureStatusCode = 70;
}

CWcdmaTemperatureSensorClass::~CWcdmaTemperatureSensorClass() = default;

void CWcdmaTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

bool CWcdmaTemperatureSensorClass::ItemValue(uint32_t item, uint32_t* value) const {
    const uint32_t word = CalibrationItem(item);
    *value = CapabilityValue(word);
    return IsCapable(word);
}

const char* CWcdmaTemperatureSensorClass::SensorSection() const {
    uint32_t type = 0;
    return ItemValue(kItemThermalSensorType, &type) && type == kThermalSensorExternal
               ? kExternalSensorSection
               : kSensorSection;
}

uint32_t CWcdmaTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(kRunName, [this]() -> uint32_t {
        // UBIN mode, where the phone can switch it, until the run ends.
        const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(m_owner, m_handleId, true);
        uint32_t type = 0;
        if (ItemValue(kItemThermalSensorType, &type) && type == kThermalSensorUnusable) {
            // The sensor type marks the sensor unusable.
            LogFatal(m_handleId, "Not handled exceptions!");
            m_errorStatus.SetError(3000, kRunName);
            throw m_errorStatus;
        }
        // The driver reports its own failures, a stop request included, with their codes.
        return ITemperatureSensorCalibrationInterface::RunCalibration();
    });
}

bool CWcdmaTemperatureSensorClass::HasSensorGroupWord() {
    uint32_t groups = 0;
    return ItemValue(kItemSensorGroup, &groups);
}

bool CWcdmaTemperatureSensorClass::IsSharedWithGroup(uint16_t groupMask) {
    uint32_t groups = 0;
    return ItemValue(kItemSensorGroup, &groups) && (groupMask & groups) != 0;
}

void CWcdmaTemperatureSensorClass::SelectReferenceTable() {
    uint32_t selector = 0;
    ItemValue(kItemReferenceTable, &selector);
    m_referenceTable = selector & 1u;
}

void CWcdmaTemperatureSensorClass::SetCfgKeys() {
    m_cfgSection = kCfgSection;
    m_currentTemperatureKey = "WCDMA_TADC_CURRENT_TEMPERATURE";
    m_maxAdcKey = "MAX_TEMP_ADC";
    m_minAdcKey = "MIN_TEMP_ADC";
    m_defaultCurrentTemperature = 25.0;
    m_maxAdcDefault = 4096;
    m_minAdcDefault = 0;
    m_stepStatusCode = 74;
}

void CWcdmaTemperatureSensorClass::SetIniKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
    m_stepStatusCode = 75;
}

void CWcdmaTemperatureSensorClass::SetCalFileKeys() {
    m_section = SensorSection();
    m_keyPrefix = kTableKeyPrefix;
    m_stepStatusCode = 69;
}

void CWcdmaTemperatureSensorClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CWcdmaTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::DerivedSampleTemperature()");
    const uint32_t capability = WcdmaCapability().capability;
    if ((capability & kCapabilityRfTemperatureSource) != 0) {
        uint32_t source = 0;
        if (!ItemValue(kItemRfTemperatureSource, &source)) {
            LogError(m_handleId, "Unsupported RF temperature capability is_capable = (%d)", 0);
            m_errorStatus.SetError(4004, "tadc_cal");
            throw m_errorStatus;
        }
        if (source == kSourceAuxAdc) {
            SampleByAuxAdc();
        } else if (source == kSourceUl1) {
            SampleByUl1();
        } else {
            LogError(m_handleId, "Unsupported RF temperature source (%d)", source);
            m_errorStatus.SetError(4004, "tadc_cal");
            throw m_errorStatus;
        }
    } else if ((capability & kCapabilityGl1Temperature) != 0) {
        SampleByGl1();
    } else {
        SampleByAuxAdc();
    }
    Log(m_handleId, "CWcdmaTemperatureSensorClass::DerivedSampleTemperature() TADC: %d",
        m_currentAdc);
}

void CWcdmaTemperatureSensorClass::SampleByGl1() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::SampleTemperaTureByGL1()");
    uint16_t adc = 0;
    Calls().QUOR_Rf_GetTXPCTemperature_r(static_cast<int>(m_handleId), kRfTemperatureTimeoutMs,
                                         &adc);
    m_currentAdc = adc;
}

void CWcdmaTemperatureSensorClass::SampleByUl1() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::SampleTemperaTureByUL1()");
    WcdmaRfTemperatureConfirm confirm{};
    Calls().QUOR_3Grf_GetRfTemperature_r(static_cast<int>(m_handleId), kRfTemperatureTimeoutMs,
                                         kUl1SampleCount, &confirm);
    // A reading the phone marks failed carries no sum.
    if (confirm.status == 0) {
        FailCommand("QUOR_3Grf_GetRfTemperature_r", 0);
    }
    m_currentAdc = static_cast<uint16_t>(confirm.sum / kUl1SampleCount);
}

void CWcdmaTemperatureSensorClass::SampleByAuxAdc() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::SampleTemperaTureByAuxADC()");
    const int id = static_cast<int>(m_handleId);
    uint8_t channel = kDefaultTadcChannel;
    // A phone that has the channel query must answer it: a refused query names no channel.
    if (AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
            id, kSupportQueryTimeoutMs, "QUOR_MISC_GetTADCChannelIndex_r")) {
        Calls().QUOR_MISC_GetTADCChannelIndex_r(id, kSupportQueryTimeoutMs, &channel);
    }
    uint16_t adc = 0;
    const QUOR_RESULT result = ReadAuxiliaryTemperatureAdcOn(m_handleId, channel, &adc);
    if (result != 0) {
        FailCommand("QUOR_BB_ADCGetMeaSumData_Ex_r", result);
    }
    m_currentAdc = adc;
}

void CWcdmaTemperatureSensorClass::SetNvramLid() {
    m_nvramLid = kTemperatureLid;
    EnsureRecordImage(m_nvramLid, m_nvramBuffer);
    TemperatureAdcTable table{};
    std::memcpy(table.adc, m_tadc, sizeof table.adc);
    const QUOR_RESULT result =
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(m_handleId, "database > QUOR_NVRAM_3G_Compose_tempdacData NVRAM(%s): (%s)",
                         m_nvramLid, TargetErrorText(answer));
            })
            .QUOR_NVRAM_3G_Compose_tempdacData_r(static_cast<int>(m_handleId), &table,
                                                 m_nvramBuffer.data(),
                                                 static_cast<unsigned int>(m_nvramBuffer.size()));
    Log(m_handleId, "database > QUOR_NVRAM_3G_Compose_tempdacData NVRAM(%s): (%s)", m_nvramLid,
        TargetErrorText(result));
}

}  // namespace QUORCalibrationLibrary
