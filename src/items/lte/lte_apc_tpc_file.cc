// The LTE Tx power item's TPC record in its file form, in the band's TPC section: read from the
// INI file of initial values, written to the calibration-data file. dB values are 1/32 dB in
// the record, PRFs 0.1 dBm; conversions to the record truncate.

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_tpc_config_rows.h"
#include "items/lte/lte_apc_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kModeLetters[kLteTpcPaModes] = {'H', 'M', 'L'};
constexpr size_t kDc2dcTextLimit = 9;

// The compensation keys of a PA mode (high, middle, low); a row key carries its temperature
// row, 1 to 8.
struct ModeKeys {
    const char* paGainRow;
    const char* detectorRow;
    const char* detectorPlain;  // the calibration temperature's detector row without its suffix
    const char* couplerLoss;
};
constexpr ModeKeys kModeKeys[kLteTpcPaModes] = {
    {"Tx compensation pa gain pa high temperature %d",
     "Tx compensation power detector pa high temperature %d",
     "Tx compensation power detector pa high", "Tx compensation power detector coupler loss high"},
    {"Tx compensation pa gain pa middle temperature %d",
     "Tx compensation power detector pa middle temperature %d",
     "Tx compensation power detector pa middle",
     "Tx compensation power detector coupler loss middle"},
    {"Tx compensation pa gain pa low temperature %d",
     "Tx compensation power detector pa low temperature %d",
     "Tx compensation power detector pa low", "Tx compensation power detector coupler loss low"},
};

std::string RowKey(const char* format, size_t temperature) {
    char key[96];
    std::snprintf(key, sizeof key, format, static_cast<int>(temperature + 1));
    return key;
}

std::string PaGainRowKey(size_t mode, size_t temperature) {
    return RowKey(kModeKeys[mode].paGainRow, temperature);
}

std::string DetectorRowKey(size_t mode, size_t temperature) {
    return RowKey(kModeKeys[mode].detectorRow, temperature);
}

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : text + ",") {
        if (c == ',') {
            const size_t first = token.find_first_not_of(" \t");
            const size_t last = token.find_last_not_of(" \t");
            tokens.push_back(first == std::string::npos ? ""
                                                        : token.substr(first, last - first + 1));
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

template <typename T, typename Format>
std::string Joined(const T* values, size_t count, Format format) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + format(values[i]);
    }
    return text;
}

std::string Decimal(double value, int decimals) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

std::string CLteApcClass::TpcSectionName(uint16_t bandNumber) const {
    return "LTE BAND" + std::to_string(bandNumber) + " TPC";
}

void CLteApcClass::ReadDc2dcLevels(ConfigReader& reader, const ConfigRow& row,
                                   uint8_t (&levels)[kLteTpcLevels]) {
    const std::vector<std::string> texts = Tokens(reader.Raw(row, nullptr));
    for (size_t level = 0; level < kLteTpcLevels; ++level) {
        // Only an absent key takes the default levels: a level the list leaves out, or an
        // empty entry, names no level and would read as a voltage nobody chose.
        const std::string text = level < texts.size() ? texts[level] : std::string();
        if (text.empty()) {
            reader.Refuse(row, nullptr, reader.Raw(row, nullptr),
                          "a DC-DC level text for each of the 8 levels");
        }
        if (text.size() > kDc2dcTextLimit) {
            reader.Refuse(row, nullptr, text, "a level text of at most 9 characters");
        }
        levels[level] = static_cast<uint8_t>(
            GetDc2dcLevelIndex(text.c_str(), PackDc2dcLevelOptions(false, false, 0)));
    }
}

std::string CLteApcClass::Dc2dcLevelsText(const uint8_t (&levels)[kLteTpcLevels]) {
    return Joined(levels, kLteTpcLevels,
                  [](uint8_t level) { return std::string(GetDc2dcLevelString(level, 53)); });
}

bool CLteApcClass::ReadTpcTableFromFile(TIniFile* file, uint8_t bandIndex, LteTpcRecord& record) {
    record = LteTpcRecord{};
    const std::string section = TpcSectionName(BandNumber(bandIndex));
    if (file == nullptr || !file->SectionExists(section.c_str())) {
        return true;
    }
    return ReadTpcSection(*file, section, bandIndex, record);
}

