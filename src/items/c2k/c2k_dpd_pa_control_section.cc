#include "items/c2k/c2k_dpd_pa_control_section.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_dpd_config_rows.h"
#include "items/base/common_interface.h"
#include "items/c2k/mmc2k_subband_channels.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = c2k_dpd_rows;

constexpr int32_t kMissingSection = 2000;
constexpr int32_t kMissingKeyword = 2001;
constexpr const char* kStartEndKeys[4] = {"Start0", "End0", "Start1", "End1"};
constexpr char kPaModeLetters[3] = {'H', 'M', 'L'};

int16_t ThirtySeconds(int32_t value) {
    return static_cast<int16_t>(value * 32);
}
int16_t ThirtySeconds(double value) {
    return static_cast<int16_t>(std::trunc(value * 32.0));
}

std::string Decimals(int32_t thirtySeconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", thirtySeconds / 32.0);
    return text;
}

template <typename T, typename Format>
std::string Joined(const T* values, size_t count, Format format) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + format(values[i]);
    }
    return text;
}

std::string Integer(int32_t value) {
    return std::to_string(value);
}

// H, M and L are the PA modes 0, 1 and 2; any other first letter of an entry reads as H.
uint16_t PaModeOfLetter(char letter) {
    return letter == 'M' ? 1 : letter == 'L' ? 2 : 0;
}

std::string LevelTemperatureKey(uint32_t level, uint32_t temperature) {
    return std::to_string(level) + " temperature " + std::to_string(temperature);
}

class BlockReader {
  public:
    BlockReader(uint32_t handleId, TIniFile& file, const std::string& section,
                CQuorErrorStatus& status)
        : m_handleId(handleId),
          m_file(file),
          m_section(section),
          m_status(status),
          m_reader(&file, status) {}

    ConfigRow Row(const ConfigRow& row) const { return InSection(row, m_section.c_str()); }
    ConfigReader& Reader() { return m_reader; }
    void Require(const ConfigRow& row, const char* name = nullptr) {
        RequireMmC2kKey(m_handleId, m_file, m_section, ConfigKeyName(Row(row), name),
                        kMissingKeyword, m_status);
    }
    // The list's values in a zeroed array: missing values read as 0, extra ones are ignored.
    template <typename T>
    std::vector<T> Integers(const ConfigRow& row, size_t count, const char* name = nullptr) {
        std::vector<T> out(count, T{});
        const std::vector<int32_t> values = m_reader.IntegerList(Row(row), name, count);
        for (size_t i = 0; i < values.size() && i < count; ++i) {
            out[i] = static_cast<T>(values[i]);
        }
        return out;
    }
    std::vector<double> Reals(const ConfigRow& row, size_t count, const char* name = nullptr) {
        std::vector<double> out(count, 0.0);
        const std::vector<double> values = m_reader.RealList(Row(row), name, count);
        for (size_t i = 0; i < values.size() && i < count; ++i) {
            out[i] = values[i];
        }
        return out;
    }

  private:
    uint32_t m_handleId;
    TIniFile& m_file;
    std::string m_section;
    CQuorErrorStatus& m_status;
    ConfigReader m_reader;
};

}  // namespace

std::string C2kDpdSectionName(uint32_t bandClass, uint32_t mode) {
    return "C2K BC" + std::to_string(bandClass) + " DPD " + kC2kDpdModeNames[mode % kC2kDpdRfModes];
}

