#pragma once
// Records of the instrument's SRS measurement of the V7 interface: the plan of a round (per
// route its band block: frequencies, carkits and the power to expect) and the measured powers
// per band block, frequency row and carkit column. Natural alignment; the padding is spelled
// out.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kSrsV7PlanBands = 100;
inline constexpr std::size_t kSrsV7ResultValues = 3998;
inline constexpr std::size_t kSrsV7ResultBandStride = 40;
inline constexpr std::size_t kSrsV7ResultRowStride = 13;

struct FhcSrsV7BandBlock {
    uint16_t band;
    uint16_t reserved;
    uint32_t frequencyCount;
    uint32_t txFrequencyOffset;  // passed through unchanged (90)
    uint32_t frequency[3];       // kHz
    uint32_t carkitCount;
    uint32_t carkit[12];
    uint32_t reserved2;
    double expectedPower;  // dBm
};
static_assert(sizeof(FhcSrsV7BandBlock) == 88, "SRS band block is 88 bytes");
static_assert(offsetof(FhcSrsV7BandBlock, carkitCount) == 24, "carkit count at 24");
static_assert(offsetof(FhcSrsV7BandBlock, expectedPower) == 80, "expected power at 80");

struct FhcSrsV7Plan {
    uint8_t rat;
    uint8_t switchTime;
    uint8_t txStepWidth;
    uint8_t bandCount;
    uint8_t bandCombine;
    uint8_t reserved[3];
    int32_t carkit;  // the round's carkit in multi-port mode, -1 otherwise
    uint8_t reserved2[4];
    FhcSrsV7BandBlock band[kSrsV7PlanBands];
};
static_assert(sizeof(FhcSrsV7Plan) == 8816, "SRS plan is 8,816 bytes");
static_assert(offsetof(FhcSrsV7Plan, band) == 16, "band blocks at 16");

// The value of band block i, row s and column c is value[40 i + 13 s + c].
struct FhcSrsV7Result {
    uint8_t head[16];
    double value[kSrsV7ResultValues];
};
static_assert(sizeof(FhcSrsV7Result) == 32000, "SRS result is 32,000 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
