#include "items/c2k/c2k_common_class.h"

#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/c2k/c2k_hex_byte_list.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kInitTimeoutMs = 8000;
constexpr unsigned int kLongTimeoutMs = 10000;
constexpr uint32_t kPlainFormsRfId = 3;
constexpr unsigned int kTemperatureRecord = 17;
constexpr unsigned int kPlainTemperatureRecord = 1;
constexpr unsigned int kBackoffRecord = 31;
constexpr unsigned int kAgpsRecord = 32;
constexpr unsigned int kRxMainRecord = 8;
constexpr unsigned int kRxDiversityRecord = 10;
constexpr unsigned int kTxRecord = 4;
constexpr unsigned int kPocRecord = 15;
// A POC data size beyond this is no size a phone's record has.
constexpr uint32_t kMaxPocDataSize = 64 * 1024;

std::string BandSection(const char* format, uint32_t band) {
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(band));
    return name;
}

// A list into its fixed array: missing values read as 0, extra ones are left out.
template <typename T, size_t N>
void ReadIntegers(ConfigReader& reader, const ConfigRow& row, T (&out)[N]) {
    const std::vector<int32_t> values = reader.IntegerList(row, nullptr, N);
    for (size_t i = 0; i < N; ++i) {
        out[i] = static_cast<T>(i < values.size() ? values[i] : 0);
    }
}
template <size_t N>
void ReadReals(ConfigReader& reader, const ConfigRow& row, double (&out)[N]) {
    const std::vector<double> values = reader.RealList(row, nullptr, N);
    for (size_t i = 0; i < N; ++i) {
        out[i] = i < values.size() ? values[i] : 0.0;
    }
}

std::string JoinIntegers(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i != 0 ? "," : "") + std::to_string(values[i]);
    }
    return text;
}
std::string JoinReals(const std::vector<double>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        char value[48];
        std::snprintf(value, sizeof value, "%.5lf", values[i]);
        text += (i != 0 ? "," : "") + std::string(value);
    }
    return text;
}

}  // namespace

CC2kCommonClass::CC2kCommonClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner), IC2kAfcInterface(owner, handleId, mostDerived) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_startBanner = "------------- C2K COMMON start ------------";
    m_endBanner = "-------------- C2K COMMON end -------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4123);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4124);
    m_displayName = "[C2K COMMON Calibration]";
}

CC2kCommonClass::~CC2kCommonClass() = default;

bool CC2kCommonClass::IsSupported(uint32_t band) {
    return IsBandSupported(m_handleId, band, GetConfiguredBandMask());
}

bool CC2kCommonClass::HasDiversity(uint32_t band) {
    return IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) &&
           m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_CHECK);
}

void CC2kCommonClass::WriteRecord(uint32_t band, unsigned int type, const void* data,
                                  uint32_t length) {
    Calls().QUOR_C2K_WriteNvram_r(static_cast<int>(m_handleId), kTimeoutMs, band, type,
                                  static_cast<const unsigned char*>(data), length);
}

void CC2kCommonClass::StartCheck() {
    Log(m_handleId, "CC2kCommonClass::StartCheck()");
}

void CC2kCommonClass::ParseCalibrationConfig() {
    Log(m_handleId, "CC2kCommonClass::ParseCalibrationConfig()");
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_pocMode = reader.Integer(c2k_rows::kPowerOnCalibration);
}

void CC2kCommonClass::PopulateInitialValues() {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CC2kCommonClass::PopulateInitialValues",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CC2kCommonClass::PopulateInitialValues()");
                           m_rfId = GetRfId(m_handleId);
                           ParseDefaultValues();
                           WriteNvramData();
                           const int id = static_cast<int>(m_handleId);
                           if (m_rfId == kPlainFormsRfId) {
                               for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                                   if (IsSupported(band)) {
                                       ParseDefaultValuesByBand(band);
                                       WriteNvramDataByBand(band);
                                   }
                               }
                               Calls().QUOR_C2K_CalInitNvram_r(id, kInitTimeoutMs, 0);
                           } else {
                               Calls().QUOR_C2K_CalInitNvramEx_r(id, kInitTimeoutMs, 0, 1);
                           }
                       });
}

