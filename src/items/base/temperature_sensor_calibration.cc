#include "items/base/temperature_sensor_calibration.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/nvram_record_access.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kParseName[] =
    "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::ParseCalibrationConfig";
constexpr const char kPopulateName[] =
    "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::PopulateInitialValues";
constexpr const char kWriteName[] =
    "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::WriteCalibrationData";
constexpr const char kReadName[] =
    "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::ReadCalibrationData";
constexpr const char kEvaluationName[] =
    "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::TemperatureSensorEvaluation";
constexpr const char kNvramWrite[] = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r";
constexpr unsigned int kNvramTimeoutMs = 5000;
constexpr uint32_t kUndefinedErrorCode = 65536;
constexpr uint32_t kUnexpectedException = 30;
// Sensor type values: an external sensor, and one the phone marks unusable.
constexpr uint32_t kThermalSensorExternal = 1;
constexpr uint32_t kThermalSensorUnusable = 0xBAD;

// The keys of the item; each RAT's item names them and gives the section.
constexpr ConfigRow kCurrentTemperatureRow{
    "", "", ConfigKind::kReal, "degrees", -50, 150, "", "the temperature of the calibration"};
constexpr ConfigRow kAdcLimitRow{
    "", "", ConfigKind::kInteger, "", 0, 65535, "", "a 16-bit temperature ADC limit"};
constexpr ConfigRow kPaEffectOffsetRow{"",    "",  ConfigKind::kInteger,        "", -65535,
                                       65535, "0", "the PA's effect on the ADC"};
constexpr ConfigRow kTadcRow{
    "", "", ConfigKind::kInteger, "", 0, 65535, "0", "a 16-bit temperature ADC value"};

std::string TableKey(const char* prefix, int index) {
    return std::string(prefix != nullptr ? prefix : "") + std::to_string(index);
}

bool HasSection(TIniFile* file, const char* section) {
    return file != nullptr && section != nullptr && file->SectionExists(section);
}

// Logs the file's line (the section) and throws `code`.
[[noreturn]] void ThrowMissingSection(uint32_t handleId, CQuorErrorStatus& status, int32_t code,
                                      const char* section, const char* line, bool warning) {
    const char* name = section != nullptr ? section : "";
    if (warning) {
        LogWarning(handleId, line, name);
    } else {
        LogError(handleId, line, name);
    }
    status.SetError(code, ErrorDetailSection(name).c_str());
    throw status;
}

// Half away from zero.
int32_t RoundHalfAway(double value) {
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

}  // namespace

ITemperatureSensorCalibrationInterface::ITemperatureSensorCalibrationInterface(IItemHandle* owner,
                                                                               uint32_t handleId)
    : ICalibrationInterface(owner, handleId),
      m_checkFailedStatusCode(kUndefinedErrorCode),
      m_invalidTemperatureStatusCode(kUndefinedErrorCode),
      m_stepStatusCode(kUnexpectedException) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
}

ITemperatureSensorCalibrationInterface::ITemperatureSensorCalibrationInterface(
    IItemHandle* owner, uint32_t handleId, const TadcSensorRow& row)
    : ITemperatureSensorCalibrationInterface(owner, handleId) {
    m_row = &row;
}

const char* ITemperatureSensorCalibrationInterface::GetClassName() const {
    return m_row != nullptr ? m_row->className : "ITemperatureSensorCalibrationInterface";
}

void ITemperatureSensorCalibrationInterface::ApplyRow() {
    const TadcSensorRow& row = *m_row;
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(row.startCode);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(row.endCode);
    m_startBanner = row.startBanner;
    m_endBanner = row.endBanner;
    m_displayName = row.displayName;
    m_groupMask = row.groupMask;
    m_failedGroupMask = 0;
    if (row.checkFailedCode != 0) {
        m_checkFailedStatusCode = row.checkFailedCode;
    }
    if (row.invalidTemperatureCode != 0) {
        m_invalidTemperatureStatusCode = row.invalidTemperatureCode;
    }
    if (row.statusRat != RAT_INDEX_GENERAL) {
        m_errorStatus.SetRatItemMode(row.statusRat, ITEM_INDEX_TEMPERATURE_ADC, MODE_INDEX_NONE);
        m_infoStatus.SetRatItemMode(row.statusRat, ITEM_INDEX_TEMPERATURE_ADC, MODE_INDEX_NONE);
    }
}

uint32_t ITemperatureSensorCalibrationInterface::CapabilityItemWord(size_t) const {
    return 0;
}

