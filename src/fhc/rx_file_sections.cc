// What the Rx data units of both types share in the calibration-data file: which sections a
// run reads and writes, the DL frequency list and the temperature offsets, the RF routes of
// "Self-k Used Key", and the path-loss keys (dB with five decimals; read back times 32 and
// truncated toward zero, a value beyond the 16-bit table refused with 2002 instead of
// wrapped).

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "fhc/rx_file_text.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

using rx_file::kFileFrequencies;
using rx_file::kFrequencyKey;
using rx_file::kTemperatureKey;
using rx_file::kTemperatures;

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CRxCalibrationDataUnit::") + method;
}

}  // namespace

bool CRxCalibrationDataUnit::IsReadCalSection(uint32_t option) const {
    return m_nativeData && (option & 0x2u) != 0;
}

bool CRxCalibrationDataUnit::IsWriteCalSection(uint32_t option) const {
    return !m_nativeData || (option & 0x2u) != 0;
}

bool CRxCalibrationDataUnit::IsTuningSection(uint32_t option) const {
    if (!m_useTuningData) {
        return true;
    }
    return m_nativeData && (option & 0x200u) != 0;
}

void CRxCalibrationDataUnit::WriteTemperatureOffsetToFile(TIniFile* ini,
                                                          const std::string& section) const {
    const std::string name = Qualified("WriteTemperatureOffsetToFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    std::vector<double> values(kTemperatures, 0.0);
    for (size_t k = 0; k < std::min(kTemperatures, m_temperatureOffsets.size()); ++k) {
        values[k] = m_temperatureOffsets[k] / 32.0;
    }
    rx_file::WriteScaled(ini, section, kTemperatureKey, values, name);
}

void CRxCalibrationDataUnit::LogOffsetRouteBypass(const std::string& method, uint8_t path) const {
    Log(m_logHandle,
        path == 0 ? "%s() anchor route bypass RXM carkit, set pathloss 0x%x as cal data, "
                    "unitIdx:%d, calIdx:%d, band:%d, fe:%d"
                  : "%s() anchor route bypass RXD carkit, set pathloss 0x%x as cal data, "
                    "unitIdx:%d, calIdx:%d, band:%d, fe:%d",
        method.c_str(), 0x7FFF, m_unitIdx, m_calIdx, m_band, m_feIdx);
}

void CRxCalibrationDataUnit::LogBaseRouteBypass(const std::string& method, uint8_t path) const {
    Log(m_logHandle,
        path == 0 ? "%s() base route bypass RXM carkit, read pathloss in ini file as cal data, "
                    "unitIdx:%d, calIdx:%d, band:%d, fe:%d"
                  : "%s() base route bypass RXD carkit, read pathloss in ini file as cal data, "
                    "unitIdx:%d, calIdx:%d, band:%d, fe:%d",
        method.c_str(), m_unitIdx, m_calIdx, m_band, m_feIdx);
}

bool CRxCalibrationDataUnit::TellRouteFrequencies(const std::string& method) {
    if (!Sources().SetRxFreqList(m_calDataType, m_calIdx, m_unitIdx, m_freqKhzList)) {
        LogError(m_logHandle,
                 "m_pCalibrationUnit->SetRxFreqList(m_calDataType:%d, m_calIdx:%d, m_unitIdx:%d) "
                 "failed",
                 static_cast<int>(m_calDataType), m_calIdx, m_unitIdx);
        m_status.SetError(3000, method.c_str());
        return false;
    }
    if (m_subBandIdxList.empty()) {
        return true;
    }
    std::map<uint32_t, uint8_t> indexMap;
    for (size_t k = 0; k < m_subBandIdxList.size() && k < m_freqKhzList.size(); ++k) {
        indexMap[m_freqKhzList[k]] = m_subBandIdxList[k];
    }
    if (!Sources().SetRxFreqIndexMap(m_calDataType, m_calIdx, m_unitIdx, indexMap)) {
        LogError(m_logHandle,
                 "m_pCalibrationUnit->SetRxFreqIndexMap(m_calDataType:%d, m_calIdx:%d, "
                 "m_unitIdx:%d) failed",
                 static_cast<int>(m_calDataType), m_calIdx, m_unitIdx);
        m_status.SetError(3000, method.c_str());
        return false;
    }
    return true;
}

bool CRxCalibrationDataUnit::IsFreqSelectionEnabled() const {
    const std::vector<int8_t> flags =
        Sources().GetRxCalFrequencyIdx(m_band, m_calIdx, m_carkitList);
    const size_t n = std::min(flags.size(), m_freqKhzList.size());
    return std::any_of(flags.begin(), flags.begin() + static_cast<long>(n),
                       [](int8_t flag) { return flag == 0; });
}

void CRxCalibrationDataUnit::LogDumpUnitLine(const char* method, const SectionOwner& owner) const {
    Log(m_logHandle, "%s() calUnit%d, %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s)",
        method, m_unitIdx, owner.ratIndex == 1 ? "NR" : "LTE", m_band, owner.calIdx, m_feIdx,
        JoinToString(std::vector<unsigned int>(m_sxIdxList.begin(), m_sxIdxList.end()), ", ")
            .c_str());
}

void CRxCalibrationDataUnit::WriteSelfKUsedKeyToFile(TIniFile* ini, const std::string& section,
                                                     const char* method) const {
    if (m_rfRouteList.empty()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("m_rfRouteList"),
                   "%s() unit %d has no RF route", method, m_unitIdx);
    }
    rx_file::WriteKey(
        ini, section, "Self-k Used Key",
        JoinToString(std::vector<unsigned short>(m_rfRouteList.begin(), m_rfRouteList.end()), ","),
        method);
}

