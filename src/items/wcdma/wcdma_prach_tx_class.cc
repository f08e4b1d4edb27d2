#include "items/wcdma/wcdma_prach_tx_class.h"

#include <cmath>
#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/nvram_record_access.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_capability_interface.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kRecordWriteTimeoutMs = 10000;
constexpr uint16_t kRecordNumber = 1;
constexpr const char* kPaModeNames[kWcdmaPrachPaModes] = {"PA high mode", "PA middle mode",
                                                          "PA low mode"};
constexpr const char kItemName[] = "PRACH Tx Temperature Compensation";
constexpr const char kQualified[] = "QUORCalibrationLibrary::CWcdmaPrachTxClass::";

// A compensation in dB as the table holds it: 1/32 dB in 16 signed bits.
constexpr ConfigRow kCompensationRow{"",
                                     "Temperature compensation dB, %s",
                                     ConfigKind::kRealList,
                                     "dB",
                                     -1024.0,
                                     32767.0 / 32.0,
                                     "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0",
                                     "the PRACH Tx temperature compensation (1/32 dB)"};

}  // namespace

CWcdmaPrachTxClass::CWcdmaPrachTxClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IWcdmaPrachTxInterface(owner, handleId, mostDerived), m_bands(kWcdmaBandCount) {
    m_startBanner = "-------------- WCDMA Prach Tx start --------------";
    m_endBanner = "--------------- WCDMA Prach Tx end ---------------";
    m_displayName = "[WCDMA Prach Tx Calibration]";
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        char text[128];
        std::snprintf(text, sizeof text, "NVRAM_EF_UL1_TXPRACHTMCOMP_BAND%u_LID", band + 1);
        m_bands[band].lid = text;
        std::snprintf(text, sizeof text, "WCDMA BAND%u PRACH TX Temperature Compensation",
                      band + 1);
        m_bands[band].section = text;
    }
}

CWcdmaPrachTxClass::~CWcdmaPrachTxClass() = default;

bool CWcdmaPrachTxClass::IsPhoneBand(uint32_t bandIndex) const {
    return (WcdmaCapability().bandSupport & WcdmaBandBit(bandIndex)) != 0;
}

bool CWcdmaPrachTxClass::Succeeded(const char* operation, const std::function<bool()>& body) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string qualified = std::string(kQualified) + operation;
    try {
        return body();
    } catch (const CQuorErrorStatus&) {
        LogError(id, "%s() %s", qualified.c_str(), m_errorStatus.GetStatusText());
    } catch (const std::exception&) {
        m_errorStatus.SetError(3000, qualified.c_str());
        LogError(id, "%s() failed.", qualified.c_str());
    }
    return false;
}

bool CWcdmaPrachTxClass::PrepareRecords() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        Band& entry = m_bands[band];
        if (!IsPhoneBand(band) || !entry.record.empty()) {
            continue;
        }
        unsigned int length = 0;
        Calls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), entry.lid.c_str(), &length);
        if (length == 0) {
            m_errorStatus.SetError(4001, ("QUOR_NVRAM_GetRecLen_r() " + entry.lid + " 0").c_str());
            throw m_errorStatus;
        }
        entry.record.assign(length, 0);
    }
    return true;
}