void CC2kCommonClass::ParseDefaultValues() {
    Log(m_handleId, "CC2kCommonClass::ParseDefaultValues()");
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    int8_t temperatures[kC2kTemperaturePoints] = {};
    uint16_t adcs[kC2kTemperaturePoints] = {};
    ReadIntegers(reader, c2k_rows::kTempCelsius, temperatures);
    ReadIntegers(reader, c2k_rows::kTempAdcValue, adcs);
    m_temperatureTable = C2kTemperatureTableRecord{};
    for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
        m_temperatureTable.points[i].temperatureC = temperatures[i];
        m_temperatureTable.points[i].adc = adcs[i];
    }
    TIniFile* ini = m_owner->GetIni();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsSupported(band)) {
            continue;
        }
        const std::string backoff = BandSection("C2K BC%d TX MAX POWER BACKOFF", band);
        m_backoffPresent[band] = ini != nullptr && ini->SectionExists(backoff.c_str());
        m_backoff[band] = C2kTxBackoffRecord{};
        if (m_backoffPresent[band]) {
            int16_t temps[2] = {};
            double values[2] = {};
            ReadIntegers(reader, InSection(c2k_rows::kBackoffTempCelsius, backoff.c_str()), temps);
            ReadReals(reader, InSection(c2k_rows::kPowerBackoff, backoff.c_str()), values);
            for (size_t i = 0; i < 2; ++i) {
                m_backoff[band].entries[i].temperatureC = temps[i];
                m_backoff[band].entries[i].backoffDb = values[i];
            }
        }
        const std::string agps = BandSection("C2K BC%d AGPS", band);
        m_agpsPresent[band] = ini != nullptr && ini->SectionExists(agps.c_str());
        m_agpsGroupDelay[band] = m_agpsPresent[band]
                                     ? static_cast<uint16_t>(reader.Integer(
                                           InSection(c2k_rows::kAgpsGroupDelay, agps.c_str())))
                                     : 0;
    }
}

void CC2kCommonClass::WriteNvramData() {
    Log(m_handleId, "CC2kCommonClass::WriteNvramData()");
    // The temperature sensor item writes its own calibrated table.
    if (!m_owner->GetStartConfig().Flag(START_FLAG_C2K_TADC)) {
        WriteRecord(0, m_rfId == kPlainFormsRfId ? kPlainTemperatureRecord : kTemperatureRecord,
                    &m_temperatureTable, sizeof m_temperatureTable);
    }
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (IsSupported(band) && m_backoffPresent[band]) {
            WriteRecord(band, kBackoffRecord, &m_backoff[band], sizeof m_backoff[band]);
        }
    }
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (IsSupported(band) && m_agpsPresent[band]) {
            WriteRecord(band, kAgpsRecord, &m_agpsGroupDelay[band], sizeof m_agpsGroupDelay[band]);
        }
    }
}

void CC2kCommonClass::ParseDefaultValuesByBand(uint32_t band) {
    Log(m_handleId, "CC2kCommonClass::ParseDefaultValuesByBand() %d", static_cast<int>(band));
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    auto readRx = [&](const std::string& section, C2kRxTemperatureRecord* record) {
        int8_t slopes[kC2kTemperaturePoints] = {};
        double offsets[kC2kTemperaturePoints] = {};
        ReadIntegers(reader, InSection(c2k_rows::kTempCompensationSlope, section.c_str()), slopes);
        ReadReals(reader, InSection(c2k_rows::kRxTempCompensationOffset, section.c_str()), offsets);
        *record = C2kRxTemperatureRecord{};
        for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
            record->entries[i].slope = slopes[i];
            record->entries[i].offsetDb = offsets[i];
        }
    };
    readRx(BandSection("C2K BC%d RX", band), &m_rxMain[band]);
    if (HasDiversity(band)) {
        readRx(BandSection("C2K BC%d Div RX", band), &m_rxDiversity[band]);
    }
    const std::string tx = BandSection("C2K BC%d TX", band);
    int8_t slopes[kC2kTemperaturePoints] = {};
    ReadIntegers(reader, InSection(c2k_rows::kTempCompensationSlope, tx.c_str()), slopes);
    m_tx[band] = C2kTxTemperatureRecord{};
    for (size_t mode = 0; mode < 3; ++mode) {
        double offsets[kC2kTemperaturePoints] = {};
        ReadReals(reader, InSection(c2k_rows::kTxTempCompensationOffset[mode], tx.c_str()),
                  offsets);
        for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
            m_tx[band].entries[i].slope = slopes[i];
            m_tx[band].entries[i].offsetDb[mode] = offsets[i];
        }
    }
}

void CC2kCommonClass::WriteNvramDataByBand(uint32_t band) {
    Log(m_handleId, "CC2kCommonClass::WriteNvramDataByBand() %d", static_cast<int>(band));
    WriteRecord(band, kRxMainRecord, &m_rxMain[band], sizeof m_rxMain[band]);
    if (HasDiversity(band)) {
        WriteRecord(band, kRxDiversityRecord, &m_rxDiversity[band], sizeof m_rxDiversity[band]);
    }
    WriteRecord(band, kTxRecord, &m_tx[band], sizeof m_tx[band]);
}

