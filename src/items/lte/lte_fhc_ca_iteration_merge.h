#pragma once
// The merge rule of the fast-hopping CA drivers: which consecutive band-sequence records one
// iteration (one phone request and one instrument plan) runs. A walk from a first record takes
// records while the request holds their entries, their step totals with the instrument's extra
// Rx steps stay within the support steps and, for a two-port run, their car kits are those of
// the first record; a record that runs alone (a downlink-only band or a borrowed dummy step)
// closes the iteration before and after it (the walk never takes one into an iteration that
// holds others), and without band combining every record runs alone. A record that no
// iteration can hold is a failure the driver names.
//
// The rule knows no phone and no instrument: the extra Rx steps of a record are asked through
// `extraRxSteps` when the walk reaches it, and `take` hears each record as it joins.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace QUORCalibrationLibrary {

// What one request and instrument plan of a CA generation hold.
struct LteFhcCaIterationRoom {
    uint32_t tx;
    uint32_t type1;
    uint32_t type2;
    uint32_t headers;
    uint32_t bandPlans;
};

// The entries a record adds to a request: Tx, Rx type 1 and type 2, and its band headers.
struct LteFhcCaEntries {
    uint32_t tx = 0;
    uint32_t type1 = 0;
    uint32_t type2 = 0;
    uint32_t headers = 1;
};

// One record as the merge sees it.
struct LteFhcCaMergeRecord {
    LteFhcCaEntries entries;
    uint32_t txSteps = 0;  // steps it adds, the instrument's extra Rx steps aside
    uint32_t rxSteps = 0;
    bool alone = false;
    // A record of another group (a multi-port driver's other port): its entries still count
    // against an empty request, then the walk passes it by.
    bool member = true;
    uint8_t txCarkit = 0;
    uint8_t rxCarkit = 0;
};

// What one iteration holds, and how records combine.
struct LteFhcCaMergeLimits {
    LteFhcCaIterationRoom room{};
    uint32_t maxTxSteps = 0;
    uint32_t maxRxSteps = 0;
    bool bandCombine = true;
    bool sameCarkits = false;  // a two-port run: every record on the first record's car kits
    // The second generation's form: the support steps are reached at the limit, not past it,
    // and a record over them alone still runs (the driver warns) rather than fails.
    bool overAtLimit = false;
    bool aloneOverRuns = false;
    // The third generation's multi-port form: a record that brings an iteration holding others
    // to the support steps closes it; a record alone is judged past them.
    bool mergedCloseAtLimit = false;
};

struct LteFhcCaMergeOutcome {
    enum class Stop {
        kClosed,        // the last record taken closes the iteration (or the list ended)
        kEntries,       // the next record's entries overrun the request
        kCarkits,       // the next record is on other car kits
        kSteps,         // the next record's steps overrun the support steps
        kEntriesAlone,  // failure: the first record's entries overrun an empty request
        kStepsAlone,    // failure: the first record's steps overrun the support steps
    };
    std::vector<size_t> members;  // positions taken, in order
    size_t next = 0;              // the position the walk goes on from
    uint32_t txSteps = 0;         // the totals of the records taken
    uint32_t rxSteps = 0;
    Stop stop = Stop::kClosed;
    // With kSteps and kStepsAlone: the totals the record would have made.
    uint32_t overTxSteps = 0;
    uint32_t overRxSteps = 0;
    // The record being taken runs alone over the support steps (with aloneOverRuns).
    bool overrunAlone = false;

    bool Failed() const { return stop == Stop::kEntriesAlone || stop == Stop::kStepsAlone; }
};

// The iteration that begins at `first` (within `records`).
LteFhcCaMergeOutcome MergeLteFhcCaIteration(
    const std::vector<LteFhcCaMergeRecord>& records, size_t first,
    const LteFhcCaMergeLimits& limits, const std::function<uint32_t(size_t)>& extraRxSteps,
    const std::function<void(size_t, const LteFhcCaMergeOutcome&)>& take);

}  // namespace QUORCalibrationLibrary
