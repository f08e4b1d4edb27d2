// The second-coupler unit in the calibration-data file: the Tx unit's own sections first, then
// its "... TPC 2nd coupler" section with the coupler losses, temperature offsets and sub-band
// compensations (1/32 dB, truncated toward zero, refused with 2002 beyond 16 bits). A failed
// Tx read is the unit's result, never a success over empty tables.

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kRead =
    "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::ReadInitialDataFromFile";
constexpr const char* kDump =
    "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::DumpCalibrationData2File";
constexpr size_t kFileFrequencies = 64;
constexpr size_t kFileTemperatures = 8;
constexpr size_t kFilePaModes = 3;

// Up to `count` numbers of a key; missing ones 0.
std::vector<double> Numbers(TIniFile* ini, const std::string& section, const std::string& key,
                            size_t count) {
    const std::string text = ini->ReadString(section.c_str(), key.c_str(), "");
    std::vector<double> values(count, 0.0);
    ini->StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(count));
    return values;
}

}  // namespace

std::string CTxMultiCplCalibrationDataUnit::MultiCplSection() const {
    return MultiCplSection(OwnSections());
}

std::string CTxMultiCplCalibrationDataUnit::MultiCplSection(const SectionOwner& owner) const {
    return TxSection(owner, TxSectionKind::kSecondCoupler);
}

bool CTxMultiCplCalibrationDataUnit::IsSectionExist(TIniFile* ini, uint32_t) const {
    return ini != nullptr && ini->SectionExists(MultiCplSection().c_str());
}

