#include "lab/dpd_lab/dpd_lab_pa_bias_decision.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace QUORCalibrationLibrary {
namespace dpd_lab {

uint32_t ConvertPaBiasFreq(uint32_t khz) {
    uint32_t step = 0;
    if (khz > 3000000u && khz <= 24250000u) {
        step = 5;
    } else if (khz > 24250000u && khz <= 100000000u) {
        step = 20;
    }
    if (step == 0) {
        return khz;
    }
    // 5 and 20 are both prime to 3, so at most two steps reach a multiple of 3.
    uint32_t f = khz;
    for (int i = 0; i < 3 && f % 3 != 0; ++i) {
        f -= step;
    }
    return f;
}

uint32_t FitIntoBand(uint32_t khz, double bwMhz, double lowKhz, double highKhz) {
    const double half = bwMhz * 0.5 * 1000.0;
    const auto wholeHalf = static_cast<int64_t>(std::trunc(bwMhz)) * 1000 / 2;
    if (khz + half > highKhz) {
        return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(highKhz)) - wholeHalf);
    }
    if (khz - half < lowKhz) {
        return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(lowKhz)) + wholeHalf);
    }
    return khz;
}

bool Qualifies(int8_t determineMode, const CaseVerdict& v) {
    switch (determineMode) {
        case 0:
            return true;
        case 1:
        case 2:
            return v.aclrPass && v.utraPass;
        case 3:
        case 4:
            return v.aclrPass && v.utraPass && v.evmPass && v.semPass;
        default:
            return false;
    }
}

void OptChooser::See(uint16_t vccIdx, uint32_t bwCase, uint32_t patternIdx, uint32_t testIdx,
                     bool qualifies, double aclrWorst) {
    if (vccIdx == 0 && bwCase == 0 && patternIdx == 0) {
        m_choice = qualifies ? OptChoice{0, testIdx} : kNoOptChoice;
    } else if (qualifies && aclrWorst < 0.0) {
        m_choice = OptChoice{vccIdx, testIdx};
    }
}

std::optional<std::vector<double>> ParseDc2dcLevels(const std::string& text) {
    std::vector<double> volts;
    std::stringstream in(text);
    std::string token;
    while (std::getline(in, token, ',')) {
        const size_t first = token.find_first_not_of(' ');
        const size_t last = token.find_last_not_of(' ');
        if (first == std::string::npos) {
            return std::nullopt;
        }
        token = token.substr(first, last - first + 1);
        // The last character is the unit letter.
        const std::string number = token.substr(0, token.size() - 1);
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        if (number.empty() || end == nullptr || *end != '\0' || !std::isfinite(v)) {
            return std::nullopt;
        }
        volts.push_back(v);
    }
    if (volts.size() != 6) {
        return std::nullopt;
    }
    return volts;
}

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
