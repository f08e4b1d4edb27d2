#pragma once
// Records of the instrument's connectivity calls: the GPS signal set-up.

#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct S_GPS_SIGNAL_CONFIG_T {
    std::uint32_t rfPort;
    std::uint32_t reserved0;
    double powerDbm;              // -130.0 .. 0.0
    std::uint32_t mode;           // 1 CW, 2 CNR, 3 clock, 0 none
    std::uint32_t type;           // 1 L1, 2 L5
    std::uint32_t system;         // 1 GPS, 2 GLONASS, 3 BDS
    std::uint32_t satelliteId;
    double lossDb;                // the case's loss
    std::uint32_t floatingCnr;
    std::uint32_t reserved1;
};
static_assert(sizeof(S_GPS_SIGNAL_CONFIG_T) == 48, "S_GPS_SIGNAL_CONFIG_T is 48 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
