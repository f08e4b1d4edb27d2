#include "items/mmrf/mmrf_tx_tpc_setting_file.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "foundation/common/dc2dc_level.h"
#include "foundation/common/text_format.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/mmrf/mmrf_apc_v7_config_rows.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = apc_v7_rows;

// Level texts from "0.1V" on; the table's entries past 52 are written as "0.0V".
constexpr uint8_t kDc2dcWrittenLevels = 53;

int16_t ToStored(double db) {
    return static_cast<int16_t>(std::trunc(db * 32.0));  // the rows keep db x 32 in 16 bits
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words(1);
    for (const char c : text) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!words.back().empty()) {
                words.emplace_back();
            }
        } else {
            words.back() += c;
        }
    }
    if (words.back().empty()) {
        words.pop_back();
    }
    return words;
}

// Stored 1/32 dB values as dB texts with five decimals.
std::string DbList(const int16_t* values, size_t count) {
    std::vector<double> db(values, values + count);
    for (double& value : db) {
        value *= 0.03125;
    }
    return JoinFixedToString(db, 5, ",");
}

ConfigRow In(const ConfigRow& row, const std::string& section) {
    return InSection(row, section.c_str());
}

// Writes the keys one by one; false when any of them was not written.
class SectionWriter {
  public:
    SectionWriter(TIniFile& file, const std::string& section, uint32_t handleId)
        : m_file(file), m_section(section), m_handleId(handleId) {}
    void Put(const std::string& key, const std::string& value) {
        m_written =
            CheckCalibrationDataWritten(
                m_handleId, m_file.WriteString(m_section.c_str(), key.c_str(), value.c_str()),
                m_section.c_str()) &&
            m_written;
    }
    bool Written() const { return m_written; }

  private:
    TIniFile& m_file;
    const std::string& m_section;
    uint32_t m_handleId;
    bool m_written = true;
};

std::string KeyOf(const ConfigRow& row, size_t mode) {
    return ConfigKeyName(row, std::to_string(mode).c_str());
}

}  // namespace

std::string TxTpcSectionName(uint32_t rat, uint16_t band, size_t routeIndex, uint8_t bandwidth) {
    const bool nr = rat == 1;
    if (routeIndex == 0) {
        return nr ? CfgKeyText("NR n%d BW%d TPC", band, bandwidth)
                  : CfgKeyText("LTE BAND%d BW%d TPC", band, bandwidth);
    }
    const int ca = static_cast<int>(routeIndex - 1);
    return nr ? CfgKeyText("NR n%d CA%d BW%d TPC", band, ca, bandwidth)
              : CfgKeyText("LTE BAND%d CA%d BW%d TPC", band, ca, bandwidth);
}

bool ReadUlFrequencyFromFile(TIniFile& file, const std::string& section,
                             const TxTpcFileContext& context, TxTpcSetting* setting) {
    ConfigReader reader(&file, *context.status);
    const ConfigRow row = In(rows::kUlFrequencies, section);
    const std::vector<int32_t> listed = reader.IntegerList(row, nullptr, kTxTpcFrequencies);
    size_t count = 0;
    for (const int32_t value : listed) {
        if (value == 0) {
            break;
        }
        // A negative number read unsigned lies past every range.
        const uint32_t frequency = static_cast<uint32_t>(value);
        if (frequency < context.uplink.lowKhz || frequency > context.uplink.highKhz) {
            LogError(context.handleId, "TX frequency (%d) is out of range (%d, %d)", value,
                     static_cast<int>(context.uplink.lowKhz),
                     static_cast<int>(context.uplink.highKhz));
            reader.Refuse(row, nullptr, std::to_string(value), "outside the route's uplink range");
        }
        setting->ulFrequencyKhz[count++] = frequency;
    }
    setting->ulFrequencyCount = static_cast<uint8_t>(count);
    if (count == 0) {
        LogError(context.handleId, "UL Frequency count is 0. Please check section [%s] %s = ...",
                 section.c_str(), row.key);
        context.status->SetError(2002, ErrorDetailSectionKeyword(section.c_str(), row.key).c_str());
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (setting->ulFrequencyKhz[i] >= context.uplink.centreKhz) {
            setting->middleChannelIndex = static_cast<uint8_t>(i);
            Log(context.handleId, "Get middle channel index in INI, Index: %d, Frequency: %d",
                static_cast<int>(i), static_cast<int>(setting->ulFrequencyKhz[i]));
            return true;
        }
    }
    LogError(context.handleId, "Can't find middle channel index in INI.");
    context.status->SetError(2002, ErrorDetailSectionKeyword(section.c_str(), row.key).c_str());
    return false;
}

