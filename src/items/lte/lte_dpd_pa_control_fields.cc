/*
 * Turns the PA control values of a DPD section from INI text to record units and back. The field
 * readers and writers in the header build on the text helpers here, while LteDpdPaFieldRow gives
 * both directions the same key for a field. Nothing is kept between calls.
 */
#include "items/lte/lte_dpd_pa_control_fields.h"

#include <cctype>
#include <cstdio>

namespace QUORCalibrationLibrary {

namespace lte_dpd_texts {

int16_t Scaled(double value, double scale) {
    // 1.99 dB at scale 32 is 63.68 and becomes 63; -0.05 dB is -1.6 and becomes -1.
    return static_cast<int16_t>(std::trunc(value * scale));
}

std::string Joined(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ",") + values[i];
    }
    return text;
}

std::string Fixed(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // Runs of separators give no empty word, so "H,,L" is two words and L takes index 1. The
        // cast is needed because isspace is undefined for negative char values.
        if (c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::string Db(int16_t value) {
    // One step is 0.03125 dB, so five decimals are exact and reading the text back gives the same
    // integer.
    return Fixed(value / 32.0, "%.5f");
}

std::string CompensationName(int level, int temperature) {
    return std::string(kPaLevelNames[level]) + " temperature " + std::to_string(temperature + 1);
}

}  // namespace lte_dpd_texts

const ConfigRow& LteDpdPaFieldRow(LteDpdPaField field) {
    namespace rows = lte_dpd_rows;
    switch (field) {
        case LteDpdPaField::kLevel:
            return rows::kPaControlLevel;
        case LteDpdPaField::kTemperatureIndex:
            return rows::kTemperatureIndex;
        case LteDpdPaField::kHysteresisStart:
            return rows::kHysteresisStart;
        case LteDpdPaField::kHysteresisEnd:
            return rows::kHysteresisEnd;
        case LteDpdPaField::kPaMode:
            return rows::kPaMode;
        case LteDpdPaField::kPrf:
            return rows::kPrf;
        case LteDpdPaField::kPaGain:
            return rows::kPaGain;
        case LteDpdPaField::kDc2dcLevel:
            return rows::kDc2dcLevel;
        case LteDpdPaField::kVbiasDac:
            return rows::kVbiasDac;
        case LteDpdPaField::kVm0:
            return rows::kVm0;
        case LteDpdPaField::kVm1:
            return rows::kVm1;
    }
    return rows::kPaControlLevel;
}

uint8_t ReadLteDpdTemperatureIndex(ConfigReader& reader, const char* section) {
    constexpr int32_t kMissingSetting = 1002;
    const ConfigRow row = InSection(lte_dpd_rows::kTemperatureIndex, section);
    // Absence must be caught here, since index 0 is an ordinary result after the clamp below.
    reader.Require(row, nullptr, kMissingSetting);
    const int32_t temperature = reader.Integer(row);
    return static_cast<uint8_t>(temperature > 0 ? temperature - 1 : 0);
}

}  // namespace QUORCalibrationLibrary
