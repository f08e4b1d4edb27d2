#include "items/lte/lte_fhc_ca_iteration_merge.h"

namespace QUORCalibrationLibrary {

LteFhcCaMergeOutcome MergeLteFhcCaIteration(
    const std::vector<LteFhcCaMergeRecord>& records, size_t first,
    const LteFhcCaMergeLimits& limits, const std::function<uint32_t(size_t)>& extraRxSteps,
    const std::function<void(size_t, const LteFhcCaMergeOutcome&)>& take) {
    using Stop = LteFhcCaMergeOutcome::Stop;
    LteFhcCaMergeOutcome outcome;
    LteFhcCaEntries held;  // the entries of the records taken
    held.headers = 0;
    const LteFhcCaIterationRoom& room = limits.room;
    size_t current = first;
    while (current < records.size()) {
        const LteFhcCaMergeRecord& record = records[current];
        const LteFhcCaEntries& entries = record.entries;
        const bool empty = outcome.members.empty();
        const bool fits = held.tx + entries.tx <= room.tx &&
                          held.type1 + entries.type1 <= room.type1 &&
                          held.type2 + entries.type2 <= room.type2 &&
                          held.headers + entries.headers <= room.headers &&
                          outcome.members.size() < room.bandPlans;
        if (!fits) {
            outcome.stop = empty ? Stop::kEntriesAlone : Stop::kEntries;
            break;
        }
        if (!record.member) {
            ++current;
            continue;
        }
        if (record.alone && !empty) {
            outcome.stop = Stop::kClosed;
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
        const bool atLimit = limits.overAtLimit || (limits.mergedCloseAtLimit && !empty);
        const bool over = atLimit ? txSteps >= limits.maxTxSteps || rxSteps >= limits.maxRxSteps
                                  : txSteps > limits.maxTxSteps || rxSteps > limits.maxRxSteps;
        if (over && !(empty && limits.aloneOverRuns)) {
            outcome.stop = empty ? Stop::kStepsAlone : Stop::kSteps;
            outcome.overTxSteps = txSteps;
            outcome.overRxSteps = rxSteps;
            break;
        }
        outcome.overrunAlone = over;
        outcome.txSteps = txSteps;
        outcome.rxSteps = rxSteps;
        held.tx += entries.tx;
        held.type1 += entries.type1;
        held.type2 += entries.type2;
        held.headers += entries.headers;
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
