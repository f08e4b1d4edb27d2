#pragma once
// The instrument's spurious-emission measurement of the phone's PUSCH: the sweep settings
// (presetting) and one fetch over two windows left and two right of the carrier, answering the
// worst emission found in each side's window. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// The spur presetting (12 bytes).
struct S_EN_ET_SPUR_PRESETTING {
    std::uint16_t averageCount;
    std::int16_t mixerLevel;
    std::uint32_t rbwKhz;
    std::uint32_t vbwKhz;
};

// The spur fetch request (28 bytes): the windows are [fl[0], fl[1]] and [fr[0], fr[1]] in kHz.
struct S_EN_ET_SPUR_FETCH_REQUEST {
    std::uint8_t rat;  // 0 LTE, 1 NR
    std::uint8_t capabilityFlag;
    std::uint16_t band;
    std::uint16_t expectedPower;
    std::uint8_t reserved0[2];
    std::uint32_t flKhz[2];
    std::uint32_t frKhz[2];
    std::uint16_t sweepTimeMs;
    std::uint8_t reserved1[2];
};

// The worst emission of each side's window, dBm.
struct S_EN_ET_SPUR_RESULT {
    double leftDbm;
    double rightDbm;
};
#pragma pack(pop)

static_assert(sizeof(S_EN_ET_SPUR_PRESETTING) == 12, "the spur presetting is 12 bytes");
static_assert(offsetof(S_EN_ET_SPUR_PRESETTING, rbwKhz) == 4, "RBW at 4");
static_assert(offsetof(S_EN_ET_SPUR_PRESETTING, vbwKhz) == 8, "VBW at 8");
static_assert(sizeof(S_EN_ET_SPUR_FETCH_REQUEST) == 28, "the spur fetch request is 28 bytes");
static_assert(offsetof(S_EN_ET_SPUR_FETCH_REQUEST, band) == 2, "band at 2");
static_assert(offsetof(S_EN_ET_SPUR_FETCH_REQUEST, expectedPower) == 4, "expected power at 4");
static_assert(offsetof(S_EN_ET_SPUR_FETCH_REQUEST, flKhz) == 8, "FL windows at 8");
static_assert(offsetof(S_EN_ET_SPUR_FETCH_REQUEST, frKhz) == 16, "FR windows at 16");
static_assert(offsetof(S_EN_ET_SPUR_FETCH_REQUEST, sweepTimeMs) == 24, "sweep time at 24");
static_assert(sizeof(S_EN_ET_SPUR_RESULT) == 16, "the spur result is two doubles");

}  // namespace QUORCalibrationLibrary
