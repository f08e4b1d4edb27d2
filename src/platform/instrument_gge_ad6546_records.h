#pragma once
// Set-ups of the instrument's AD6546 trim measurements: the cell band, channel and PCL the
// phone transmits with and its TSC, then (slope/skew only) the modulation coding scheme, and
// two constants of the instrument library (5 and 3) that the calibration passes unchanged.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct S_GGE_TX_FB_DAC_PRESETTING {
    std::int32_t band;
    std::int32_t arfcn;
    std::int32_t pcl;
    std::int32_t tsc;
    std::int32_t constant5;
    std::int32_t constant3;
};
static_assert(sizeof(S_GGE_TX_FB_DAC_PRESETTING) == 24, "six i32");

struct S_GGE_TX_SLOPE_SKEW_PRESETTING {
    std::int32_t band;
    std::int32_t arfcn;
    std::int32_t pcl;
    std::int32_t tsc;
    std::int32_t mcs;
    std::int32_t constant5;
    std::int32_t constant3;
};
static_assert(sizeof(S_GGE_TX_SLOPE_SKEW_PRESETTING) == 28, "seven i32");

}  // namespace QUORCalibrationLibrary
