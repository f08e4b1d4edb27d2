#pragma once
// A new globally unique identifier from the operating system: 128 random bits marked as a
// random (version 4, variant 1) identifier, in the usual parts.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// False when the system's random source cannot be read.
bool CreateGuid(Guid* guid);

}  // namespace QUORCalibrationLibrary
