// The Tx unit in the calibration-data file: its header, frequencies and PA control table in
// the tuning section, its PA gains, coupler losses, sub-band compensations and temperature
// offsets in the calibration section, each list with its fixed number of values (missing ones
// 0), dB values with five decimals. A key the file does not take fails the dump with 3000:
// a file that looks complete but lacks a table would be imported as zeros.

#include <algorithm>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "foundation/common/dc2dc_level.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kFileFrequencies = 64;
constexpr size_t kFilePaLevels = 10;
constexpr size_t kFileVccValues = 9;  // the tenth dynamic-VCC value is never written
constexpr size_t kFilePrfIndexes = 3;
constexpr size_t kFileTemperatures = 8;
constexpr size_t kFileCouplerLosses = 10;
constexpr uint8_t kDc2dcNamedLevels = 53;
constexpr const char* kDumpName =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::DumpCalibrationData2File";

// Writes one key; 3000 with the writer's name when the file does not take it (a refused write
// would otherwise leave the dump reported as written).
class KeyWriter {
  public:
    KeyWriter(TIniFile* ini, uint32_t logHandle, const char* method)
        : m_ini(ini), m_logHandle(logHandle), m_method(method) {}

    void Text(const std::string& section, const std::string& key, const std::string& text) const {
        if (m_ini->WriteString(section.c_str(), key.c_str(), text.c_str()) != E_INI_FILE_OK) {
            LogError(m_logHandle, "%s() [%s] %s could not be written", m_method, section.c_str(),
                     key.c_str());
            throw CQuorErrorStatus(3000, m_method);
        }
    }
    // `count` values divided by `scale`, five decimals; zeros beyond the values.
    template <typename T>
    void Scaled(const std::string& section, const std::string& key, const std::vector<T>& values,
                size_t count, double scale) const {
        std::vector<double> out(count, 0.0);
        for (size_t i = 0; i < std::min(count, values.size()); ++i) {
            out[i] = static_cast<double>(values[i]) / scale;
        }
        char* text = nullptr;
        m_ini->DoubleArrayToString(&text, out.data(), static_cast<int>(count), ',', 5);
        Text(section, key, text != nullptr ? text : "");
    }
    void Bytes(const std::string& section, const std::string& key,
               const std::vector<uint8_t>& values, size_t count) const {
        std::vector<uint8_t> out(count, 0);
        std::copy_n(values.begin(), std::min(count, values.size()), out.begin());
        char* text = nullptr;
        m_ini->ByteArrayToString(&text, out.data(), static_cast<int>(count), ',');
        Text(section, key, text != nullptr ? text : "");
    }
    void Integer(const std::string& section, const char* key, int32_t value) const {
        Text(section, key, std::to_string(value));
    }
    void Float(const std::string& section, const std::string& key, double value) const {
        if (m_ini->WriteFloat(section.c_str(), key.c_str(), value, -1) != E_INI_FILE_OK) {
            LogError(m_logHandle, "%s() [%s] %s could not be written", m_method, section.c_str(),
                     key.c_str());
            throw CQuorErrorStatus(3000, m_method);
        }
    }

  private:
    TIniFile* m_ini;
    uint32_t m_logHandle;
    const char* m_method;
};

template <typename Entry, typename Get>
auto Take(const std::vector<Entry>& entries, size_t count, Get get) {
    std::vector<decltype(get(entries[0]))> out;
    for (size_t i = 0; i < std::min(count, entries.size()); ++i) {
        out.push_back(get(entries[i]));
    }
    return out;
}

std::string Dc2dcNames(const std::vector<uint8_t>& levels) {
    std::vector<std::string> names;
    for (size_t i = 0; i < kFilePaLevels; ++i) {
        names.push_back(i < levels.size() ? GetDc2dcLevelString(levels[i], kDc2dcNamedLevels)
                                          : "0.0V");
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : ",") + names[i];
    }
    return text;
}

}  // namespace

