#pragma once
// The first-generation LTE lab delay searches: the ET and the DPD path delay the phone is to
// use at one test point, and the phone's DPD path-delay check result (per band slot whether its
// DPD calibration was done, its band and, per path pass, sub-band and bandwidth, the TR value
// and the Tx frequency). Little-endian and packed.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::uint16_t kLtePathDelayV1Rat = 16;
inline constexpr int kLteDpdPathDelayV1Bands = 31;
inline constexpr int kLteDpdPathDelayV1Passes = 2;
inline constexpr int kLteDpdPathDelayV1Subbands = 5;
inline constexpr int kLteDpdPathDelayV1Bandwidths = 6;

#pragma pack(push, 1)
struct LteEtPathDelaySearchV1Req {
    std::uint16_t rat;  // kLtePathDelayV1Rat
    std::uint16_t band;
    std::uint16_t frequency;  // 100 kHz
    std::uint16_t rbIndex;
    std::int16_t delay;
    std::uint16_t signalPath;
};

struct LteDpdPathDelaySearchV1Req {
    std::uint16_t rat;  // kLtePathDelayV1Rat
    std::uint16_t band;
    std::uint16_t frequency;  // 100 kHz
    std::uint16_t bwIndex;
    std::uint16_t delayCode;  // the signed delay in the high byte, the low byte 0
    std::uint16_t signalPath;
};

// The request is a single u16, kLtePathDelayV1Rat.
struct LteDpdPathDelayCheckResultV1 {
    std::uint32_t dpdCalibrated[kLteDpdPathDelayV1Bands];  // non-zero: done
    std::uint16_t band[kLteDpdPathDelayV1Bands];           // 0: no band in the slot
    std::uint16_t trValue[kLteDpdPathDelayV1Bands][kLteDpdPathDelayV1Passes]
                         [kLteDpdPathDelayV1Subbands][kLteDpdPathDelayV1Bandwidths];
    std::uint16_t txFrequency[kLteDpdPathDelayV1Bands][kLteDpdPathDelayV1Passes]
                             [kLteDpdPathDelayV1Subbands][kLteDpdPathDelayV1Bandwidths];  // 100 kHz
    std::uint8_t reserved[2];
};
#pragma pack(pop)

static_assert(sizeof(LteEtPathDelaySearchV1Req) == 12 &&
                  offsetof(LteEtPathDelaySearchV1Req, delay) == 8,
              "the ET delay-search request is 12 bytes, delay at 8");
static_assert(sizeof(LteDpdPathDelaySearchV1Req) == 12 &&
                  offsetof(LteDpdPathDelaySearchV1Req, delayCode) == 8,
              "the DPD delay-search request is 12 bytes, delay at 8");
static_assert(sizeof(LteDpdPathDelayCheckResultV1) == 7628 &&
                  offsetof(LteDpdPathDelayCheckResultV1, band) == 124 &&
                  offsetof(LteDpdPathDelayCheckResultV1, trValue) == 186 &&
                  offsetof(LteDpdPathDelayCheckResultV1, txFrequency) == 3906,
              "the DPD check result is 7,628 bytes with its tables where the phone writes them");

}  // namespace QUORCalibrationLibrary
