#pragma once
// The NR FR1 channel bandwidths this system supports per band and subcarrier spacing (the bands
// of TS 38.101-1 Table 5.3.5-1 it knows, and the band numbers 255 and 256). The functionality
// checks skip a test case at a bandwidth the table does not support.

#include <cstdint>

namespace QUORCalibrationLibrary {
namespace smart_char {

// `bandwidthIndex` 0 to 12 for 5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100 MHz;
// `scsIndex` 0 to 2 for 15, 30, 60 kHz. False (and logged on `handleId`) for an unsupported
// pair or a band outside the table, and for indices beyond those bounds.
bool IsToolSpecBandwidthSupported(uint32_t handleId, uint16_t band, uint8_t bandwidthIndex,
                                  uint8_t scsIndex);

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