bool ReadPaControlTableFromFile(TIniFile& file, const std::string& section,
                                const TxTpcFileContext& context, TxTpcSetting* setting) {
    ConfigReader reader(&file, *context.status);
    setting->paSectionNumber =
        static_cast<uint8_t>(reader.Integer(In(rows::kPaSectionNumber, section)));
    const size_t steps = UsedPaSteps(*setting);
    const std::vector<int32_t> maps = reader.IntegerListOver(
        In(rows::kPaModeMap, section), nullptr, kTxTpcPaSteps, rows::kPaModeMap.defaultText);
    const std::vector<double> prf = reader.RealListOver(In(rows::kPrf, section), nullptr,
                                                        kTxTpcPaSteps, rows::kPrf.defaultText);
    const std::vector<double> gain = reader.RealListOver(In(rows::kPaGain, section), nullptr,
                                                         kTxTpcPaSteps, rows::kPaGain.defaultText);
    const std::vector<int32_t> qam = reader.IntegerListOver(
        In(rows::kQam256Usage, section), nullptr, kTxTpcPaSteps, rows::kQam256Usage.defaultText);
    const ConfigRow dc2dcRow = In(rows::kDc2dcLevel, section);
    const std::vector<std::string> levels = Words(reader.Text(dc2dcRow));
    for (size_t k = 0; k < steps; ++k) {
        TxTpcPaControlStep& step = setting->paStep[k];
        step.paModeMap = static_cast<uint8_t>(maps[k]);
        step.prf = ToStored(prf[k]);
        step.paGain = static_cast<uint16_t>(std::trunc(gain[k] * 32.0));
        step.qam256Usage = qam[k] != 0 ? 1 : 0;
        // A step the list leaves out has no level text (not the key's default, which only an
        // absent key takes): it is refused like any text that names no level.
        const std::string text = k < levels.size() ? levels[k] : std::string();
        try {
            step.dc2dcLevel = static_cast<uint8_t>(GetDc2dcLevelValueByOptions(text.c_str(), 0));
        } catch (const CQuorErrorStatus&) {
            LogError(context.handleId,
                     "[%s] %s value format is error (should be like 1.0V, can't be 1.0 or 1V) or "
                     "not between 0.1V ~ 5.2V",
                     section.c_str(), dc2dcRow.key);
            reader.Refuse(dc2dcRow, nullptr, text, "not a level between 0.1V and 5.2V");
        }
    }
    return true;
}

bool ReadTxCouplerLossFromFile(TIniFile& file, const std::string& section,
                               const TxTpcFileContext& context, TxTpcSetting* setting) {
    ConfigReader reader(&file, *context.status);
    const ConfigRow row = In(rows::kCouplerLoss, section);
    for (size_t u = 0; u < UsedPaModes(*setting); ++u) {
        setting->couplerLoss[u] = ToStored(reader.Real(row, std::to_string(u).c_str()));
    }
    return true;
}

bool ReadTxCompTableFromFile(TIniFile& file, const std::string& section,
                             const TxTpcFileContext& context, TxTpcSetting* setting) {
    ConfigReader reader(&file, *context.status);
    const ConfigRow indexRow = In(rows::kPrfIndex, section);
    const std::vector<int32_t> indexes =
        reader.IntegerListOver(indexRow, nullptr, kTxTpcPaModes, rows::kPrfIndex.defaultText);
    const auto table = [&](const ConfigRow& row, size_t mode, int16_t* values, size_t count) {
        const std::vector<double> read =
            reader.RealList(In(row, section), std::to_string(mode).c_str(), count);
        for (size_t i = 0; i < read.size(); ++i) {
            values[i] = ToStored(read[i]);
        }
    };
    for (size_t u = 0; u < UsedPaModes(*setting); ++u) {
        TxTpcPaModeSetting& mode = setting->paMode[u];
        // The index names the step a PA mode transmits at, and its measurement's position.
        if (static_cast<size_t>(indexes[u]) >= UsedPaSteps(*setting)) {
            reader.Refuse(indexRow, nullptr, std::to_string(indexes[u]),
                          "a PA control step beyond the Pa section number");
        }
        mode.prfIndex = static_cast<uint8_t>(indexes[u]);
        if (context.readSubbandPaGain) {
            table(rows::kSubbandPaGain, u, mode.subbandPaGain, kTxTpcFrequencies);
        }
        table(rows::kTemperatureOffsetPaGain, u, mode.temperatureOffsetPaGain,
              kTxTpcTemperatureOffsets);
        if (context.readSubbandCouplerLoss) {
            table(rows::kSubbandCouplerLoss, u, mode.subbandCouplerLoss, kTxTpcFrequencies);
        }
        table(rows::kTemperatureOffsetDetector, u, mode.temperatureOffsetDetector,
              kTxTpcTemperatureOffsets);
    }
    return true;
}

bool WriteTxTpcHeaderToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                            const TxTpcSetting& setting) {
    SectionWriter out(file, section, handleId);
    out.Put("Comp Route", std::to_string(setting.route));
    out.Put(rows::kTemperatureIndex.key, std::to_string(setting.temperatureIndex));
    out.Put(rows::kPaSectionNumber.key, std::to_string(setting.paSectionNumber));
    out.Put(rows::kPaModeNumber.key, std::to_string(setting.paModeNumber));
    return out.Written();
}

bool WriteUlFrequencyToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                            const TxTpcSetting& setting) {
    SectionWriter out(file, section, handleId);
    out.Put(rows::kUlFrequencies.key,
            JoinArrayToString(setting.ulFrequencyKhz, kTxTpcFrequencies, ","));
    return out.Written();
}

bool WritePaControlTableToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                               const TxTpcSetting& setting) {
    std::vector<unsigned char> maps;
    std::vector<std::string> levels;
    std::vector<int> prf;  // whole dB, truncated toward zero
    std::vector<double> gain;
    std::vector<unsigned char> qam;
    for (const TxTpcPaControlStep& step : setting.paStep) {
        maps.push_back(step.paModeMap);
        levels.emplace_back(GetDc2dcLevelString(step.dc2dcLevel, kDc2dcWrittenLevels));
        prf.push_back(static_cast<int>(std::trunc(step.prf * 0.03125)));
        gain.push_back(step.paGain * 0.03125);
        qam.push_back(step.qam256Usage != 0 ? 1 : 0);
    }
    SectionWriter out(file, section, handleId);
    out.Put(rows::kPaModeMap.key, JoinToString(maps, ","));
    out.Put(rows::kDc2dcLevel.key, JoinToString(levels, ","));
    out.Put(rows::kPrf.key, JoinArrayToString(prf.data(), kTxTpcPaSteps, ","));
    out.Put(rows::kPaGain.key, JoinFixedToString(gain, 5, ","));
    out.Put(rows::kQam256Usage.key, JoinToString(qam, ","));
    return out.Written();
}

bool WriteTxCouplerLossToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                              const TxTpcSetting& setting) {
    SectionWriter out(file, section, handleId);
    for (size_t u = 0; u < kTxTpcPaModes; ++u) {
        out.Put(KeyOf(rows::kCouplerLoss, u), DbList(&setting.couplerLoss[u], 1));
    }
    return out.Written();
}

bool WriteTxCompTableToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                            const TxTpcSetting& setting) {
    std::vector<unsigned char> indexes;
    for (const TxTpcPaModeSetting& mode : setting.paMode) {
        indexes.push_back(mode.prfIndex);
    }
    SectionWriter out(file, section, handleId);
    out.Put(rows::kPrfIndex.key, JoinToString(indexes, ","));
    for (size_t u = 0; u < kTxTpcPaModes; ++u) {
        const TxTpcPaModeSetting& mode = setting.paMode[u];
        out.Put(KeyOf(rows::kSubbandPaGain, u), DbList(mode.subbandPaGain, kTxTpcFrequencies));
        out.Put(KeyOf(rows::kTemperatureOffsetPaGain, u),
                DbList(mode.temperatureOffsetPaGain, kTxTpcTemperatureOffsets));
        out.Put(KeyOf(rows::kSubbandCouplerLoss, u),
                DbList(mode.subbandCouplerLoss, kTxTpcFrequencies));
        out.Put(KeyOf(rows::kTemperatureOffsetDetector, u),
                DbList(mode.temperatureOffsetDetector, kTxTpcTemperatureOffsets));
    }
    return out.Written();
}

}  // namespace QUORCalibrationLibrary