const char* ITemperatureSensorCalibrationInterface::SensorSection() const {
    const uint32_t type = CapabilityItemWord(m_row->sensorTypeItem);
    return m_row->externalSensorSection != nullptr && IsCapable(type) &&
                   CapabilityValue(type) == kThermalSensorExternal
               ? m_row->externalSensorSection
               : m_row->sensorSection;
}

void ITemperatureSensorCalibrationInterface::RefuseUnusableSensor() {
    const uint32_t type = CapabilityItemWord(m_row->sensorTypeItem);
    if (!IsCapable(type) || CapabilityValue(type) != kThermalSensorUnusable) {
        return;
    }
    if (m_row->unusableLog != nullptr && m_row->unusableLogFatal) {
        LogFatal(m_handleId, "%s", m_row->unusableLog);
    } else if (m_row->unusableLog != nullptr) {
        LogError(m_handleId, m_row->unusableLog, CapabilityValue(type));
    }
    m_errorStatus.SetError(m_row->unusableCode, m_row->unusableDetail != nullptr
                                                    ? m_row->unusableDetail
                                                    : m_row->runName);
    throw m_errorStatus;
}

bool ITemperatureSensorCalibrationInterface::HasSensorGroupWord() {
    return m_row != nullptr && m_row->groupMask != 0 &&
           IsCapable(CapabilityItemWord(m_row->groupItem));
}

bool ITemperatureSensorCalibrationInterface::IsSharedWithGroup(uint16_t groupBit) {
    if (m_row == nullptr || m_row->groupMask == 0) {
        return false;
    }
    const uint32_t groups = CapabilityItemWord(m_row->groupItem);
    return IsCapable(groups) && (groupBit & CapabilityValue(groups)) != 0;
}

void ITemperatureSensorCalibrationInterface::SelectReferenceTable() {
    m_referenceTable = m_row != nullptr && m_row->groupMask != 0
                           ? CapabilityValue(CapabilityItemWord(m_row->referenceTableItem)) & 1u
                           : 0;
}

void ITemperatureSensorCalibrationInterface::SetCfgKeys() {
    if (m_row == nullptr) {
        return;
    }
    m_cfgSection = m_row->cfgSection;
    TIniFile* cfg = m_owner->GetCfg();
    m_currentTemperatureKey =
        m_row->preferredTemperatureKey != nullptr && cfg != nullptr &&
                cfg->KeyExists(m_row->cfgSection, m_row->preferredTemperatureKey)
            ? m_row->preferredTemperatureKey
            : m_row->currentTemperatureKey;
    m_maxAdcKey = "MAX_TEMP_ADC";
    m_minAdcKey = "MIN_TEMP_ADC";
    m_defaultCurrentTemperature = 25.0;
    m_maxAdcDefault = 4096;
    m_minAdcDefault = 0;
    if (m_row->cfgStepCode != 0) {
        m_stepStatusCode = m_row->cfgStepCode;
    }
}

void ITemperatureSensorCalibrationInterface::SetIniKeys() {
    if (m_row == nullptr) {
        return;
    }
    m_section = SensorSection();
    m_keyPrefix = "ADC";
    if (m_row->iniStepCode != 0) {
        m_stepStatusCode = m_row->iniStepCode;
    }
}

void ITemperatureSensorCalibrationInterface::SetCalFileKeys() {
    if (m_row == nullptr) {
        return;
    }
    m_section = SensorSection();
    m_keyPrefix = "ADC";
    if (m_row->calFileStepCode != 0) {
        m_stepStatusCode = m_row->calFileStepCode;
    }
}

void ITemperatureSensorCalibrationInterface::SetNvramLid() {
    if (m_row == nullptr) {
        return;
    }
    m_nvramLid = m_row->lid;
    if (m_row->layout != TadcRecordLayout::kNone) {
        ComposeTable(m_nvramLid, m_row->layout, m_nvramBuffer);
    }
}

