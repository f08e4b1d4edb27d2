#pragma once
// The DAC stepping of a TCVCXO phone: the mean frequency errors at two AFC DACs give the
// straight line of error against DAC; where it crosses zero is the initial DAC, its steepness
// normalised to 900 MHz the slope, kept as the word 4096 / slope.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct MmAfcDacStepping {
    const char* failure = nullptr;  // the line of a failed evaluation, else null
    bool outOfRange = false;        // the failure is a value outside its field
    uint16_t initialDac = 0;
    double slope = 0.0;      // Hz per DAC step at 900 MHz
    uint16_t slopeWord = 0;  // 4096 / slope, truncated
};

// meanError1 and meanError2 in Hz at the uplink frequency (100 kHz; 0 is taken as 1).
MmAfcDacStepping EvaluateDacStepping(uint16_t dac1, uint16_t dac2, double meanError1,
                                     double meanError2, uint32_t uplinkFrequency100Khz);

}  // namespace QUORCalibrationLibrary
