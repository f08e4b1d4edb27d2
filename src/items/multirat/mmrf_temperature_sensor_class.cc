#include "items/multirat/mmrf_temperature_sensor_class.h"

#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/multirat/cal_data_item_names.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRunName[] =
    "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::RunCalibration";
constexpr const char kEvaluationName[] =
    "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::TemperatureSensorEvaluation";
constexpr const char kParseName[] =
    "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::ParseCalibrationConfig";
constexpr const char kPopulateName[] =
    "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::PopulateInitialValues";
constexpr const char kWriteName[] =
    "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::WriteCalibrationData";
constexpr const char kCfgSection[] = "MMRF Temperature ADC table";
constexpr const char kSection[] = "Multi-RAT Temperature Sensor";
constexpr const char kItemName[] = "MultiRat Tadc";

// The multi-mode RF capability items: the RF chip count (support_query_temp_info) and the
// eFuse's sample of a one-chip phone (support_efuse_tadc_info).
constexpr size_t kItemQueryTempInfo = 10;
constexpr size_t kItemEfuseTadcInfo = 120;
constexpr uint32_t kEfuseValid = 0x3;

constexpr unsigned int kCommandTimeoutMs = 2000;
constexpr unsigned int kReadTimeoutMs = 5000;
constexpr uint16_t kRfTempRequest = 10;
constexpr uint32_t kRfTempScale = 10;

constexpr ConfigRow kCurrentTemperatureRow{
    kCfgSection, "MMRF_TADC_CURRENT_TEMPERATURE",     ConfigKind::kReal, "degrees", -50, 150,
    "25.0",      "the temperature of the calibration"};
constexpr ConfigRow kMaxAdcRow{kCfgSection, "MAX_TEMP_ADC", ConfigKind::kInteger,     "", 0,
                               65535,       "4096",         "the highest table value"};
constexpr ConfigRow kMinAdcRow{
    kCfgSection, "MIN_TEMP_ADC", ConfigKind::kInteger, "", 0, 65535, "0", "the lowest table value"};
constexpr ConfigRow kPaEffectOffsetRow{
    kCfgSection, "PA Effect Offset",          ConfigKind::kInteger, "", -65535, 65535,
    "0",         "the PA's effect on the ADC"};
// One chip's table: up to eight 16-bit ADC values.
constexpr ConfigRow kRficRow{
    kSection, "RFIC%s", ConfigKind::kIntegerList, "",
    0,        65535,    "0,0,0,0,0,0,0,0,",       "a chip's 16-bit temperature ADC values"};

constexpr E_QUORCalibrationLibrary_STATUS_CODE Code(uint32_t code) {
    return static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
}

std::string RficKey(uint32_t rfic) {
    return "RFIC" + std::to_string(rfic);
}

}  // namespace

CMmrfTemperatureSensorClass::CMmrfTemperatureSensorClass(IItemHandle* owner, uint32_t handleId)
    : ICalibrationInterface(owner, handleId) {
    m_startBanner = "-------------- MMRF Temperature Sensor start --------------";
    m_endBanner = "--------------- MMRF Temperature Sensor end ---------------";
    m_startStatusCode = Code(5052);
    m_endStatusCode = Code(5061);
    m_displayName = "[MMRF Temperature Sensor calibration]";
    m_reportManager.SetReportSection(std::string(m_displayName));
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
}

uint32_t CMmrfTemperatureSensorClass::CapabilityItem(size_t item) const {
    S_MMRF_UE_CAPABILITY capability{};
    m_owner->GetMmrfUeCapability(&capability);
    return capability.items[item];
}

void CMmrfTemperatureSensorClass::SetRficCount() {
    const uint32_t word = CapabilityItem(kItemQueryTempInfo);
    const uint32_t count = word >> 2;
    if ((word & 1u) == 0 || count == 0 || count > static_cast<uint32_t>(kMmrfTadcRficRoom)) {
        LogError(m_handleId,
                 "CMmrfTemperatureSensorClass: support_query_temp_info 0x%X names no RF chip "
                 "count from 1 to %d",
                 word, kMmrfTadcRficRoom);
        m_errorStatus.SetError(4004, "support_query_temp_info");
        throw m_errorStatus;
    }
    m_rficCount = count;
}

