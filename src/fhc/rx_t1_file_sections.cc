// The Rx type-1 unit of a generation-7 base route in the calibration-data file: per antenna
// path a Cal section with the path losses of each gain step (the first step of each LNA NV
// index, keyed by its gain names), the main one also with the temperature offsets, and a
// Tuning section with the calibration index, the base RF route and (main path) the frequency
// list. Values are dB with five decimals; read back a path loss is truncated toward zero
// after times 32 and a temperature offset rounded half away from zero, and a value beyond the
// 16-bit table is refused with 2002 instead of wrapped.

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "fhc/rx_file_text.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

using rx_file::kFileFrequencies;
using rx_file::kFrequencyKey;
using rx_file::Numbers;
using rx_file::WriteKey;
using rx_file::WriteScaled;
constexpr uint8_t kNvIndexes = 9;
// A TAS unit found some carkit keys: what it found stays.
constexpr int kPartialTasRead = 4;

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CRxT1CalibrationDataUnit::") + method;
}

}  // namespace

std::string CRxT1CalibrationDataUnit::RxSection(uint8_t path, bool tuning) const {
    return RxSection(path, tuning, SectionOwner{m_ratIndex, m_calIdx});
}

std::string CRxT1CalibrationDataUnit::RxSection(uint8_t path, bool tuning,
                                                const SectionOwner& owner) const {
    // The section of each RAT (LTE, NR), path (main, diversity) and kind (cal, tuning).
    constexpr const char* kSection[2][2][2] = {
        {{"LTE BAND%d CID%d RX loss", "LTE BAND%d CID%d RX loss Tuning Data"},
         {"LTE BAND%d CID%d RXD loss", "LTE BAND%d CID%d RXD loss Tuning Data"}},
        {{"NR n%d CID%d RX loss", "NR n%d CID%d RX loss Tuning Data"},
         {"NR n%d CID%d RXD loss", "NR n%d CID%d RXD loss Tuning Data"}}};
    return CfgKeyText(kSection[owner.ratIndex == 1 ? 1 : 0][path == 0 ? 0 : 1][tuning ? 1 : 0],
                      m_band, owner.calIdx);
}

std::string CRxT1CalibrationDataUnit::TuningSection(uint8_t path) const {
    return RxSection(path, m_useTuningData);
}

std::string CRxT1CalibrationDataUnit::TuningSection(uint8_t path, const SectionOwner& owner) const {
    return RxSection(path, m_useTuningData, owner);
}

CBaseCalibrationDataUnit::SectionOwner CRxT1CalibrationDataUnit::DumpOwner(
    uint32_t option, const std::string& method) const {
    return DumpSectionOwner(
        option,
        [this](uint32_t ratIndex, uint16_t calIdx) {
            return Sources().GetCrossShareCalIdx(ratIndex, calIdx);
        },
        method);
}

bool CRxT1CalibrationDataUnit::IsSectionExist(TIniFile* ini, uint32_t option) const {
    if (ini == nullptr) {
        return false;
    }
    if ((option & 0x2u) != 0 && (ini->SectionExists(RxSection(0, false).c_str()) ||
                                 ini->SectionExists(RxSection(1, false).c_str()))) {
        return true;
    }
    return (option & 0x200u) != 0 && (ini->SectionExists(RxSection(0, true).c_str()) ||
                                      ini->SectionExists(RxSection(1, true).c_str()));
}

std::vector<std::pair<ScGainStep, std::string>> CRxT1CalibrationDataUnit::PathLossKeys(
    uint8_t powerMode, bool mainPath) const {
    const uint16_t attrIdx = Sources().GetAttributeIndex(m_calIdx).value_or(0);
    const uint32_t steps = Sources().GetScGainStepCount(false, powerMode, attrIdx);
    std::vector<std::pair<ScGainStep, std::string>> keys;
    for (uint8_t nv = 0; nv < kNvIndexes; ++nv) {
        for (uint32_t s = 0; s < steps && s <= 0xFF; ++s) {
            const ScGainStep step = Sources().GetScGainByStep(
                false, powerMode, static_cast<uint8_t>(s), attrIdx, mainPath);
            if (step.nvIdx == nv) {
                keys.emplace_back(step, std::string("RX Loss ") + RxPowerModeName(powerMode) + " " +
                                            GearName(step));
                break;
            }
        }
    }
    return keys;
}