void ReadC2kDpdPaControlSection(uint32_t handleId, TIniFile& file, const std::string& section,
                                uint32_t bandClass, CQuorErrorStatus& status,
                                C2kDpdPaControlBlock* block) {
    if (!file.SectionExists(section.c_str())) {
        status.SetError(kMissingSection, ErrorDetailSection(section.c_str()).c_str());
        throw status;
    }
    BlockReader reader(handleId, file, section, status);
    const std::vector<int16_t> tr = reader.Integers<int16_t>(rows::kTrValue, kC2kDpdSubbands);
    std::copy(tr.begin(), tr.end(), block->trValue);
    for (uint32_t level = 0; level < kC2kDpdPaLevels; ++level) {
        const std::string name = std::to_string(level);
        const std::vector<int16_t> fdb =
            reader.Integers<int16_t>(rows::kFdb, kC2kDpdSubbands, name.c_str());
        const std::vector<int16_t> ptar =
            reader.Integers<int16_t>(rows::kPtarThTmp, kC2kDpdSubbands, name.c_str());
        for (uint32_t s = 0; s < kC2kDpdSubbands; ++s) {
            block->subband[s].fdb[level] = fdb[s];
            block->subband[s].ptarThTmp[level] = ptar[s];
        }
    }
    int16_t* startEnd[4] = {&block->start0, &block->end0, &block->start1, &block->end1};
    for (size_t i = 0; i < 4; ++i) {
        *startEnd[i] =
            ThirtySeconds(reader.Reader().Integer(reader.Row(rows::kStartEnd), kStartEndKeys[i]));
    }
    block->sectionCount =
        static_cast<uint8_t>(reader.Reader().Integer(reader.Row(rows::kSections)));
    const std::string modes = reader.Reader().Text(reader.Row(rows::kPaModes));
    size_t at = 0;
    for (uint32_t i = 0; i < kC2kDpdPaSections && at <= modes.size(); ++i) {
        const size_t end = std::min(modes.find(',', at), modes.size());
        size_t first = at;
        while (first < end && (modes[first] == ' ' || modes[first] == '\t')) {
            ++first;
        }
        block->section[i].paMode = first < end ? PaModeOfLetter(modes[first]) : 0;
        at = end + 1;
    }
    const std::vector<int32_t> prf = reader.Integers<int32_t>(rows::kPrf, kC2kDpdPaSections);
    const std::vector<double> gain = reader.Reals(rows::kPaGain, kC2kDpdPaSections);
    const std::vector<uint16_t> vm0 = reader.Integers<uint16_t>(rows::kVm0, kC2kDpdPaSections);
    const std::vector<uint16_t> vm1 = reader.Integers<uint16_t>(rows::kVm1, kC2kDpdPaSections);
    const std::vector<uint16_t> dc2dc = reader.Integers<uint16_t>(rows::kDc2Dc, kC2kDpdPaSections);
    for (uint32_t i = 0; i < kC2kDpdPaSections; ++i) {
        C2kDpdPaSection& entry = block->section[i];
        entry.prf = ThirtySeconds(prf[i]);
        entry.paGain = ThirtySeconds(gain[i]);
        entry.vm0 = vm0[i];
        entry.vm1 = vm1[i];
        entry.dc2dc = dc2dc[i];
    }
    const std::vector<int16_t> phase = reader.Integers<int16_t>(rows::kPhaseCompensation, 3);
    std::copy(phase.begin(), phase.end(), block->phaseCompensation);
    block->aptToDpd = ThirtySeconds(reader.Reader().Integer(reader.Row(rows::kAptToDpd)));
    block->dpdToApt = ThirtySeconds(reader.Reader().Integer(reader.Row(rows::kDpdToApt)));
    ReadMmC2kSubbandChannels(handleId, file, section, bandClass, kMissingKeyword, status,
                             block->subbandChannel, ChannelRefusalDetail::kSectionKeywordChannel);
    reader.Require(rows::kTemperatures);
    const std::vector<int8_t> temperatures =
        reader.Integers<int8_t>(rows::kTemperatures, kC2kDpdTemperatures);
    std::copy(temperatures.begin(), temperatures.end(), block->temperatureC);
    for (uint32_t level = 0; level < kC2kDpdPaLevels; ++level) {
        for (uint32_t t = 0; t < kC2kDpdTemperatures; ++t) {
            const std::string name = LevelTemperatureKey(level, t);
            reader.Require(rows::kTxCompensation, name.c_str());
            const std::vector<double> values =
                reader.Reals(rows::kTxCompensation, kC2kDpdSubbands, name.c_str());
            for (uint32_t s = 0; s < kC2kDpdSubbands; ++s) {
                block->txCompensation[level][t][s] = ThirtySeconds(values[s]);
            }
        }
    }
}