const TxCalTableSet& CTxCalibrationDataUnit::DumpSet() const {
    return m_txCalTable[m_operatorMode ? kTxSetInitial : kTxSetResult];
}

bool CTxCalibrationDataUnit::IsSectionExist(TIniFile* ini, uint32_t option) const {
    if (ini == nullptr) {
        return false;
    }
    if ((option & 0x1u) != 0 && ini->SectionExists(CalSection().c_str())) {
        return true;
    }
    return (option & 0x100u) != 0 && ini->SectionExists(TuningSection().c_str());
}

void CTxCalibrationDataUnit::WritePaControlTableToFile(TIniFile* ini, const std::string& calSection,
                                                       const std::string& tuningSection,
                                                       uint32_t option, uint8_t version) const {
    const std::string name =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::WritePaControlTableToFile";
    const bool cal = IsTxCalSection(option);
    const bool tuning = IsTxTuningSection(option);
    Log(m_logHandle, "%s() Cal(%d):[%s], Tuning(%d):[%s]", name.c_str(), cal ? 1 : 0,
        calSection.c_str(), tuning ? 1 : 0, tuningSection.c_str());
    const KeyWriter write(ini, m_logHandle, name.c_str());
    const TxCalTableSet& set = DumpSet();
    if (version == 104) {
        const std::vector<TxPaLevelDymVcc>& list = set.m_pa_level_handle_v9_dym_vcc;
        const size_t n = std::min(list.size(), kFilePaLevels);
        const auto bytes = [&](auto get) { return Take(list, n, get); };
        if (tuning) {
            write.Bytes(tuningSection, "Pa mode map",
                        bytes([](const TxPaLevelDymVcc& e) { return e.paMode; }), kFilePaLevels);
            write.Scaled(tuningSection, "Pa control prf",
                         Take(list, n, [](const TxPaLevelDymVcc& e) { return e.prf; }),
                         kFilePaLevels, 32.0);
            write.Text(tuningSection, "Pa control dc2dc level table0",
                       Dc2dcNames(bytes([](const TxPaLevelDymVcc& e) { return e.dcdcLevel[0]; })));
            write.Text(tuningSection, "Pa control dc2dc level table1",
                       Dc2dcNames(bytes([](const TxPaLevelDymVcc& e) { return e.dcdcLevel[1]; })));
            write.Bytes(tuningSection, "256QAM usage table0",
                        bytes([](const TxPaLevelDymVcc& e) { return e.qam256Usage[0]; }),
                        kFilePaLevels);
            write.Bytes(tuningSection, "256QAM usage table1",
                        bytes([](const TxPaLevelDymVcc& e) { return e.qam256Usage[1]; }),
                        kFilePaLevels);
            write.Scaled(tuningSection, "Pa dynamic vcc scale table0",
                         bytes([](const TxPaLevelDymVcc& e) { return e.dynamicVccScale[0]; }),
                         kFileVccValues, 32.0);
            write.Scaled(tuningSection, "Pa dynamic vcc scale table1",
                         bytes([](const TxPaLevelDymVcc& e) { return e.dynamicVccScale[1]; }),
                         kFileVccValues, 32.0);
            write.Scaled(tuningSection, "Pa gain slope table0",
                         bytes([](const TxPaLevelDymVcc& e) { return e.gainSlope[0]; }),
                         kFileVccValues, 32.0);
            write.Scaled(tuningSection, "Pa gain slope table1",
                         bytes([](const TxPaLevelDymVcc& e) { return e.gainSlope[1]; }),
                         kFileVccValues, 32.0);
        }
        if (cal) {
            write.Scaled(calSection, "Pa control pa gain table0",
                         Take(list, n, [](const TxPaLevelDymVcc& e) { return e.paGain[0]; }),
                         kFilePaLevels, 32.0);
            write.Scaled(calSection, "Pa control pa gain table1",
                         Take(list, n, [](const TxPaLevelDymVcc& e) { return e.paGain[1]; }),
                         kFilePaLevels, 32.0);
        }
        return;
    }
    const std::vector<TxPaLevel>& list = set.m_pa_level_handle;
    const size_t n = std::min(list.size(), kFilePaLevels);
    if (tuning) {
        write.Bytes(tuningSection, "Pa mode map",
                    Take(list, n, [](const TxPaLevel& e) { return e.paMode; }), kFilePaLevels);
        write.Scaled(tuningSection, "Pa control prf",
                     Take(list, n, [](const TxPaLevel& e) { return e.prf; }), kFilePaLevels, 32.0);
        write.Text(tuningSection, "Pa control dc2dc level",
                   Dc2dcNames(Take(list, n, [](const TxPaLevel& e) { return e.dcdcLevel; })));
        write.Bytes(tuningSection, "256QAM usage",
                    Take(list, n, [](const TxPaLevel& e) { return e.qam256Usage; }), kFilePaLevels);
    }
    if (cal) {
        write.Scaled(calSection, "Pa control pa gain",
                     Take(list, n, [](const TxPaLevel& e) { return e.paGain; }), kFilePaLevels,
                     32.0);
    }
}

