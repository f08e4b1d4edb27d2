#pragma once
// The WCDMA PRACH Tx temperature compensation of one band as the phone's compose and
// decompose services take it: per PA mode (high, middle, low) eight entries of a compensation
// in 1/32 dB and a second half the phone keeps beside it. Byte-packed, little-endian.

#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kWcdmaPrachPaModes = 3;
inline constexpr int kWcdmaPrachEntries = 8;

#pragma pack(push, 1)
struct WcdmaPrachTempCompEntry {
    int16_t compensation;  // 1/32 dB
    uint16_t other;        // the phone's, carried as it is
};
struct WcdmaPrachTempCompTable {
    WcdmaPrachTempCompEntry modes[kWcdmaPrachPaModes][kWcdmaPrachEntries];
};
#pragma pack(pop)
static_assert(sizeof(WcdmaPrachTempCompEntry) == 4, "PRACH compensation entry");
static_assert(sizeof(WcdmaPrachTempCompTable) == 96, "PRACH compensation table of a band");

}  // namespace QUORCalibrationLibrary
