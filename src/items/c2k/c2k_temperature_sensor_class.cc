#include "items/c2k/c2k_temperature_sensor_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/temperature_sensor_rows.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAdcTimeoutMs = 3000;
constexpr unsigned int kNvramTimeoutMs = 5000;
constexpr unsigned int kInitTimeoutMs = 8000;
constexpr uint32_t kPlainFormsRfId = 3;
constexpr uint32_t kTwoSensorRfId = 5;
constexpr char kSecondSection[] = "C2K Temperature Sensor 2";
constexpr unsigned int kTableRecord[2] = {17, 33};
constexpr unsigned int kPlainTableRecord = 1;

}  // namespace

CC2kTemperatureSensorClass::CC2kTemperatureSensorClass(IItemHandle* owner, uint32_t handleId)
    : ITemperatureSensorCalibrationInterface(owner, handleId, kC2kTemperatureSensorRow),
      IC2kInterface(owner, handleId, &m_errorStatus) {
    ApplyRow();
}

CC2kTemperatureSensorClass::~CC2kTemperatureSensorClass() = default;

size_t CC2kTemperatureSensorClass::SensorCount() const {
    return m_rfId == kTwoSensorRfId ? 2 : 1;
}

uint32_t CC2kTemperatureSensorClass::RunCalibration() {
    try {
        GetUeCapability(m_handleId);
        m_rfId = GetRfId(m_handleId);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        m_owner->ReportStatusCode(code);
        return 1;
    } catch (const CQuorErrorStatus& status) {
        // The failed capability query reaches the caller with its detail.
        LogFatal(m_handleId, "Not handled exceptions!");
        m_owner->ReportErrorStatus(status);
        return 1;
    } catch (...) {
        LogFatal(m_handleId, "Not handled exceptions!");
        m_owner->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        return 1;
    }
    return ITemperatureSensorCalibrationInterface::RunCalibration();
}

void CC2kTemperatureSensorClass::ParseCalibrationConfig() {
    Log(m_handleId, "CC2kTemperatureSensorClass::ParseCalibrationConfig()");
    ITemperatureSensorCalibrationInterface::ParseCalibrationConfig();
}

void CC2kTemperatureSensorClass::ReadTable(const char* section, C2kTemperatureTableRecord* table) {
    TIniFile* ini = m_owner->GetIni();
    ConfigReader reader(ini, m_errorStatus);
    *table = C2kTemperatureTableRecord{};
    for (const ConfigRow* row : {&c2k_rows::kTempCelsius, &c2k_rows::kTempAdcValue}) {
        if (ini == nullptr || !ini->KeyExists(section, row->key)) {
            LogError(m_handleId, "Cannot find %s in INI [%s] section", row->key, section);
            m_errorStatus.SetError(2001, ErrorDetailSectionKeyword(section, row->key).c_str());
            throw m_errorStatus;
        }
        const std::vector<int32_t> values =
            reader.IntegerList(InSection(*row, section), nullptr, kC2kTemperaturePoints);
        for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
            const int32_t value = i < values.size() ? values[i] : 0;
            if (row == &c2k_rows::kTempCelsius) {
                table->points[i].temperatureC = static_cast<int8_t>(value);
            } else {
                table->points[i].adc = static_cast<uint16_t>(value);
            }
        }
    }
}

void CC2kTemperatureSensorClass::PopulateInitialValues() {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CC2kTemperatureSensorClass::PopulateInitialValues",
        m_errorStatus, [&] {
            Log(m_handleId, "CC2kTemperatureSensorClass::PopulateInitialValues()");
            SetIniKeys();
            TIniFile* ini = m_owner->GetIni();
            if (ini == nullptr || !ini->SectionExists(m_section)) {
                LogError(m_handleId, "Cannot find [%s] section in INI file", m_section);
                m_errorStatus.SetError(2000, ErrorDetailSection(m_section).c_str());
                throw m_errorStatus;
            }
            ReadTable(m_section, &m_tables[0]);
            if (SensorCount() == 2) {
                ReadTable(kSecondSection, &m_tables[1]);
            }
        });
}

void CC2kTemperatureSensorClass::DerivedSampleTemperature() {
    const int id = static_cast<int>(m_handleId);
    if (m_rfId == kTwoSensorRfId) {
        for (unsigned int sensor = 0; sensor < 2; ++sensor) {
            Calls().QUOR_C2K_GetTemperatureAdcEx_r(id, kAdcTimeoutMs, sensor, &m_samples[sensor]);
        }
        return;
    }
    Calls().QUOR_C2K_GetTemperatureAdc_r(id, kAdcTimeoutMs, &m_samples[0]);
}

void CC2kTemperatureSensorClass::StartCalibration() {
    if (m_rfId == kTwoSensorRfId) {
        Log(m_handleId, "C2K TADC data is calibrated by itself.");
    }
    DerivedSampleTemperature();
    Log(m_handleId, "Sample, Value: (%.2f, %d)", m_currentTemperature, m_samples[0]);
    m_owner->ReportLine(m_displayName, "Sample, Value");
    m_owner->ReportLine(m_displayName, "%.2f, %d", m_currentTemperature, m_samples[0]);
    for (size_t sensor = 0; sensor < SensorCount(); ++sensor) {
        Evaluate(sensor);
    }
}