void CTxCalibrationDataUnit::WriteTxCouplerLossToFile(TIniFile* ini, const TxCalTableSet& set,
                                                      const std::string& section) const {
    const std::string name =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::WriteTxCouplerLossToFile";
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    const KeyWriter write(ini, m_logHandle, name.c_str());
    if (Sources().GetPdGearExtension()) {
        write.Scaled(section, "Tx compensation power detector coupler loss", set.m_couplerLoss,
                     kFileCouplerLosses, 32.0);
        return;
    }
    for (size_t m = 0; m < set.m_couplerLoss.size(); ++m) {
        write.Float(
            section,
            CfgKeyText("Tx compensation power detector coupler loss %d", static_cast<int>(m)),
            set.m_couplerLoss[m] / 32.0);
    }
}

void CTxCalibrationDataUnit::WriteTxCompTableToFile(TIniFile* ini, const std::string& calSection,
                                                    const std::string& tuningSection,
                                                    uint32_t option) const {
    const std::string name =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::WriteTxCompTableToFile";
    const bool cal = IsTxCalSection(option);
    const bool tuning = IsTxTuningSection(option);
    Log(m_logHandle, "%s() Cal(%d):[%s], Tuning(%d):[%s]", name.c_str(), cal ? 1 : 0,
        calSection.c_str(), tuning ? 1 : 0, tuningSection.c_str());
    const KeyWriter write(ini, m_logHandle, name.c_str());
    const TxCalTableSet& set = DumpSet();
    if (tuning) {
        write.Bytes(tuningSection, "Pa mode prf_idx", set.m_pa_level_idx, kFilePrfIndexes);
    }
    const auto rows = [&](const char* format, const std::vector<std::vector<int16_t>>& table,
                          size_t count, double scale) {
        for (size_t i = 0; i < table.size(); ++i) {
            write.Scaled(calSection, CfgKeyText(format, static_cast<int>(i)), table[i], count,
                         scale);
        }
    };
    if (cal) {
        rows("Tx compensation pa gain pa %d", set.m_pa_sub_compensate_value, kFileFrequencies,
             m_subCompScale);
        rows("Tx compensation power detector pa %d", set.m_cpl_sub_compensate_value,
             kFileFrequencies, m_subCompScale);
    }
    if (!Sources().GetPdGearExtension()) {
        rows("Temperature Offset pa gain pa %d", set.m_pa_temp_offset, kFileTemperatures, 32.0);
        rows("Temperature Offset Power detector pa %d", set.m_pd_temp_offset, kFileTemperatures,
             32.0);
    }
}

