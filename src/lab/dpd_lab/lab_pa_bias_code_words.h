#pragma once
// The PA-bias code words of one compensation route and front-end bandwidth, from the sweep of
// each of the five PA-bias groups (start, stop, step; code values 0 to 255). A group with start
// and stop 0 is not in use; without group 0 in use there are no code words. A used group with
// step 0 holds its start alone, else start, start + step, ... up to stop. The code words are
// every combination of the used groups' values, the last used group varying fastest, the
// groups not in use 0.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

inline constexpr int kPaBiasGroups = 5;

struct PaBiasCodeWord {
    uint32_t word[kPaBiasGroups];  // word g: the value of PA-bias group g
};
static_assert(sizeof(PaBiasCodeWord) == 20, "a code word is five 32-bit words");

// One group's sweep as configured.
struct PaBiasGroupSweep {
    uint8_t start;
    uint8_t stop;
    uint8_t step;
};

struct PaBiasGroupValues {
    int group;
    std::vector<uint32_t> values;
};

// The used groups in group order, with their values, and how many code words they make.
struct PaBiasCodeWordPlan {
    std::vector<PaBiasGroupValues> groups;
    uint64_t count = 0;
};

enum class PaBiasPlanFault {
    kNone,
    kStopBelowStart,  // a used group sweeps downward
    kTooMany,         // more code words than a 16-bit count holds
};

inline constexpr uint64_t kMostPaBiasCodeWords = 65535;

// Plans the code words of the five sweeps; on a fault `faultGroup` names the group (the last
// one counted for kTooMany) and the plan is not to be used.
PaBiasPlanFault PlanPaBiasCodeWords(const PaBiasGroupSweep (&sweeps)[kPaBiasGroups],
                                    PaBiasCodeWordPlan* plan, int* faultGroup);

// The plan's code words in odometer order.
std::vector<PaBiasCodeWord> EnumeratePaBiasCodeWords(const PaBiasCodeWordPlan& plan);

}  // namespace QUORCalibrationLibrary
