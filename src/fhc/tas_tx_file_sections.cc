// The TAS Tx unit in the calibration-data file: its carkit's section holds the PA gains (and
// the dynamic-VCC scales and gain slopes of the two-table form), the coupler losses, 16
// sub-band values per mode in 1/16 dB and "Calibrated"; the route's frequencies and PA control
// table come from the base Tx section. A read that fails answers its code: a bad value or an
// internal failure is "could not be read" (3), never "section missing" (2), which an
// operator's import would take as success; only a stop request passes on.

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/data_file_text.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kFilePaLevels = 10;
// Scale and slope lists are written with nine values, the gain lists with kFilePaLevels.
constexpr size_t kFileVccValues = 9;
// The most frequencies a TAS route may have, and the number of values in every sub-band row
// written to the file.
constexpr size_t kTasFrequencies = 16;
constexpr size_t kFileFrequencies = 64;
constexpr size_t kFilePaModes = 3;
// Number of power detector rows read with the PD gear extension, in place of one row per PA mode.
constexpr size_t kPdGearRows = 4;
// The one status code that ReadInitialTables throws on; it turns every other into a return code.
constexpr int32_t kStopCode = 6002;
constexpr const char* kReadName = "CTasTxCalibrationDataUnit::ReadInitialDataFromFile";

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CTasTxCalibrationDataUnit::") + method;
}

}  // namespace

std::string CTasTxCalibrationDataUnit::TasSection() const {
    return TasSection(OwnSections());
}

std::string CTasTxCalibrationDataUnit::TasSection(const SectionOwner& owner) const {
    return TxSection(owner, TxSectionKind::kTas);
}

// The section name is built only once there is a file and a carkit. The second argument has no
// influence on the answer.
bool CTasTxCalibrationDataUnit::IsSectionExist(TIniFile* ini, uint32_t) const {
    return ini != nullptr && !m_carkitList.empty() && ini->SectionExists(TasSection().c_str());
}

