#pragma once
// The C2K band classes of the simulated phones: 0 (uplink 825.000 + 0.030 N MHz, N 1 to 799,
// downlink 45 MHz up) and 1 (uplink 1850.000 + 0.050 N MHz, N 0 to 1199, downlink 80 MHz up).

#include <cstdint>
#include <optional>

namespace quorsim {

inline constexpr int kC2kBandClassCount = 2;

std::optional<double> C2kUplinkMHz(int bandClass, std::uint32_t channel);
std::optional<double> C2kDownlinkMHz(int bandClass, std::uint32_t channel);
std::uint32_t C2kMidChannel(int bandClass);

}  // namespace quorsim
