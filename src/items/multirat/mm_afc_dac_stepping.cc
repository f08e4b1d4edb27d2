#include "items/multirat/mm_afc_dac_stepping.h"

#include <cmath>

namespace QUORCalibrationLibrary {

MmAfcDacStepping EvaluateDacStepping(uint16_t dac1, uint16_t dac2, double meanError1,
                                     double meanError2, uint32_t uplinkFrequency100Khz) {
    MmAfcDacStepping result;
    const double toReference = 9000.0 / (uplinkFrequency100Khz != 0 ? uplinkFrequency100Khz : 1);
    if (meanError1 == meanError2 || dac1 == dac2) {
        result.failure = "Divided by zero!";
        return result;
    }
    const double span = static_cast<double>(dac2) - dac1;
    const double crossing = dac2 - meanError2 * span / (meanError2 - meanError1);
    result.slope = toReference * (meanError2 - meanError1) / span;
    if (result.slope > -0.0001 && result.slope < 0.0001) {
        result.failure = "Freq[1]-Freq[0] == 0!";
        return result;
    }
    const double word = std::trunc(4096.0 / result.slope);
    if (word == 0.0) {
        result.failure = "AFC Slope or Inv == 0!";
        return result;
    }
    // A falling line or one far off would wrap into values that pass the limits.
    const double rounded = std::round(crossing);
    if (!(rounded >= 0.0 && rounded <= 65535.0) || word < 0.0 || word > 65535.0) {
        result.failure = "Initial DAC or slope outside its 16-bit field";
        result.outOfRange = true;
        return result;
    }
    result.initialDac = static_cast<uint16_t>(rounded);
    result.slopeWord = static_cast<uint16_t>(word);
    return result;
}

}  // namespace QUORCalibrationLibrary