uint32_t CMmrfTemperatureSensorClass::RunCalibration() {
    Log(m_handleId, "CMmrfTemperatureSensorClass::RunCalibration()");
    try {
        RunLoggingFailures(m_handleId, kRunName, m_errorStatus, [this] { SetRficCount(); });
    } catch (const CQuorErrorStatus& status) {
        m_owner->ReportErrorStatus(status);
        m_owner->AddErrorStatusReport(status);
        return 1;
    }
    return ICalibrationInterface::RunCalibration(false);
}

void CMmrfTemperatureSensorClass::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, kParseName, m_errorStatus, [this] {
        Log(m_handleId, "CMmrfTemperatureSensorClass::ParseCalibrationConfig()");
        TIniFile* cfg = m_owner->GetCfg();
        if (cfg == nullptr || !cfg->SectionExists(kCfgSection)) {
            LogError(m_handleId, "Cannot find [MMRF Temperature ADC table] section in CFG file");
            m_errorStatus.SetError(1000, ErrorDetailSection(kCfgSection).c_str());
            throw m_errorStatus;
        }
        ConfigReader reader(cfg, m_errorStatus);
        m_currentTemperature = reader.Real(kCurrentTemperatureRow);
        m_maxAdc = reader.Integer(kMaxAdcRow);
        m_minAdc = reader.Integer(kMinAdcRow);
        m_paEffectOffset = reader.Integer(kPaEffectOffsetRow);
    });
}

void CMmrfTemperatureSensorClass::FillRow(uint32_t rfic, TIniFile* file) {
    const std::string index = std::to_string(rfic);
    const std::vector<int32_t> values =
        ConfigReader(file, m_errorStatus).IntegerList(kRficRow, index.c_str(), kMmrfTadcPointCount);
    for (int point = 0; point < kMmrfTadcPointCount; ++point) {
        m_tadc[rfic][point] = static_cast<size_t>(point) < values.size() ? values[point] : 0;
    }
}

void CMmrfTemperatureSensorClass::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, kPopulateName, m_errorStatus, [this] {
        Log(m_handleId, "CMmrfTemperatureSensorClass::PopulateInitialValues()");
        TIniFile* ini = m_owner->GetIni();
        if (ini == nullptr || !ini->SectionExists(kSection)) {
            LogError(m_handleId, "Cannot find [Multi-RAT Temperature Sensor] section in INI file");
            m_errorStatus.SetError(2000, ErrorDetailSection(kSection).c_str());
            throw m_errorStatus;
        }
        for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
            const std::string key = RficKey(rfic);
            if (!ini->KeyExists(kSection, key.c_str())) {
                LogError(m_handleId, "Cannot find %s in INI [%s] section", key.c_str(), kSection);
                m_errorStatus.SetError(2002,
                                       ErrorDetailSectionKeyword(kSection, key.c_str()).c_str());
                throw m_errorStatus;
            }
            FillRow(rfic, ini);
        }
    });
}