std::vector<CRxCalibrationDataUnit::ScCombinationKey> CRxCalibrationDataUnit::ScCombinationKeys(
    uint8_t powerMode) const {
    std::vector<ScCombinationKey> keys;
    for (uint8_t e = 0; e < kMmrfRxScElnas; ++e) {
        for (uint8_t i = 0; i < kMmrfRxIlnas; ++i) {
            if (!Sources().IsScGainCalibrated(IsRxOffsetCalData(), powerMode, e, i, 0)) {
                continue;
            }
            const auto [eNaming, iNaming] = Sources().GetScGainNaming(powerMode, e, i);
            std::string eName;
            std::string iName;
            if (!ScGainNameV8(eNaming, iNaming, &eName, &iName)) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("elnaGainNameIdx or ilnaGainNameIdx"),
                           "%s() elnaGainNameIdx = %d, ilnaGainNameIdx = %d has no name",
                           Qualified("ScCombinationKeys").c_str(), eNaming, iNaming);
            }
            keys.push_back(
                {e, i, std::string(powerMode == 0 ? "hpm" : "lpm") + " G" + eName + ",g" + iName});
        }
    }
    return keys;
}

std::optional<std::vector<int16_t>> CRxCalibrationDataUnit::ReadPathLossKey(
    TIniFile* ini, const std::string& section, const std::string& key, size_t count,
    const char* method) {
    if (!ini->KeyExists(section.c_str(), key.c_str())) {
        Log(m_logHandle, "%s() [%s] %s does not exist in INI file, parsing pathloss failed", method,
            section.c_str(), key.c_str());
        m_status.SetError(2001, ErrorDetailSectionKeyword(section.c_str(), key.c_str()).c_str());
        return std::nullopt;
    }
    const std::vector<double> numbers =
        rx_file::Numbers(ini, section, key, std::max(count, kFileFrequencies));
    std::vector<int16_t> values;
    for (size_t i = 0; i < count; ++i) {
        values.push_back(static_cast<int16_t>(
            FileValue(numbers[i], 32.0, std::numeric_limits<int16_t>::min(),
                      std::numeric_limits<int16_t>::max(), section, key.c_str())));
    }
    return values;
}

