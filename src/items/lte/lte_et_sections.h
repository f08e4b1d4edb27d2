#pragma once
// The INI and calibration-data sections of an LTE ET route: by path (0 ET, 1 filter, 2 CCA,
// 3 CCA filter) and CA index, "LTE BAND<n> [CCA ][FILTER ]ET" at CA index 0 and
// "LTE BAND<n> Route CA<k-1> [CCA ][FILTER ]ET" above it; and the keys and lists in them.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

std::string LteEtSectionName(uint16_t band, uint32_t caIndex, uint32_t path);

// A key named by a format with one integer, or two when `second` is not negative.
std::string LteEtKey(const char* format, int first, int second = -1);

// The values read from a list into a fixed field, each cast to the field's type; the reader
// already cut the list to the field's length.
template <typename Field, typename Value>
void LteEtCopyInto(Field* field, const std::vector<Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        field[i] = static_cast<Field>(values[i]);
    }
}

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
