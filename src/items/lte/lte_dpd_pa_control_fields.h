#pragma once
// The PA control fields that every LTE DPD generation's PA record holds under the same names
// (paControlLevel, temperatureIndex, hysteresis, paMode, prf, paGain, dc2dcLevel, vbiasDac,
// vm0, vm1) and the compensation tables by PA level and temperature: how each is read from a
// DPD section of the INI file and written back to the calibration-data file. The records lay
// them out differently; the generations read and write them in their own orders.
//
// Conversions: dB to 1/32 dB and dBm to 0.1 dBm truncated toward zero, in signed 16 bits; the
// temperature index is 1-based in the files and 0-based in the record (0 is the first, a
// missing key fails); PA mode "H" 0, "L" 2, any other letter 1, written back "H", "M", "L" ("H" for
// any other value).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "items/base/lte/lte_dpd_config_rows.h"

namespace QUORCalibrationLibrary {

// Texts of the DPD sections' values.
namespace lte_dpd_texts {

inline constexpr uint8_t kDc2dcLevelStringCount = 53;
inline constexpr const char* kPaLevelNames[3] = {"high", "middle", "low"};

int16_t Scaled(double value, double scale);
std::string Joined(const std::vector<std::string>& values);
std::string Fixed(double value, const char* format);
// The words of a list separated by commas or blanks.
std::vector<std::string> Words(const std::string& text);
// A 1/32 dB value in dB with five decimals.
std::string Db(int16_t value);
// The name part of a compensation key: "<high|middle|low> temperature <t + 1>".
std::string CompensationName(int level, int temperature);

template <typename Value, typename Format>
std::string List(const Value* values, size_t count, Format format) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        texts.push_back(format(values[i]));
    }
    return Joined(texts);
}

}  // namespace lte_dpd_texts

enum class LteDpdPaField : uint8_t {
    kLevel,
    kTemperatureIndex,
    kHysteresisStart,
    kHysteresisEnd,
    kPaMode,
    kPrf,
    kPaGain,
    kDc2dcLevel,
    kVbiasDac,
    kVm0,
    kVm1,
};

// The PA control fields in the PA control table's order, the order a section holds them.
constexpr LteDpdPaField kLteDpdPaFieldOrder[] = {LteDpdPaField::kLevel,
                                                 LteDpdPaField::kTemperatureIndex,
                                                 LteDpdPaField::kHysteresisStart,
                                                 LteDpdPaField::kHysteresisEnd,
                                                 LteDpdPaField::kPaMode,
                                                 LteDpdPaField::kPrf,
                                                 LteDpdPaField::kPaGain,
                                                 LteDpdPaField::kDc2dcLevel,
                                                 LteDpdPaField::kVbiasDac,
                                                 LteDpdPaField::kVm0,
                                                 LteDpdPaField::kVm1};

// How a generation reads and writes what differs: the DC-DC text to its level (exact, or the
// nearest level at or above it) and the PRF's written form.
struct LteDpdPaFieldForm {
    uint32_t (*dc2dcLevel)(const char* text, uint32_t options);
    const char* prfFormat;
};

const ConfigRow& LteDpdPaFieldRow(LteDpdPaField field);

// The 0-based temperature index of a DPD section from its 1-based "Temperature Index" (0 is
// the first as well). A section without the key fails with 1002 naming the section and the
// key: the PA record has no calibration temperature to stand in for it.
uint8_t ReadLteDpdTemperatureIndex(ConfigReader& reader, const char* section);

