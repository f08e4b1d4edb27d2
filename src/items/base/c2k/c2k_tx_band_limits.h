#pragma once
// The check limits of a band class that both C2K Tx power items (the legacy base item and the
// multi-mode one) read from "C2K TPC table": the PA gain range of each PA mode, the coupler
// loss range and the ranges of the PA and power-detector compensations.

#include <cstddef>
#include <cstdint>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

// High, middle and low.
inline constexpr size_t kC2kTxLimitPaModes = 3;

struct C2kTxBandLimits {
    int32_t paGainMax[kC2kTxLimitPaModes] = {};
    int32_t paGainMin[kC2kTxLimitPaModes] = {};
    int32_t couplerMax = 0;
    int32_t couplerMin = 0;
    double paCompensationMax = 0.0;
    double paCompensationMin = 0.0;
    double detectorCompensationMax = 0.0;
    double detectorCompensationMin = 0.0;
};

// The limits of the band class named `band` ("BC0" and the like).
C2kTxBandLimits ReadC2kTxBandLimits(ConfigReader& reader, const char* band);

}  // namespace QUORCalibrationLibrary
