#include "lab/dpd_lab/lab_pa_bias_code_words.h"

#include <cstddef>

namespace QUORCalibrationLibrary {

PaBiasPlanFault PlanPaBiasCodeWords(const PaBiasGroupSweep (&sweeps)[kPaBiasGroups],
                                    PaBiasCodeWordPlan* plan, int* faultGroup) {
    *plan = PaBiasCodeWordPlan{};
    *faultGroup = -1;
    const bool groupZeroUsed = sweeps[0].start != 0 || sweeps[0].stop != 0;
    uint64_t count = 1;
    for (int g = 0; g < kPaBiasGroups; ++g) {
        const PaBiasGroupSweep& sweep = sweeps[g];
        if (sweep.start == 0 && sweep.stop == 0) {
            continue;
        }
        if (sweep.stop < sweep.start) {
            *faultGroup = g;
            return PaBiasPlanFault::kStopBelowStart;
        }
        const uint32_t valueCount =
            sweep.step == 0 ? 1u
                            : static_cast<uint32_t>((sweep.stop - sweep.start) / sweep.step + 1);
        PaBiasGroupValues values{g, {}};
        for (uint32_t k = 0; k < valueCount; ++k) {
            values.values.push_back(sweep.start + k * sweep.step);
        }
        // At most 256 values in each of five groups: the product stays within 64 bits.
        count *= valueCount;
        if (groupZeroUsed && count > kMostPaBiasCodeWords) {
            *faultGroup = g;
            return PaBiasPlanFault::kTooMany;
        }
        plan->groups.push_back(std::move(values));
    }
    plan->count = groupZeroUsed ? count : 0;
    return PaBiasPlanFault::kNone;
}

std::vector<PaBiasCodeWord> EnumeratePaBiasCodeWords(const PaBiasCodeWordPlan& plan) {
    std::vector<PaBiasCodeWord> words(static_cast<size_t>(plan.count), PaBiasCodeWord{});
    if (words.empty()) {
        return words;
    }
    // One position per used group; the last used group turns fastest. The groups are named
    // by their own index, so a group left out between two used ones keeps its word 0.
    std::vector<size_t> position(plan.groups.size(), 0);
    for (PaBiasCodeWord& word : words) {
        for (size_t u = 0; u < plan.groups.size(); ++u) {
            word.word[plan.groups[u].group] = plan.groups[u].values[position[u]];
        }
        for (size_t u = plan.groups.size(); u-- > 0;) {
            if (++position[u] < plan.groups[u].values.size()) {
                break;
            }
            position[u] = 0;
        }
    }
    return words;
}

}  // namespace QUORCalibrationLibrary
