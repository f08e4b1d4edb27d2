#include "nsft/lte/lte_nsft_mp_v7_rules.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {

bool LteNsftMpV7BandwidthsContained(const std::vector<uint8_t>& outer,
                                    const std::vector<uint8_t>& inner) {
    const auto outerEnd =
        outer.begin() + static_cast<std::ptrdiff_t>(std::min(outer.size(), kLteNsftMpV7Bandwidths));
    const size_t count = std::min(inner.size(), kLteNsftMpV7Bandwidths);
    for (size_t i = 0; i < count; ++i) {
        if (std::find(outer.begin(), outerEnd, inner[i]) == outerEnd) {
            return false;
        }
    }
    return true;
}

double LteNsftMpV7BandwidthTermDb(uint8_t code) {
    switch (code) {
        case 0:
            return 7.78;
        case 1:
            return 11.76;
        case 3:
            return 16.99;
        case 4:
            return 18.75;
        case 5:
            return 20.0;
        default:
            return 13.98;
    }
}

int32_t LteNsftMpV7LossQ7(double lossDb) {
    return static_cast<int32_t>(std::trunc(lossDb * 128.0));
}

LteNsftMpV7Levels LteNsftMpV7CorrectLevels(int16_t rssi, int16_t rsrp, double lossDb,
                                           uint8_t bandwidthCode) {
    const int32_t loss = LteNsftMpV7LossQ7(lossDb);
    LteNsftMpV7Levels out;
    out.rsrp = rsrp + loss;
    const int32_t raised = rssi + loss;
    out.rssi = static_cast<int32_t>(
        std::trunc((raised / 128.0 + LteNsftMpV7BandwidthTermDb(bandwidthCode)) * 128.0));
    return out;
}

std::vector<uint16_t> LteNsftMpV7NextStepRoutes(const std::vector<uint16_t>& routes, size_t& next,
                                                const std::function<bool(uint16_t)>& usable) {
    std::vector<uint16_t> placed;
    while (next < routes.size() && placed.size() < kLteNsftMpV7StepRoutes) {
        const uint16_t route = routes[next++];
        if (usable(route)) {
            placed.push_back(route);
        }
    }
    return placed;
}

}  // namespace QUORCalibrationLibrary
