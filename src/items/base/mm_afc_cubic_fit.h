#pragma once
// The cubic of the multi-mode AFC items: frequency error against CAP ID fitted by least
// squares, and the whole CAP ID where the fitted error is smallest. The LTE and the multi-RAT
// items evaluate their tones through it.
//
// A crystal's load takes CAP IDs only up to the largest its phone announces; a tone at a CAP ID
// above it runs at that largest one, so tones past it read a flat error that bends the cubic
// away from the crystal, and a CAP ID past it is no setting the phone can hold. An item that
// bounds its tones, search and cload's point by that CAP ID passes it; the LTE item keeps the
// full range.

#include <array>
#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int32_t kMmAfcFullCapIdRange = 255;
inline constexpr size_t kMmAfcToneCount = 10;

// The largest CAP ID of the phone from the LTE capability item cap_id_calibration (bit 0
// valid, the value from bit 2), never above 255; 255 when the item is not valid.
int32_t MmAfcLargestCapId(uint32_t capIdCalibrationWord);
// The ten single-tone CAP IDs: 0, 29, 58, ... 232, 255 over the full range, the same points
// scaled (truncated) onto 0 .. largest for a phone with fewer.
std::array<double, kMmAfcToneCount> MmAfcToneCapIds(int32_t largestCapId);

struct MmAfcCubicFit {
    bool singular = false;
    std::array<double, 4> coefficients{};  // c0 x^3 + c1 x^2 + c2 x + c3
    int32_t capId = 0;                     // 0..largest, of the smallest |f|, the lowest on ties
    double fittedErrorAtCapId = 0.0;
    double fittedErrorAtLargestCapId = 0.0;  // the crystal's most loaded setting, for the cload
};
// n points (x CAP IDs, y errors in Hz) searched over 0 .. largestCapId; singular when fewer
// than four CAP IDs differ or the normal matrix has no inverse.
MmAfcCubicFit FitMmAfcCubic(uint8_t count, const double capIds[], const double frequencyErrors[],
                            int32_t largestCapId = kMmAfcFullCapIdRange);

// What the fit gives the crystal setting: the initial DAC, the reference DAC less the residual
// at the CAP ID normalised to 900 MHz at 4 Hz a DAC step, and the cload, the error at the
// largest CAP ID (255 on a full-range phone) normalised to 900 MHz plus 900 x the frequency drift,
// both truncated toward zero. A value outside its field is marked so, never wrapped into one that
// would pass a limit.
struct MmAfcCrystalValues {
    bool dacFits = false;
    bool cloadFits = false;
    double dac = 0.0;
    double cload = 0.0;
    uint16_t initialDac = 0;
    int32_t cloadValue = 0;
};
MmAfcCrystalValues MmAfcCrystalValuesOfFit(const MmAfcCubicFit& fit, uint16_t referenceDac,
                                           double frequencyMHz, int16_t drift);
// The crystal information's afc_origin_dac (bits 6 to 21) when the AFC version is 3 or the
// DAC-from-crystal-information flag is set, and the word is valid (bit 0); else 4096.
// `fromXtalInfo`, when given, says which.
uint16_t MmAfcReferenceDac(uint32_t afcVersion, uint32_t fromXtalInfoWord, uint32_t xtalInfoWord,
                           bool* fromXtalInfo);
// The four coefficients on the process's standard output, "%f %f %f %f".
void PrintMmAfcCoefficients(const MmAfcCubicFit& fit);

}  // namespace QUORCalibrationLibrary