// Fills the plain gains and both dynamic-VCC gain tables of the initial set, whichever form the
// route uses. All three lists are read before any is stored, so a throw on a bad value leaves the
// gains in the set unchanged.
bool CTasTxCalibrationDataUnit::ReadPaGainTableFromFile(TIniFile* ini, const std::string& section,
                                                        uint16_t count) {
    const std::string name = Qualified("ReadPaGainTableFromFile");
    try {
        Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
        TxCalTableSet& set = m_txCalTable[kTxSetInitial];
        const auto gains = [&](const char* key) {
            std::vector<uint16_t> out;
            // Gains are kept in steps of 1/32: 27.5 in the file becomes 880, and the dump divides
            // by 32 again.
            for (const double value : data_file::Numbers(ini, section, key, kFilePaLevels)) {
                out.push_back(
                    static_cast<uint16_t>(FileValue(value, 32.0, 0, 65535, section, key)));
            }
            return out;
        };
        const std::vector<uint16_t> plain = gains("Pa control pa gain");
        const std::vector<uint16_t> table0 = gains("Pa control pa gain table0");
        const std::vector<uint16_t> table1 = gains("Pa control pa gain table1");
        // The count is capped at the number of values asked for per key, so a count of 12 still
        // reads only levels 0 to 9.
        for (size_t i = 0; i < std::min<size_t>(count, kFilePaLevels); ++i) {
            // Each table grows on its own when it is too short and is never cut. The dynamic-VCC
            // table has to reach its length here, because ReadApt2PaControlInfoFromFile does not
            // extend it.
            if (set.m_pa_level_handle.size() <= i) {
                set.m_pa_level_handle.resize(i + 1, TxPaLevel{});
            }
            if (set.m_pa_level_handle_v9_dym_vcc.size() <= i) {
                set.m_pa_level_handle_v9_dym_vcc.resize(i + 1, TxPaLevelDymVcc{});
            }
            set.m_pa_level_handle[i].paGain = plain[i];
            set.m_pa_level_handle_v9_dym_vcc[i].paGain[0] = table0[i];
            set.m_pa_level_handle_v9_dym_vcc[i].paGain[1] = table1[i];
            Log(m_logHandle, "[INI] [%s] PaLevel = %d, PaRef = %d", section.c_str(),
                static_cast<int>(i), plain[i]);
            Log(m_logHandle, "[INI] [Apt2] [%s] PaLevel = %d, PaRefTb0 = %d, PaRefTb1 = %d",
                section.c_str(), static_cast<int>(i), table0[i], table1[i]);
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        // The failure ends here as a false, which ReadInitialTables answers with 3. Exceptions of
        // other types pass through to its own handlers.
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

// Adds the scales and gain slopes to dynamic-VCC entries that ReadPaGainTableFromFile has already
// created, so it has to run after that method.
bool CTasTxCalibrationDataUnit::ReadApt2PaControlInfoFromFile(TIniFile* ini,
                                                              const std::string& section,
                                                              uint16_t count) {
    const std::string name = Qualified("ReadApt2PaControlInfoFromFile");
    try {
        Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
        std::vector<TxPaLevelDymVcc>& levels =
            m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc;
        const size_t n = std::min<size_t>(count, kFilePaLevels);
        // The entries are written in place; a table shorter than asked has nowhere to put them.
        if (levels.size() < n) {
            LogError(m_logHandle, "%s() %d dynamic-VCC entries, %d asked", name.c_str(),
                     static_cast<int>(levels.size()), static_cast<int>(n));
            m_status.SetError(3000, ErrorDetailIndexOutOfRange("paLevel").c_str());
            return false;
        }
        // Truncated toward zero into an unsigned byte. Mends a negative value kept as its low
        // byte (-0.04 dB stored as 255, written back as 7.96875): refused like any value the
        // byte cannot hold.
        const auto bytes = [&](const char* key) {
            std::vector<uint8_t> out;
            for (const double value : data_file::Numbers(ini, section, key, kFilePaLevels)) {
                out.push_back(static_cast<uint8_t>(FileValue(value, 32.0, 0, 255, section, key)));
            }
            return out;
        };
        // Both scale lists are read before either is stored, but the slopes are read only
        // afterwards. A bad slope value therefore returns false with the new scales already in the
        // table.
        const std::vector<uint8_t> scale0 = bytes("Pa dynamic vcc scale table0");
        const std::vector<uint8_t> scale1 = bytes("Pa dynamic vcc scale table1");
        for (size_t i = 0; i < n; ++i) {
            levels[i].dynamicVccScale[0] = scale0[i];
            levels[i].dynamicVccScale[1] = scale1[i];
            Log(m_logHandle,
                "[INI] [Apt2] [%s] PaLevel = %d, dynamic_vcc_scale = %d, dynamic_vcc_scale1 = %d",
                section.c_str(), static_cast<int>(i), scale0[i], scale1[i]);
        }
        const std::vector<uint8_t> slope0 = bytes("Pa gain slope table0");
        const std::vector<uint8_t> slope1 = bytes("Pa gain slope table1");
        for (size_t i = 0; i < n; ++i) {
            levels[i].gainSlope[0] = slope0[i];
            levels[i].gainSlope[1] = slope1[i];
            Log(m_logHandle,
                "[INI] [Apt2] [%s] PaLevel = %d, dynamic_vcc_apt_pa_gain_slope = %d, "
                "dynamic_vcc_apt_pa_gain_slope1 = %d",
                section.c_str(), static_cast<int>(i), slope0[i], slope1[i]);
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s [%s] failed", name.c_str(), RatName(), section.c_str());
        // An exception caught here brings no status of its own, so one is set for the caller to
        // report.
        m_status.SetError(3000, name.c_str());
        return false;
    }
}

// Reads the sub-band rows of the TAS section into the golden set, leaving the initial set
// unchanged. It takes the row count from the initial set and the row width from m_freqKhzList, so
// both must be filled before the call.
bool CTasTxCalibrationDataUnit::ReadGoldenTxSubCompTableFromFile(TIniFile* ini,
                                                                 const std::string& section) {
    const std::string name = Qualified("ReadGoldenTxSubCompTableFromFile");
    try {
        Log(m_logHandle, "%s() %s [%s]", name.c_str(), RatName(), section.c_str());
        // With no unselected frequency there is nothing to read, and the answer is false without
        // an error being set. ReadInitialTables tests the same condition first, so there a false
        // means a real failure.
        if (!HasUnselectedTxCalFreq()) {
            return false;
        }
        const TxCalTableSet& set = m_txCalTable[kTxSetInitial];
        if (set.m_pa_mode_used == 0) {
            FailLogged(3000, "", "%s() invalid m_pa_mode_used = 0, failed.", name.c_str());
        }
        if (m_freqKhzList.empty()) {
            FailLogged(3000, "", "%s() invalid freq count = 0, failed.", name.c_str());
        }
        TxCalTableSet& golden = m_txCalTable[kTxSetGolden];
        const size_t frequencies = m_freqKhzList.size();
        // Rows are as wide as the frequency list, but at most 64 values come from the file; later
        // columns stay 0. With 12 frequencies, the first 12 of the values asked for are stored.
        const size_t stored = std::min(frequencies, kFileFrequencies);
        const auto rows = [&](const char* format, size_t count,
                              std::vector<std::vector<int16_t>>* out) {
            // The table is rebuilt with zeros first, so no row or column of an earlier read
            // remains.
            out->assign(count, std::vector<int16_t>(frequencies, 0));
            for (size_t m = 0; m < count; ++m) {
                const std::string key = CfgKeyText(format, static_cast<int>(m));
                const std::vector<double> values =
                    data_file::Numbers(ini, section, key, kFileFrequencies);
                // Scaled by 16, a file value of 1.5 is stored as 24 and -0.5 as -8. The limits are
                // those of the 16-bit cell, which is about 2047.9 at the top.
                for (size_t f = 0; f < stored; ++f) {
                    (*out)[m][f] = static_cast<int16_t>(
                        FileValue(values[f], m_subCompScale, std::numeric_limits<int16_t>::min(),
                                  std::numeric_limits<int16_t>::max(), section, key.c_str()));
                }
            }
        };
        rows("Tx compensation pa gain pa %d", set.m_pa_mode_used,
             &golden.m_pa_sub_compensate_value);
        // The number of detector rows can differ from the number of gain rows: with the PD gear
        // extension and three PA modes there are four against three.
        rows("Tx compensation power detector pa %d",
             Sources().GetPdGearExtension() ? kPdGearRows : set.m_pa_mode_used,
             &golden.m_cpl_sub_compensate_value);
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

// Fills the initial set and prepares the result set. Answers 0 when all was read, 1 when the data
// was read but refused by a limit, a check or the sources, 2 for a missing section and 3 for a
// failed read. Normal mode takes its tables from the base section and golden rows from the TAS
// section; operator mode takes everything from the TAS section.
int CTasTxCalibrationDataUnit::ReadInitialTables(TIniFile* ini, uint32_t option, uint8_t version) {
    try {
        Log(m_logHandle, "%s() %s Band: %d, Cal index: %d, BW index: %d, BW(KHZ): %u", kReadName,
            RatName(), m_band, m_calIdx, m_bwIdx, m_bwKhz);
        // The code below uses ini without another test, so it relies on FailLogged not returning.
        if (ini == nullptr || m_carkitList.empty()) {
            FailLogged(3000, ErrorDetailNullPointer(ini == nullptr ? "ini" : "m_carkitList"),
                       "%s() no calibration-data file or no carkit", kReadName);
        }
        const std::string base = CalSection();
        const std::string tas = TasSection();
        // Logs and records the error and hands back the 2; the caller still has to return it.
        const auto missing = [&](const std::string& section) {
            LogError(m_logHandle, "Section [%s] not exist in INI file !", section.c_str());
            m_status.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
            return 2;
        };
        TxCalTableSet& set = m_txCalTable[kTxSetInitial];
        std::string data;
        if (!m_operatorMode) {
            Log(m_logHandle, "Read base section [%s] ", base.c_str());
            if (!ini->SectionExists(base.c_str())) {
                return missing(base);
            }
            ReadHeaderFromFile(ini, base, false);
            if (!ReadUlFrequencyFromFile(ini, base, option)) {
                return 3;
            }
            // Checked before the list is handed to the sources: 16 frequencies pass, 17 answer 1.
            if (m_freqKhzList.size() > kTasFrequencies) {
                LogError(m_logHandle,
                         "Frequency count in section [%s] exceeds the count limitation for TAS "
                         "calibration: %d",
                         base.c_str(), static_cast<int>(kTasFrequencies));
                m_status.SetError(2002, ErrorDetailSectionKeyword(
                                            base.c_str(), "Tx compensation pa gain frequency(1KHz)")
                                            .c_str());
                return 1;
            }
            // The sources get the list before the mid channel index, which is a position in that
            // list.
            if (!Sources().SetTxFreqList(m_calDataType, m_calIdx, m_unitIdx, m_freqKhzList)) {
                LogError(m_logHandle, "SetTxFreqList(m_calIdx:%d, m_unitIdx:%d) failed", m_calIdx,
                         m_unitIdx);
                return 1;
            }
            ReadPaControlTableFromFile(ini, base, base, option, version);
            ReadTxCompTableFromFile(ini, base, base, option);
            // The index must be a position in the list: with 12 frequencies the highest is 11. An
            // empty list always fails here.
            if (m_midChannelIdx >= m_freqKhzList.size()) {
                LogError(m_logHandle, "m_vecMidChannelIndexInIni = %d >= freqCount = %d, failed",
                         m_midChannelIdx, static_cast<int>(m_freqKhzList.size()));
                return 1;
            }
            if (!Sources().SetTxMidChannelIndex(m_calDataType, m_calIdx, m_unitIdx,
                                                m_midChannelIdx)) {
                LogError(m_logHandle, "SetTxMidChannelIndex(m_calIdx:%d, m_unitIdx:%d) failed",
                         m_calIdx, m_unitIdx);
                return 1;
            }
            std::vector<std::vector<int16_t>> prf;
            if (!BuildPrfByFreq(base, option, &prf)) {
                return 1;
            }
            if (!Sources().SetTxPrfByFreq(m_calDataType, m_calIdx, m_unitIdx, prf)) {
                LogError(m_logHandle, "SetTxPrfByFreq(m_calIdx:%d, m_unitIdx:%d) failed", m_calIdx,
                         m_unitIdx);
                return 1;
            }
            // From here on the normal mode reads gains, losses and sub-band rows from the base
            // section, not from the TAS section.
            data = base;
        } else {
            // Operator mode does not read the base section, so the counts and table sizes it would
            // have given are fixed here: ten levels, three PA modes and sixteen frequencies.
            set.m_temp_idx = 3;
            set.m_pa_section_used = kFilePaLevels;
            set.m_pa_mode_used = kFilePaModes;
            set.m_pa_level_handle.resize(kFilePaLevels, TxPaLevel{});
            // Sized in advance because the count passed to ReadPaGainTableFromFile is taken from
            // one of these two tables; an empty one would make it read no level at all.
            set.m_pa_level_handle_v9_dym_vcc.resize(kFilePaLevels, TxPaLevelDymVcc{});
            set.m_couplerLoss.assign(kFilePaLevels, 0);
            // The zeros only give the list its length. In this mode the list is not passed to the
            // sources.
            m_freqKhzList.assign(kTasFrequencies, 0);
            data = tas;
        }
        Log(m_logHandle, "Read tas section [%s] ", data.c_str());
        // For operator mode this is the first test of the section; in normal mode the base section
        // was already found above.
        if (!ini->SectionExists(data.c_str())) {
            return missing(data);
        }
        // Only the low byte is kept, so 1 stays 1 and 256 would count as 0.
        set.m_calibrated =
            static_cast<uint8_t>(ini->ReadInteger(data.c_str(), "Calibrated", 0) & 0xFF);
        // The number of levels follows the table the route's form uses: the dynamic-VCC table for
        // Apt2, the plain one otherwise.
        const uint16_t levels = static_cast<uint16_t>(
            m_isApt2 ? set.m_pa_level_handle_v9_dym_vcc.size() : set.m_pa_level_handle.size());
        // The order matters, and the first failure skips the rest. The size of the dynamic-VCC
        // table is evaluated after the gain read has returned, so it includes entries that read
        // has just added.
        if (!ReadPaGainTableFromFile(ini, data, levels) ||
            !ReadApt2PaControlInfoFromFile(
                ini, data, static_cast<uint16_t>(set.m_pa_level_handle_v9_dym_vcc.size())) ||
            !ReadTxCouplerLossFromFile(ini, data) || !ReadTxSubCompTableFromFile(ini, data)) {
            return 3;
        }
        // Golden rows are needed only in normal mode with unselected frequencies. The TAS section
        // may be absent in all other normal reads without an error.
        if (!m_operatorMode && HasUnselectedTxCalFreq()) {
            if (!ini->SectionExists(tas.c_str())) {
                return missing(tas);
            }
            if (!ReadGoldenTxSubCompTableFromFile(ini, tas)) {
                LogError(m_logHandle, "Failed to read golden cal data from section [%s]!",
                         tas.c_str());
                m_status.SetError(2002, ErrorDetailSection(tas.c_str()).c_str());
                return 3;
            }
        }
        // Both checks are called before either result is tested. Joined directly with ||, the
        // second would be skipped after a failure of the first.
        const bool mrx = CheckPADataMRX();
        const bool pcMax = CheckPADataPCMax();
        if (!mrx || !pcMax) {
            return 1;
        }
        PrepareResultSet();
        // A new calibration starts with no detector rows, no power offset and the flag down. These
        // resets follow PrepareResultSet so that they replace whatever it left in the three
        // fields. Operator mode skips them.
        if (!m_operatorMode) {
            TxCalTableSet& result = m_txCalTable[kTxSetResult];
            result.m_cpl_sub_compensate_value.clear();
            result.m_wanted_power_offset = 0.0f;
            result.m_calibrated = 0;
        }
        InitPdSubCompRows();
        return 0;
    } catch (const CQuorErrorStatus& status) {
        // A stop request must reach the caller as an exception; turned into a 3 it would look like
        // a bad file.
        if (status.GetCode() == kStopCode) {
            throw;
        }
        LogError(m_logHandle, "CTasTxCalibrationDataUnit::ReadInitialDataFromFile() failed.");
        return 3;
    } catch (const std::exception&) {
        LogError(m_logHandle, "CTasTxCalibrationDataUnit::ReadInitialDataFromFile() failed.");
        // This exception has no status, so one is set to go with the 3.
        m_status.SetError(3000, Qualified("ReadInitialDataFromFile").c_str());
        return 3;
    }
}

// The options select nothing: a TAS Tx route is never dumped into another RAT's sections.
bool CTasTxCalibrationDataUnit::DumpCalibrationData2File(TIniFile* ini, uint32_t /*option*/,
                                                         uint8_t version) {
    const std::string name = Qualified("DumpCalibrationData2File");
    try {
        // Asked before anything is written, so a stop that throws here leaves the section
        // unchanged.
        Sources().CheckIfUserTerminate();
        if (ini == nullptr || m_carkitList.empty()) {
            FailLogged(3000, ErrorDetailNullPointer(ini == nullptr ? "ini" : "m_carkitList"),
                       "%s() no calibration-data file or no carkit", name.c_str());
        }
        const std::string section = TasSection();
        Log(m_logHandle, "Write TAS TX section [%s] start", section.c_str());
        Log(m_logHandle,
            "%s() calUnit = %d, %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), bwIdx = "
            "%d, bwKhz = %u, carkit = %d",
            name.c_str(), m_unitIdx, RatName(), m_band, m_calIdx, m_feIdx,
            JoinToString(std::vector<unsigned int>(m_sxIdxList.begin(), m_sxIdxList.end()), ", ")
                .c_str(),
            m_bwIdx, m_bwKhz, m_carkitList[0]);
        // A dummy route counts as a success, with no key of its section touched.
        if (m_isDummyTx) {
            Log(m_logHandle, "%s() This is a dummy TX. Bypass write cal file.", name.c_str());
            return true;
        }
        const TxCalTableSet& set = DumpSet();
        Log(m_logHandle, "%s() [%s]", Qualified("WritePaControlTableToFile").c_str(),
            section.c_str());
        // Builds one file list from one field of the dynamic-VCC table, with get picking the
        // field. Stored 880 becomes 27.5, and positions past the end of the table stay 0.
        const auto column = [&](auto get, size_t count) {
            std::vector<double> out(count, 0.0);
            for (size_t i = 0; i < std::min(count, set.m_pa_level_handle_v9_dym_vcc.size()); ++i) {
                out[i] = get(set.m_pa_level_handle_v9_dym_vcc[i]) / 32.0;
            }
            return out;
        };
        // Version 105 writes the two-table keys and no plain gain list; every other version writes
        // the plain list only.
        if (version == 105) {
            data_file::WriteScaled(
                ini, section, "Pa control pa gain table0",
                column([](const TxPaLevelDymVcc& e) { return e.paGain[0]; }, kFilePaLevels), name);
            data_file::WriteScaled(
                ini, section, "Pa control pa gain table1",
                column([](const TxPaLevelDymVcc& e) { return e.paGain[1]; }, kFilePaLevels), name);
            // Nine values are written, so with ten levels the scale of the last one is left out;
            // the same holds for the slopes below.
            data_file::WriteScaled(
                ini, section, "Pa dynamic vcc scale table0",
                column([](const TxPaLevelDymVcc& e) { return e.dynamicVccScale[0]; },
                       kFileVccValues),
                name);
            data_file::WriteScaled(
                ini, section, "Pa dynamic vcc scale table1",
                column([](const TxPaLevelDymVcc& e) { return e.dynamicVccScale[1]; },
                       kFileVccValues),
                name);
            data_file::WriteScaled(
                ini, section, "Pa gain slope table0",
                column([](const TxPaLevelDymVcc& e) { return e.gainSlope[0]; }, kFileVccValues),
                name);
            data_file::WriteScaled(
                ini, section, "Pa gain slope table1",
                column([](const TxPaLevelDymVcc& e) { return e.gainSlope[1]; }, kFileVccValues),
                name);
        } else {
            // Starts from zeros so that the key gets ten values even when the table is shorter.
            std::vector<double> gains(kFilePaLevels, 0.0);
            for (size_t i = 0; i < std::min(kFilePaLevels, set.m_pa_level_handle.size()); ++i) {
                gains[i] = set.m_pa_level_handle[i].paGain / 32.0;
            }
            data_file::WriteScaled(ini, section, "Pa control pa gain", gains, name);
        }
        WriteTxCouplerLossToFile(ini, set, section);
        // Writes one key per table row, each with sixteen values: a row of 12 frequencies ends in
        // four zeros. A stored 24 is written as 1.5.
        const auto rows = [&](const char* format, const std::vector<std::vector<int16_t>>& table) {
            for (size_t m = 0; m < table.size(); ++m) {
                std::vector<double> values(kTasFrequencies, 0.0);
                for (size_t f = 0; f < std::min(kTasFrequencies, table[m].size()); ++f) {
                    values[f] = table[m][f] / m_subCompScale;
                }
                data_file::WriteScaled(ini, section, CfgKeyText(format, static_cast<int>(m)),
                                       values, name);
            }
        };
        rows("Tx compensation pa gain pa %d", set.m_pa_sub_compensate_value);
        // The number of keys follows the table itself, so the detector may have more or fewer rows
        // than the gains.
        rows("Tx compensation power detector pa %d", set.m_cpl_sub_compensate_value);
        // The same rule as in the composed record: operator mode passes on the stored flag, and
        // normal mode writes 1.
        const int32_t calibrated = m_operatorMode ? static_cast<int32_t>(set.m_calibrated) : 1;
        // The flag is the last key written, so an exception from a table write above ends the dump
        // before the flag is touched.
        if (ini->WriteInteger(section.c_str(), "Calibrated", calibrated) != E_INI_FILE_OK) {
            FailLogged(3000, name, "%s() [%s] Calibrated could not be written", name.c_str(),
                       section.c_str());
        }
        Log(m_logHandle, "Write TAS TX section [%s] end", section.c_str());
        return true;
    } catch (const CQuorErrorStatus& status) {
        // The status is kept in the unit and the exception still goes on. Failure is thus reported
        // by throwing, and the method never returns false.
        m_status = status;
        throw;
    }
}

}  // namespace QUORCalibrationLibrary
