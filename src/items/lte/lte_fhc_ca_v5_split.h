#pragma once
// The split of a fifth-generation CA iteration into sub-commands filled by the steps' own
// durations (in units, the switch time included): per Rx type-2 entry one sub-command with
// Rx type-1 entries up to `type1Limit` units and Tx entries up to `limit`, the type-2 entry's
// own units counted first, and one on the alternative Rx setting with Tx entries up to
// `limit`; then sub-commands of Rx type-1 (up to `type1Limit`) and Tx entries (up to
// `limit`) until all are sent. Entries go in order, each sub-command taking from where the
// last one stopped. A step that no sub-command can hold ends the plan: the sub-commands
// before it still run, then the driver fails naming the step.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct LteFhcCaV5SplitCommand {
    uint32_t tx = 0;           // Tx entries it sends (0: a one-step Tx part in their place)
    uint32_t type1 = 0;        // Rx type-1 entries it sends
    int type2 = -1;            // the Rx type-2 entry it sends, -1 none
    bool alternative = false;  // the type-2 entry on the alternative Rx setting
};

struct LteFhcCaV5SplitPlan {
    std::vector<LteFhcCaV5SplitCommand> commands;
    // A step longer than any sub-command holds: a Tx step (else an Rx type-1 step) of
    // `overrunUnits`.
    bool overrun = false;
    bool overrunTx = false;
    uint32_t overrunUnits = 0;
};

LteFhcCaV5SplitPlan PlanLteFhcCaV5Split(const std::vector<uint32_t>& txUnits,
                                        const std::vector<uint32_t>& type1Units,
                                        const std::vector<uint32_t>& type2Units, uint32_t limit,
                                        uint32_t type1Limit);

}  // namespace QUORCalibrationLibrary
