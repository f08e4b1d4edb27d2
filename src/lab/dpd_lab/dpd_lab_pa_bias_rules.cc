#include "lab/dpd_lab/dpd_lab_pa_bias_rules.h"

#include <cctype>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace dpd_lab {

bool ParseBiasToken(const std::string& token, uint8_t* value) {
    *value = 0;
    if (token.size() <= 2) {
        return true;
    }
    uint32_t number = 0;
    for (size_t i = 2; i < token.size(); ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (!std::isxdigit(c)) {
            return false;
        }
        number = number * 16 +
                 static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
        if (number > 0xFF) {
            return false;
        }
    }
    *value = static_cast<uint8_t>(number);
    return true;
}

VccSweepFault CalculateVccSweep(double start, double stop, double step, std::vector<double>* vcc) {
    vcc->clear();
    if (stop < start) {
        return VccSweepFault::kStopBelowStart;
    }
    uint32_t count = 1;
    if (step > 0.0) {
        const double steps = std::trunc((stop - start) / step + 1e-9);
        if (steps + 1.0 > kMostVccLevels) {
            return VccSweepFault::kTooMany;
        }
        count = static_cast<uint32_t>(steps) + 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        vcc->push_back(i * step + start);
    }
    return VccSweepFault::kNone;
}

uint16_t BandwidthClass(uint16_t channelBandwidthIndex) {
    if (channelBandwidthIndex > 11) {
        return 2;
    }
    return channelBandwidthIndex > 5 ? 1 : 0;
}

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