void CMmrfTemperatureSensorClass::StartCalibration() {
    Log(m_handleId, "CMmrfTemperatureSensorClass::StartCalibration()");
    const int id = static_cast<int>(m_handleId);
    const uint32_t efuse = CapabilityItem(kItemEfuseTadcInfo);
    if ((efuse & kEfuseValid) == kEfuseValid && m_rficCount == 1) {
        Log(m_handleId,
            "CMmrfTemperatureSensorClass::StartCalibration() Use TADC information in Efuse.");
        m_currentTemperature = static_cast<int8_t>((efuse >> 2) & 0xFFu);
        m_sample[0] = static_cast<uint16_t>(efuse >> 10);
    } else {
        const MMRfRfTempReq request{kRfTempRequest};
        MMRfRfTempCnf confirm{};
        Calls().QUOR_MMRf_GetRfTemp_r(id, kCommandTimeoutMs, &request, &confirm);
        for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
            m_sample[rfic] = static_cast<uint16_t>(confirm.sample[rfic] / kRfTempScale);
        }
    }
    MMRfTadcSetting setting{};
    Calls().QUOR_MMRf_GetTadcSetting_r(id, kCommandTimeoutMs, &setting);
    std::memcpy(m_referenceC, setting.referenceC, sizeof m_referenceC);
    CheckReferencesAscend();
    for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
        Log(m_handleId, "CMmrfTemperatureSensorClass::StartCalibration() RFIC%u TADC: %d", rfic,
            m_sample[rfic]);
        Log(m_handleId, "Sample, Value: (%.2f, %d)", m_currentTemperature, m_sample[rfic]);
        m_owner->ReportLine(GetDisplayName(), "Sample, Value");
        m_owner->ReportLine(GetDisplayName(), "%.2f, %d", m_currentTemperature, m_sample[rfic]);
        TemperatureSensorEvaluation(rfic);
    }
}

void CMmrfTemperatureSensorClass::CheckReferencesAscend() {
    // The interpolation divides by the step between neighbours.
    for (int point = 1; point < kMmrfTadcPointCount; ++point) {
        if (m_referenceC[point] <= m_referenceC[point - 1]) {
            LogError(m_handleId, "The reference temperatures do not rise: %d at point %d after %d",
                     m_referenceC[point], point, m_referenceC[point - 1]);
            m_errorStatus.SetError(3000, kEvaluationName);
            throw m_errorStatus;
        }
    }
}

void CMmrfTemperatureSensorClass::TemperatureSensorEvaluation(uint32_t rfic) {
    const double t = m_currentTemperature;
    const int16_t* ref = m_referenceC;
    int32_t* table = m_tadc[rfic];
    int k = 1;
    while (k <= kMmrfTadcPointCount && t > ref[k - 1]) {
        ++k;
    }
    if (k > kMmrfTadcPointCount) {
        LogError(m_handleId, "cal_interval = %d will cause array index out of bounds", k);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("cal_interval").c_str());
        throw m_errorStatus;
    }
    if (k == 1) {
        LogError(m_handleId, "Current temperature is below %d posibly the configuration is wrong",
                 ref[0]);
        m_errorStatus.SetError(3000, kEvaluationName);
        throw m_errorStatus;
    }
    const int lo = ref[k - 2];
    const int hi = ref[k - 1];
    Log(m_handleId, "Current temperature is in %d ~ %d", lo, hi);
    const double exact =
        (t - lo) * (table[k - 1] - table[k - 2]) / static_cast<double>(hi - lo) + table[k - 2];
    const int32_t r = static_cast<uint16_t>(static_cast<int32_t>(exact));
    const int32_t s = m_sample[rfic];
    Log(m_handleId,
        "Current temperature reference point is evaluated as %7d, offset (%7d = %7d-%7d)", r, r - s,
        r, s);
    Log(m_handleId, "Calibration ref point TADC %3.2f = %4d", t, r);
    for (int j = 0; j < kMmrfTadcPointCount; ++j) {
        const int32_t initial = table[j];
        Log(m_handleId, " TADC %3d = %4d", ref[j], initial);
        // Kept whole: a value outside 16 bits fails the check instead of wrapping.
        table[j] = initial - r + m_paEffectOffset + s;
        Log(m_handleId, " Calibrated TADC [%3d] => %4d (%4d+%4d+%4d)", ref[j], table[j], initial,
            s - r, m_paEffectOffset);
    }
}

void CMmrfTemperatureSensorClass::StartCheck() {
    Log(m_handleId, "CMmrfTemperatureSensorClass::StartCheck()");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "TADC");
    for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
        for (int j = 0; j < kMmrfTadcPointCount; ++j) {
            const int32_t value = m_tadc[rfic][j];
            const std::string name = "RFIC" + std::to_string(rfic) + "-TEMP" + std::to_string(j);
            if (!m_reportManager.CheckAndReport(name.c_str(), "", value, m_maxAdc, m_minAdc)) {
                LogError(m_handleId, "Temperature compensation check: %4d should be [%d, %d]",
                         value, m_minAdc, m_maxAdc);
                m_errorStatus.SetError(4000, "Temperature compensation");
                throw m_errorStatus;
            }
        }
    }
}

