// The SX-offset Rx units (RX_LMHB: one middle channel; RX_CB: two channels) in the
// calibration-data file: the route's frequency list reduced to its channels, and per path an
// "RF%d RX loss Offset" section with the sub-band positions, the channels and the path losses
// of LNA NV indexes 0 to 2 in both power modes. A position or channel the file cannot give is
// refused (2002), never read past the list.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/rx_attribute.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kOffsetNvIndexes = 3;

std::string Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CRxT1CalibrationDataUnit::") + method;
}

// The first position from `from` on whose entry reaches `target`; the list's size when none.
size_t FirstAtOrAbove(const std::vector<uint32_t>& list, size_t from, uint32_t target) {
    for (size_t i = from; i < list.size(); ++i) {
        if (list[i] >= target) {
            return i;
        }
    }
    return list.size();
}

// Of the position `at` reaching `target` and the one before, the one nearer to it (the upper
// one on a tie); the one before only when it is not below `floor`.
size_t Nearer(const std::vector<uint32_t>& list, size_t at, size_t floor, uint32_t target) {
    if (at > floor &&
        static_cast<int64_t>(target) - list[at - 1] < static_cast<int64_t>(list[at]) - target) {
        return at - 1;
    }
    return at;
}

std::vector<double> Numbers(TIniFile* ini, const std::string& section, const std::string& key,
                            const char* fallback, size_t count) {
    const std::string text = ini->ReadString(section.c_str(), key.c_str(), fallback);
    std::vector<double> values(count, 0.0);
    ini->StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(count));
    return values;
}

}  // namespace

std::string CRxT1CalibrationDataUnit::SxOffsetSection(uint8_t path) const {
    return SxOffsetSection(path, SectionOwner{m_ratIndex, m_calIdx});
}

std::string CRxT1CalibrationDataUnit::SxOffsetSection(uint8_t path,
                                                      const SectionOwner& owner) const {
    if (m_sxIdxList.empty()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("m_sxIdxList"), "%s() unit %d has no RF route",
                   Qualified("SxOffsetSection").c_str(), m_unitIdx);
    }
    // The section of each RAT (LTE, NR) and path (main, diversity).
    constexpr const char* kSection[2][2] = {
        {"LTE BAND%d CID%d RF%d RX loss Offset", "LTE BAND%d CID%d RF%d RXD loss Offset"},
        {"NR n%d CID%d RF%d RX loss Offset", "NR n%d CID%d RF%d RXD loss Offset"}};
    return CfgKeyText(kSection[owner.ratIndex == 1 ? 1 : 0][path == 0 ? 0 : 1], m_band,
                      owner.calIdx, static_cast<int>(m_sxIdxList[0]));
}

bool CRxT1CalibrationDataUnit::CheckAnchorSplitBandInfo(TIniFile* ini,
                                                        std::vector<uint32_t>* list) {
    if (!IsRxSxOffsetCalData()) {
        return CRxCalibrationDataUnit::CheckAnchorSplitBandInfo(ini, list);
    }
    return ReduceSplitBand(ini, list, &m_subBandIdxList, SectionOwner{m_ratIndex, m_calIdx});
}