void ITemperatureSensorCalibrationInterface::ComposeTable(const char* lid, TadcRecordLayout layout,
                                                          std::vector<uint8_t>& image) {
    EnsureRecordImage(lid, image);
    TemperatureAdcTable table{};
    std::memcpy(table.adc, m_tadc, sizeof table.adc);
    const char* name = layout == TadcRecordLayout::kGsm       ? "QUOR_NVRAM_Compose_temperatureADC"
                       : layout == TadcRecordLayout::kTdscdma ? "QUOR_NVRAM_Compose_TD_A_TempADC"
                                                              : "QUOR_NVRAM_3G_Compose_tempdacData";
    auto calls = Calls().WithFailureAction([&](int32_t answer) {
        LogError(m_handleId, "database > %s NVRAM(%s): (%s)", name, lid, TargetErrorText(answer));
    });
    const int id = static_cast<int>(m_handleId);
    const unsigned int length = static_cast<unsigned int>(image.size());
    const QUOR_RESULT result =
        layout == TadcRecordLayout::kGsm
            ? calls.QUOR_NVRAM_Compose_temperatureADC_r(id, &table, image.data(), length)
        : layout == TadcRecordLayout::kTdscdma
            ? calls.QUOR_NVRAM_Compose_TD_A_TempADC_r(id, &table, image.data(), length)
            : calls.QUOR_NVRAM_3G_Compose_tempdacData_r(id, &table, image.data(), length);
    Log(m_handleId, "database > %s NVRAM(%s): (%s)", name, lid, TargetErrorText(result));
}

uint32_t ITemperatureSensorCalibrationInterface::RunCalibration() {
    const uint32_t result = ICalibrationInterface::RunCalibration(true);
    if (result == 0) {
        SetCalibrated();
    }
    return result;
}

bool ITemperatureSensorCalibrationInterface::IsBypassed() {
    Log(m_handleId, "ITemperatureSensorCalibrationInterface::IsBypassed(): %d", m_calibrated);
    return m_calibrated != 0;
}

void ITemperatureSensorCalibrationInterface::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, kParseName, m_errorStatus, [this] {
        Log(m_handleId, "ITemperatureSensorCalibrationInterface::ParseCalibrationConfig()");
        SetCfgKeys();
        TIniFile* cfg = m_owner->GetCfg();
        if (!HasSection(cfg, m_cfgSection)) {
            ThrowMissingSection(m_handleId, m_errorStatus, 1000, m_cfgSection,
                                "Cannot find [%s] section in CFG file", false);
        }
        ConfigReader reader(cfg, m_errorStatus);
        const auto row = [this](const ConfigRow& r, const char* key) {
            return InSection(WithKey(r, key), m_cfgSection);
        };
        m_currentTemperature = reader.Real(row(kCurrentTemperatureRow, m_currentTemperatureKey),
                                           nullptr, m_defaultCurrentTemperature);
        m_maxAdc = reader.Integer(row(kAdcLimitRow, m_maxAdcKey), nullptr, m_maxAdcDefault);
        m_minAdc = reader.Integer(row(kAdcLimitRow, m_minAdcKey), nullptr, m_minAdcDefault);
        m_paEffectOffset = reader.Integer(row(kPaEffectOffsetRow, "PA Effect Offset"));
    });
}

void ITemperatureSensorCalibrationInterface::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, kPopulateName, m_errorStatus, [this] {
        Log(m_handleId, "ITemperatureSensorCalibrationInterface::PopulateInitialValues()");
        SetIniKeys();
        TIniFile* ini = m_owner->GetIni();
        if (!HasSection(ini, m_section)) {
            ThrowMissingSection(m_handleId, m_errorStatus, 2000, m_section,
                                "Cannot find [%s] section in INI file", false);
        }
        for (int index = 0; index < kTadcPointCount; ++index) {
            const std::string key = TableKey(m_keyPrefix, index);
            if (!ini->KeyExists(m_section, key.c_str())) {
                LogError(m_handleId, "Cannot find ADC%s in INI [%s] section", key.c_str(),
                         m_section);
                m_errorStatus.SetError(2001,
                                       ErrorDetailSectionKeyword(m_section, key.c_str()).c_str());
                throw m_errorStatus;
            }
            m_tadc[index] = static_cast<uint16_t>(
                ConfigReader(ini, m_errorStatus)
                    .Integer(InSection(WithKey(kTadcRow, key.c_str()), m_section)));
        }
    });
}

void ITemperatureSensorCalibrationInterface::StartCalibration() {
    DerivedSampleTemperature();
    Log(m_handleId, "Sample, Value: (%.2f, %d)", m_currentTemperature, m_currentAdc);
    m_owner->ReportLine(GetDisplayName(), "Sample, Value");
    m_owner->ReportLine(GetDisplayName(), "%.2f, %d", m_currentTemperature, m_currentAdc);
    SelectReferenceTable();
    EvaluateTadcTable();
}

