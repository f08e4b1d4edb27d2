// The Rx type-1 unit of a generation-6 phone in the calibration-data file: per antenna path one
// section ("RX loss" main, "RXD loss" diversity) whose keys name each calibrated (eLNA, iLNA)
// combination by its gain names ("RX loss hpm G4HL,g1"), 64 values each; the main section also
// holds the calibration index, the RF routes, the frequency list and the temperature offsets.

#include <algorithm>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "fhc/rx_file_text.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CRxT1CalibrationDataUnit::") + method;
}

}  // namespace

void CRxT1CalibrationDataUnit::PreparePathLossTables() {
    for (int p = 0; p < 2; ++p) {
        m_pathLoss[p] = RxPathLossTable{};
        m_goldenPathLoss[p] = RxPathLossTable{};
    }
    if (Sources().GetModemGeneration() != 6) {
        return;
    }
    for (size_t f = 0; f < m_freqKhzList.size() && f < rx_file::kFileFrequencies; ++f) {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (uint8_t e = 0; e < kMmrfRxScElnas; ++e) {
                for (uint8_t i = 0; i < kMmrfRxIlnas; ++i) {
                    if (Sources().IsScGainCalibrated(IsRxOffsetCalData(), mode, e, i, 0)) {
                        for (RxPathLossTable& table : m_pathLoss) {
                            table.sc[{mode, static_cast<uint8_t>(f), e, i}] = 0;
                        }
                    }
                }
            }
        }
    }
}

void CRxT1CalibrationDataUnit::WritePathLossTableToFile(TIniFile* ini, const std::string& section,
                                                        const RxPathLossTable& table) const {
    const std::string name = Qualified("WritePathLossTableToFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
    for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        for (const ScCombinationKey& key : ScCombinationKeys(mode)) {
            std::vector<int16_t> values;
            for (size_t i = 0; i < n; ++i) {
                values.push_back(
                    GetScPathLoss(table, mode, static_cast<uint8_t>(i), key.eLna, key.iLna));
            }
            WritePathLossKey(ini, section, "RX loss " + key.text, values, name,
                             rx_file::kFileFrequencies);
        }
    }
}

bool CRxT1CalibrationDataUnit::ReadPathLossTableFromFile(TIniFile* ini, const std::string& section,
                                                         RxPathLossTable* table) {
    const std::string name = Qualified("ReadPathLossTableFromFile");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    try {
        const size_t n = std::min(rx_file::kFileFrequencies, m_freqKhzList.size());
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (const ScCombinationKey& key : ScCombinationKeys(mode)) {
                const std::optional<std::vector<int16_t>> values =
                    ReadPathLossKey(ini, section, "RX loss " + key.text, n, name.c_str());
                if (!values) {
                    return false;
                }
                for (size_t i = 0; i < n; ++i) {
                    SetScPathLoss(table, mode, static_cast<uint8_t>(i), key.eLna, key.iLna,
                                  (*values)[i]);
                }
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

void CRxT1CalibrationDataUnit::DumpRxmCalDataToFile(TIniFile* ini, uint32_t option) const {
    const std::string name = Qualified("DumpRxmCalDataToFile");
    const SectionOwner owner = DumpOwner(option, name);
    const std::string section = RxSection(0, false, owner);
    Log(m_logHandle, "Write RX Type1 RXM section [%s] start", section.c_str());
    LogDumpUnitLine(name.c_str(), owner);
    rx_file::WriteKey(ini, section, "Calibration Idx", std::to_string(owner.calIdx), name);
    WriteSelfKUsedKeyToFile(ini, section, name.c_str());
    WriteFrequencyToFile(ini, section.c_str(), rx_file::kFrequencyKey);
    WriteTemperatureOffsetToFile(ini, section);
    WritePathLossTableToFile(ini, section, m_pathLoss[0]);
    Log(m_logHandle, "Write RX Type1 RXM section [%s] end", section.c_str());
}

void CRxT1CalibrationDataUnit::DumpRxdCalDataToFile(TIniFile* ini, uint32_t option) const {
    const std::string name = Qualified("DumpRxdCalDataToFile");
    const SectionOwner owner = DumpOwner(option, name);
    const std::string section = RxSection(1, false, owner);
    Log(m_logHandle, "Write RX Type1 RXD section [%s] start", section.c_str());
    LogDumpUnitLine(name.c_str(), owner);
    rx_file::WriteKey(ini, section, "Calibration Idx", std::to_string(owner.calIdx), name);
    WritePathLossTableToFile(ini, section, m_pathLoss[1]);
    Log(m_logHandle, "Write RX Type1 RXD section [%s] end", section.c_str());
}

}  // namespace QUORCalibrationLibrary
