#include "items/c2k/c2k_tadc_table.h"

#include <cmath>

namespace QUORCalibrationLibrary {

C2kTadcShift ShiftC2kTadcTable(const C2kTemperatureTableRecord& table, double temperatureC,
                               uint16_t sample) {
    C2kTadcShift shift;
    const auto& p = table.points;
    size_t k = 0;
    while (k < kC2kTemperaturePoints && p[k].temperatureC < temperatureC) {
        ++k;
    }
    if (k == kC2kTemperaturePoints) {
        shift.fault = C2kTadcShift::Fault::kAbove;
        return shift;
    }
    if (k == 0) {
        if (temperatureC < p[0].temperatureC) {
            shift.fault = C2kTadcShift::Fault::kBelow;
            return shift;
        }
        // Mends a temperature on the first point refused as below it: the first segment's.
        k = 1;
    }
    shift.lower = p[k - 1].temperatureC;
    shift.upper = p[k].temperatureC;
    // Mends the division by zero (or a reversed segment) of temperatures that do not rise.
    if (shift.upper <= shift.lower) {
        shift.fault = C2kTadcShift::Fault::kNotAscending;
        return shift;
    }
    const double w = p[k - 1].adc;
    const double reference = w + (temperatureC - shift.lower) *
                                     (static_cast<double>(p[k].adc) - p[k - 1].adc) /
                                     (shift.upper - shift.lower);
    shift.reference = static_cast<int32_t>(std::trunc(reference));
    shift.offset = static_cast<int32_t>(sample) - shift.reference;
    for (size_t i = 0; i < kC2kTemperaturePoints; ++i) {
        shift.shifted[i] = static_cast<int32_t>(p[i].adc) + shift.offset;
    }
    return shift;
}

}  // namespace QUORCalibrationLibrary
