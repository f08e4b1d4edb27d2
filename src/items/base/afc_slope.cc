#include "items/base/afc_slope.h"

#include <cmath>

namespace QUORCalibrationLibrary {

namespace {

constexpr double kAfcSlopeScale = 4096.0;

// The quotient when it can become an i32, else nothing.
bool InverseQuotient(double slope, double* quotient) {
    if (slope == 0.0 || !std::isfinite(slope)) {
        return false;
    }
    *quotient = kAfcSlopeScale / slope;
    return std::fabs(*quotient) < 2147483647.0;
}

}  // namespace

int32_t RoundedAfcSlopeInverse(double slope) {
    double quotient = 0.0;
    if (!InverseQuotient(slope, &quotient)) {
        return 0;
    }
    return static_cast<int32_t>(quotient >= 0.0 ? quotient + 0.5 : quotient - 0.5);
}

int32_t TruncatedAfcSlopeInverse(double slope) {
    double quotient = 0.0;
    return InverseQuotient(slope, &quotient) ? static_cast<int32_t>(quotient) : 0;
}

double AfcSlopeOfInverse(int32_t* slopeInverse) {
    if (*slopeInverse == 0) {
        *slopeInverse = 1;
    }
    return kAfcSlopeScale / *slopeInverse;
}

}  // namespace QUORCalibrationLibrary