void CMmrfTemperatureSensorClass::WriteRows(TIniFile* file) {
    for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
        std::string text;
        for (int j = 0; j < kMmrfTadcPointCount; ++j) {
            text += std::to_string(m_tadc[rfic][j]) + ",";
        }
        CheckCalibrationDataWritten(
            m_handleId, file->WriteString(kSection, RficKey(rfic).c_str(), text.c_str()), kSection);
    }
}

void CMmrfTemperatureSensorClass::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, kWriteName, m_errorStatus, [this] {
        Log(m_handleId, "CMmrfTemperatureSensorClass::WriteCalibrationData()");
        if (TIniFile* file = m_owner->GetCalibrationResult()) {
            WriteRows(file);
        }
        WriteNvram();
    });
}

void CMmrfTemperatureSensorClass::WriteNvram() {
    Log(m_handleId, "CMmrfTemperatureSensorClass::WriteNvram()");
    MMRfTadcTable request{};
    for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
        for (int j = 0; j < kMmrfTadcPointCount; ++j) {
            request.table[rfic * kMmrfTadcPointCount + j] = static_cast<uint16_t>(m_tadc[rfic][j]);
        }
    }
    const QUOR_RESULT result =
        Calls()
            .WithFailureAction([this](int32_t answer) {
                LogError(m_handleId, "Target < write NVRAM: %s", TargetErrorText(answer));
            })
            .QUOR_MMRf_SetTadcSetting_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &request);
    Log(m_handleId, "Target < write NVRAM: (%s)", TargetErrorText(result));
}

int32_t CMmrfTemperatureSensorClass::ReadFromTarget(void*) {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::ReadFromTarget",
        m_errorStatus, [this] {
            SetRficCount();
            MMRfTadcSetting setting{};
            Calls()
                .WithFailureAction([this](int32_t answer) {
                    LogError(m_handleId, "QUOR_MMRf_GetTadcSetting_r (%d) (%s)", answer,
                             TargetErrorText(answer));
                })
                .QUOR_MMRf_GetTadcSetting_r(static_cast<int>(m_handleId), kReadTimeoutMs, &setting);
            std::memcpy(m_referenceC, setting.referenceC, sizeof m_referenceC);
            for (int rfic = 0; rfic < kMmrfTadcRficRoom; ++rfic) {
                for (int j = 0; j < kMmrfTadcPointCount; ++j) {
                    m_tadc[rfic][j] = setting.table[rfic][j];
                }
            }
        });
    return 0;
}

int32_t CMmrfTemperatureSensorClass::WriteToTarget(void*) {
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::WriteToTarget",
                       m_errorStatus, [this] {
                           SetRficCount();
                           WriteNvram();
                       });
    return 0;
}

int32_t CMmrfTemperatureSensorClass::ImportFromFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::ImportFromFile",
                       m_errorStatus, [this, ini] {
                           SetRficCount();
                           for (uint32_t rfic = 0; rfic < m_rficCount; ++rfic) {
                               FillRow(rfic, ini);
                           }
                       });
    return 0;
}

int32_t CMmrfTemperatureSensorClass::ExportToFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::ExportToFile",
                       m_errorStatus, [this, ini] {
                           SetRficCount();
                           WriteRows(ini);
                       });
    return 0;
}

bool CMmrfTemperatureSensorClass::IsSectionExist(void* file, const char*) {
    return file != nullptr && static_cast<TIniFile*>(file)->SectionExists(kSection);
}

int32_t CMmrfTemperatureSensorClass::GetCalDataItemInfo(const char** name, const char** group,
                                                        const char** section, uint32_t*) {
    FillCalDataItemNames(name, group, section, kItemName, "General", kItemName);
    return 0;
}

}  // namespace QUORCalibrationLibrary