void CC2kCommonClass::StartCalibration() {
    Log(m_handleId, "CC2kCommonClass::StartCalibration()");
    m_rfId = GetRfId(m_handleId);
    if (m_rfId != kPlainFormsRfId && (m_pocMode == 0 || m_pocMode == 1)) {
        StartPocCalibration();
    }
}

void CC2kCommonClass::StartPocCalibration() {
    Log(m_handleId, "CC2kCommonClass::StartPocCalibration()");
    const int id = static_cast<int>(m_handleId);
    unsigned int size = 0;
    Calls().QUOR_C2K_PocCalibration_r(id, kLongTimeoutMs, m_pocMode == 1 ? 1 : 0, &size);
    Log(m_handleId, "POC NVRAM data size: %d", static_cast<int>(size));
    // The size sizes every band class's buffer: an answer no record has is refused.
    if (size == 0 || size > kMaxPocDataSize) {
        LogError(m_handleId, "POC NVRAM data size %u is outside 1 to %u", size, kMaxPocDataSize);
        m_errorStatus.SetError(4005, "QUOR_C2K_PocCalibration_r data size");
        throw m_errorStatus;
    }
    m_pocDataSize = size;
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsSupported(band)) {
            continue;
        }
        m_poc[band].assign(size, 0);
        if (m_pocMode == 1) {
            Calls().QUOR_C2K_ReadNvram_r(id, kTimeoutMs, band, kPocRecord, m_poc[band].data(),
                                         size);
        } else {
            ParsePocData(band);
        }
    }
}

void CC2kCommonClass::ParsePocData(uint32_t band) {
    Log(m_handleId, "CC2kCommonClass::ParsePocData() %d", static_cast<int>(band));
    const std::string section = BandSection("C2K BC%d POC DATA", band);
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    const std::string text = reader.Text(InSection(c2k_rows::kPocData, section.c_str()));
    const uint32_t count = ParseHexByteList(text.c_str(), m_poc[band].data(), m_pocDataSize);
    if (count != m_pocDataSize) {
        LogError(m_handleId, "INI's POC data size(%d) is not equal to target's POC data size(%d)",
                 static_cast<int>(count), static_cast<int>(m_pocDataSize));
        m_errorStatus.SetError(2002,
                               ErrorDetailSectionKeyword(section.c_str(), "POC DATA").c_str());
        throw m_errorStatus;
    }
}

void CC2kCommonClass::WritePocNvramData(uint32_t band) {
    Log(m_handleId, "CC2kCommonClass::WritePocNvramData() %d", static_cast<int>(band));
    WriteRecord(band, kPocRecord, m_poc[band].data(), static_cast<uint32_t>(m_poc[band].size()));
}

void CC2kCommonClass::WriteCalibrationData() {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CC2kCommonClass::WriteCalibrationData",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CC2kCommonClass::WriteCalibrationData()");
                           m_rfId = GetRfId(m_handleId);
                           DumpDefaultValues();
                           if (m_rfId == kPlainFormsRfId) {
                               for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                                   if (IsSupported(band)) {
                                       DumpDefaultValuesByBand(band);
                                   }
                               }
                               return;
                           }
                           if (m_pocMode != 0 && m_pocMode != 1) {
                               return;
                           }
                           for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                               if (!IsSupported(band)) {
                                   continue;
                               }
                               DumpPocData(band);
                               if (m_pocMode == 0) {
                                   WritePocNvramData(band);
                               }
                           }
                           if (m_pocMode == 0) {
                               Calls().QUOR_C2K_CalInitNvramEx_r(static_cast<int>(m_handleId),
                                                                 kInitTimeoutMs, 0, 3);
                           }
                       });
}

void CC2kCommonClass::DumpDefaultValues() {
    Log(m_handleId, "CC2kCommonClass::DumpDefaultValues()");
    TIniFile* file = m_owner->GetCalibrationResult();
    if (file == nullptr) {
        return;
    }
    std::vector<int32_t> temperatures;
    std::vector<int32_t> adcs;
    for (const auto& point : m_temperatureTable.points) {
        temperatures.push_back(point.temperatureC);
        adcs.push_back(point.adc);
    }
    const char* table = c2k_rows::kTemperatureSensorSection;
    CheckCalibrationDataWritten(
        m_handleId, file->WriteString(table, "TempCelsius", JoinIntegers(temperatures).c_str()),
        table);
    CheckCalibrationDataWritten(
        m_handleId, file->WriteString(table, "TempAdcValue", JoinIntegers(adcs).c_str()), table);
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsSupported(band)) {
            continue;
        }
        if (m_backoffPresent[band]) {
            const std::string section = BandSection("C2K BC%d TX MAX POWER BACKOFF", band);
            const auto& e = m_backoff[band].entries;
            CheckCalibrationDataWritten(
                m_handleId,
                file->WriteString(section.c_str(), "TempCelsius",
                                  JoinIntegers({e[0].temperatureC, e[1].temperatureC}).c_str()),
                section.c_str());
            CheckCalibrationDataWritten(
                m_handleId,
                file->WriteString(section.c_str(), "PowerBackoff",
                                  JoinReals({e[0].backoffDb, e[1].backoffDb}).c_str()),
                section.c_str());
        }
        if (m_agpsPresent[band]) {
            const std::string section = BandSection("C2K BC%d AGPS", band);
            CheckCalibrationDataWritten(
                m_handleId,
                file->WriteInteger(section.c_str(), "Group delay", m_agpsGroupDelay[band]),
                section.c_str());
        }
    }
}

