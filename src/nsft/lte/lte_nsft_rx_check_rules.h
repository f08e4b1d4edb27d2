#pragma once
// The arithmetic of the LTE NSFT RX checks, on values only.

#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {

// 100 x NG / (OK + NG), %, in full 32-bit counts with a wide sum; 100 when nothing was
// counted (no block received is no block passed).
double LteBerPercent(uint32_t ok, uint32_t ng);
// The RSRP a cell power gives at a bandwidth: power less 10 x log10(12 x resource blocks)
// (1.4 MHz 18.57, 3 MHz 22.55, 10 MHz 27.78, 15 MHz 29.54, 20 MHz 30.79, otherwise 24.77 dB).
double LteCellPowerToRsrp(double cellPowerDbm, uint8_t bandwidthIndex);
// Resource blocks of a bandwidth index: 6, 15, 25, 50, 75, 100 (25 for another value).
uint32_t LteBandwidthIndexToRbCount(uint8_t bandwidthIndex);
// A tone's frequency error in ppm of the downlink carrier (100 kHz units); none for a
// carrier of 0.
std::optional<double> LteToneErrorPpm(int32_t errorHz, uint16_t dlFrequency100Khz);

}  // namespace QUORCalibrationLibrary
