#pragma once
// A Tx sub-band's weightings, shared by the GMSK and EPSK ramp tables. A sub-band holds two:
// the high-power one for the PCLs below its mid level (PCL numbers fall as power rises) and
// the low-power one from the mid level on. A phone without low-power weighting uses one
// weighting for the whole sub-band, so a weighting stored there fills the low-power field too.
// A weighting is a Q14 field: 16384 is 1.0.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Truncated toward zero into the 16-bit field: below 0 is 0, 4.0 and above the field's top; a
// weighting that is not a number keeps the sub-band unweighted (1.0).
uint16_t EncodeSubbandWeighting(double weighting);
double DecodeSubbandWeighting(uint16_t field);

// Whether a PCL takes the sub-band's high-power weighting.
inline bool TakesHighPowerWeighting(int32_t pcl, int32_t midLevel) {
    return pcl < midLevel;
}

template <typename Field>
void StoreSubbandWeighting(Field& highPower, Field& lowPower, bool toHighPower,
                           bool lowPowerWeighting, Field value) {
    (toHighPower ? highPower : lowPower) = value;
    if (!lowPowerWeighting) {
        lowPower = value;
    }
}

}  // namespace QUORCalibrationLibrary
