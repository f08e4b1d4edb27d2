/*
 * Stateless arithmetic on plain values: odd input gives a fallback number or an empty optional,
 * and nothing is logged or thrown.
 */
#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {

double LteBerPercent(uint32_t ok, uint32_t ng) {
    // Widened before adding, since two 32-bit counts can pass 2^32; ok 950 and ng 50 give 5.0.
    const uint64_t total = static_cast<uint64_t>(ok) + ng;
    if (total == 0) {
        return 100.0;
    }
    return 100.0 * static_cast<double>(ng) / static_cast<double>(total);
}

double LteCellPowerToRsrp(double cellPowerDbm, uint8_t bandwidthIndex) {
    constexpr double kOffsetDb[6] = {18.57, 22.55, 24.77, 27.78, 29.54, 30.79};
    return cellPowerDbm - (bandwidthIndex < 6 ? kOffsetDb[bandwidthIndex] : 24.77);
}

uint32_t LteBandwidthIndexToRbCount(uint8_t bandwidthIndex) {
    constexpr uint32_t kRbs[6] = {6, 15, 25, 50, 75, 100};
    return bandwidthIndex < 6 ? kRbs[bandwidthIndex] : 25;
}

std::optional<double> LteToneErrorPpm(int32_t errorHz, uint16_t dlFrequency100Khz) {
    if (dlFrequency100Khz == 0) {
        return std::nullopt;
    }
    // 1070 Hz at 21400 (2140 MHz) gives 0.5 ppm.
    return static_cast<double>(errorHz) * 1e6 / (static_cast<double>(dlFrequency100Khz) * 1e5);
}

}  // namespace QUORCalibrationLibrary
