/*
 * Packs ordered step durations into sub-commands by greedy filling. Two cursors, one for the Tx
 * list and one for the Rx type-1 list, move forward over the whole plan, so an entry is sent once
 * and in its list's order. The first loop serves the type-2 entries with two commands apiece, and
 * the second drains what is left.
 */
#include "items/lte/lte_fhc_ca_v5_split.h"

#include <cstddef>

namespace QUORCalibrationLibrary {

namespace {

// The entries from `next` on that fit after `used` units within `limit`.
uint32_t Take(const std::vector<uint32_t>& units, size_t next, uint32_t& used, uint32_t limit) {
    // `used` is an in-out total: the caller seeds it, and a second call goes on from where the
    // first left it. Filling stops at the first entry that does not fit, even if a later, shorter
    // one would.
    uint32_t taken = 0;
    while (next + taken < units.size() && used + units[next + taken] <= limit) {
        used += units[next + taken];
        ++taken;
    }
    return taken;
}

}  // namespace

LteFhcCaV5SplitPlan PlanLteFhcCaV5Split(const std::vector<uint32_t>& txUnits,
                                        const std::vector<uint32_t>& type1Units,
                                        const std::vector<uint32_t>& type2Units, uint32_t limit,
                                        uint32_t type1Limit) {
    LteFhcCaV5SplitPlan plan;
    size_t txDone = 0;
    size_t type1Done = 0;
    for (size_t j = 0; j < type2Units.size(); ++j) {
        LteFhcCaV5SplitCommand command;
        command.type2 = static_cast<int>(j);
        uint32_t used = type2Units[j];
        // Type-1 entries go first and use up room that Tx then shares. With limit 100, type1Limit
        // 60, type-2 units 20, type-1 {30, 30} and Tx {40, 40}, one type-1 entry (50) and one Tx
        // entry (90) fit.
        command.type1 = Take(type1Units, type1Done, used, type1Limit);
        command.tx = Take(txUnits, txDone, used, limit);
        plan.commands.push_back(command);
        txDone += command.tx;
        type1Done += command.type1;
        LteFhcCaV5SplitCommand again;
        again.type2 = command.type2;
        again.alternative = true;
        // The count restarts at the type-2 units because this is a separate sub-command; in the
        // example above the second Tx entry fits here, at 60.
        used = type2Units[j];
        again.tx = Take(txUnits, txDone, used, limit);
        plan.commands.push_back(again);
        txDone += again.tx;
    }
    while (txDone < txUnits.size() || type1Done < type1Units.size()) {
        LteFhcCaV5SplitCommand command;
        uint32_t used = 0;
        command.type1 = Take(type1Units, type1Done, used, type1Limit);
        command.tx = Take(txUnits, txDone, used, limit);
        // Starting from zero units, taking nothing means that the head of each list still holding
        // entries exceeds its own limit. Neither cursor could move again, so the loop has to end
        // here. When both lists are stuck, the Tx step is the one reported.
        if (command.tx == 0 && command.type1 == 0) {
            plan.overrun = true;
            plan.overrunTx = txDone < txUnits.size();
            plan.overrunUnits = plan.overrunTx ? txUnits[txDone] : type1Units[type1Done];
            break;
        }
        plan.commands.push_back(command);
        txDone += command.tx;
        type1Done += command.type1;
    }
    return plan;
}

}  // namespace QUORCalibrationLibrary
