/*
 * Moves the C2K Tx calibration record of one band class and RF mode between memory and an INI-form
 * file, in two halves that share a section: PA control and compensation. The reads go through
 * SectionReader, which tests that a list's key is present before parsing it; the sub-band channels
 * have a helper of their own. The writes go through one function that has each WriteString result
 * checked. Both directions build their keys from the same rows and key helpers, so a key must be
 * changed there to keep files readable. Neither half uses what the other stored, so they can run
 * in either order.
 */
#include "items/c2k/mmc2k_tx_calibration_sections.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/mmc2k_tx_config_rows.h"
#include "items/base/common_interface.h"
#include "items/c2k/mmc2k_subband_channels.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = mmc2k_tx_rows;

// Given to both RequireKey and the sub-band channel read, so an absent key carries the same code
// whichever helper finds it missing.
constexpr int kMissingKeyword = 2001;
// Five decimals hold a multiple of 1/32 dB exactly (1/32 is 0.03125), so the rounding in JoinedDb
// is the only loss on the way to the file.
constexpr int kDecimals = 5;
// The PA control read and write pair these keys with the record's fields by index, through their
// startEnd arrays; reorder all three together.
constexpr const char* kStartEndKeys[4] = {"Start0", "End0", "Start1", "End1"};
constexpr const char* kPaModeKeyNames[kMmC2kPaModeCount] = {"high", "middle", "low"};
// Indexed by PA mode, the inverse of PaModeOfLetter. X has no case there and falls to the default,
// so mode 3 still reads back as 3.
constexpr const char kPaModeLetters[4] = {'H', 'M', 'L', 'X'};
constexpr uint8_t kOtherPaMode = 3;

// Level 2 at temperature index 1 gives "2 temperature 1", the variable part of a PA compensation
// key. The last number is the index into temperatureC, not degrees.
std::string LevelKey(uint32_t level, uint32_t temperature) {
    return std::to_string(level) + " temperature " + std::to_string(temperature);
}
// paMode indexes the name table unchecked, so it must stay below kMmC2kPaModeCount; kOtherPaMode
// has no detector key.
std::string DetectorKey(uint32_t paMode, uint32_t temperature) {
    return std::string(kPaModeKeyNames[paMode]) + " temperature " + std::to_string(temperature);
}

void RequireKey(uint32_t handleId, TIniFile& file, const std::string& section,
                const std::string& key, CQuorErrorStatus& status) {
    RequireMmC2kKey(handleId, file, section, key, kMissingKeyword, status);
}

// The section's reader over its rows: every key but the start and end values must exist.
class SectionReader {
  public:
    // The file and status are held by reference and must outlive the reader. Row passes on a
    // pointer into m_section, so placed rows are used only while the reader lives.
    SectionReader(uint32_t handleId, TIniFile& file, uint32_t bandClass, uint32_t rfMode,
                  CQuorErrorStatus& status)
        : m_handleId(handleId),
          m_file(file),
          m_section(MmC2kTxSectionName(bandClass, rfMode)),
          m_status(status),
          m_reader(&file, status) {}

    const std::string& Section() const { return m_section; }
    ConfigReader& Reader() { return m_reader; }
    ConfigRow Row(const ConfigRow& row) const { return InSection(row, m_section.c_str()); }

    // Values are narrowed to T, the type of the destination field, with no range test at this
    // point. `name` fills the variable part of a key and stays null for fixed keys.
    template <typename T>
    void Integers(const ConfigRow& row, T* out, size_t count, const char* name = nullptr) {
        const ConfigRow placed = Row(row);
        // Tested before parsing, so that an absent key ends the read with the missing-key code
        // instead of passing for an empty list.
        RequireKey(m_handleId, m_file, m_section, ConfigKeyName(placed, name), m_status);
        const std::vector<int32_t> values = m_reader.IntegerList(placed, name, count);
        for (size_t i = 0; i < count; ++i) {
            // Every entry of `out` is set: if the reader returns three values for a count of
            // eight, the last five become 0.
            out[i] = static_cast<T>(i < values.size() ? values[i] : 0);
        }
    }
    void Reals(const ConfigRow& row, double* out, size_t count, const char* name = nullptr) {
        const ConfigRow placed = Row(row);
        RequireKey(m_handleId, m_file, m_section, ConfigKeyName(placed, name), m_status);
        const std::vector<double> values = m_reader.RealList(placed, name, count);
        for (size_t i = 0; i < count; ++i) {
            out[i] = i < values.size() ? values[i] : 0.0;
        }
    }
    // For keys whose value the caller reads itself as one integer or text. It tests the row's key
    // as it stands, so it suits only rows without a variable part.
    void Require(const ConfigRow& row) {
        RequireKey(m_handleId, m_file, m_section, row.key, m_status);
    }

