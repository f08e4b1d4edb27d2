#pragma once
// What a simulated phone's multi-mode RF firmware knows about its Tx power: the maximum RF
// power (Prf) of each Tx route per bandwidth, and the offsets it applies to a requested Tx
// step (per verify index). Each handle has its own; ResetBench empties them all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace quorsim {
namespace mmrf_power {

struct MaxPrfRoute {
    std::uint16_t band = 0;
    std::uint16_t compRoute = 0;
    std::uint16_t bwNum = 0;  // reported as is, even above the room of the answer
    std::array<std::uint32_t, 5> boundariesKhz{};
    std::array<std::uint16_t, 5> maxPrf{};  // 1/32 dB
};

// The phone's answer for a Tx step: final offset and MPR in 1/256 dB, wanted-power offset in
// 1/32 dB, Pcmax offset in 1/8 dB.
struct StepOffsets {
    std::int16_t finalOffset = 0;
    std::int16_t mpr = 0;
    std::int16_t wantedPowerOffset = 0;
    std::int16_t pcmaxOffset = 0;
};

struct PowerProfile {
    std::vector<MaxPrfRoute> maxPrfRoutes;
    // Offsets by the step's verify index; steps of other indexes get what the phone's Tx
    // power limits give (quorsim/nsft_power.h).
    std::map<std::uint16_t, StepOffsets> offsetsByVerifyIndex;
    // A faulty phone: the answer at this position of a command carries error index 1, or a
    // verify index one above the request's.
    std::optional<std::size_t> rejectedAnswer;
    std::optional<std::size_t> misechoedAnswer;
};

void SetProfile(int handle, const PowerProfile& profile);
PowerProfile Profile(int handle);
// The request count of every adjusted-power command the phone answered, in order.
std::vector<unsigned int> AdjustedPowerRequestCounts(int handle);

// One Tx step the phone was asked about, as the request named it: the bandwidth is LTE's
// bandwidth index or NR's RB count, the SCS an index (0 for 15 kHz).
struct AskedStep {
    std::uint32_t rat = 0;
    std::uint16_t verifyIndex = 0;
    std::uint16_t band = 0;
    std::uint32_t frequencyKhz = 0;
    std::uint32_t bandwidth = 0;
    std::uint16_t rbStart = 0;
    std::uint16_t rbLength = 0;
    std::uint32_t scs = 0;
};
// Every step of the adjusted-power commands the phone answered, in order.
std::vector<AskedStep> AdjustedPowerRequests(int handle);

}  // namespace mmrf_power
}  // namespace quorsim