void CRxT1CalibrationDataUnit::WritePathLossTableToFileV9(TIniFile* ini, const std::string& section,
                                                          const RxPathLossTable& table,
                                                          bool mainPath) const {
    const std::string name = Qualified("WritePathLossTableToFileV9");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    const size_t n = std::min(kFileFrequencies, m_freqKhzList.size());
    for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        for (const auto& [step, key] : PathLossKeys(mode, mainPath)) {
            Log(m_logHandle,
                "[%s] (mlnaIdx:%d, ilnaIdx:%d, aelnaIdx:%d) writeKey = %s, freqCount = %d",
                section.c_str(), step.b0, step.b1, step.b2, key.c_str(), static_cast<int>(n));
            std::vector<double> values(kFileFrequencies, 0.0);
            for (size_t i = 0; i < n; ++i) {
                const std::optional<ScPathLossEntryV9> entry =
                    GetScPathLossDataPtrV9(table, mode, static_cast<uint8_t>(i), step.nvIdx, -1);
                values[i] = entry ? entry->pathLoss / 32.0 : 0.0;
            }
            WriteScaled(ini, section, key, values, name);
        }
    }
}

void CRxT1CalibrationDataUnit::DumpRxmBaseCalDataToFile(TIniFile* ini, uint32_t option) const {
    const std::string name = Qualified("DumpRxmBaseCalDataToFile");
    const SectionOwner owner = DumpOwner(option, name);
    const std::string cal = RxSection(0, false, owner);
    const std::string tuning = TuningSection(0, owner);
    const bool writeCal = IsWriteCalSection(option);
    const bool writeTuning = IsTuningSection(option);
    Log(m_logHandle, "Write RX Type1 RXM section Cal_Main(%d):[%s], Tuning_Main(%d):[%s] start",
        writeCal ? 1 : 0, cal.c_str(), writeTuning ? 1 : 0, tuning.c_str());
    LogDumpUnitLine(name.c_str(), owner);
    if (writeTuning) {
        if (m_sxIdxList.empty()) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("m_sxIdxList"),
                       "%s() unit %d has no base RF route", name.c_str(), m_unitIdx);
        }
        WriteKey(ini, tuning, "Calibration Idx", std::to_string(owner.calIdx), name);
        WriteKey(ini, tuning, "Base RF Route", std::to_string(m_sxIdxList[0]), name);
        WriteFrequencyToFile(ini, tuning.c_str(), kFrequencyKey);
    }
    if (writeCal) {
        // A V9r phone keeps no Rx temperature offsets.
        if (!Sources().IsV9rCapable()) {
            WriteTemperatureOffsetToFile(ini, cal);
        }
        WritePathLossTableToFileV9(ini, cal, m_pathLoss[0], true);
    }
    Log(m_logHandle, "Write RX Type1 RXM section Cal_Main(%d):[%s], Tuning_Main(%d):[%s] end",
        writeCal ? 1 : 0, cal.c_str(), writeTuning ? 1 : 0, tuning.c_str());
}

void CRxT1CalibrationDataUnit::DumpRxdBaseCalDataToFile(TIniFile* ini, uint32_t option) const {
    const std::string name = Qualified("DumpRxdBaseCalDataToFile");
    const SectionOwner owner = DumpOwner(option, name);
    const std::string cal = RxSection(1, false, owner);
    const std::string tuning = TuningSection(1, owner);
    const bool writeCal = IsWriteCalSection(option);
    const bool writeTuning = IsTuningSection(option);
    Log(m_logHandle, "Write RX Type1 RXD section Cal_Div(%d):[%s], Tuning_Div(%d):[%s] start",
        writeCal ? 1 : 0, cal.c_str(), writeTuning ? 1 : 0, tuning.c_str());
    LogDumpUnitLine(name.c_str(), owner);
    if (writeTuning) {
        if (m_sxIdxList.empty()) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("m_sxIdxList"),
                       "%s() unit %d has no base RF route", name.c_str(), m_unitIdx);
        }
        WriteKey(ini, tuning, "Calibration Idx", std::to_string(owner.calIdx), name);
        WriteKey(ini, tuning, "Base RF Route", std::to_string(m_sxIdxList[0]), name);
    }
    if (writeCal) {
        WritePathLossTableToFileV9(ini, cal, m_pathLoss[1], false);
    }
    Log(m_logHandle, "Write RX Type1 RXD section Cal_Div(%d):[%s], Tuning_Div(%d):[%s] end",
        writeCal ? 1 : 0, cal.c_str(), writeTuning ? 1 : 0, tuning.c_str());
}