  private:
    uint32_t m_handleId;
    TIniFile& m_file;
    std::string m_section;
    CQuorErrorStatus& m_status;
    ConfigReader m_reader;
};

// The match is case-sensitive: 'h' gives 3, as does the blank that PaModeLetters stores for an
// empty item.
uint8_t PaModeOfLetter(char letter) {
    switch (letter) {
        case 'H':
            return 0;
        case 'M':
            return 1;
        case 'L':
            return 2;
        default:
            return kOtherPaMode;
    }
}

// The first letter of each comma-separated token, at most eight.
std::vector<char> PaModeLetters(const std::string& text) {
    std::vector<char> letters;
    size_t at = 0;
    while (at <= text.size() && letters.size() < kMmC2kPaLevelCount) {
        // The last item has no comma after it; find then returns npos, which the minimum turns
        // into the end of the text.
        const size_t end = std::min(text.find(',', at), text.size());
        size_t first = at;
        while (first < end && (text[first] == ' ' || text[first] == '\t')) {
            ++first;
        }
        if (first < end) {
            letters.push_back(text[first]);
        } else if (end < text.size()) {
            // A blank holds the place of an empty item so that later letters keep their level:
            // "H,,L" gives H, blank, L. An empty item at the very end adds nothing, so "H," gives
            // H alone and an empty text gives no letters.
            letters.push_back(' ');
        }
        at = end + 1;
    }
    return letters;
}

void Write(uint32_t handleId, TIniFile& file, const std::string& section, const std::string& key,
           const std::string& text) {
    CheckCalibrationDataWritten(
        handleId, file.WriteString(section.c_str(), key.c_str(), text.c_str()), section.c_str());
}

// Rounds a copy, so the caller's record keeps its full precision after a write. If the conversion
// leaves no text, the key is written with an empty value.
std::string JoinedDb(TIniFile& file, const double* values, size_t count) {
    std::vector<double> rounded(values, values + count);
    for (double& value : rounded) {
        value = NearestThirtySecondDb(value);
    }
    char* text = nullptr;
    file.DoubleArrayToString(&text, rounded.data(), static_cast<int>(count), ',', kDecimals);
    return text != nullptr ? text : "";
}

}  // namespace

// Band class 0 with RF mode 1 gives "C2K BC0 TX EVDO". The modulo keeps the index inside the name
// table, so a mode past the end wraps to a valid name and is not refused.
std::string MmC2kTxSectionName(uint32_t bandClass, uint32_t rfMode) {
    return "C2K BC" + std::to_string(bandClass) + " TX " +
           kMmC2kRfModeNames[rfMode % kMmC2kRfModeCount];
}

double NearestThirtySecondDb(double valueDb) {
    // 1.04 dB is 33.28 steps; adding 0.5 and taking the floor gives 33, or 1.03125 dB. Floor,
    // unlike truncation, also sends negative halves upward: -1.5 steps become -1.
    return std::floor(valueDb * 32.0 + 0.5) / 32.0;
}

