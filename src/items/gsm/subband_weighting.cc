#include "items/gsm/subband_weighting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {
namespace {

constexpr double kQ14 = 16384.0;

}  // namespace

uint16_t EncodeSubbandWeighting(double weighting) {
    double scaled = std::trunc(weighting * kQ14);
    if (std::isnan(scaled)) {
        scaled = kQ14;
    }
    scaled = std::clamp(scaled, 0.0, static_cast<double>(std::numeric_limits<uint16_t>::max()));
    return static_cast<uint16_t>(scaled);
}

double DecodeSubbandWeighting(uint16_t field) {
    return field / kQ14;
}

}  // namespace QUORCalibrationLibrary
