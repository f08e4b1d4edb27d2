#include "lab/lte_lab/dpd_delay_search_rules.h"

#include <algorithm>
#include <limits>

namespace QUORCalibrationLibrary {
namespace dpd_delay {

std::vector<Chunk> ChunkPasses(std::size_t n, std::size_t size) {
    std::vector<Chunk> chunks;
    if (size == 0) {
        return chunks;
    }
    for (std::size_t first = 0; first < n; first += size) {
        chunks.push_back({first, std::min(size, n - first)});
    }
    return chunks;
}

std::uint32_t ScaledTimeoutMs(std::uint32_t testTime, std::uint32_t unitMs) {
    const std::uint64_t product = static_cast<std::uint64_t>(testTime) * unitMs;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(product, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t LteV2StartTimeoutMs(std::size_t routes, std::size_t bands, std::uint16_t testTime) {
    const std::uint32_t unit = (static_cast<std::uint32_t>(testTime) - 1u) * 14000u + 20000u;
    const std::uint64_t units = static_cast<std::uint64_t>(routes) + bands + 1u;
    const std::uint64_t product = units * unit;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(product, std::numeric_limits<std::uint32_t>::max()));
}

TrVerdict JudgeTr(int value, int max) {
    if (value < 0 || value > max) {
        return TrVerdict::kFail;
    }
    return value == max ? TrVerdict::kWarn : TrVerdict::kPass;
}

}  // namespace dpd_delay
}  // namespace QUORCalibrationLibrary
