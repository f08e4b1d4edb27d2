#pragma once
// The INI and calibration-data sections of an LTE ET route: by path (0 ET, 1 filter, 2 CCA,
// 3 CCA filter) and CA index, "LTE BAND<n> [CCA ][FILTER ]ET" at CA index 0 and
// "LTE BAND<n> Route CA<k-1> [CCA ][FILTER ]ET" above it.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

std::string LteEtSectionName(uint16_t band, uint32_t caIndex, uint32_t path);

// The values joined by ",", each as a decimal integer.
template <typename Value>
std::string LteEtJoined(const Value* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(static_cast<long long>(values[i]));
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