bool CRxT1CalibrationDataUnit::DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t) {
    try {
        if (!OpensDump(ini, Qualified("DumpCalibrationData2File"))) {
            return true;
        }
        if (IsRxSxOffsetCalData()) {
            DumpSxOffsetCalDataToFile(ini, 0, option);
            DumpSxOffsetCalDataToFile(ini, 1, option);
            return true;
        }
        if (Sources().GetModemGeneration() == 7) {
            DumpRxmBaseCalDataToFile(ini, option);
            DumpRxdBaseCalDataToFile(ini, option);
        } else {
            DumpRxmCalDataToFile(ini, option);
            DumpRxdCalDataToFile(ini, option);
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        m_status = status;
        throw;
    }
}

std::string CRxT1CalibrationDataUnit::CrossRatShareSection(const SectionOwner& owner) const {
    return TuningSection(0, owner);
}

bool CRxT1CalibrationDataUnit::ReadDlFrequencyFromFileForCrossRatShare(TIniFile* ini,
                                                                       uint32_t ratIndex,
                                                                       uint16_t calIdx,
                                                                       std::vector<uint32_t>* out) {
    const std::string name = Qualified("ReadDlFrequencyFromFileForCrossRatShare");
    const SectionOwner owner{ratIndex, calIdx};
    const std::string section = CrossRatShareSection(owner);
    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
        return false;
    }
    for (const double value : Numbers(ini, section, kFrequencyKey, kFileFrequencies)) {
        if (value == 0.0) {
            break;
        }
        out->push_back(FileFrequency(value, 1, section, kFrequencyKey));
    }
    if (out->empty()) {
        LogError(m_logHandle, "DL Frequency count is 0. Please check section [%s] %s = ...",
                 section.c_str(), kFrequencyKey);
        return false;
    }
    // A share check asks about the other RAT's route: the unit's own channels stay.
    std::vector<uint8_t> subBands;
    const bool reduced = IsRxSxOffsetCalData() ? ReduceSplitBand(ini, out, &subBands, owner)
                                               : ReduceToAnchorFrequencies(out);
    if (!reduced) {
        LogError(m_logHandle, "%s() Check Anchor split band info fail.", name.c_str());
        return false;
    }
    return true;
}

bool CRxT1CalibrationDataUnit::ReadPathLossTableFromFileV9(TIniFile* ini,
                                                           const std::string& section,
                                                           RxPathLossTable* table, bool mainPath) {
    const std::string name = Qualified("ReadPathLossTableFromFileV9");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    try {
        const size_t n = std::min(kFileFrequencies, m_freqKhzList.size());
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            for (const auto& [step, key] : PathLossKeys(mode, mainPath)) {
                if (!ini->KeyExists(section.c_str(), key.c_str())) {
                    Log(m_logHandle,
                        "%s() [%s] %s does not exist in INI file, parsing pathloss failed",
                        name.c_str(), section.c_str(), key.c_str());
                    m_status.SetError(
                        2001, ErrorDetailSectionKeyword(section.c_str(), key.c_str()).c_str());
                    return false;
                }
                const std::vector<double> values = Numbers(ini, section, key, kFileFrequencies);
                for (size_t i = 0; i < n; ++i) {
                    SetScPathLossV9(
                        table, mode, static_cast<uint8_t>(i), step,
                        static_cast<int16_t>(
                            FileValue(values[i], 32.0, std::numeric_limits<int16_t>::min(),
                                      std::numeric_limits<int16_t>::max(), section, key.c_str())));
                }
            }
        }
        return true;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return false;
    }
}

int CRxT1CalibrationDataUnit::ReadInitialDataFromFile(TIniFile* ini, uint32_t option, uint8_t) {
    return ReadInitialTables(ini, option);
}

