#include "items/lte/lte_cap_id_fit.h"

#include <cmath>
#include <set>

namespace QUORCalibrationLibrary {

namespace {

bool Finite(float value) {
    return std::isfinite(value);
}

// Solves a c = b in place by forward elimination without pivoting and back substitution;
// false at a zero pivot or a non-finite result.
bool SolveWithoutPivoting(float a[4][4], float b[4], std::array<float, 4>* c) {
    for (int i = 0; i < 3; ++i) {
        if (a[i][i] == 0.0f || !Finite(a[i][i])) {
            return false;
        }
        for (int j = i + 1; j < 4; ++j) {
            const float factor = a[j][i] / a[i][i];
            for (int k = i; k < 4; ++k) {
                a[j][k] -= factor * a[i][k];
            }
            b[j] -= factor * b[i];
        }
    }
    for (int i = 3; i >= 0; --i) {
        if (a[i][i] == 0.0f || !Finite(a[i][i])) {
            return false;
        }
        float sum = b[i];
        for (int k = i + 1; k < 4; ++k) {
            sum -= a[i][k] * (*c)[static_cast<size_t>(k)];
        }
        (*c)[static_cast<size_t>(i)] = sum / a[i][i];
        if (!Finite((*c)[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

}  // namespace

LteCapIdSamples DistributeSampleCapIds(uint32_t maximum) {
    LteCapIdSamples samples{};
    const uint32_t last = static_cast<uint32_t>(kLteCapIdSampleCount - 1);
    for (uint32_t k = 0; k < kLteCapIdSampleCount; ++k) {
        samples[k] = static_cast<int32_t>(static_cast<uint64_t>(maximum) * k / last);
    }
    return samples;
}

LteCapIdFit FitLteZeroErrorCapId(const LteCapIdSamples& capIds, const LteCapIdSamples& errorsHz) {
    LteCapIdFit fit;
    // A cubic needs four distinct CAP IDs; with fewer, rounding can hide the zero pivot.
    if (std::set<int32_t>(capIds.begin(), capIds.end()).size() < 4) {
        fit.failure = LteCapIdFitFailure::kSingular;
        return fit;
    }
    constexpr float kCount = static_cast<float>(kLteCapIdSampleCount);
    float x[kLteCapIdSampleCount];
    float y[kLteCapIdSampleCount];
    float meanY = 0.0f;
    for (size_t i = 0; i < kLteCapIdSampleCount; ++i) {
        x[i] = static_cast<float>(capIds[i]) / 10.0f;
        y[i] = static_cast<float>(errorsHz[i]) / 1000.0f;
        fit.meanX += x[i];
        meanY += y[i];
    }
    fit.meanX /= kCount;
    meanY /= kCount;
    // Power sums of the centred x up to x^6, and the moments of y up to y x^3.
    float powerSum[7] = {};
    float moment[4] = {};
    for (size_t i = 0; i < kLteCapIdSampleCount; ++i) {
        const float cx = x[i] - fit.meanX;
        const float cy = y[i] - meanY;
        float power = 1.0f;
        for (int p = 0; p <= 6; ++p) {
            powerSum[p] += power;
            if (p <= 3) {
                moment[p] += cy * power;
            }
            power *= cx;
        }
    }
    float a[4][4];
    float b[4];
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            a[r][col] = powerSum[6 - r - col];
        }
        b[r] = moment[3 - r];
    }
    if (!SolveWithoutPivoting(a, b, &fit.coefficients)) {
        fit.failure = LteCapIdFitFailure::kSingular;
        return fit;
    }
    // The cubic gives the error itself over the centred x.
    fit.coefficients[3] += meanY;
    const std::array<float, 4>& c = fit.coefficients;
    float root = 0.0f;
    float f = 0.0f;
    do {
        f = ((c[0] * root + c[1]) * root + c[2]) * root + c[3];
        const float slope = (3.0f * c[0] * root + 2.0f * c[1]) * root + c[2];
        if (slope == 0.0f) {
            fit.failure = LteCapIdFitFailure::kFlatDerivative;
            return fit;
        }
        root -= f / slope;
        ++fit.passes;
    } while ((f > 0.1f || f < -0.1f) && fit.passes < kLteCapIdNewtonPassLimit);
    if (f > 0.1f || f < -0.1f || !Finite(f)) {
        fit.failure = Finite(root) && Finite(f) ? LteCapIdFitFailure::kNoConvergence
                                                : LteCapIdFitFailure::kNotFinite;
        return fit;
    }
    const float capId = (root + fit.meanX) * 10.0f;
    if (!Finite(capId) || !(std::fabs(capId) < 2147483520.0f)) {
        fit.failure = LteCapIdFitFailure::kNotFinite;
        return fit;
    }
    fit.capId = static_cast<int32_t>(std::trunc(capId));
    return fit;
}

}  // namespace QUORCalibrationLibrary