template <typename Record>
void ReadLteDpdPaField(ConfigReader& reader, const char* section, LteDpdPaField field,
                       const LteDpdPaFieldForm& form, Record* record) {
    namespace texts = lte_dpd_texts;
    const ConfigRow row = InSection(LteDpdPaFieldRow(field), section);
    constexpr size_t kLevels = sizeof record->paMode;
    const auto integers = [&](auto& target) {
        const std::vector<int32_t> values = reader.IntegerList(row, nullptr, kLevels);
        for (size_t i = 0; i < values.size(); ++i) {
            target[i] = static_cast<std::remove_reference_t<decltype(target[0])>>(values[i]);
        }
    };
    const auto scaled = [&](auto& target, double scale) {
        const std::vector<double> values = reader.RealList(row, nullptr, kLevels);
        for (size_t i = 0; i < values.size(); ++i) {
            target[i] = texts::Scaled(values[i], scale);
        }
    };
    switch (field) {
        case LteDpdPaField::kLevel:
            record->paControlLevel = static_cast<uint8_t>(reader.Integer(row));
            break;
        case LteDpdPaField::kTemperatureIndex:
            record->temperatureIndex = ReadLteDpdTemperatureIndex(reader, section);
            break;
        case LteDpdPaField::kHysteresisStart:
        case LteDpdPaField::kHysteresisEnd: {
            const size_t end = field == LteDpdPaField::kHysteresisEnd ? 1 : 0;
            const std::vector<double> values = reader.RealList(row, nullptr, 2);
            for (size_t i = 0; i < values.size(); ++i) {
                record->hysteresis[i][end] = texts::Scaled(values[i], 32.0);
            }
            break;
        }
        case LteDpdPaField::kPaMode: {
            const std::vector<std::string> modes = texts::Words(reader.Text(row));
            for (size_t i = 0; i < modes.size() && i < kLevels; ++i) {
                record->paMode[i] = modes[i] == "H" ? 0 : modes[i] == "L" ? 2 : 1;
            }
            break;
        }
        case LteDpdPaField::kPrf:
            scaled(record->prf, 10.0);
            break;
        case LteDpdPaField::kPaGain:
            scaled(record->paGain, 32.0);
            break;
        case LteDpdPaField::kDc2dcLevel: {
            const std::vector<std::string> levels = texts::Words(reader.Text(row));
            for (size_t i = 0; i < levels.size() && i < kLevels; ++i) {
                record->dc2dcLevel[i] = static_cast<uint8_t>(form.dc2dcLevel(levels[i].c_str(), 0));
            }
            break;
        }
        case LteDpdPaField::kVbiasDac:
            integers(record->vbiasDac);
            break;
        case LteDpdPaField::kVm0:
            integers(record->vm0);
            break;
        case LteDpdPaField::kVm1:
            integers(record->vm1);
            break;
    }
}

template <typename Record>
std::string LteDpdPaFieldText(const Record& record, LteDpdPaField field,
                              const LteDpdPaFieldForm& form) {
    namespace texts = lte_dpd_texts;
    constexpr size_t kLevels = sizeof record.paMode;
    const auto integer = [](auto v) { return std::to_string(v); };
    switch (field) {
        case LteDpdPaField::kLevel:
            return std::to_string(record.paControlLevel);
        case LteDpdPaField::kTemperatureIndex:
            return std::to_string(record.temperatureIndex + 1);
        case LteDpdPaField::kHysteresisStart:
        case LteDpdPaField::kHysteresisEnd: {
            const size_t end = field == LteDpdPaField::kHysteresisEnd ? 1 : 0;
            const int16_t values[2] = {record.hysteresis[0][end], record.hysteresis[1][end]};
            return texts::List(values, 2, &texts::Db);
        }
        case LteDpdPaField::kPaMode:
            return texts::List(record.paMode, kLevels, [](uint8_t v) {
                return std::string(v == 1 ? "M" : v == 2 ? "L" : "H");
            });
        case LteDpdPaField::kPrf:
            // Signed: a negative PRF reads back as itself.
            return texts::List(record.prf, kLevels, [&form](int16_t v) {
                return texts::Fixed(v / 10.0, form.prfFormat);
            });
        case LteDpdPaField::kPaGain:
            return texts::List(record.paGain, kLevels, &texts::Db);
        case LteDpdPaField::kDc2dcLevel:
            return texts::List(record.dc2dcLevel, kLevels, [](uint8_t v) {
                return std::string(GetDc2dcLevelString(v, texts::kDc2dcLevelStringCount));
            });
        case LteDpdPaField::kVbiasDac:
            return texts::List(record.vbiasDac, kLevels, integer);
        case LteDpdPaField::kVm0:
            return texts::List(record.vm0, kLevels, integer);
        case LteDpdPaField::kVm1:
            return texts::List(record.vm1, kLevels, integer);
    }
    return std::string();
}

// A compensation table [PA level][temperature][frequency] in 1/32 dB from the row's keys,
// read PA level by PA level or, with `temperatureOuter`, temperature by temperature.
template <size_t Levels, size_t Temperatures, size_t Values>
void ReadLteDpdCompensation(ConfigReader& reader, const ConfigRow& row, const char* section,
                            int16_t (&table)[Levels][Temperatures][Values],
                            bool temperatureOuter = false) {
    const size_t outer = temperatureOuter ? Temperatures : Levels;
    const size_t inner = temperatureOuter ? Levels : Temperatures;
    for (size_t o = 0; o < outer; ++o) {
        for (size_t i = 0; i < inner; ++i) {
            const size_t level = temperatureOuter ? i : o;
            const size_t t = temperatureOuter ? o : i;
            const std::string name =
                lte_dpd_texts::CompensationName(static_cast<int>(level), static_cast<int>(t));
            const std::vector<double> values =
                reader.RealList(InSection(row, section), name.c_str(), Values);
            for (size_t v = 0; v < values.size(); ++v) {
                table[level][t][v] = lte_dpd_texts::Scaled(values[v], 32.0);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
