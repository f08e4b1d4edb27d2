#pragma once
// The Tx settings of one V7 Tx compensation route and bandwidth (`TxTpcSetting`): its uplink
// frequencies, PA control steps, middle-channel coupler losses and per PA mode the sub-band
// compensations, all in the phone's units (1/32 dB, kHz); and how the phone's 452-byte block
// of 16 of its frequencies is taken from it.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kTxTpcFrequencies = 64;
inline constexpr size_t kTxTpcPaSteps = 10;
inline constexpr size_t kTxTpcPaModes = 3;
inline constexpr size_t kTxTpcTemperatureOffsets = 8;

struct TxTpcPaControlStep {
    uint8_t paModeMap = 0;
    uint8_t dc2dcLevel = 0;
    uint8_t qam256Usage = 0;
    uint8_t spare = 0;
    int16_t prf = 0;
    uint16_t paGain = 0;
};

struct TxTpcPaModeSetting {
    uint8_t prfIndex = 0;  // the PA control step the PA mode uses at the sub-band frequencies
    uint8_t spare = 0;
    int16_t subbandPaGain[kTxTpcFrequencies] = {};
    int16_t temperatureOffsetPaGain[kTxTpcTemperatureOffsets] = {};
    int16_t subbandCouplerLoss[kTxTpcFrequencies] = {};
    int16_t temperatureOffsetDetector[kTxTpcTemperatureOffsets] = {};
};

struct TxTpcSetting {
    uint16_t band = 0;
    uint16_t route = 0;
    uint8_t bandwidthIndex = 0;
    uint8_t temperatureIndex = 0;
    uint8_t paSectionNumber = 0;  // PA control steps used at the middle channel, at most 10
    uint8_t paModeNumber = 0;     // at most 3
    uint32_t ulFrequencyKhz[kTxTpcFrequencies] = {};  // ends at the first 0
    TxTpcPaControlStep paStep[kTxTpcPaSteps];
    int16_t couplerLoss[kTxTpcPaModes] = {};  // middle channel, per PA mode
    TxTpcPaModeSetting paMode[kTxTpcPaModes];
    // Kept beside the setting by the file reader: the frequencies listed and the middle
    // channel's index among them.
    uint8_t ulFrequencyCount = 0;
    uint8_t middleChannelIndex = 0;
};

// The PA control steps and PA modes a setting uses, held to its room.
inline size_t UsedPaSteps(const TxTpcSetting& setting) {
    return std::min<size_t>(setting.paSectionNumber, kTxTpcPaSteps);
}
inline size_t UsedPaModes(const TxTpcSetting& setting) {
    return std::min<size_t>(setting.paModeNumber, kTxTpcPaModes);
}
// The step a PA mode transmits at the sub-band channels, within the steps in use.
inline size_t PrfStepOf(const TxTpcSetting& setting, size_t mode) {
    const size_t n = UsedPaSteps(setting);
    return std::min<size_t>(setting.paMode[mode].prfIndex, n == 0 ? 0 : n - 1);
}

// The block of frequencies 16 k to 16 k + 15: band, counts, the PA control steps (the first
// PA-section-number ones, or all ten), the coupler losses and per PA mode the block's sub-band
// values and the temperature offsets.
MmrfTxTpcBlockV7 TxTpcBlockOf(const TxTpcSetting& setting, size_t block, bool allSteps);

}  // namespace QUORCalibrationLibrary
