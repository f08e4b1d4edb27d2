#pragma once
// The rules of the ET V5 path-delay search as values: the offsets a search stage measures and
// the best and second-best offset of its readings.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_path_delay_v5 {

struct DelayRange {
    int start = 0;
    int end = 0;
    int step = 1;
};

struct Candidate {
    float aclr = 0.0f;
    int offset = 0;
};

struct Pick {
    bool measured = false;  // false: the stage had no offset to measure
    int best = 0;
    float aclr = 0.0f;
    int second = 0;  // the best one again when only one offset was measured
};

// The offsets from start while not past end, by step (a step of 1 or more).
std::vector<int> Offsets(const DelayRange& range);
// The fine range around the pre-search's pick: centre (best + second) / 2, truncated toward
// zero, from centre + lower to centre + upper by 1.
DelayRange FineRange(const Pick& preSearch, int lower, int upper);
// The lowest ACLR first; equal readings keep their measuring order.
std::vector<Candidate> Sorted(std::vector<Candidate> candidates);
Pick PickOf(const std::vector<Candidate>& sorted);

}  // namespace et_path_delay_v5
}  // namespace QUORCalibrationLibrary
