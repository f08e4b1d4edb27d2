#pragma once
// The 8-level PA item's reading of its uplink plan: the PA gain of a PA oct level from the
// gain it was measured with, less 32 codes for each dB the measured power fell short of the
// level's target (and more for each dB over it), rounded to the nearest code and kept within
// the phone's range. No phone or instrument here.

#include <cstdint>

namespace QUORCalibrationLibrary {

// The highest PA gain code the phone takes.
inline constexpr double kEightPaGainLimit = 1600.0;

struct EightPaGainEstimate {
    double estimate = 0.0;  // the gain the reading asks for plus 0.5, before any limit
    uint16_t gain = 0;      // the gain kept, within 0..kEightPaGainLimit
    bool aboveLimit = false;
    bool belowZero = false;
};

// `gain` the code the level was measured with, `target` and `measured` in dBm.
EightPaGainEstimate EstimateEightPaGain(double gain, double target, double measured);

}  // namespace QUORCalibrationLibrary
