#include "items/gsm/ogpc_curve.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/cubic_spline.h"
#include "foundation/common/linear_interpolation.h"

namespace QUORCalibrationLibrary {

bool PrepareOgpcCurve(const double* powers, const uint16_t* drive, int32_t n, double* ypp) {
    return CS_ypp(powers, drive, n, ypp);
}

const char* ReadOgpcCurve(uint8_t mathMode, const double* powers, const uint16_t* drive,
                          const double* ypp, int32_t n, double target, double* value) {
    const char* failure = mathMode == 0 ? "Linear_int failed" : "CS_int failed";
    for (int32_t i = 1; i < n; ++i) {
        if (!(powers[i] > powers[i - 1])) {
            return failure;
        }
    }
    double result = 0.0;
    const bool read = mathMode == 0 ? Linear_int(powers, drive, n, target, &result)
                                    : CS_int(powers, drive, ypp, n, target, &result);
    if (!read || !std::isfinite(result)) {
        return failure;
    }
    *value = result;
    return nullptr;
}

uint16_t OgpcDacOfDrive(double drive, int32_t offset, bool* inRange) {
    constexpr double kTop = 1023.0;
    if (std::trunc(drive) > kTop) {
        drive = kTop;
        *inRange = false;
    }
    const double rounded = std::trunc(drive - offset + 0.5);
    if (rounded < 0.0 || rounded > kTop) {
        *inRange = false;
    }
    return static_cast<uint16_t>(std::clamp(rounded, 0.0, kTop));
}

}  // namespace QUORCalibrationLibrary
