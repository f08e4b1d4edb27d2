#pragma once
// How the gain-step WCDMA Rx path-loss items (V3, V5, V7) move a block's values to and from
// the INI files: dB values, 1/32 dB in the block (truncated toward zero on the way in),
// written with five decimals, comma-separated.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace QUORCalibrationLibrary {

inline int32_t ThirtySecondsOf(double db) {
    return static_cast<int32_t>(std::trunc(32.0 * db));
}

template <typename T, std::size_t N>
std::string DbList(const T (&values)[N]) {
    std::string text;
    char number[32];
    for (std::size_t i = 0; i < N; ++i) {
        std::snprintf(number, sizeof number, "%.5lf", values[i] / 32.0);
        text += (i == 0 ? "" : ",") + std::string(number);
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