void CRxCalibrationDataUnit::WritePathLossKey(TIniFile* ini, const std::string& section,
                                              const std::string& key,
                                              const std::vector<int16_t>& values,
                                              const std::string& method, size_t count) const {
    std::vector<double> numbers(count, 0.0);
    for (size_t i = 0; i < values.size() && i < count; ++i) {
        numbers[i] = values[i] / 32.0;
    }
    rx_file::WriteScaled(ini, section, key, numbers, method);
}

bool CRxCalibrationDataUnit::ReadDlFrequencyFromFile(TIniFile* ini, const std::string& section,
                                                     uint32_t option) {
    const std::string name = Qualified("ReadDlFrequencyFromFile");
    const char* s = section.c_str();
    try {
        const bool fromFile = IsTuningSection(option);
        if (fromFile) {
            m_freqKhzList.clear();
            for (const double value :
                 rx_file::Numbers(ini, section, kFrequencyKey, kFileFrequencies)) {
                if (value == 0.0) {
                    break;
                }
                m_freqKhzList.push_back(FileFrequency(value, 1, section, kFrequencyKey));
            }
            Log(m_logHandle, "[INI] DL Freq(count:%d): %s", static_cast<int>(m_freqKhzList.size()),
                JoinToString(std::vector<unsigned int>(m_freqKhzList.begin(), m_freqKhzList.end()),
                             ", ")
                    .c_str());
        }
        // An imported list is taken as it is.
        if (!m_nativeData &&
            !CheckFrequencyListRange(section, kFrequencyKey, fromFile,
                                     {"DL Frequency count is 0. Please check section [%s] %s = ...",
                                      "DL Frequency count is 0. Please check tuning data from DUT",
                                      "RX frequency (%u) is out of range (%u, %u)", "RX"})) {
            return false;
        }
        // A configured frequency the list lacks is reported by its line only.
        CheckCalFrequencyInFile(m_freqKhzList);
        if (!ReduceToChannels(ini)) {
            return false;
        }
        if (!m_nativeData && IsRxSxOffsetCalData()) {
            Sources().SetOffsetPathlossCriteria(m_unitIdx, m_subBandIdxList);
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s [%s] failed", name.c_str(), RatName(), s);
        Fail(3000, name);
    }
}

bool CRxCalibrationDataUnit::ReadTemperatureOffsetFromFile(TIniFile* ini,
                                                           const std::string& section) {
    const std::string name = Qualified("ReadTemperatureOffsetFromFile");
    try {
        std::vector<int16_t> offsets;
        for (const double value : rx_file::Numbers(ini, section, kTemperatureKey, kTemperatures)) {
            // Half away from zero, inside the 16-bit field.
            const double scaled = value * 32.0;
            const double rounded = scaled > 0 ? scaled + 0.5 : scaled - 0.5;
            offsets.push_back(static_cast<int16_t>(
                FileValue(rounded, 1.0, std::numeric_limits<int16_t>::min(),
                          std::numeric_limits<int16_t>::max(), section, kTemperatureKey)));
        }
        m_temperatureOffsets = std::move(offsets);
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() %s [%s] failed", name.c_str(), RatName(), section.c_str());
        m_status.SetError(2002, ErrorDetailSection(section.c_str()).c_str());
        return false;
    }
}

bool CRxCalibrationDataUnit::OpensDump(TIniFile* ini, const std::string& method) {
    if (LeavesSectionsToBaseRoute(method.c_str())) {
        return false;
    }
    if (ini == nullptr) {
        FailLogged(3000, ErrorDetailNullPointer("ini"), "%s() no calibration-data file",
                   method.c_str());
    }
    Sources().CheckIfUserTerminate();
    return true;
}

}  // namespace QUORCalibrationLibrary
