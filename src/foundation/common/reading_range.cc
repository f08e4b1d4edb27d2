#include "foundation/common/reading_range.h"

#include <cmath>
#include <cstdio>

namespace QUORCalibrationLibrary {

bool ReadingWithin(double value, const ReadingRange& range) {
    return std::isfinite(value) && range.min <= value && value <= range.max;
}

std::string ReadingOutOfRangeDetail(const char* call, double value, const ReadingRange& range) {
    char text[256];
    std::snprintf(text, sizeof text, "Call:%s, Reading:%g, Range:[%g, %g] %s",
                  call != nullptr ? call : "", value, range.min, range.max, range.unit);
    return text;
}

}  // namespace QUORCalibrationLibrary