int CRxT1CalibrationDataUnit::ReadInitialTables(TIniFile* ini, uint32_t option) {
    const std::string name = Qualified("ReadInitialDataFromFile");
    try {
        Log(m_logHandle, "%s() %s Band: %d, Cal index: %d", name.c_str(), RatName(), m_band,
            m_calIdx);
        if (ini == nullptr) {
            FailLogged(3000, ErrorDetailNullPointer("ini"), "%s() no calibration-data file",
                       name.c_str());
        }
        const std::string calMain = RxSection(0, false);
        const std::string calDiv = RxSection(1, false);
        // `line` names the missing section's role.
        const auto missing = [&](const char* line, const std::string& section) {
            LogError(m_logHandle, line, section.c_str());
            m_status.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
            return 2;
        };
        if (IsReadCalSection(option)) {
            Log(m_logHandle, "Read Section Cal_Main:[%s], Cal_Div:[%s]", calMain.c_str(),
                calDiv.c_str());
            if (!ini->SectionExists(calMain.c_str())) {
                return missing("Section Cal_Main:[%s] not exist in INI file !", calMain);
            }
            if (!ini->SectionExists(calDiv.c_str())) {
                return missing("Section Cal_Div:[%s] not exist in INI file !", calDiv);
            }
        }
        const std::string tuningMain = TuningSection(0);
        const std::string tuningDiv = TuningSection(1);
        if (IsTuningSection(option)) {
            Log(m_logHandle, "Read Section Tuning_Main:[%s], Tuning_Div:[%s]", tuningMain.c_str(),
                tuningDiv.c_str());
            if (!ini->SectionExists(tuningMain.c_str())) {
                return missing("Section Tuning_Main:[%s] not exist in INI file !", tuningMain);
            }
            if (!ini->SectionExists(tuningDiv.c_str())) {
                return missing("Section Tuning_Div:[%s] not exist in INI file !", tuningDiv);
            }
        }
        if (!ReadDlFrequencyFromFile(ini, tuningMain, option)) {
            return 3;
        }
        if (!TellRouteFrequencies(name)) {
            return 1;
        }
        if (!m_keepsOwnTuningData && !ReadTemperatureOffsetFromFile(ini, calMain)) {
            return 3;
        }
        // The tables follow the frequency list just read.
        PreparePathLossTables();
        const uint8_t generation = Sources().GetModemGeneration();
        const auto readBase = [&](const std::string& section, uint8_t path) {
            if (generation == 6) {
                return ReadPathLossTableFromFile(ini, section, &m_pathLoss[path]);
            }
            return generation != 7 ||
                   ReadPathLossTableFromFileV9(ini, section, &m_pathLoss[path], path == 0);
        };
        if (IsRxSxOffsetCalData()) {
            return ReadSxOffsetTables(ini);
        }
        if (IsRxOffsetCalData()) {
            // An anchor route measures its path losses; a bypassed carkit's path is never
            // measured and holds the no-data mark in every calibrated combination.
            const bool bypassed[2] = {m_bypassRxmCal, m_bypassRxdCal};
            for (uint8_t path = 0; path < 2; ++path) {
                if (!bypassed[path]) {
                    continue;
                }
                LogOffsetRouteBypass(name, path);
                SetDefaultDataInCal(&m_pathLoss[path], 0x7FFF);
            }
            return 0;
        }
        if (m_bypassRxmCal || IsReadCalSection(option)) {
            LogBaseRouteBypass(name, 0);
            if (!readBase(calMain, 0)) {
                return 3;
            }
        }
        if (m_bypassRxdCal || IsReadCalSection(option)) {
            LogBaseRouteBypass(name, 1);
            if (!readBase(calDiv, 1)) {
                return 3;
            }
        }
        // Only generation 7 interpolates, so only its file holds golden tables (in V9 keys).
        if (!m_nativeData && generation == 7) {
            if (IsFreqSelectionEnabled()) {
                Log(m_logHandle,
                    "%s() enable freq selection, read RXM pathloss in ini file as golden cal "
                    "data, unitIdx:%d, calIdx:%d, band:%d, fe:%d",
                    name.c_str(), m_unitIdx, m_calIdx, m_band, m_feIdx);
                if (!ReadPathLossTableFromFileV9(ini, calMain, &m_goldenPathLoss[0], true)) {
                    return 3;
                }
                Log(m_logHandle,
                    "%s() enable freq selection, read RXD pathloss in ini file as golden cal "
                    "data, unitIdx:%d, calIdx:%d, band:%d, fe:%d",
                    name.c_str(), m_unitIdx, m_calIdx, m_band, m_feIdx);
                if (!ReadPathLossTableFromFileV9(ini, calDiv, &m_goldenPathLoss[1], false)) {
                    return 3;
                }
            }
        }
        return 0;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        Log(m_logHandle, "CRxT1CalibrationDataUnit::ReadInitialDataFromFile() failed.");
        Fail(3000, name);
    }
}

}  // namespace QUORCalibrationLibrary