bool CLteApcClass::ReadTpcSection(TIniFile& fileRef, const std::string& section, uint8_t bandIndex,
                                  LteTpcRecord& record) {
    namespace rows = lte_tpc_rows;
    TIniFile* file = &fileRef;
    record = LteTpcRecord{};
    ConfigReader reader(file, ItemStatus());
    const auto row = [&](const ConfigRow& r) { return InSection(r, section.c_str()); };
    const auto keyed = [&](const ConfigRow& r, const std::string& key) {
        return InSection(WithKey(r, key.c_str()), section.c_str());
    };
    record.levelCount = static_cast<uint8_t>(reader.Integer(row(rows::kLevelCount)));
    const std::vector<double> start = reader.RealListOver(row(rows::kHysteresisStart), nullptr, 2,
                                                          rows::kHysteresisStart.defaultText);
    const std::vector<double> end = reader.RealListOver(row(rows::kHysteresisEnd), nullptr, 2,
                                                        rows::kHysteresisEnd.defaultText);
    record.hysteresisStart1 = static_cast<int16_t>(start[0] * 32);
    record.hysteresisStart2 = static_cast<int16_t>(start[1] * 32);
    record.hysteresisEnd1 = static_cast<int16_t>(end[0] * 32);
    record.hysteresisEnd2 = static_cast<int16_t>(end[1] * 32);

    const std::vector<std::string> modes = Tokens(reader.Raw(row(rows::kPaModes), nullptr));
    const std::vector<double> prf =
        reader.RealListOver(row(rows::kPrf), nullptr, kLteTpcLevels, rows::kPrf.defaultText);
    const std::vector<double> gain =
        reader.RealListOver(row(rows::kPaGain), nullptr, kLteTpcLevels, rows::kPaGain.defaultText);
    ReadDc2dcLevels(reader, row(rows::kDc2dcLevel), record.dc2dcLevel);
    const std::vector<int32_t> vbias = reader.IntegerListOver(
        row(rows::kVbiasDac), nullptr, kLteTpcLevels, rows::kVbiasDac.defaultText);
    const std::vector<int32_t> vm0 =
        reader.IntegerListOver(row(rows::kVm0), nullptr, kLteTpcLevels, rows::kVm0.defaultText);
    const std::vector<int32_t> vm1 =
        reader.IntegerListOver(row(rows::kVm1), nullptr, kLteTpcLevels, rows::kVm1.defaultText);
    for (size_t level = 0; level < kLteTpcLevels; ++level) {
        const std::string letter = level < modes.size() ? modes[level] : "H";
        // A letter other than H, M or L names no PA mode; read as M it would drive the level
        // in a mode nobody chose.
        if (!letter.empty() && letter[0] != 'H' && letter[0] != 'M' && letter[0] != 'L') {
            reader.Refuse(row(rows::kPaModes), nullptr, reader.Raw(row(rows::kPaModes), nullptr),
                          "PA mode " + letter + " is none of H, M, L");
        }
        record.paMode[level] = letter.empty() || letter[0] == 'H' ? 0 : (letter[0] == 'L' ? 2 : 1);
        record.prf[level] = static_cast<int16_t>(prf[level] * 10);
        record.paGain[level] = static_cast<uint16_t>(gain[level] * 32);
        record.vbiasDac[level] = static_cast<uint16_t>(vbias[level]);
        record.vm0[level] = static_cast<uint8_t>(vm0[level]);
        record.vm1[level] = static_cast<uint8_t>(vm1[level]);
    }

    for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
        for (size_t m = 0; m < kLteTpcPaModes; ++m) {
            const std::vector<double> values =
                reader.RealListOver(keyed(rows::kCompensationRow, PaGainRowKey(m, t)), nullptr,
                                    kLteTpcSubbands, rows::kCompensationRow.defaultText);
            for (size_t k = 0; k < kLteTpcSubbands; ++k) {
                record.paCompensation[m][t][k] = static_cast<int16_t>(values[k] * 32);
            }
        }
    }

    // The sub-band frequencies: EARFCNs when given, else 100 kHz; each within the band's uplink.
    const bool byEarfcn = file->KeyExists(section.c_str(), rows::kSubbandEarfcn.key);
    const ConfigRow frequencyRow = row(byEarfcn ? rows::kSubbandEarfcn : rows::kSubbandFrequency);
    const std::vector<int32_t> entries =
        reader.IntegerListOver(frequencyRow, nullptr, kLteTpcSubbands, frequencyRow.defaultText);
    const S_LTE_BAND_RANGE_T uplink = GetBandFrequencyInfo(bandIndex, false);
    for (size_t k = 0; k < kLteTpcSubbands; ++k) {
        if (entries[k] == 0) {
            continue;
        }
        const double frequency =
            byEarfcn
                ? ConvertEarfcnToFrequency(bandIndex, static_cast<uint16_t>(entries[k]), false) +
                      0.5
                : entries[k];
        if (frequency / 10.0 < uplink.low - 1e-6 || frequency / 10.0 > uplink.high + 1e-6) {
            reader.Refuse(frequencyRow, nullptr, std::to_string(entries[k]),
                          "a sub-band outside the band's uplink");
        }
        record.subbandFrequency[k] = static_cast<uint16_t>(frequency);
    }

    for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
        for (size_t m = 0; m < kLteTpcPaModes; ++m) {
            std::string key = DetectorRowKey(m, t);
            // The calibration temperature's row may be given without its suffix.
            const std::string plain = kModeKeys[m].detectorPlain;
            if (t == m_calTemperatureIndex && file->KeyExists(section.c_str(), plain.c_str())) {
                key = plain;
            }
            const std::vector<double> values =
                reader.RealListOver(keyed(rows::kCompensationRow, key), nullptr, kLteTpcSubbands,
                                    rows::kCompensationRow.defaultText);
            for (size_t k = 0; k < kLteTpcSubbands; ++k) {
                record.detectorCompensation[m][t][k] = static_cast<int16_t>(values[k] * 32);
            }
        }
    }
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        const std::string key = kModeKeys[m].couplerLoss;
        record.couplerLoss[m] =
            static_cast<int16_t>(reader.Real(keyed(rows::kCouplerLoss, key)) * 32);
    }
    record.temperatureIndex = m_initTemperatureIndex;
    return true;
}

