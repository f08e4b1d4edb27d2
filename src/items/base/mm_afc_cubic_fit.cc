#include "items/base/mm_afc_cubic_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "items/base/mmrf_afc_interface.h"
#include "portable/debug_output.h"

namespace QUORCalibrationLibrary {

int32_t MmAfcLargestCapId(uint32_t capIdCalibrationWord) {
    if ((capIdCalibrationWord & 0x1u) == 0) {
        return kMmAfcFullCapIdRange;
    }
    return static_cast<int32_t>(
        std::min<uint32_t>(capIdCalibrationWord >> 2, static_cast<uint32_t>(kMmAfcFullCapIdRange)));
}

std::array<double, kMmAfcToneCount> MmAfcToneCapIds(int32_t largestCapId) {
    constexpr std::array<int32_t, kMmAfcToneCount> kFullRange = {0,   29,  58,  87,  116,
                                                                 145, 174, 203, 232, 255};
    const int32_t largest = std::clamp(largestCapId, 0, kMmAfcFullCapIdRange);
    // Mends tones sent at CAP IDs the phone has no setting for (it runs its largest instead).
    std::array<double, kMmAfcToneCount> capIds{};
    for (size_t i = 0; i < kMmAfcToneCount; ++i) {
        capIds[i] = static_cast<double>(kFullRange[i] * largest / kMmAfcFullCapIdRange);
    }
    return capIds;
}

MmAfcCubicFit FitMmAfcCubic(uint8_t count, const double capIds[], const double frequencyErrors[],
                            int32_t largestCapId) {
    const int32_t largest = std::clamp(largestCapId, 0, kMmAfcFullCapIdRange);
    using Matrix = std::vector<std::vector<double>>;
    Matrix x(count, std::vector<double>(4));
    Matrix xt(4, std::vector<double>(count));
    Matrix y(count, std::vector<double>(1));
    for (uint8_t i = 0; i < count; ++i) {
        const double c = capIds[i];
        x[i] = {c * c * c, c * c, c, 1.0};
        for (size_t j = 0; j < 4; ++j) {
            xt[j][i] = x[i][j];
        }
        y[i][0] = frequencyErrors[i];
    }
    Matrix a(4, std::vector<double>(4, 0.0));
    MatrixMultiplyAccumulate(xt, x, &a, 4, 4, count);
    double flat[16];
    for (size_t i = 0; i < 16; ++i) {
        flat[i] = a[i / 4][i % 4];
    }
    MmAfcCubicFit result;
    // Fewer than four distinct CAP IDs leave the normal matrix singular, though rounding may
    // give its determinant a value.
    std::set<double> distinct(capIds, capIds + count);
    double inverseFlat[16] = {};
    if (distinct.size() < 4 || !InvertMatrix4x4(flat, inverseFlat)) {
        result.singular = true;
        return result;
    }
    Matrix inverse(4, std::vector<double>(4));
    for (size_t i = 0; i < 16; ++i) {
        inverse[i / 4][i % 4] = inverseFlat[i];
    }
    Matrix b(4, std::vector<double>(count, 0.0));
    MatrixMultiplyAccumulate(inverse, xt, &b, 4, count, 4);
    Matrix c(4, std::vector<double>(1, 0.0));
    MatrixMultiplyAccumulate(b, y, &c, 4, 1, count);
    for (size_t i = 0; i < 4; ++i) {
        result.coefficients[i] = c[i][0];
        if (!std::isfinite(c[i][0])) {
            result.singular = true;
            return result;
        }
    }
    double best = std::fabs(EvaluateCubicPolynomial(c, 0.0));
    // Mends a CAP ID, and a cload point, past the largest setting the phone can hold.
    for (int32_t k = 1; k <= largest; ++k) {
        const double value = std::fabs(EvaluateCubicPolynomial(c, k));
        if (value < best) {
            best = value;
            result.capId = k;
        }
    }
    result.fittedErrorAtCapId = EvaluateCubicPolynomial(c, result.capId);
    result.fittedErrorAtLargestCapId = EvaluateCubicPolynomial(c, largest);
    return result;
}

MmAfcCrystalValues MmAfcCrystalValuesOfFit(const MmAfcCubicFit& fit, uint16_t referenceDac,
                                           double frequencyMHz, int16_t drift) {
    MmAfcCrystalValues values;
    values.dac = referenceDac - fit.fittedErrorAtCapId * 900.0 / frequencyMHz * 0.25;
    values.cload = fit.fittedErrorAtLargestCapId * 900.0 / frequencyMHz + 900.0 * drift;
    values.dacFits = values.dac > -1.0 && values.dac < 65536.0;
    values.cloadFits = values.cload > -2147483649.0 && values.cload < 2147483648.0;
    if (values.dacFits) {
        values.initialDac = static_cast<uint16_t>(static_cast<int32_t>(values.dac));
    }
    if (values.cloadFits) {
        values.cloadValue = static_cast<int32_t>(values.cload);
    }
    return values;
}

uint16_t MmAfcReferenceDac(uint32_t afcVersion, uint32_t fromXtalInfoWord, uint32_t xtalInfoWord,
                           bool* fromXtalInfo) {
    const bool fromXtal =
        (afcVersion == 3 || (fromXtalInfoWord & 0x1) != 0) && (xtalInfoWord & 0x1) != 0;
    if (fromXtalInfo != nullptr) {
        *fromXtalInfo = fromXtal;
    }
    return fromXtal ? static_cast<uint16_t>((xtalInfoWord >> 6) & 0xFFFF) : 4096;
}

void PrintMmAfcCoefficients(const MmAfcCubicFit& fit) {
    char text[160] = {};
    std::snprintf(text, sizeof text, "%f %f %f %f\n", fit.coefficients[0], fit.coefficients[1],
                  fit.coefficients[2], fit.coefficients[3]);
    DebugOutput(text);
}

}  // namespace QUORCalibrationLibrary
