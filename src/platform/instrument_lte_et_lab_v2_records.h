#pragma once
// The instrument's LTE ET lab measurement of the older lab items: the band presetting, the
// ACLR set-up of one test point and its result. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// The band the instrument listens on next and whether the test case has two carriers.
struct S_LTE_ET_LAB_PRESETTING {
    std::uint16_t band;
    std::uint8_t cca;  // 1: two-carrier cases are measured
    std::uint8_t reserved;
};

// One test point: the carriers the phone sends and the power the instrument expects.
struct S_LTE_ET_LAB_MEASURE {
    std::uint8_t carriers;  // 1, or 2 for a contiguous pair
    std::uint8_t reserved0;
    std::uint16_t band;
    std::uint16_t ulFrequency100Khz[2];  // carrier 0, carrier 1 (two carriers only)
    std::uint32_t bandwidthIndex[2];     // 0 (1.4 MHz) to 5 (20 MHz)
    std::uint8_t rbs[2];
    std::uint16_t dlFrequency100Khz;
    std::uint8_t rbEdgeIsLeft;  // one carrier only
    std::uint8_t reserved1[3];
    float expectedPowerDbm;
    std::uint8_t cca;
    std::uint8_t reserved2[3];
};

// The ACLR of a test point: the carrier count is put at 0 before the fetch; the two adjacent
// channels (lower, upper) come back in dBc.
struct S_LTE_ET_LAB_RESULT {
    std::uint8_t carriers;
    std::uint8_t reserved0[15];
    double aclrDbc[2];
    std::uint8_t reserved1[32];
};
#pragma pack(pop)

static_assert(sizeof(S_LTE_ET_LAB_PRESETTING) == 4, "the ET lab presetting is 4 bytes");
static_assert(sizeof(S_LTE_ET_LAB_MEASURE) == 32, "the ET lab set-up is 32 bytes");
static_assert(offsetof(S_LTE_ET_LAB_MEASURE, bandwidthIndex) == 8, "bandwidths at 8");
static_assert(offsetof(S_LTE_ET_LAB_MEASURE, rbs) == 16, "RBs at 16");
static_assert(offsetof(S_LTE_ET_LAB_MEASURE, dlFrequency100Khz) == 18, "downlink at 18");
static_assert(offsetof(S_LTE_ET_LAB_MEASURE, rbEdgeIsLeft) == 20, "RB edge at 20");
static_assert(offsetof(S_LTE_ET_LAB_MEASURE, expectedPowerDbm) == 24, "power at 24");
static_assert(offsetof(S_LTE_ET_LAB_MEASURE, cca) == 28, "CCA at 28");
static_assert(sizeof(S_LTE_ET_LAB_RESULT) == 64, "the ET lab result is 64 bytes");
static_assert(offsetof(S_LTE_ET_LAB_RESULT, aclrDbc) == 16, "ACLR at 16");

}  // namespace QUORCalibrationLibrary