bool CLteApcClass::WriteTpcTableToFile(TIniFile& file, uint8_t bandIndex,
                                       const LteTpcRecord& record) {
    return WriteTpcSection(file, TpcSectionName(BandNumber(bandIndex)), record, true);
}

bool CLteApcClass::WriteTpcSection(TIniFile& file, const std::string& section,
                                   const LteTpcRecord& record, bool withVm) {
    bool written = true;
    const auto put = [&](const std::string& key, const std::string& value) {
        written = CheckCalibrationDataWritten(
                      ItemHandleId(), file.WriteString(section.c_str(), key.c_str(), value.c_str()),
                      section.c_str()) &&
                  written;
    };
    const auto db = [](int value) { return Decimal(value / 32.0, 5); };
    put("Pa control level", std::to_string(record.levelCount));
    put("Temperature Index", std::to_string(record.temperatureIndex + 1));
    put("Hysteresis start", db(record.hysteresisStart1) + "," + db(record.hysteresisStart2));
    put("Hysteresis end", db(record.hysteresisEnd1) + "," + db(record.hysteresisEnd2));
    put("Pa control pa mode", Joined(record.paMode, kLteTpcLevels, [](uint8_t mode) {
            return std::string(1, mode < kLteTpcPaModes ? kModeLetters[mode] : 'H');
        }));
    put("Pa control prf",
        Joined(record.prf, kLteTpcLevels, [](int16_t prf) { return Decimal(prf / 10.0, 1); }));
    put("Pa control pa gain", Joined(record.paGain, kLteTpcLevels, db));
    put("Pa control dc2dc level", Dc2dcLevelsText(record.dc2dcLevel));
    const auto integer = [](int value) { return std::to_string(value); };
    put("Pa control vbias dac", Joined(record.vbiasDac, kLteTpcLevels, integer));
    if (withVm) {
        put("Pa control vm0", Joined(record.vm0, kLteTpcLevels, integer));
        put("Pa control vm1", Joined(record.vm1, kLteTpcLevels, integer));
    }
    for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
        for (size_t m = 0; m < kLteTpcPaModes; ++m) {
            put(PaGainRowKey(m, t), Joined(record.paCompensation[m][t], kLteTpcSubbands, db));
        }
    }
    put("Tx compensation pa gain frequency(100KHz)",
        Joined(record.subbandFrequency, kLteTpcSubbands, integer));
    for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
        for (size_t m = 0; m < kLteTpcPaModes; ++m) {
            put(DetectorRowKey(m, t),
                Joined(record.detectorCompensation[m][t], kLteTpcSubbands, db));
        }
    }
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        put(kModeKeys[m].couplerLoss, db(record.couplerLoss[m]));
    }
    if (!written) {
        ItemStatus().SetError(3000, "QUORCalibrationLibrary::CLteApcClass::WriteTpcTableToFile");
    }
    return written;
}

}  // namespace QUORCalibrationLibrary