bool CRxT1CalibrationDataUnit::ReduceSplitBand(TIniFile* ini, std::vector<uint32_t>* list,
                                               std::vector<uint8_t>* channelPositions,
                                               const SectionOwner& owner) const {
    const bool cb = m_calDataType == CAL_DATA_RX_CB;
    if (m_calDataType != CAL_DATA_RX_LMHB && !cb) {
        return true;
    }
    if (m_nativeData) {
        const std::string section = SxOffsetSection(0, owner);
        const char* s = section.c_str();
        const size_t count = cb ? 2 : 1;
        const std::vector<double> subBands =
            Numbers(ini, section, "Sub-band Idx", cb ? "0,0" : "0", count);
        const std::string key = std::string("DL Frequency(1KHz) ") + (cb ? "f0,f1" : "f0");
        const std::vector<double> channels =
            Numbers(ini, section, key, cb ? "3300000,3300000" : "0", count);
        std::vector<uint8_t> positions;
        std::vector<uint32_t> frequencies;
        for (size_t c = 0; c < count; ++c) {
            const auto position =
                static_cast<uint8_t>(FileValue(subBands[c], 1.0, 0, 63, section, "Sub-band Idx"));
            uint32_t frequency = FileFrequency(channels[c], 0, section, key.c_str());
            // A channel the section leaves at 0 is the list's entry at its position.
            if (frequency == 0) {
                if (position >= list->size()) {
                    FailLogged(2002, ErrorDetailSectionKeywordValue(s, "Sub-band Idx", position),
                               "[%s] Sub-band Idx %d is beyond the %d frequencies", s, position,
                               static_cast<int>(list->size()));
                }
                frequency = (*list)[position];
            }
            positions.push_back(position);
            frequencies.push_back(frequency);
        }
        *list = frequencies;
        *channelPositions = positions;
        return true;
    }
    const auto selectable = [&](size_t i) {
        const std::vector<int8_t> flags =
            Sources().GetRxCalFrequencyIdx(m_band, m_calIdx, m_carkitList);
        return i >= flags.size() || flags[i] != 0;
    };
    if (!cb) {
        // The configured centre is asked first: without it no list can be searched.
        const uint32_t target = Sources().GetRxCentralFreq(m_band, m_calIdx);
        if (target == 0) {
            LogError(m_logHandle, "band = %d, centralFreq = %d, failed", m_band, 0);
            return false;
        }
        const size_t at = FirstAtOrAbove(*list, 0, target);
        const size_t i = at == list->size() ? at : Nearer(*list, at, 0, target);
        if (i == list->size() || (*list)[i] == 0) {
            LogError(m_logHandle, "Can't find middle channel index in INI.");
            return false;
        }
        Log(m_logHandle, "Get middle channel index in INI, Index: %d, Frequency: %u",
            static_cast<int>(i), (*list)[i]);
        if (!selectable(i)) {
            LogError(m_logHandle,
                     "RX_LMHB band:%d, CID:%d, midChannelFreqIdx:%d, midChannelFreq:%u is invalid",
                     m_band, m_calIdx, static_cast<int>(i), (*list)[i]);
            return false;
        }
        *list = {(*list)[i]};
        *channelPositions = {static_cast<uint8_t>(i)};
        return true;
    }
    uint32_t t1 = 0;
    uint32_t t2 = 0;
    if (!Sources().GetRxCbChannelFreq(m_band, &t1, &t2)) {
        LogError(m_logHandle, "band = %d, getFreq failed", m_band);
        return false;
    }
    if (list->empty()) {
        LogError(m_logHandle, "Can't find channel index in INI.");
        return false;
    }
    // The walk finds the first channel, then the second from the position after the one that
    // reached the first; the second may step back onto the first channel's position.
    const size_t reached = FirstAtOrAbove(*list, 0, t1);
    const size_t first = reached == list->size() ? reached : Nearer(*list, reached, 0, t1);
    const size_t next = reached == list->size() ? reached : FirstAtOrAbove(*list, reached + 1, t2);
    const size_t second = next == list->size() ? next : Nearer(*list, next, reached, t2);
    if (first == list->size() || second == list->size()) {
        LogError(m_logHandle, "Can't find channel index in INI.");
        return false;
    }
    Log(m_logHandle, "Get channel index in INI, Index: (%d, %d), Frequency: (%u, %u)",
        static_cast<int>(first), static_cast<int>(second), (*list)[first], (*list)[second]);
    for (const auto& [line, i] :
         {std::pair{"RX_CB band:%d, CID:%d, firstChannelFreqIdx:%d, firstChannelFreq:%u is invalid",
                    first},
          std::pair{
              "RX_CB band:%d, CID:%d, secondChannelFreqIdx:%d, secondChannelFreq:%u is invalid",
              second}}) {
        if (!selectable(i)) {
            LogError(m_logHandle, line, m_band, m_calIdx, static_cast<int>(i), (*list)[i]);
            return false;
        }
    }
    *list = {(*list)[first], (*list)[second]};
    *channelPositions = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    return true;
}

