#pragma once
// The rules of the DPD path-delay searches that need no phone: how a list is cut into the
// chunks the commands carry, the start time-outs, and the judgement of a found TR value.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace dpd_delay {

// One chunk of a list sent or read in passes: its first element and its size.
struct Chunk {
    std::size_t first;
    std::size_t count;
};
// The passes over n elements in chunks of `size`: n / size + 1 passes, each taking the next
// min(remaining, size) elements. A pass that finds nothing left ends the walk; it is the last
// pass exactly when n is a multiple of size (n = 0 included). Only the non-empty chunks are
// returned.
std::vector<Chunk> ChunkPasses(std::size_t n, std::size_t size);
inline bool EndsOnAnEmptyPass(std::size_t n, std::size_t size) {
    return size != 0 && n % size == 0;
}

// The LTE second-generation start time-out: (routes + bands + 1) units of
// (testTime - 1) * 14,000 + 20,000 ms, the unit in 32 bits as the phone counts it (test time
// 0 gives 6,000 ms), the product capped at the largest time-out instead of wrapping.
std::uint32_t LteV2StartTimeoutMs(std::size_t routes, std::size_t bands, std::uint16_t testTime);
// testTime * unitMs, capped at the largest time-out.
std::uint32_t ScaledTimeoutMs(std::uint32_t testTime, std::uint32_t unitMs);

enum class TrVerdict { kPass, kWarn, kFail };
// A found TR value inside 0..max passes, the edge value `max` with a warning.
TrVerdict JudgeTr(int value, int max);

}  // namespace dpd_delay
}  // namespace QUORCalibrationLibrary
