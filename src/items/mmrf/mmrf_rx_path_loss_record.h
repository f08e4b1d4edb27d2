#pragma once
// The path losses the V7 Rx gain item keeps per Rx compensation route: the route's DL
// frequencies, its temperature offsets and, per frequency and antenna (0 main, 1 diversity),
// {LPM, HPM} pairs: ten gain slots for a type-1 route; for a type-2 route partial-on
// [path][slot] then GBG [eLNA][path][iLNA of path 0][iLNA of path 1]. Values in 1/32 dB.
//
// The per-route result of one single-path evaluation (`RxScPathLoss`) holds per frequency
// HPM main slots 0..9, LPM main 0..9, HPM diversity 0..9, LPM diversity 0..9: the shape of the
// phone's SC result.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_rx_v7_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kRxRouteFrequencies = 64;

struct RxRoutePathLossRecord {
    uint16_t band = 0;
    uint16_t route = 0;
    uint32_t dlFrequencyKhz[kRxRouteFrequencies] = {};
    MmrfRxLossPair type1[kRxRouteFrequencies][2][kMmrfRxType1Slots] = {};
    MmrfRxLossPair type2[kRxRouteFrequencies][2][kMmrfRxType2Pairs] = {};
    int16_t temperatureOffset[kMmrfRxTemperatureOffsets] = {};

    // The frequencies up to the first 0.
    size_t FrequencyCount() const {
        size_t n = 0;
        while (n < kRxRouteFrequencies && dlFrequencyKhz[n] != 0) {
            ++n;
        }
        return n;
    }
};

using RxScPathLossUnit = std::array<int16_t, 4 * kMmrfRxType1Slots>;
using RxScPathLoss = std::array<RxScPathLossUnit, kRxRouteFrequencies>;

// Position of (power mode, antenna, slot) in a unit.
constexpr size_t ScUnitIndex(uint32_t powerMode, uint32_t antenna, size_t slot) {
    return (antenna * 2 + powerMode) * kMmrfRxType1Slots + slot;
}

}  // namespace QUORCalibrationLibrary
