#pragma once
// The LTE CAP ID search apart from the phone: ten sample CAP IDs spread over the phone's range,
// a least-squares cubic through their frequency errors and Newton's method for its zero. The
// arithmetic is 32-bit floating point: x = CAP ID / 10 and y = error (Hz) / 1000, centred on
// their means before the normal equations are formed, which are solved by elimination without
// pivoting. Fewer than four distinct sample CAP IDs, a zero
// pivot, a non-finite coefficient or root, and a search that has not settled after a
// bounded number of passes are failures, never a CAP ID.

#include <array>
#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCapIdSampleCount = 10;
// Newton passes before the search is given up.
inline constexpr int kLteCapIdNewtonPassLimit = 50;

using LteCapIdSamples = std::array<int32_t, kLteCapIdSampleCount>;

// Sample k is maximum * k / 9 in integer division: 0 first, the maximum last.
LteCapIdSamples DistributeSampleCapIds(uint32_t maximum);

enum class LteCapIdFitFailure {
    kNone,
    kSingular,        // fewer than four distinct CAP IDs, a zero pivot, a non-finite coefficient
    kFlatDerivative,  // the cubic's derivative is 0 where Newton stands
    kNoConvergence,   // |f| still above 0.1 after the pass limit
    kNotFinite,       // the root is not a finite number a 32-bit CAP ID can hold
};

struct LteCapIdFit {
    LteCapIdFitFailure failure = LteCapIdFitFailure::kNone;
    // y = c[0] x^3 + c[1] x^2 + c[2] x + c[3] over the centred x, y not centred.
    std::array<float, 4> coefficients{};
    float meanX = 0.0f;
    int passes = 0;
    int32_t capId = 0;  // (root + mean x) * 10, truncated toward zero
};

LteCapIdFit FitLteZeroErrorCapId(const LteCapIdSamples& capIds, const LteCapIdSamples& errorsHz);

}  // namespace QUORCalibrationLibrary