void CTxMultiCplCalibrationDataUnit::WriteMultiCplCompTableToFile(
    TIniFile* ini, const std::string& section) const {
    const char* name =
        "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::WriteTxCompTableToFile";
    Log(m_logHandle, "%s() [%s]", name, section.c_str());
    const KeyWriter write(ini, m_logHandle, name);
    const TxCalTableSet& set = m_txCalTable[kTxSetResult];
    for (size_t i = 0; i < set.m_cpl_sub_compensate_value.size(); ++i) {
        write.Scaled(section,
                     CfgKeyText("Tx compensation power detector pa %d", static_cast<int>(i)),
                     set.m_cpl_sub_compensate_value[i], kFileFrequencies, 32.0);
    }
    for (size_t i = 0; i < set.m_pd_temp_offset.size(); ++i) {
        write.Scaled(section,
                     CfgKeyText("Temperature Offset Power detector pa %d", static_cast<int>(i)),
                     set.m_pd_temp_offset[i], kFileTemperatures, 32.0);
    }
}

bool CTxCalibrationDataUnit::DumpCalibrationData2File(TIniFile* ini, uint32_t option,
                                                      uint8_t version) {
    try {
        Sources().CheckIfUserTerminate();
        Log(m_logHandle,
            "%s() calUnit = %d, %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), bwIdx = %d, "
            "bwKhz = %u",
            kDumpName, m_unitIdx, RatName(), m_band, m_calIdx, m_feIdx,
            JoinToString(std::vector<unsigned int>(m_sxIdxList.begin(), m_sxIdxList.end()), ", ")
                .c_str(),
            m_bwIdx, m_bwKhz);
        if (m_isDummyTx) {
            Log(m_logHandle, "%s() This is a dummy TX. Bypass write cal file.", kDumpName);
            return true;
        }
        if (ini == nullptr) {
            FailLogged(3000, "NULL pointer:ini", "%s() no calibration-data file", kDumpName);
        }
        const SectionOwner owner = DumpOwner(option, kDumpName);
        const std::string cal = TxSection(owner, TxSectionKind::kCal);
        const std::string tuning = TuningSection(owner);
        const bool writeCal = IsTxCalSection(option);
        const bool writeTuning = IsTxTuningSection(option);
        Log(m_logHandle, "Write Section Cal(%d):[%s], Tuning(%d):[%s] start", writeCal ? 1 : 0,
            cal.c_str(), writeTuning ? 1 : 0, tuning.c_str());
        const TxCalTableSet& set = DumpSet();
        if (writeTuning) {
            const KeyWriter write(ini, m_logHandle, kDumpName);
            write.Integer(tuning, "Calibration Idx", owner.calIdx);
            write.Integer(tuning, "Temperature Index", set.m_temp_idx);
            if (version == 104) {
                write.Integer(tuning, "Pa section number table0", set.m_pa_section_used);
                write.Integer(tuning, "Pa section number table1", set.m_pa_section_used1);
            } else {
                write.Integer(tuning, "Pa section number", set.m_pa_section_used);
            }
            write.Integer(tuning, "Pa mode number", set.m_pa_mode_used);
            if (Sources().IsTpwoSetGetCapable()) {
                write.Float(tuning, "Wanted Power Offset", set.m_wanted_power_offset);
            }
            WriteFrequencyToFile(ini, tuning.c_str(), "Tx compensation pa gain frequency(1KHz)");
        }
        WritePaControlTableToFile(ini, cal, tuning, option, version);
        if (writeCal) {
            WriteTxCouplerLossToFile(ini, set, cal);
        }
        WriteTxCompTableToFile(ini, cal, tuning, option);
        Log(m_logHandle, "Write Section Cal(%d):[%s], Tuning(%d):[%s] end", writeCal ? 1 : 0,
            cal.c_str(), writeTuning ? 1 : 0, tuning.c_str());
        return true;
    } catch (const CQuorErrorStatus& status) {
        m_status = status;
        throw;
    }
}

}  // namespace QUORCalibrationLibrary
