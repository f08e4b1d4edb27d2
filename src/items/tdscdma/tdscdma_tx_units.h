#pragma once
// The units of the TD-SCDMA Tx power items: record powers in 1/32 dB, converted toward zero,
// and their text in the calibration-data file (dB with 5 decimals).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace QUORCalibrationLibrary {

inline int16_t TdscdmaX32(double db) {
    return static_cast<int16_t>(std::trunc(db * 32.0));
}

inline std::string TdscdmaDb5(int16_t raw) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", raw / 32.0);
    return text;
}

// Record powers as the file holds them: dB with 5 decimals, comma-separated.
inline std::string TdscdmaDb5List(const int16_t* raw, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + TdscdmaDb5(raw[i]);
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