void CC2kTemperatureSensorClass::Evaluate(size_t sensor) {
    const C2kTemperatureTableRecord& table = m_tables[sensor];
    const C2kTadcShift shift = ShiftC2kTadcTable(table, m_currentTemperature, m_samples[sensor]);
    if (shift.fault != C2kTadcShift::Fault::kNone) {
        if (shift.fault == C2kTadcShift::Fault::kBelow) {
            LogError(m_handleId,
                     "Current temperature is below %d possibly the configuration is wrong",
                     table.points[0].temperatureC);
        } else if (shift.fault == C2kTadcShift::Fault::kAbove) {
            LogError(m_handleId,
                     "Current temperature is above %d possibly the configuration is wrong",
                     table.points[kC2kTemperaturePoints - 1].temperatureC);
        } else {
            LogError(m_handleId, "Temperatures %d and %d of the table do not rise", shift.lower,
                     shift.upper);
        }
        m_errorStatus.SetError(
            1002, ErrorDetailSectionKeywordValue(m_row->cfgSection, m_row->currentTemperatureKey,
                                                 m_currentTemperature)
                      .c_str());
        throw m_errorStatus;
    }
    Log(m_handleId, "Current temperature is in %d ~ %d", shift.lower, shift.upper);
    Log(m_handleId, "Current temperature reference point is evaluated as %d, offset(%d = %d - %d)",
        shift.reference, shift.offset, shift.reference, m_samples[sensor]);
    Log(m_handleId, "Calibration ref point TADC %3.2f = %d", m_currentTemperature, shift.reference);
    for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
        const auto& point = table.points[i];
        Log(m_handleId, " TADC %3d = %4d", point.temperatureC, point.adc);
        Log(m_handleId, " Calibrated TADC %3d = %4d (%4d + %d)", point.temperatureC,
            shift.shifted[i], point.adc, shift.offset);
    }
    m_work[sensor] = shift.shifted;
}

void CC2kTemperatureSensorClass::StartCheck() {
    static const char* const kLines[2] = {
        "Temperature compensation check: %4d should be [%d, %d]",
        "2nd Temperature compensation check: %4d should be [%d, %d]"};
    static const char* const kDetails[2] = {"Temperature compensation",
                                            "2nd Temperature compensation"};
    for (size_t sensor = 0; sensor < SensorCount(); ++sensor) {
        for (const int32_t value : m_work[sensor]) {
            if (value < m_minAdc || value > m_maxAdc) {
                LogError(m_handleId, kLines[sensor], value, m_minAdc, m_maxAdc);
                m_errorStatus.SetError(4000, kDetails[sensor]);
                throw m_errorStatus;
            }
        }
        // Checked, the values fit the table's 16 bits.
        for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
            m_tables[sensor].points[i].adc = static_cast<uint16_t>(m_work[sensor][i]);
        }
    }
}

void CC2kTemperatureSensorClass::WriteCalibrationData() {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CC2kTemperatureSensorClass::WriteCalibrationData",
        m_errorStatus, [&] {
            SetCalFileKeys();
            if (TIniFile* file = m_owner->GetCalibrationResult()) {
                const char* sections[2] = {m_section, kSecondSection};
                for (size_t sensor = 0; sensor < SensorCount(); ++sensor) {
                    std::string temperatures;
                    std::string adcs;
                    for (const auto& point : m_tables[sensor].points) {
                        const char* comma = temperatures.empty() ? "" : ",";
                        temperatures += comma + std::to_string(point.temperatureC);
                        adcs += comma + std::to_string(point.adc);
                    }
                    CheckCalibrationDataWritten(
                        m_handleId,
                        file->WriteString(sections[sensor], "TempCelsius", temperatures.c_str()),
                        sections[sensor]);
                    CheckCalibrationDataWritten(
                        m_handleId,
                        file->WriteString(sections[sensor], "TempAdcValue", adcs.c_str()),
                        sections[sensor]);
                }
            }
            WriteNvramData();
        });
}

void CC2kTemperatureSensorClass::WriteNvramData() {
    Log(m_handleId, "CC2kTemperatureSensorClass::WriteNvram()");
    const int id = static_cast<int>(m_handleId);
    for (size_t sensor = 0; sensor < SensorCount(); ++sensor) {
        const unsigned int type =
            m_rfId == kPlainFormsRfId ? kPlainTableRecord : kTableRecord[sensor];
        Calls().QUOR_C2K_WriteNvram_r(id, kNvramTimeoutMs, 0, type,
                                      reinterpret_cast<const unsigned char*>(&m_tables[sensor]),
                                      sizeof m_tables[sensor]);
    }
    if (m_rfId == kPlainFormsRfId) {
        Calls().QUOR_C2K_CalInitNvram_r(id, kInitTimeoutMs, 0);
    } else {
        Calls().QUOR_C2K_CalInitNvramEx_r(id, kInitTimeoutMs, 0, 1);
    }
}

}  // namespace QUORCalibrationLibrary
