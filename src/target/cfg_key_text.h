#pragma once
// Key names of the CFG file that carry a band, a route or a bandwidth number, and the texts
// that name a RAT in them.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

// The formatted key, at most 99 characters; an empty key when it does not fit or cannot be
// formatted, so that the read falls back to its default.
std::string CfgKeyText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "LTE" / "NR" and the band prefix "BAND" / "n" of the multi-mode RF RAT index (0 LTE, 1 NR).
inline const char* MmrfRatName(uint32_t ratIndex) {
    return ratIndex == 1 ? "NR" : "LTE";
}
inline const char* MmrfBandPrefix(uint32_t ratIndex) {
    return ratIndex == 1 ? "n" : "BAND";
}

}  // namespace QUORCalibrationLibrary
