#include "foundation/common/linear_interpolation.h"

namespace QUORCalibrationLibrary {

bool Linear_int(const double* x, const uint16_t* y, int32_t n, double xv, double* out) {
    if (x == nullptr || y == nullptr || out == nullptr || n < 2 || x[1] == x[0]) {
        return false;
    }
    const int32_t last = n - 1;
    int32_t interval = -1;
    if (x[1] > x[0]) {
        if (xv <= x[0]) {
            interval = 0;
        } else if (xv > x[last]) {
            interval = last - 1;
        }
        for (int32_t i = 0; i < last; ++i) {
            if (x[i] < xv && xv <= x[i + 1]) {
                interval = i;
            }
        }
    } else {
        if (xv >= x[0]) {
            interval = 0;
        } else if (xv <= x[last]) {
            // The last point itself belongs to the last interval, as the first point of an
            // ascending table belongs to the first.
            interval = last - 1;
        }
        for (int32_t i = 0; i < last; ++i) {
            if (x[i + 1] < xv && xv <= x[i]) {
                interval = i;
            }
        }
    }
    if (interval < 0) {
        return false;
    }
    const double width = x[interval + 1] - x[interval];
    if (width == 0.0) {
        return false;
    }
    const int rise = static_cast<int>(y[interval + 1]) - static_cast<int>(y[interval]);
    *out = y[interval] + rise * (xv - x[interval]) / width;
    return true;
}

}  // namespace QUORCalibrationLibrary