void WriteC2kDpdPaControlSection(uint32_t handleId, TIniFile& file, const std::string& section,
                                 const C2kDpdPaControlBlock& block) {
    const char* s = section.c_str();
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(handleId, file.WriteString(s, key.c_str(), value.c_str()), s);
    };
    const auto whole = [](int16_t value) { return Integer(value / 32); };
    write(rows::kTrValue.key, Joined(block.trValue, kC2kDpdSubbands, Integer));
    for (uint32_t level = 0; level < kC2kDpdPaLevels; ++level) {
        int16_t fdb[kC2kDpdSubbands];
        int16_t ptar[kC2kDpdSubbands];
        for (uint32_t b = 0; b < kC2kDpdSubbands; ++b) {
            fdb[b] = block.subband[b].fdb[level];
            ptar[b] = block.subband[b].ptarThTmp[level];
        }
        const std::string name = std::to_string(level);
        write(ConfigKeyName(rows::kFdb, name.c_str()), Joined(fdb, kC2kDpdSubbands, Integer));
        write(ConfigKeyName(rows::kPtarThTmp, name.c_str()),
              Joined(ptar, kC2kDpdSubbands, Integer));
    }
    const int16_t startEnd[4] = {block.start0, block.end0, block.start1, block.end1};
    for (size_t i = 0; i < 4; ++i) {
        write(kStartEndKeys[i], whole(startEnd[i]));
    }
    write(rows::kSections.key, Integer(block.sectionCount));
    const C2kDpdPaSection* sections = block.section;
    write(rows::kPaModes.key, Joined(sections, kC2kDpdPaSections, [](const C2kDpdPaSection& e) {
              return std::string(1, e.paMode < 3 ? kPaModeLetters[e.paMode] : 'H');
          }));
    write(rows::kPrf.key, Joined(sections, kC2kDpdPaSections,
                                 [&](const C2kDpdPaSection& e) { return whole(e.prf); }));
    write(rows::kPaGain.key, Joined(sections, kC2kDpdPaSections,
                                    [](const C2kDpdPaSection& e) { return Decimals(e.paGain); }));
    write(rows::kVm0.key, Joined(sections, kC2kDpdPaSections,
                                 [](const C2kDpdPaSection& e) { return Integer(e.vm0); }));
    write(rows::kVm1.key, Joined(sections, kC2kDpdPaSections,
                                 [](const C2kDpdPaSection& e) { return Integer(e.vm1); }));
    write(rows::kDc2Dc.key, Joined(sections, kC2kDpdPaSections,
                                   [](const C2kDpdPaSection& e) { return Integer(e.dc2dc); }));
    write(rows::kPhaseCompensation.key, Joined(block.phaseCompensation, 3, Integer));
    write(rows::kAptToDpd.key, whole(block.aptToDpd));
    write(rows::kDpdToApt.key, whole(block.dpdToApt));
    write(rows::kSubbandChannels.key, Joined(block.subbandChannel, kC2kDpdSubbands, Integer));
    write(rows::kTemperatures.key, Joined(block.temperatureC, kC2kDpdTemperatures, Integer));
    for (uint32_t level = 0; level < kC2kDpdPaLevels; ++level) {
        for (uint32_t t = 0; t < kC2kDpdTemperatures; ++t) {
            write(ConfigKeyName(rows::kTxCompensation, LevelTemperatureKey(level, t).c_str()),
                  Joined(block.txCompensation[level][t], kC2kDpdSubbands, Decimals));
        }
    }
}

void WriteC2kDpdGainTables(uint32_t handleId, TIniFile& file, const std::string& section,
                           const C2kDpdResultBlock& result) {
    const char* s = section.c_str();
    char key[48];
    for (uint32_t b = 0; b < kC2kDpdSubbands; ++b) {
        for (uint32_t n = 0; n < kC2kDpdGainNumbers; ++n) {
            std::snprintf(key, sizeof key, "Subband%u AM Gain Num%u", b, n);
            CheckCalibrationDataWritten(
                handleId,
                file.WriteString(s, key,
                                 Joined(result.amGain[b][n], kC2kDpdGainPoints, Integer).c_str()),
                s);
        }
    }
    for (uint32_t b = 0; b < kC2kDpdSubbands; ++b) {
        for (uint32_t n = 0; n < kC2kDpdGainNumbers; ++n) {
            std::snprintf(key, sizeof key, "Subband%u PM Gain Num%u", b, n);
            CheckCalibrationDataWritten(
                handleId,
                file.WriteString(s, key,
                                 Joined(result.pmGain[b][n], kC2kDpdGainPoints, Integer).c_str()),
                s);
        }
    }
}

}  // namespace QUORCalibrationLibrary