void CC2kCommonClass::DumpDefaultValuesByBand(uint32_t band) {
    Log(m_handleId, "CC2kCommonClass::DumpDefaultValuesByBand() %d", static_cast<int>(band));
    TIniFile* file = m_owner->GetCalibrationResult();
    if (file == nullptr) {
        return;
    }
    auto write = [&](const std::string& section, const char* key, const std::string& value) {
        CheckCalibrationDataWritten(
            m_handleId, file->WriteString(section.c_str(), key, value.c_str()), section.c_str());
    };
    auto dumpRx = [&](const std::string& section, const C2kRxTemperatureRecord& record) {
        std::vector<int32_t> slopes;
        std::vector<double> offsets;
        for (const auto& entry : record.entries) {
            slopes.push_back(entry.slope);
            offsets.push_back(entry.offsetDb);
        }
        write(section, c2k_rows::kTempCompensationSlope.key, JoinIntegers(slopes));
        write(section, c2k_rows::kRxTempCompensationOffset.key, JoinReals(offsets));
    };
    dumpRx(BandSection("C2K BC%d RX", band), m_rxMain[band]);
    if (HasDiversity(band)) {
        dumpRx(BandSection("C2K BC%d Div RX", band), m_rxDiversity[band]);
    }
    const std::string tx = BandSection("C2K BC%d TX", band);
    std::vector<int32_t> slopes;
    for (const auto& entry : m_tx[band].entries) {
        slopes.push_back(entry.slope);
    }
    write(tx, c2k_rows::kTempCompensationSlope.key, JoinIntegers(slopes));
    for (size_t mode = 0; mode < 3; ++mode) {
        std::vector<double> offsets;
        for (const auto& entry : m_tx[band].entries) {
            offsets.push_back(entry.offsetDb[mode]);
        }
        write(tx, c2k_rows::kTxTempCompensationOffset[mode].key, JoinReals(offsets));
    }
}

void CC2kCommonClass::DumpPocData(uint32_t band) {
    Log(m_handleId, "CC2kCommonClass::DumpPocData() %d", static_cast<int>(band));
    if (TIniFile* file = m_owner->GetCalibrationResult()) {
        const std::string section = BandSection("C2K BC%d POC DATA", band);
        const std::string text =
            FormatHexByteList(m_poc[band].data(), static_cast<uint32_t>(m_poc[band].size()));
        CheckCalibrationDataWritten(m_handleId,
                                    file->WriteString(section.c_str(), "POC DATA", text.c_str()),
                                    section.c_str());
    }
}

QUOR_RESULT CC2kCommonClass::CalPreProcess() {
    Log(m_handleId, "CC2kCommonClass::CalPreProcess()");
    const int id = static_cast<int>(m_handleId);
    Calls().QUOR_C2K_PsPower_r(id, kTimeoutMs, 0);
    Calls().QUOR_C2K_SetCalibrationFlag_r(id, kTimeoutMs, 0);
    return 0;
}

QUOR_RESULT CC2kCommonClass::CalPostProcess() {
    Log(m_handleId, "CC2kCommonClass::CalPostProcess()");
    const int id = static_cast<int>(m_handleId);
    m_rfId = GetRfId(m_handleId);
    Calls().QUOR_C2K_MPATestRelease_r(id, kTimeoutMs);
    if (m_rfId == kPlainFormsRfId) {
        Calls().QUOR_C2K_CalInitNvram_r(id, kInitTimeoutMs, 0);
    } else {
        Calls().QUOR_C2K_CalInitNvramEx_r(id, kInitTimeoutMs, 0, 1);
    }
    Calls().QUOR_C2K_SetCalibrationFlag_r(id, kTimeoutMs, 1);
    Calls().QUOR_C2K_FlushNvram_r(id, kLongTimeoutMs);
    if (m_rfId == kPlainFormsRfId) {
        Calls().QUOR_C2K_AfcConfig_r(id, kTimeoutMs, 1, 0, 0, 0, 0, 0);
    } else {
        C2kAfcConfigExRequest request{};
        request.one = 1;
        Calls().QUOR_C2K_AfcConfigEx_r(id, kTimeoutMs, &request);
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