int CRxT1CalibrationDataUnit::ReadSxOffsetPathLossTableFromFileV9(TIniFile* ini,
                                                                  const std::string& section,
                                                                  RxPathLossTable* table,
                                                                  bool mainPath) {
    const std::string name = Qualified("ReadSxOffsetPathLossTableFromFileV9");
    Log(m_logHandle, "%s() [%s]", name.c_str(), section.c_str());
    if (!ini->SectionExists(section.c_str())) {
        Log(m_logHandle, "%s() [%s] does not exist in INI file, parsing pathloss failed",
            name.c_str(), section.c_str());
        m_status.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
        return 2;
    }
    const bool cb = m_calDataType == CAL_DATA_RX_CB;
    const uint16_t attrIdx = Sources().GetAttributeIndex(m_calIdx).value_or(0);
    const size_t n = std::min<size_t>(cb ? 2 : 1, m_freqKhzList.size());
    try {
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            const uint32_t steps = Sources().GetScGainStepCount(true, mode, attrIdx);
            for (uint8_t nv = 0; nv < kOffsetNvIndexes; ++nv) {
                const std::string key =
                    CfgKeyText("RX Loss %s g%d %s", RxPowerModeName(mode), nv, cb ? "f0,f1" : "f0");
                if (!ini->KeyExists(section.c_str(), key.c_str())) {
                    Log(m_logHandle,
                        "%s() [%s] %s does not exist in INI file, parsing pathloss failed",
                        name.c_str(), section.c_str(), key.c_str());
                    m_status.SetError(
                        2001, ErrorDetailSectionKeyword(section.c_str(), key.c_str()).c_str());
                    return 3;
                }
                const std::vector<double> values = Numbers(ini, section, key, "0,0", 2);
                for (uint32_t s = 0; s < steps && s <= 0xFF; ++s) {
                    const ScGainStep step = Sources().GetScGainByStep(
                        true, mode, static_cast<uint8_t>(s), attrIdx, mainPath);
                    if (step.nvIdx != nv) {
                        continue;
                    }
                    for (size_t i = 0; i < n; ++i) {
                        SetScPathLossV9(
                            table, mode, static_cast<uint8_t>(i), step,
                            static_cast<int16_t>(FileValue(
                                values[i], 32.0, std::numeric_limits<int16_t>::min(),
                                std::numeric_limits<int16_t>::max(), section, key.c_str())));
                    }
                }
            }
        }
        return 0;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        return 3;
    }
}