void ITemperatureSensorCalibrationInterface::EvaluateTadcTable() {
    const double t = m_currentTemperature;
    const int* ref = ReferenceTable();
    int k = 0;
    while (k < kTadcPointCount && ref[k] < t) {
        ++k;
    }
    if (k == kTadcPointCount) {
        LogError(m_handleId, "cal_interval = %d will cause array index out of bounds", 0);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("cal_interval").c_str());
        throw m_errorStatus;
    }
    if (k == 0) {
        LogError(m_handleId, "Current temperature is below %d posibly the configuration is wrong",
                 ref[0]);
        m_errorStatus.SetError(3000, kEvaluationName);
        throw m_errorStatus;
    }
    const int lo = ref[k - 1];
    const int hi = ref[k];
    Log(m_handleId, "Current temperature is in %d ~ %d", lo, hi);
    const double lower = m_tadc[k - 1];
    const double upper = m_tadc[k];
    // The table's value at T; the shift uses it unrounded, the log its 16-bit truncation.
    const double exactRef = lower + (upper - lower) * (t - lo) / (hi - lo);
    const int refAdc = static_cast<uint16_t>(static_cast<int32_t>(exactRef));
    const int current = m_currentAdc;
    Log(m_handleId,
        "Current temperature reference point is evaluated as %7d, offset (%7d = %7d-%7d)", refAdc,
        refAdc - current, refAdc, current);
    Log(m_handleId, "Calibration ref point TADC %3.2f = %4d", t, refAdc);
    for (int i = 0; i < kTadcPointCount; ++i) {
        const int initial = m_tadc[i];
        Log(m_handleId, " TADC %3d = %4d", ref[i], initial);
        const int32_t calibrated =
            RoundHalfAway(initial - exactRef + m_paEffectOffset + static_cast<double>(current));
        Log(m_handleId, " Calibrated TADC %3d = %4d (%4d+%4d+%4d)", ref[i], calibrated, initial,
            current - refAdc, m_paEffectOffset);
        m_tadc[i] = static_cast<uint16_t>(calibrated);
    }
}

void ITemperatureSensorCalibrationInterface::StartCheck() {
    for (const uint16_t value : m_tadc) {
        if (value < m_minAdc || value > m_maxAdc) {
            LogError(m_handleId, "Temperature compensation check: %4d should be [%d, %d]", value,
                     m_minAdc, m_maxAdc);
            m_errorStatus.SetError(4000, "Temperature compensation");
            throw m_errorStatus;
        }
    }
}

void ITemperatureSensorCalibrationInterface::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, kWriteName, m_errorStatus, [this] {
        SetCalFileKeys();
        if (TIniFile* file = m_owner->GetCalibrationResult()) {
            for (int index = 0; index < kTadcPointCount; ++index) {
                CheckCalibrationDataWritten(
                    m_handleId,
                    file->WriteInteger(m_section, TableKey(m_keyPrefix, index).c_str(),
                                       m_tadc[index]),
                    m_section);
            }
        }
        WriteNvramData();
    });
}

void ITemperatureSensorCalibrationInterface::EnsureRecordImage(const char* lid,
                                                               std::vector<uint8_t>& image) {
    if (!image.empty()) {
        return;
    }
    unsigned int length = 0;
    const QUOR_RESULT result =
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(m_handleId, "database > QUOR_NVRAM_GetRecLen NVRAM(%s): (%s)", lid,
                         TargetErrorText(answer));
            })
            .QUOR_NVRAM_GetRecLen_r(static_cast<int>(m_handleId), lid, &length);
    Log(m_handleId, "database > QUOR_NVRAM_GetRecLen NVRAM(%s): (%s)", lid,
        TargetErrorText(result));
    image.assign(length, 0);
}

uint32_t ITemperatureSensorCalibrationInterface::RunReportingFailures(
    const char* qualifiedName, const std::function<uint32_t()>& run) {
    try {
        return run();
    } catch (const CQuorErrorStatus& status) {
        m_owner->ReportErrorStatus(status);
        m_owner->AddErrorStatusReport(status);
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE code) {
        m_owner->ReportStatusCode(code);
        m_owner->AddStatusCodeErrorReport(code);
    } catch (...) {
        LogFatal(m_handleId, "Not handled exceptions!");
        m_errorStatus.SetError(3000, qualifiedName);
        m_owner->ReportErrorStatus(m_errorStatus);
        m_owner->AddErrorStatusReport(m_errorStatus);
    }
    return 1;
}

void ITemperatureSensorCalibrationInterface::WriteNvramData() {
    SetNvramLid();
    WriteRecordImage(m_nvramLid, m_nvramBuffer);
    if (m_row == nullptr || m_row->mirrorLid == nullptr || !MirrorsTable()) {
        return;
    }
    Log(m_handleId, "%s", m_row->mirrorLog);
    ComposeTable(m_row->mirrorLid, m_row->mirrorLayout, m_mirrorImage);
    WriteRecordImage(m_row->mirrorLid, m_mirrorImage);
}

