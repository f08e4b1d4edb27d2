#include "items/lte/lte_fhc_ca_iteration_merge.h"

namespace QUORCalibrationLibrary {

LteFhcCaMergeOutcome MergeLteFhcCaIteration(
    const std::vector<LteFhcCaMergeRecord>& records, size_t first,
    const LteFhcCaMergeLimits& limits, const std::function<uint32_t(size_t)>& extraRxSteps,
    const std::function<void(size_t, const LteFhcCaMergeOutcome&)>& take) {
    using Stop = LteFhcCaMergeOutcome::Stop;
    LteFhcCaMergeOutcome outcome;
    LteFhcCaMergeRecord held;  // the entries of the records taken
    held.headers = 0;
    size_t current = first;
    while (current < records.size()) {
        const LteFhcCaMergeRecord& record = records[current];
        const bool empty = outcome.members.empty();
        const bool fits = held.tx + record.tx <= limits.tx &&
                          held.type1 + record.type1 <= limits.type1 &&
                          held.type2 + record.type2 <= limits.type2 &&
                          held.headers + record.headers <= limits.headers &&
                          outcome.members.size() < limits.bandPlans;
        if (!fits) {
            outcome.stop = empty ? Stop::kEntriesAlone : Stop::kEntries;
            break;
        }
        const LteFhcCaMergeRecord& head = records[first];
        if (limits.sameCarkits && !empty &&
            (record.rxCarkit != head.rxCarkit || record.txCarkit != head.txCarkit)) {
            outcome.stop = Stop::kCarkits;
            break;
        }
        const uint32_t extra = extraRxSteps(current);
        const uint32_t txSteps = outcome.txSteps + record.txSteps;
        const uint32_t rxSteps = outcome.rxSteps + record.rxSteps + extra;
        if (txSteps > limits.maxTxSteps || rxSteps > limits.maxRxSteps) {
            outcome.stop = empty ? Stop::kStepsAlone : Stop::kSteps;
            outcome.overTxSteps = txSteps;
            outcome.overRxSteps = rxSteps;
            break;
        }
        outcome.txSteps = txSteps;
        outcome.rxSteps = rxSteps;
        held.tx += record.tx;
        held.type1 += record.type1;
        held.type2 += record.type2;
        held.headers += record.headers;
        outcome.members.push_back(current);
        take(current, outcome);
        ++current;
        if (!limits.bandCombine || current >= records.size() || record.alone ||
            records[current].alone) {
            outcome.stop = Stop::kClosed;
            break;
        }
    }
    outcome.next = current;
    return outcome;
}

}  // namespace QUORCalibrationLibrary