void CRxT1CalibrationDataUnit::DumpSxOffsetCalDataToFile(TIniFile* ini, uint8_t path,
                                                         uint32_t option) const {
    const bool cb = m_calDataType == CAL_DATA_RX_CB;
    const std::string name =
        Qualified(cb ? (path == 0 ? "DumpRxmCbCalDataToFile" : "DumpRxdCbCalDataToFile")
                     : (path == 0 ? "DumpRxmLmhbCalDataToFile" : "DumpRxdLmhbCalDataToFile"));
    const size_t count = cb ? 2 : 1;
    // The main path looks its owner up after the skip test, the diversity path before it.
    std::optional<SectionOwner> owner;
    if (path != 0) {
        owner = DumpOwner(option, name);
    }
    if (m_nativeData && (m_subBandIdxList.size() < count || m_freqKhzList.size() < count)) {
        LogWarning(m_logHandle,
                   cb ? "%s skip RX_CB dump, frequency information not loaded"
                      : "%s skip RX_LMHB dump, frequency information not loaded",
                   name.c_str());
        return;
    }
    // The channels and their positions are written from the lists; shorter ones have none.
    if (m_subBandIdxList.size() < count || m_freqKhzList.size() < count) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("m_subBandIdxList"),
                   "%s() %d channels, %d positions", name.c_str(),
                   static_cast<int>(m_freqKhzList.size()),
                   static_cast<int>(m_subBandIdxList.size()));
    }
    if (!owner) {
        owner = DumpOwner(option, name);
    }
    const std::string section = SxOffsetSection(path, *owner);
    // The section's opening and closing lines, by group (LMHB, CB) and path (RXM, RXD).
    constexpr const char* kStartLine[2][2] = {
        {"Write RXM LMHB section [%s] start", "Write RXD LMHB section [%s] start"},
        {"Write RXM CB section [%s] start", "Write RXD CB section [%s] start"}};
    constexpr const char* kEndLine[2][2] = {
        {"Write RXM LMHB section [%s] end", "Write RXD LMHB section [%s] end"},
        {"Write RXM CB section [%s] end", "Write RXD CB section [%s] end"}};
    const int group = cb ? 1 : 0;
    const int side = path == 0 ? 0 : 1;
    Log(m_logHandle, kStartLine[group][side], section.c_str());
    LogDumpUnitLine(name.c_str(), *owner);
    // A key the file refuses fails the dump rather than leave it reported as written.
    const auto write = [&](const std::string& key, const std::string& text) {
        if (ini->WriteString(section.c_str(), key.c_str(), text.c_str()) != E_INI_FILE_OK) {
            FailLogged(3000, name, "%s() [%s] %s could not be written", name.c_str(),
                       section.c_str(), key.c_str());
        }
    };
    write("Calibration Idx", std::to_string(owner->calIdx));
    write("RF Route", std::to_string(m_sxIdxList[0]));
    std::string positions;
    std::string channels;
    for (size_t c = 0; c < count; ++c) {
        positions += (c == 0 ? "" : ",") + std::to_string(m_subBandIdxList[c]);
        channels += (c == 0 ? "" : ",") + std::to_string(m_freqKhzList[c]);
    }
    write("Sub-band Idx", positions);
    write(std::string("DL Frequency(1KHz) ") + (cb ? "f0,f1" : "f0"), channels);
    const RxPathLossTable& table = m_pathLoss[path == 0 ? 0 : 1];
    for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        for (uint8_t nv = 0; nv < kOffsetNvIndexes; ++nv) {
            const std::string key =
                CfgKeyText("RX Loss %s g%d %s", RxPowerModeName(mode), nv, cb ? "f0,f1" : "f0");
            std::vector<double> values(count, 0.0);
            for (size_t f = 0; f < count; ++f) {
                const std::optional<ScPathLossEntryV9> entry =
                    GetScPathLossDataPtrV9(table, mode, static_cast<uint8_t>(f), nv, -1);
                values[f] = entry ? entry->pathLoss / 32.0 : 0.0;
            }
            if (!cb) {
                if (ini->WriteFloat(section.c_str(), key.c_str(), values[0], -1) != E_INI_FILE_OK) {
                    FailLogged(3000, name, "%s() [%s] %s could not be written", name.c_str(),
                               section.c_str(), key.c_str());
                }
                continue;
            }
            char* text = nullptr;
            ini->DoubleArrayToString(&text, values.data(), 2, ',', 5);
            write(key, text != nullptr ? text : "");
        }
    }
    Log(m_logHandle, kEndLine[group][side], section.c_str());
}

int CRxT1CalibrationDataUnit::ReadSxOffsetTables(TIniFile* ini) {
    const std::string name = Qualified("ReadInitialDataFromFile");
    const uint16_t attrIdx = Sources().GetAttributeIndex(m_calIdx).value_or(0);
    const bool bypass[2] = {m_bypassRxmCal, m_bypassRxdCal};
    for (uint8_t path = 0; path < 2; ++path) {
        if (!bypass[path]) {
            continue;
        }
        // A bypassed carkit is never measured: every calibrated step holds the no-data mark.
        LogOffsetRouteBypass(name, path);
        for (uint8_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            const uint32_t steps = Sources().GetScGainStepCount(true, mode, attrIdx);
            for (uint32_t s = 0; s < steps && s <= 0xFF; ++s) {
                const ScGainStep step = Sources().GetScGainByStep(
                    true, mode, static_cast<uint8_t>(s), attrIdx, path == 0);
                for (size_t f = 0; f < m_freqKhzList.size(); ++f) {
                    SetScPathLossV9(&m_pathLoss[path], mode, static_cast<uint8_t>(f), step, 0x7FFF);
                }
            }
        }
    }
    for (uint8_t path = 0; path < 2; ++path) {
        if (!bypass[path] && !m_nativeData) {
            continue;
        }
        Log(m_logHandle,
            path == 0 ? "%s() bypass RXM carkit, read pathloss in ini file as cal data, "
                        "unitIdx:%d, calIdx:%d, band:%d, fe:%d"
                      : "%s() bypass RXD carkit, read pathloss in ini file as cal data, "
                        "unitIdx:%d, calIdx:%d, band:%d, fe:%d",
            name.c_str(), m_unitIdx, m_calIdx, m_band, m_feIdx);
        const int result = ReadSxOffsetPathLossTableFromFileV9(ini, SxOffsetSection(path),
                                                               &m_pathLoss[path], path == 0);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
