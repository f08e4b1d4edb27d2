/*
 * Turns record and result-file text into integer thousandths that the checks can compare directly,
 * passing on an empty optional where no value could be read.
 */
#include "truth_checks.h"

namespace quorcal_check {

std::optional<std::int64_t> Held(const DutTexts& texts, const std::string& section,
                                 const std::string& key) {
    return Milli(texts.record.Value(section, key));
}

std::optional<std::int64_t> Filed(const DutTexts& texts, const std::string& section,
                                  const std::string& key, std::size_t index, std::int64_t scale) {
    const auto value = MilliElement(texts.result.Value(section, key), index);
    if (!value) return std::nullopt;
    // With scale 32, a filed 1.5 dB becomes 1500 * 32 = 48000, which is 48 steps of 1/32 dB in
    // thousandths.
    return *value * scale;
}

}  // namespace quorcal_check