void ITemperatureSensorCalibrationInterface::WriteRecordImage(const char* lid,
                                                              std::vector<uint8_t>& image) {
    const char* name = lid != nullptr ? lid : "";
    uint8_t status = 0;
    const QUOR_RESULT result =
        SendNvramRecordWrite(m_handleId, lid, 1, image.data(), static_cast<uint32_t>(image.size()),
                             kNvramTimeoutMs, &status);
    // A command that went through but whose record the phone refused wrote nothing either.
    if (result != 0 || status != 0) {
        LogError(m_handleId, "Target < write NVRAM(%s): %s", name, TargetErrorText(result));
        LogError(m_handleId, "NVRAM return status: %d", status);
        m_errorStatus.SetError(
            4001, ErrorDetailCommand(kNvramWrite, result != 0 ? result : status).c_str());
        throw m_errorStatus;
    }
    Log(m_handleId, "Target < write NVRAM(%s): (%s)", name, TargetErrorText(0));
}

void ITemperatureSensorCalibrationInterface::ReadCalibrationData() {
    RunLoggingFailures(m_handleId, kReadName, m_errorStatus, [this] {
        Log(m_handleId, "ITemperatureSensorCalibrationInterface::ReadCalibrationData()");
        SetIniKeys();
        TIniFile* file = m_owner->GetCalibrationResult();
        if (!HasSection(file, m_section)) {
            ThrowMissingSection(m_handleId, m_errorStatus, 2000, m_section,
                                "Cannot find [%s] section in cal file", false);
        }
        ConfigReader reader(file, m_errorStatus);
        for (int index = 0; index < kTadcPointCount; ++index) {
            const std::string key = TableKey(m_keyPrefix, index);
            m_tadc[index] = static_cast<uint16_t>(
                reader.Integer(InSection(WithKey(kTadcRow, key.c_str()), m_section)));
        }
    });
}

uint32_t ITemperatureSensorCalibrationInterface::EvaluateCurrentTemperatureIndex() {
    Log(m_handleId, "ITemperatureSensorCalibrationInterface::EvaluateCurrentTemperatureIndex()");
    ParseCalibrationConfig();
    ReadCalibrationData();
    const int* ref = ReferenceTable();
    int k = 0;
    while (k < kTadcPointCount && ref[k] < m_currentTemperature) {
        ++k;
    }
    if (k == kTadcPointCount) {
        k = 0;
    }
    const int slope = k == kTadcPointCount - 1 ? m_tadc[6] - m_tadc[7] : m_tadc[k] - m_tadc[k + 1];
    DerivedSampleTemperature();
    const uint16_t adc = m_currentAdc;
    for (uint32_t i = 0; i < kTadcPointCount; ++i) {
        const uint16_t value = slope > 0 ? m_tadc[i] : m_tadc[kTadcPointCount - 1 - i];
        if (adc <= value) {
            return i;
        }
    }
    return 0;
}

void ITemperatureSensorCalibrationInterface::JoinGroup(uint16_t groupBit) {
    if (((m_groupMask | m_failedGroupMask) & groupBit) != 0) {
        return;
    }
    if (IsSharedWithGroup(groupBit)) {
        AddGroupMask(groupBit);
    } else {
        AddFailedGroupMask(groupBit);
    }
}

void ITemperatureSensorCalibrationInterface::CopyCalibrationData(
    const ITemperatureSensorCalibrationInterface& from) {
    if (IsCalibrated()) {
        return;
    }
    for (int index = 0; index < kTadcPointCount; ++index) {
        m_tadc[index] = from.m_tadc[index];
    }
    WriteCalibrationData();
    Log(m_handleId,
        "ITemperatureSensorCalibrationInterface::CopyCalibrationData(): Copy calibration data "
        "from %s to %s",
        from.GetNvramLid(), GetNvramLid());
    SetCalibrated();
}

void ITemperatureSensorCalibrationInterface::CheckSectionsExist() {
    SetCfgKeys();
    if (!HasSection(m_owner->GetCfg(), m_cfgSection)) {
        ThrowMissingSection(m_handleId, m_errorStatus, 1000, m_cfgSection,
                            "Cannot find [%s] section in CFG file", true);
    }
    SetIniKeys();
    if (!HasSection(m_owner->GetIni(), m_section)) {
        ThrowMissingSection(m_handleId, m_errorStatus, 2000, m_section,
                            "Cannot find [%s] section in INI file", true);
    }
}

}  // namespace QUORCalibrationLibrary