void ReadMmC2kPaControlSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                               uint32_t rfMode, CQuorErrorStatus& status,
                               MmC2kTxCalibrationData* record, MmC2kPaBiasData* paBias) {
    SectionReader section(handleId, file, bandClass, rfMode, status);
    ConfigReader& reader = section.Reader();
    // Same order as kStartEndKeys. These four are read without a Require call, which is what makes
    // them optional.
    int8_t* startEnd[4] = {&record->start0, &record->end0, &record->start1, &record->end1};
    for (size_t i = 0; i < 4; ++i) {
        *startEnd[i] =
            static_cast<int8_t>(reader.Integer(section.Row(rows::kStartEnd), kStartEndKeys[i]));
    }
    section.Require(rows::kSections);
    record->sectionCount = static_cast<uint8_t>(reader.Integer(section.Row(rows::kSections)));
    section.Require(rows::kPaModes);
    const std::vector<char> letters = PaModeLetters(reader.Text(section.Row(rows::kPaModes)));
    for (uint32_t level = 0; level < kMmC2kPaLevelCount; ++level) {
        // Levels past the end of the list get the "other" mode: "H,M" gives 0, 1 and then 3 for
        // the remaining six levels.
        record->level[level].paMode =
            level < letters.size() ? PaModeOfLetter(letters[level]) : kOtherPaMode;
    }
    // The file keeps one list per quantity while the record keeps one entry per level, so the
    // lists are read into local arrays and then transposed. A failure in any of these five lists
    // leaves the record's matching level fields as they were, though the start and end values,
    // section count and PA modes are already stored.
    int16_t prf[kMmC2kPaLevelCount];
    double gain[kMmC2kPaLevelCount];
    uint8_t vm0[kMmC2kPaLevelCount];
    uint8_t vm1[kMmC2kPaLevelCount];
    uint16_t dcdc[kMmC2kPaLevelCount];
    section.Integers(rows::kPrf, prf, kMmC2kPaLevelCount);
    section.Reals(rows::kPaGain, gain, kMmC2kPaLevelCount);
    section.Integers(rows::kVm0, vm0, kMmC2kPaLevelCount);
    section.Integers(rows::kVm1, vm1, kMmC2kPaLevelCount);
    section.Integers(rows::kDc2Dc, dcdc, kMmC2kPaLevelCount);
    for (uint32_t level = 0; level < kMmC2kPaLevelCount; ++level) {
        MmC2kPaOctLevel& entry = record->level[level];
        entry.prfDbm = prf[level];
        entry.paGainDb = gain[level];
        entry.vm0 = vm0[level];
        entry.vm1 = vm1[level];
        entry.dcdc = dcdc[level];
    }
    // word[0] is not touched here. The high levels take words 1 to 8 and the low levels words 9 to
    // 16, the layout WriteMmC2kPaControlSection expects.
    if (paBias != nullptr) {
        section.Integers(rows::kDc2DcHigh, &paBias->word[1], kMmC2kPaLevelCount);
        section.Integers(rows::kDc2DcLow, &paBias->word[1 + kMmC2kPaLevelCount],
                         kMmC2kPaLevelCount);
    }
    section.Integers(rows::kPhaseCompensation, record->phaseCompensation, kMmC2kPaModeCount);
    section.Reals(rows::kCouplerLoss, record->couplerLossDb, kMmC2kPaModeCount);
}

void ReadMmC2kTxCompensationSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                                    uint32_t rfMode, CQuorErrorStatus& status,
                                    MmC2kTxCalibrationData* record) {
    SectionReader section(handleId, file, bandClass, rfMode, status);
    // The helper makes its own key test, so no Require call precedes it. It fills record->channel
    // directly.
    ReadMmC2kSubbandChannels(handleId, file, section.Section(), bandClass, kMissingKeyword, status,
                             record->channel, ChannelRefusalDetail::kSectionKeyword);
    section.Integers(rows::kTemperatures, record->temperatureC, kMmC2kTemperatureCount);
    for (uint32_t level = 0; level < kMmC2kPaLevelCount; ++level) {
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            // The temporary string from LevelKey lives until the call returns, so the pointer
            // stays valid for both the key test and the read.
            section.Reals(rows::kPaCompensation, record->paGainCompensationDb[level][t],
                          kMmC2kSubbandCount, LevelKey(level, t).c_str());
        }
    }
    for (uint32_t mode = 0; mode < kMmC2kPaModeCount; ++mode) {
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            section.Reals(rows::kDetectorCompensation, record->detectorCompensationDb[mode][t],
                          kMmC2kSubbandCount, DetectorKey(mode, t).c_str());
        }
    }
}

