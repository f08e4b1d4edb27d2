#pragma once
// The C2K temperature ADC table shift, apart from the phone: the table's expected ADC at the
// current temperature is interpolated between the two points around it, and every point moves
// by the sample's difference from it. The shifted values stay wide (int) so that the limit
// check sees a value below 0 or above 65535 as it is, never wrapped into 16 bits.

#include <array>
#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

struct C2kTadcShift {
    enum class Fault { kNone, kBelow, kAbove, kNotAscending };
    Fault fault = Fault::kNone;
    int lower = 0;  // the points around the temperature
    int upper = 0;
    int32_t reference = 0;  // the table's ADC at the temperature, truncated
    int32_t offset = 0;     // sample - reference
    std::array<int32_t, kC2kTemperaturePoints> shifted{};
};

// The first point at or above the temperature closes its segment; a temperature equal to the
// first point lies in the first segment. Below the first or above the last point, or a segment
// whose temperatures do not rise, is a fault and shifts nothing.
C2kTadcShift ShiftC2kTadcTable(const C2kTemperatureTableRecord& table, double temperatureC,
                               uint16_t sample);

}  // namespace QUORCalibrationLibrary
