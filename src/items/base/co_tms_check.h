// The judgement of a co-TMS calibration's result, shared by the LTE and the multi-RAT co-TMS
// items: C0 and C1 against their limits and, with the crystal check, the start/end temperature
// difference, the heating and cooling coefficients and the hysteresis of the frequency.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "items/base/co_tms_config_rows.h"

namespace QUORCalibrationLibrary {

struct CoTmsCheckResult {
    float finalC0 = 0.0f;
    float finalC1 = 0.0f;
    float heatC0 = 0.0f;
    float heatC1 = 0.0f;
    float coolC0 = 0.0f;
    float coolC1 = 0.0f;
    double startTemperature = 0.0;
    double endTemperature = 0.0;
    double startFrequency = 0.0;  // ppm
    double endFrequency = 0.0;    // ppm
};

// Calls `fail` with 4000, the log line and the detail of the first value out of range; `fail`
// does not return. A NaN is inside no range.
void CheckCoTmsResult(
    uint32_t handleId, const co_tms_rows::CoTmsSettings& settings, const CoTmsCheckResult& result,
    const std::function<void(int32_t, const std::string&, const std::string&)>& fail);

}  // namespace QUORCalibrationLibrary