void WriteMmC2kPaControlSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                                uint32_t rfMode, const MmC2kTxCalibrationData& record,
                                const MmC2kPaBiasData* paBias) {
    const std::string section = MmC2kTxSectionName(bandClass, rfMode);
    const int8_t startEnd[4] = {record.start0, record.end0, record.start1, record.end1};
    for (size_t i = 0; i < 4; ++i) {
        Write(handleId, file, section, kStartEndKeys[i], std::to_string(startEnd[i]));
    }
    Write(handleId, file, section, rows::kSections.key, std::to_string(record.sectionCount));
    std::string modes;
    int prf[kMmC2kPaLevelCount];
    double gain[kMmC2kPaLevelCount];
    unsigned char vm0[kMmC2kPaLevelCount];
    unsigned char vm1[kMmC2kPaLevelCount];
    unsigned short dcdc[kMmC2kPaLevelCount];
    for (uint32_t level = 0; level < kMmC2kPaLevelCount; ++level) {
        const MmC2kPaOctLevel& entry = record.level[level];
        modes += std::string(level == 0 ? "" : ",") +
                 kPaModeLetters[std::min<unsigned>(entry.paMode, kOtherPaMode)];
        // Takes the low byte as a signed number, so both 0xFFF6 and 0x00F6 are written as -10.
        // Only values in -128..127 come through unchanged.
        prf[level] = static_cast<int8_t>(entry.prfDbm & 0xFF);
        gain[level] = entry.paGainDb;
        vm0[level] = entry.vm0;
        vm1[level] = entry.vm1;
        dcdc[level] = entry.dcdc;
    }
    Write(handleId, file, section, rows::kPaModes.key, modes);
    Write(handleId, file, section, rows::kPrf.key, JoinArrayToString(prf, kMmC2kPaLevelCount, ","));
    Write(handleId, file, section, rows::kPaGain.key, JoinedDb(file, gain, kMmC2kPaLevelCount));
    Write(handleId, file, section, rows::kVm0.key, JoinArrayToString(vm0, kMmC2kPaLevelCount, ","));
    Write(handleId, file, section, rows::kVm1.key, JoinArrayToString(vm1, kMmC2kPaLevelCount, ","));
    Write(handleId, file, section, rows::kDc2Dc.key,
          JoinArrayToString(dcdc, kMmC2kPaLevelCount, ","));
    // Without a bias record the two DC2DC level keys are not written, and whatever the file holds
    // for them stays.
    if (paBias != nullptr) {
        Write(handleId, file, section, rows::kDc2DcHigh.key,
              JoinArrayToString(&paBias->word[1], kMmC2kPaLevelCount, ","));
        Write(handleId, file, section, rows::kDc2DcLow.key,
              JoinArrayToString(&paBias->word[1 + kMmC2kPaLevelCount], kMmC2kPaLevelCount, ","));
    }
    Write(handleId, file, section, rows::kPhaseCompensation.key,
          JoinArrayToString(record.phaseCompensation, kMmC2kPaModeCount, ","));
    Write(handleId, file, section, rows::kCouplerLoss.key,
          JoinedDb(file, record.couplerLossDb, kMmC2kPaModeCount));
}

void WriteMmC2kTxCompensationSection(uint32_t handleId, TIniFile& file, uint32_t bandClass,
                                     uint32_t rfMode, const MmC2kTxCalibrationData& record) {
    const std::string section = MmC2kTxSectionName(bandClass, rfMode);
    // Channels go out as stored, end marks included, with no check against the band class; that
    // check happens when the section is read.
    Write(handleId, file, section, rows::kSubbandChannels.key,
          JoinArrayToString(record.channel, kMmC2kSubbandCount, ","));
    Write(handleId, file, section, rows::kTemperatures.key,
          JoinToString(std::vector<signed char>(record.temperatureC,
                                                record.temperatureC + kMmC2kTemperatureCount),
                       ","));
    // The loops cover the same levels, modes and temperature indices as the read, which requires
    // each of these keys; shortening one side alone would make written files unreadable.
    for (uint32_t level = 0; level < kMmC2kPaLevelCount; ++level) {
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            Write(handleId, file, section,
                  ConfigKeyName(rows::kPaCompensation, LevelKey(level, t).c_str()),
                  JoinedDb(file, record.paGainCompensationDb[level][t], kMmC2kSubbandCount));
        }
    }
    for (uint32_t mode = 0; mode < kMmC2kPaModeCount; ++mode) {
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            Write(handleId, file, section,
                  ConfigKeyName(rows::kDetectorCompensation, DetectorKey(mode, t).c_str()),
                  JoinedDb(file, record.detectorCompensationDb[mode][t], kMmC2kSubbandCount));
        }
    }
}

// The result is as long as the list, up to eight, and is not padded: "H,L" gives two modes, 0 and
// 2. A caller needing a mode per level must fill the rest itself, as ReadMmC2kPaControlSection
// does.
std::vector<uint8_t> C2kPaModesOfLetters(const std::string& text) {
    std::vector<uint8_t> modes;
    for (const char letter : PaModeLetters(text)) {
        modes.push_back(PaModeOfLetter(letter));
    }
    return modes;
}

char C2kPaModeLetter(uint32_t paMode) {
    return kPaModeLetters[paMode < kMmC2kPaModeCount ? paMode : kOtherPaMode];
}

}  // namespace QUORCalibrationLibrary