bool CWcdmaPrachTxClass::ReadRecord(uint32_t bandIndex) {
    Band& entry = m_bands[bandIndex];
    const QUOR_RESULT result =
        ReadNvramRecord(ICalibrationInterface::GetHandleId(), entry.lid.c_str(), kRecordNumber,
                        entry.record.data(), static_cast<uint32_t>(entry.record.size()));
    if (result != 0) {
        PhoneCommandFailed("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    return true;
}

int32_t CWcdmaPrachTxClass::ReadFromTarget(void*) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaPrachTxClass::ReadFromTarget");
    for (Band& band : m_bands) {
        band.held = false;
    }
    const bool read = Succeeded("ReadFromTarget", [this, id] {
        PrepareRecords();
        std::vector<const char*> lids;
        std::vector<uint16_t> numbers;
        std::vector<uint8_t*> buffers;
        std::vector<uint32_t> lengths;
        std::vector<uint32_t> read;
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (IsPhoneBand(band)) {
                lids.push_back(m_bands[band].lid.c_str());
                numbers.push_back(kRecordNumber);
                buffers.push_back(m_bands[band].record.data());
                lengths.push_back(static_cast<uint32_t>(m_bands[band].record.size()));
                read.push_back(band);
            }
        }
        const QUOR_RESULT result =
            ReadFromNvramByNum(id, static_cast<int32_t>(lids.size()), lids.data(), numbers.data(),
                               buffers.data(), lengths.data());
        if (result != 0) {
            PhoneCommandFailed("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
        }
        for (uint32_t band : read) {
            Band& entry = m_bands[band];
            Calls().QUOR_NVRAM_3G_DeCompose_PrachTxTempCompData_r(
                static_cast<int>(id), &entry.table, entry.record.data(),
                static_cast<unsigned int>(entry.record.size()));
        }
        // Mends every band marked present after a read: only the bands read hold data.
        for (uint32_t band : read) {
            m_bands[band].held = true;
        }
        return true;
    });
    return read ? 0 : 1;
}

bool CWcdmaPrachTxClass::WriteRecord(uint32_t bandIndex) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Band& entry = m_bands[bandIndex];
    const auto length = static_cast<uint32_t>(entry.record.size());
    if (IsActiveModemServerC2k(id)) {
        Calls().QUOR_C2K_WriteNvramEx_r(static_cast<int>(id), kRecordWriteTimeoutMs,
                                        entry.lid.c_str(), kRecordNumber, entry.record.data(),
                                        length);
        return true;
    }
    const NVRAM_LID_WRITE_REQ_T request{entry.lid.c_str(), kRecordNumber, length,
                                        entry.record.data()};
    NVRAM_LID_WRITE_CNF_T confirm{};
    Calls().QUOR_NVRAM_WriteRecord_r(static_cast<int>(id), kRecordWriteTimeoutMs, &request,
                                     &confirm);
    // A write the phone took but did not store is no write.
    if (confirm.status != 0) {
        LogError(id, "QUOR_NVRAM_WriteRecord_r() %s status (%u)", entry.lid.c_str(),
                 static_cast<unsigned int>(confirm.status));
        m_errorStatus.SetError(4001, "QUOR_NVRAM_WriteRecord_r() failed, cnf.status != 0");
        throw m_errorStatus;
    }
    return true;
}

int32_t CWcdmaPrachTxClass::WriteToTarget(void*) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaPrachTxClass::WriteToTarget");
    const bool written = Succeeded("WriteToTarget", [this, id] {
        PrepareRecords();
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            Band& entry = m_bands[band];
            if (!IsPhoneBand(band) || !entry.held) {
                continue;
            }
            // The phone's record as it is, with the held compensations laid over its table.
            ReadRecord(band);
            WcdmaPrachTempCompTable phone{};
            const auto length = static_cast<unsigned int>(entry.record.size());
            Calls().QUOR_NVRAM_3G_DeCompose_PrachTxTempCompData_r(static_cast<int>(id), &phone,
                                                                  entry.record.data(), length);
            for (int mode = 0; mode < kWcdmaPrachPaModes; ++mode) {
                for (int k = 0; k < kWcdmaPrachEntries; ++k) {
                    phone.modes[mode][k].compensation = entry.table.modes[mode][k].compensation;
                }
            }
            entry.table = phone;
            Calls().QUOR_NVRAM_3G_Compose_PrachTxTempCompData_r(static_cast<int>(id), &entry.table,
                                                                entry.record.data(), length);
        }
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (IsPhoneBand(band) && m_bands[band].held) {
                WriteRecord(band);
            }
        }
        return true;
    });
    return written ? 0 : 1;
}

