/*
 * Turns a step's power, bandwidth, MCS mode or block counts into the limit position or figure it
 * is judged with. The functions keep no state and call nothing of each other, so they can be used
 * in any order; values outside the known ranges fall back to a fixed result.
 */
#include "nsft/nr/nr_nsft_check_rules.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {

double GetCarrierLeakageLimit(float powerDbm, const std::array<double, 4>& limits) {
    if (powerDbm > 10.0f) {
        return limits[0];
    }
    // The bounds are tested from the top down, so exactly 10.0 dBm lands here and not in the first
    // range.
    if (powerDbm >= 0.0f) {
        return limits[1];
    }
    if (powerDbm >= -30.0f) {
        return limits[2];
    }
    if (powerDbm >= -40.0f) {
        return limits[3];
    }
    return 99.0;  // below -40 dBm, and NaN, which no comparison above holds for
}

size_t NrObwLimitIndex(uint32_t bandwidthMhz) {
    static constexpr uint32_t kBandwidths[15] = {5,  10, 15, 20, 25, 30, 35, 40,
                                                 45, 50, 60, 70, 80, 90, 100};
    const auto* found = std::find(std::begin(kBandwidths), std::end(kBandwidths), bandwidthMhz);
    return found != std::end(kBandwidths) ? static_cast<size_t>(found - kBandwidths) : 0;
}

size_t NrSemGroup(uint32_t bandwidthMhz) {
    return bandwidthMhz >= 5 && bandwidthMhz <= 40 ? 0 : 1;
}

size_t NrAclrLimitOffset(bool byPowerClass, float expectedDbm) {
    return byPowerClass && expectedDbm > 23.0f ? 12 : 0;
}

uint8_t NrStepModulation(uint8_t mcsMode) {
    return mcsMode < 9 ? mcsMode : 1;
}

NrBlockCount NrBlockCountOf(uint32_t crcOk, uint32_t crcFail) {
    NrBlockCount count;
    // Added in 64 bits: 4294967295 + 1 would otherwise wrap to 0 and look like no block received.
    const uint64_t blocks = static_cast<uint64_t>(crcOk) + crcFail;
    count.blocks = static_cast<uint32_t>(std::min<uint64_t>(blocks, UINT32_MAX));
    count.reported = static_cast<uint16_t>(std::min<uint64_t>(blocks, 65535));
    // No block received is no block passed.
    count.berPercent = blocks == 0 ? 100.0 : 100.0 * crcFail / static_cast<double>(blocks);
    return count;
}

std::optional<double> NrToneErrorPpm(int32_t errorHz, uint32_t dlFrequencyKhz) {
    if (dlFrequencyKhz == 0) {
        return std::nullopt;
    }
    // For example, 100 Hz on a 2000000 kHz carrier gives 0.05 ppm.
    return errorHz * 1e6 / (static_cast<double>(dlFrequencyKhz) * 1000.0);
}

}  // namespace QUORCalibrationLibrary
