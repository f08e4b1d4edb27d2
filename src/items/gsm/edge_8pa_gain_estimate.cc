/*
 * Turns one power reading into a PA gain code, flagging estimates outside the phone's range.
 */
#include "items/gsm/edge_8pa_gain_estimate.h"

#include <cmath>

namespace QUORCalibrationLibrary {

EightPaGainEstimate EstimateEightPaGain(double gain, double target, double measured) {
    EightPaGainEstimate result;
    // Gain 800, target 27 and measured 26.5 give 784.5, truncated to 784; the half makes
    // truncation round to nearest.
    result.estimate = gain - 32.0 * (target - measured) + 0.5;
    if (result.estimate > kEightPaGainLimit) {
        result.aboveLimit = true;
        result.gain = static_cast<uint16_t>(kEightPaGainLimit);
    } else if (result.estimate < 0.0) {
        result.belowZero = true;
    } else {
        result.gain = static_cast<uint16_t>(std::trunc(result.estimate));
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
