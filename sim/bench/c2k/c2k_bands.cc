#include "bench/c2k/c2k_bands.h"

namespace quorsim {

std::optional<double> C2kUplinkMHz(int bandClass, std::uint32_t channel) {
    if (bandClass == 0 && channel >= 1 && channel <= 799) {
        return 825.0 + 0.030 * channel;
    }
    if (bandClass == 1 && channel <= 1199) {
        return 1850.0 + 0.050 * channel;
    }
    return std::nullopt;
}

std::optional<double> C2kDownlinkMHz(int bandClass, std::uint32_t channel) {
    const std::optional<double> uplink = C2kUplinkMHz(bandClass, channel);
    if (!uplink) {
        return std::nullopt;
    }
    return *uplink + (bandClass == 0 ? 45.0 : 80.0);
}

std::uint32_t C2kMidChannel(int bandClass) {
    return bandClass == 0 ? 384 : 600;
}

}  // namespace quorsim
