#pragma once
// The AFC slope as the crystal items keep it: Hz per DAC step normalised to 900 MHz, stored as
// its inverse 4096 / slope. Every AFC item of every RAT converts the same way, so a slope
// shared between RATs arrives as the same inverse.

#include <cstdint>

namespace QUORCalibrationLibrary {

// 4096 / slope rounded half away from zero; 0 for a slope whose inverse does not fit (a zero,
// infinite or NaN slope), which every AFC check then rejects.
int32_t RoundedAfcSlopeInverse(double slope);
// 4096 / slope truncated toward zero; 0 where the rounded form gives 0.
int32_t TruncatedAfcSlopeInverse(double slope);
// 4096 / slope inverse; an inverse of 0 becomes 1 first.
double AfcSlopeOfInverse(int32_t* slopeInverse);

}  // namespace QUORCalibrationLibrary
