#pragma once
// The WCDMA AFC estimate: from the summed frequency errors at two AFC DACs, the crystal's
// slope (Hz per DAC step, referred to 900 MHz by the band's scale), its inverse 4096 / slope
// as the phone keeps it, and the DAC at which the line through both mean errors crosses zero.

#include <cstdint>

namespace QUORCalibrationLibrary {

// 900 MHz over the centre of the band's downlink range (band index = band number - 1); 0.0
// for a band without one in the table.
double GetWcdmaAfcFrequencyScale(uint32_t bandIndex);

struct WcdmaAfcEstimate {
    // False when the measurement gives no slope: no measurements, equal DACs, equal errors or
    // a band without a scale. Nothing else is then computed.
    bool valid = false;
    double slope = 0.0;
    // trunc(4096 / slope); 0 when the quotient does not fit (a slope above 4096 among them).
    int32_t slopeInverse = 0;
    // The zero crossing, unwrapped: a value outside the DAC's range stays as it is.
    double initialDac = 0.0;
};

WcdmaAfcEstimate EstimateWcdmaAfc(double sum0, double sum1, int32_t dac0, int32_t dac1,
                                  uint32_t count, double scale);

}  // namespace QUORCalibrationLibrary
