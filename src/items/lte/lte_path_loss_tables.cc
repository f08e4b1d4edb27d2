#include "items/lte/lte_path_loss_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QUORCalibrationLibrary {

std::optional<int16_t> CorrectedPathLoss(int16_t old, double cellPowerDbm, int32_t rssi) {
    const double value = std::trunc(old + 32.0 * cellPowerDbm - rssi);
    if (!(value > -32767.0 && value < 32767.0)) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

bool ApplyTemperatureOffset(LtePathLossBlock& block, uint8_t measuredIndex,
                            const double (&offsetDb)[kLtePathLossTemperatures]) {
    LtePathLossBlock derived = block;
    for (size_t t = 0; t < kLtePathLossTemperatures; ++t) {
        if (t == measuredIndex) {
            continue;
        }
        const long offset = std::lround(std::trunc(32.0 * offsetDb[t]));
        for (size_t f = 0; f < kLtePathLossFrequencies; ++f) {
            if (block.mainFrequency[f] == 0) {
                continue;
            }
            for (size_t m = 0; m < kLteLnaModes; ++m) {
                const long main = block.mainLoss[measuredIndex][f][m] + offset;
                const long diversity = block.diversityLoss[measuredIndex][f][m] + offset;
                if (main < INT16_MIN || main > INT16_MAX || diversity < INT16_MIN ||
                    diversity > INT16_MAX) {
                    return false;
                }
                derived.mainLoss[t][f][m] = static_cast<int16_t>(main);
                derived.diversityLoss[t][f][m] = static_cast<int16_t>(diversity);
            }
        }
    }
    block = derived;
    return true;
}

uint32_t LeadingFrequencyCount(const uint16_t (&frequencies)[kLtePathLossFrequencies]) {
    uint32_t count = 0;
    while (count < kLtePathLossFrequencies && frequencies[count] != 0) {
        ++count;
    }
    return count;
}

int16_t PathLossFileEntry(double db) {
    const float scaled = static_cast<float>(db) * 32.0f;
    return static_cast<int16_t>(std::trunc(scaled + (scaled > 0.0f ? 0.5f : -0.5f)));
}

int32_t CorrectedRssi(int16_t rssi, double lossDb) {
    const double value = rssi + std::trunc(32.0 * lossDb);
    constexpr double kLimit = 1 << 30;
    return static_cast<int32_t>(std::clamp(value, -kLimit, kLimit));
}

std::string PathLossFileList(const int16_t* entries, size_t count, size_t stride) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char value[32];
        std::snprintf(value, sizeof value, "%.5lf", entries[i * stride] / 32.0);
        text += (i == 0 ? "" : ",") + std::string(value);
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