int32_t CWcdmaPrachTxClass::ImportFromFile(void* file, const char*) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaPrachTxClass::ImportFromFile");
    for (Band& band : m_bands) {
        band.held = false;
    }
    auto* ini = static_cast<TIniFile*>(file);
    const bool imported = Succeeded("ImportFromFile", [this, ini] {
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            Band& entry = m_bands[band];
            if (!IsPhoneBand(band) || ini == nullptr ||
                !ini->SectionExists(entry.section.c_str())) {
                continue;
            }
            ConfigReader reader(ini, m_errorStatus);
            const ConfigRow row = InSection(kCompensationRow, entry.section.c_str());
            WcdmaPrachTempCompTable table = entry.table;
            for (int mode = 0; mode < kWcdmaPrachPaModes; ++mode) {
                // A file's text is read as the converters read numbers: what holds no number
                // is 0 and the entries it lacks are 0. Only a number the 16-bit table cannot
                // hold is refused, as it would wrap into another compensation.
                const std::string text = reader.Raw(row, kPaModeNames[mode]);
                double values[kWcdmaPrachEntries] = {};
                ini->StringToDoubleArray(text.c_str(), values, kWcdmaPrachEntries);
                for (int k = 0; k < kWcdmaPrachEntries; ++k) {
                    const double value = values[k];
                    if (!std::isfinite(value) || value < row.min || value > row.max) {
                        reader.Refuse(row, kPaModeNames[mode], text,
                                      "outside " + ConfigNumberText(row.min) + " to " +
                                          ConfigNumberText(row.max));
                    }
                    table.modes[mode][k].compensation =
                        static_cast<int16_t>(std::trunc(value * 32.0));
                }
            }
            entry.table = table;
            entry.held = true;
        }
        return true;
    });
    return imported ? 0 : 1;
}

int32_t CWcdmaPrachTxClass::ExportToFile(void* file, const char*) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaPrachTxClass::ExportToFile");
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(id, "%s () failed, empty input file",
                 "QUORCalibrationLibrary::CWcdmaPrachTxClass::ExportToFile");
        return 1;
    }
    const bool exported = Succeeded("ExportToFile", [this, id, ini] {
        const char* chip = AnsweredCalls().QUOR_3Grf_GetRfChipName(static_cast<int>(id),
                                                                   WcdmaCapability().rfChipId);
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            const Band& entry = m_bands[band];
            // Mends zeros exported as data: a band never read nor imported is left out.
            if (!IsPhoneBand(band) || !entry.held) {
                continue;
            }
            bool ok = ini->WriteString(entry.section.c_str(), "RF Chip ID",
                                       chip != nullptr ? chip : "") == E_INI_FILE_OK;
            for (int mode = 0; mode < kWcdmaPrachPaModes; ++mode) {
                std::string text;
                for (int k = 0; k < kWcdmaPrachEntries; ++k) {
                    char value[32];
                    std::snprintf(value, sizeof value, "%.5f",
                                  entry.table.modes[mode][k].compensation * 0.03125);
                    text += (k == 0 ? "" : ",") + std::string(value);
                }
                const std::string key = ConfigKeyName(kCompensationRow, kPaModeNames[mode]);
                ok = ini->WriteString(entry.section.c_str(), key.c_str(), text.c_str()) ==
                         E_INI_FILE_OK &&
                     ok;
            }
            if (!ok) {
                m_errorStatus.SetError(3000, ("ExportToFile() " + entry.section).c_str());
                throw m_errorStatus;
            }
        }
        return true;
    });
    return exported ? 0 : 1;
}

bool CWcdmaPrachTxClass::IsSectionExist(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        LogError(ICalibrationInterface::GetHandleId(), "%s () failed, empty input file",
                 "QUORCalibrationLibrary::CWcdmaPrachTxClass::IsSectionExist");
        return false;
    }
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsPhoneBand(band) && ini->SectionExists(m_bands[band].section.c_str())) {
            return true;
        }
    }
    return false;
}

int32_t CWcdmaPrachTxClass::GetCalDataItemInfo(const char** name, const char** category,
                                               const char** description, uint32_t*) {
    if (name != nullptr) {
        *name = kItemName;
    }
    if (category != nullptr) {
        *category = "WCDMA";
    }
    if (description != nullptr) {
        *description = kItemName;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
