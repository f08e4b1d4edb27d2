#pragma once
// The LTE AFC line through two measured points: the averaged frequency errors (Hz) of the
// phone's tone at two AFC DACs give the DAC of zero error (the initial AFC DAC) and the slope
// in Hz per DAC step, scaled from the tone's uplink carrier to 900 MHz, with its inverse
// 4096 / slope as the phone keeps it. The slope is judged before the DAC is estimated, so a
// near-flat line never produces a huge estimate; an estimate outside the DAC's 16 bits, and a
// slope whose inverse does not fit its 16-bit field, are refused rather than wrapped.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct LteAfcPoint {
    uint16_t dac = 0;
    double errorSumHz = 0.0;
};

enum class LteAfcFitFailure {
    kNone,
    kDividedByZero,     // no measurements, equal averages or equal DACs
    kFlatSlope,         // |slope| below 0.0001
    kDacOutOfRange,     // the estimate does not fit 0..65535
    kSlopeOutOfRange,   // slope <= 0, or 4096 / slope >= 65536
    kZeroSlopeInverse,  // 4096 / slope truncates to 0
};

struct LteAfcFit {
    LteAfcFitFailure failure = LteAfcFitFailure::kNone;
    double initialDacEstimate = 0.0;  // rounded half away from zero
    uint16_t initialDac = 0;
    double slope = 0.0;
    int32_t slopeInverse = 0;  // truncated toward zero
};

// 9000 / frequency (100 kHz units), with 1 in place of 0.
double LteAfcSlopeFrequencyFactor(uint16_t ulFrequency);
LteAfcFit FitLteAfcLine(const LteAfcPoint& first, const LteAfcPoint& second, uint32_t count,
                        uint16_t ulFrequency);

}  // namespace QUORCalibrationLibrary
