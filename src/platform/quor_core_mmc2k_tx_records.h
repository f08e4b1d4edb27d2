#pragma once
// Records of the multi-mode C2K transmitter's calibration: the Tx calibration record of one
// band class and RF mode (its PA oct levels, coupler losses, sub-band channels and the PA
// gain and power-detector compensations per temperature index and sub-band), the PA bias
// record (the DC2DC levels at high and low temperature) and the power-detector answer.
// Packed, little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmc2k_rx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kMmC2kRfModeCount = 2;   // 0 1xRTT, 1 EVDO
inline constexpr unsigned int kMmC2kPaLevelCount = 8;  // PA oct levels
inline constexpr unsigned int kMmC2kPaModeCount = 3;   // high, middle, low

#pragma pack(push, 1)

// One PA oct level: its PA mode (0 high, 1 middle, 2 low, 3 other), reference power (dBm),
// PA gain (dB), mode pins and DC2DC level.
struct MmC2kPaOctLevel {
    std::uint8_t paMode;
    std::uint8_t reserved0;
    std::int16_t prfDbm;
    std::uint8_t reserved1[4];
    double paGainDb;
    std::uint8_t vm0;
    std::uint8_t vm1;
    std::uint16_t dcdc;
    std::uint8_t reserved2[4];
};
static_assert(sizeof(MmC2kPaOctLevel) == 24 && offsetof(MmC2kPaOctLevel, paGainDb) == 8 &&
                  offsetof(MmC2kPaOctLevel, dcdc) == 18,
              "a PA oct level is 24 bytes");

struct MmC2kTxCalibrationData {
    std::int8_t start0;
    std::int8_t end0;
    std::int8_t start1;
    std::int8_t end1;
    std::uint8_t sectionCount;  // PA oct levels in use
    std::uint8_t reserved0[3];
    MmC2kPaOctLevel level[kMmC2kPaLevelCount];
    double couplerLossDb[kMmC2kPaModeCount];
    std::int8_t temperatureC[kMmC2kTemperatureCount];
    std::uint16_t channel[kMmC2kSubbandCount];  // ascending; kMmC2kNoChannel after the used
    double paGainCompensationDb[kMmC2kPaLevelCount][kMmC2kTemperatureCount][kMmC2kSubbandCount];
    double detectorCompensationDb[kMmC2kPaModeCount][kMmC2kTemperatureCount][kMmC2kSubbandCount];
    std::int16_t phaseCompensation[kMmC2kPaModeCount];
    std::uint8_t reserved1[2];
};
static_assert(sizeof(MmC2kTxCalibrationData) == 11536 &&
                  offsetof(MmC2kTxCalibrationData, level) == 8 &&
                  offsetof(MmC2kTxCalibrationData, couplerLossDb) == 200 &&
                  offsetof(MmC2kTxCalibrationData, temperatureC) == 224 &&
                  offsetof(MmC2kTxCalibrationData, channel) == 232 &&
                  offsetof(MmC2kTxCalibrationData, paGainCompensationDb) == 264 &&
                  offsetof(MmC2kTxCalibrationData, detectorCompensationDb) == 8456 &&
                  offsetof(MmC2kTxCalibrationData, phaseCompensation) == 11528,
              "the multi-mode C2K Tx calibration record is 11,536 bytes");

// Word 0 the phone's own; words 1 to 8 the DC2DC levels of the eight PA oct levels at high
// temperature, words 9 to 16 those at low temperature.
struct MmC2kPaBiasData {
    std::uint16_t word[17];
};
static_assert(sizeof(MmC2kPaBiasData) == 34, "the multi-mode C2K PA bias record is 34 bytes");

// The power detector's reading of the transmission (dBm), then fields the library leaves.
struct MmC2kPowerDetectorConfirm {
    double pdDbm;
    std::uint8_t reserved[8];
};
static_assert(sizeof(MmC2kPowerDetectorConfirm) == 16, "the power-detector confirm");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