bool CTxMultiCplCalibrationDataUnit::ReadMultiCplCompTableFromFile(TIniFile* ini,
                                                                   const std::string& section) {
    Log(m_logHandle, "CTxMultiCplCalibrationDataUnit::ReadTxCompTableFromFile() %s [%s]", RatName(),
        section.c_str());
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    try {
        set.m_pd_temp_offset.clear();
        const size_t modes =
            m_operatorMode && set.m_pa_mode_used == 0 ? kFilePaModes : set.m_pa_mode_used;
        for (size_t m = 0; m < modes; ++m) {
            const std::string key =
                CfgKeyText("Temperature Offset Power detector pa %d", static_cast<int>(m));
            std::vector<int16_t> row;
            for (const double value : Numbers(ini, section, key, kFileTemperatures)) {
                row.push_back(static_cast<int16_t>(
                    FileValue(value, 32.0, std::numeric_limits<int16_t>::min(),
                              std::numeric_limits<int16_t>::max(), section, key.c_str())));
            }
            set.m_pd_temp_offset.push_back(row);
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", kRead, status.GetStatusText());
        return false;
    }
}

bool CTxMultiCplCalibrationDataUnit::ReadMultiCplSubCompTableFromFile(TIniFile* ini,
                                                                      const std::string& section) {
    const char* name =
        "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::ReadTxSubCompTableFromFile";
    TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    try {
        const size_t count = m_freqKhzList.size();
        set.m_cpl_sub_compensate_value.assign(set.m_pa_mode_used, std::vector<int16_t>(count, 0));
        for (size_t m = 0; m < set.m_pa_mode_used; ++m) {
            const std::string key =
                CfgKeyText("Tx compensation power detector pa %d", static_cast<int>(m));
            const std::vector<double> values = Numbers(ini, section, key, kFileFrequencies);
            for (size_t f = 0; f < std::min(count, kFileFrequencies); ++f) {
                set.m_cpl_sub_compensate_value[m][f] = static_cast<int16_t>(
                    FileValue(values[f], 32.0, std::numeric_limits<int16_t>::min(),
                              std::numeric_limits<int16_t>::max(), section, key.c_str()));
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name, status.GetStatusText());
        return false;
    }
}

int CTxMultiCplCalibrationDataUnit::ReadInitialTables(TIniFile* ini, uint32_t option,
                                                      uint8_t version) {
    Log(m_logHandle, "%s() %s Band: %d, Cal index: %d, BW index: %d, BW(KHZ): %u", kRead, RatName(),
        m_band, m_calIdx, m_bwIdx, m_bwKhz);
    try {
        const int tx = CTxCalibrationDataUnit::ReadInitialTables(ini, option, version);
        if (tx != 0) {
            // Mends a failed Tx read reported as success: its result is the reading's.
            LogError(m_logHandle,
                     "CTxCalibrationDataUnit::ReadInitialDataFromFile Fail! Need to check fail "
                     "reason.");
            return tx;
        }
        const std::string section = MultiCplSection();
        Log(m_logHandle, "Read Section [%s] ", section.c_str());
        if (!ini->SectionExists(section.c_str())) {
            LogError(m_logHandle, "Section [%s] not exist in INI file !", section.c_str());
            m_status.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
            return 2;
        }
        if (!ReadTxCouplerLossFromFile(ini, section) ||
            !ReadMultiCplCompTableFromFile(ini, section) ||
            !ReadMultiCplSubCompTableFromFile(ini, section)) {
            return 3;
        }
        TxCalTableSet& initial = m_txCalTable[kTxSetInitial];
        // Every frequency measures each PA mode's reference section.
        std::vector<std::vector<int16_t>> prf;
        for (size_t f = 0; f < m_freqKhzList.size(); ++f) {
            std::vector<int16_t> list;
            for (const uint8_t index : initial.m_pa_level_idx) {
                if (index >= initial.m_pa_level_handle.size()) {
                    LogError(m_logHandle, "prfIdx = %d >= paLevelCount = %d, failed", index,
                             static_cast<int>(initial.m_pa_level_handle.size()));
                    return 1;
                }
                list.push_back(initial.m_pa_level_handle[index].prf);
            }
            Log(m_logHandle, "Freq[%d]:%d, prf = %s", static_cast<int>(f), m_freqKhzList[f],
                JoinToString(list, ", ").c_str());
            prf.push_back(std::move(list));
        }
        if (!m_operatorMode && !Sources().SetTxPrfByFreq(m_calDataType, m_calIdx, m_unitIdx, prf)) {
            LogError(m_logHandle, "SetTxMultiCplPrfByFreq(m_calIdx:%d, m_unitIdx:%d) failed",
                     m_calIdx, m_unitIdx);
            return 1;
        }
        TxCalTableSet& result = m_txCalTable[kTxSetResult];
        if (m_operatorMode) {
            // What was imported is what is written: set 1 holds all of it.
            result = initial;
            return 0;
        }
        result.m_pd_temp_offset = initial.m_pd_temp_offset;
        result.m_couplerLoss = initial.m_couplerLoss;
        Log(m_logHandle, "%s()",
            "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::InitDataInCal");
        result.m_cpl_sub_compensate_value.assign(result.m_pa_mode_used,
                                                 std::vector<int16_t>(m_freqKhzList.size(), 0));
        return 0;
    } catch (const CQuorErrorStatus&) {
        LogError(m_logHandle, "%s() %s", kRead, m_status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "CTxMultiCplCalibrationDataUnit::ReadInitialDataFromFile() failed.");
        Fail(3000, kRead);
    }
}

bool CTxMultiCplCalibrationDataUnit::DumpCalibrationData2File(TIniFile* ini, uint32_t option,
                                                              uint8_t) {
    try {
        Sources().CheckIfUserTerminate();
        if (ini == nullptr) {
            FailLogged(3000, ErrorDetailNullPointer("ini"), "%s() no calibration-data file", kDump);
        }
        const std::string section = MultiCplSection(DumpOwner(option, kDump));
        Log(m_logHandle, "Write TX Dual Coupler section [%s] start", section.c_str());
        Log(m_logHandle,
            "%s() calUnit = %d, %s bandNo = %d, calIdx = %d, stateIdx = %d, mrxIdx = %d, bwIdx = "
            "%d, bwKhz = %u",
            kDump, m_unitIdx, RatName(), m_band, m_calIdx, m_stateIdx, m_mrxIdx, m_bwIdx, m_bwKhz);
        WriteTxCouplerLossToFile(ini, m_txCalTable[kTxSetResult], section);
        WriteMultiCplCompTableToFile(ini, section);
        Log(m_logHandle, "Write TX Dual Coupler section [%s] end", section.c_str());
        return true;
    } catch (const CQuorErrorStatus& status) {
        m_status = status;
        throw;
    }
}

}  // namespace QUORCalibrationLibrary
