#include "lab/lte_lab/lte_et_path_delay_search_v5_rules.h"

#include <algorithm>

namespace QUORCalibrationLibrary {
namespace et_path_delay_v5 {

std::vector<int> Offsets(const DelayRange& range) {
    std::vector<int> offsets;
    if (range.step < 1) {
        return offsets;
    }
    for (int64_t d = range.start; d <= range.end; d += range.step) {
        offsets.push_back(static_cast<int>(d));
    }
    return offsets;
}

DelayRange FineRange(const Pick& preSearch, int lower, int upper) {
    const int centre = (preSearch.best + preSearch.second) / 2;
    return {centre + lower, centre + upper, 1};
}

std::vector<Candidate> Sorted(std::vector<Candidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.aclr < b.aclr; });
    return candidates;
}

Pick PickOf(const std::vector<Candidate>& sorted) {
    Pick pick;
    if (sorted.empty()) {
        return pick;
    }
    pick.measured = true;
    pick.best = sorted[0].offset;
    pick.aclr = sorted[0].aclr;
    pick.second = sorted.size() > 1 ? sorted[1].offset : sorted[0].offset;
    return pick;
}

}  // namespace et_path_delay_v5
}  // namespace QUORCalibrationLibrary
