#pragma once
// The value lists of calibration-data files as their keys hold them: numbers joined by ",",
// the real ones with five decimals.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

// "%.5f" of each value, joined by ",".
inline std::string Fifths(const std::vector<double>& values) {
    std::string text;
    for (double value : values) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%.5f", text.empty() ? "" : ",", value);
        text += one;
    }
    return text;
}

// Each value as a stream prints it, joined by ",".
template <typename T>
std::string Joined(const std::vector<T>& values) {
    std::ostringstream text;
    for (size_t i = 0; i < values.size(); ++i) {
        text << (i > 0 ? "," : "") << values[i];
    }
    return text.str();
}

}  // namespace QUORCalibrationLibrary
