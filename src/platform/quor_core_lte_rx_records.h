#pragma once
// The LTE RF's receive records: the RSSI measurement at one downlink frequency, the phone's
// temperature sub-range, and the path-loss block of a band that the phone applies to what it
// reports. Powers and losses are 1/32 dB(m), frequencies 100 kHz.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kLtePathLossFrequencies = 15;
inline constexpr size_t kLtePathLossTemperatures = 8;
inline constexpr size_t kLteLnaModes = 6;

// The RSSI request: the phone measures both paths at the DL frequency, in the LNA mode whose
// gain is the expected gain, applying its path loss of the temperature index.
struct LteRssiRequest {
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t band;        // band number
    uint8_t measure;     // 1
    uint8_t reserved;
    uint16_t dlFrequency;
    uint8_t reserved2[70];
    uint8_t temperatureIndex;
    uint8_t reserved3;
    int16_t mainExpectedGain;       // 1/32 dB
    int16_t diversityExpectedGain;  // 1/32 dB
};
static_assert(sizeof(LteRssiRequest) == 82 && offsetof(LteRssiRequest, dlFrequency) == 4 &&
                  offsetof(LteRssiRequest, temperatureIndex) == 76 &&
                  offsetof(LteRssiRequest, mainExpectedGain) == 78 &&
                  offsetof(LteRssiRequest, diversityExpectedGain) == 80,
              "the LTE RSSI request is 82 bytes");

struct LteRssiConfirm {
    uint8_t reserved[74];
    int16_t mainRssi;  // 1/32 dBm
    uint8_t reserved2[70];
    uint8_t mainLnaMode;
    uint8_t reserved3[35];
    int16_t diversityRssi;
    uint8_t reserved4[70];
    uint8_t diversityLnaMode;
    uint8_t reserved5[35];
};
static_assert(sizeof(LteRssiConfirm) == 290 && offsetof(LteRssiConfirm, mainRssi) == 74 &&
                  offsetof(LteRssiConfirm, mainLnaMode) == 146 &&
                  offsetof(LteRssiConfirm, diversityRssi) == 182 &&
                  offsetof(LteRssiConfirm, diversityLnaMode) == 254,
              "the LTE RSSI confirm is 290 bytes");

struct LteTemperatureInfo {
    uint8_t reserved[6];
    int16_t temperatureIndex;
};
static_assert(sizeof(LteTemperatureInfo) == 8 &&
                  offsetof(LteTemperatureInfo, temperatureIndex) == 6,
              "the LTE temperature information is 8 bytes");

// Loss by temperature index, frequency index and LNA mode.
using LtePathLossTable = int16_t[kLtePathLossTemperatures][kLtePathLossFrequencies][kLteLnaModes];

// One band's path loss: each path's DL frequency list (0 ends it) and its tables.
struct LtePathLossBlock {
    uint16_t mainFrequency[kLtePathLossFrequencies];
    uint16_t diversityFrequency[kLtePathLossFrequencies];
    LtePathLossTable mainLoss;
    LtePathLossTable diversityLoss;
};
static_assert(sizeof(LtePathLossBlock) == 2940 && offsetof(LtePathLossBlock, mainLoss) == 60 &&
                  offsetof(LtePathLossBlock, diversityLoss) == 1500,
              "the LTE path-loss block is 2,940 bytes");

}  // namespace QUORCalibrationLibrary
