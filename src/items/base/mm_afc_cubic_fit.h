#pragma once
// The cubic of the multi-mode AFC items: frequency error against CAP ID fitted by least
// squares, and the whole CAP ID where the fitted error is smallest. The LTE and the multi-RAT
// items evaluate their tones through it.

#include <array>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct MmAfcCubicFit {
    bool singular = false;
    std::array<double, 4> coefficients{};  // c0 x^3 + c1 x^2 + c2 x + c3
    int32_t capId = 0;                     // 0..255, of the smallest |f|, the lowest on ties
    double fittedErrorAtCapId = 0.0;
    double fittedErrorAt255 = 0.0;
};
// n points (x CAP IDs, y errors in Hz); singular when fewer than four CAP IDs differ or the
// normal matrix has no inverse.
MmAfcCubicFit FitMmAfcCubic(uint8_t count, const double capIds[], const double frequencyErrors[]);

}  // namespace QUORCalibrationLibrary
