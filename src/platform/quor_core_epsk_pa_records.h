#pragma once
// The 8-level PA's control-level table as the phone composes it into (and decomposes it from)
// its RF special-coefficient record: per band GSM850 to PCS1900, 16 levels. Little-endian and
// packed; the size is the phone's.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kEpskPaOctLevelCount = 16;
inline constexpr size_t kEpskPaOctLevelBands = 4;  // GSM850, GSM900, DCS1800, PCS1900

#pragma pack(push, 1)
struct EpskPaOctLevel {
    int16_t pcl;  // -1: an empty level
    uint8_t vbias;
    uint8_t reserved;
    uint16_t paGain;  // 1/32 dB
};

struct EpskPaOctLevelTable {
    EpskPaOctLevel level[kEpskPaOctLevelBands][kEpskPaOctLevelCount];
};
#pragma pack(pop)

static_assert(sizeof(EpskPaOctLevel) == 6, "PA control level");
static_assert(sizeof(EpskPaOctLevelTable) == 384, "PA control-level table");

}  // namespace QUORCalibrationLibrary
