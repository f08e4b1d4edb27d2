// The merge of band-sequence records into iterations, without a phone or an instrument: the
// room of one request, the support steps with the instrument's extra Rx steps, the records
// that run alone, band combining, the two-port car kits and the records of other groups.

#include "items/lte/lte_fhc_ca_iteration_merge.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

using Stop = LteFhcCaMergeOutcome::Stop;

// A record of `tx` Tx entries and `type1` Rx type-1 entries with the given steps.
LteFhcCaMergeRecord Record(uint32_t tx, uint32_t type1, uint32_t txSteps, uint32_t rxSteps) {
    LteFhcCaMergeRecord record;
    record.entries.tx = tx;
    record.entries.type1 = type1;
    record.txSteps = txSteps;
    record.rxSteps = rxSteps;
    return record;
}

LteFhcCaMergeRecord Alone(LteFhcCaMergeRecord record) {
    record.alone = true;
    record.entries.headers = 2;
    return record;
}

LteFhcCaMergeRecord WithType2(LteFhcCaMergeRecord record, uint32_t type2) {
    record.entries.type2 = type2;
    return record;
}

LteFhcCaMergeRecord OfAnotherGroup(LteFhcCaMergeRecord record) {
    record.member = false;
    return record;
}

LteFhcCaMergeRecord OnCarkits(LteFhcCaMergeRecord record, uint8_t tx, uint8_t rx) {
    record.txCarkit = tx;
    record.rxCarkit = rx;
    return record;
}

// The fifth generation's request and plan: 12 Tx, 12 Rx type-1 and 6 type-2 entries, 12 band
// headers, 15 band plans; support steps of 100 Tx and 200 Rx.
LteFhcCaMergeLimits Limits() {
    LteFhcCaMergeLimits limits;
    limits.room = {12, 12, 6, 12, 15};
    limits.maxTxSteps = 100;
    limits.maxRxSteps = 200;
    return limits;
}

struct Case {
    const char* name;
    std::vector<LteFhcCaMergeRecord> records;
    size_t first;
    LteFhcCaMergeLimits limits;
    std::map<size_t, uint32_t> extra;  // the instrument's extra Rx steps by position
    std::vector<size_t> members;
    size_t next;
    Stop stop;
    uint32_t txSteps;
    uint32_t rxSteps;
    std::vector<size_t> asked;  // the records whose extra steps were asked
};

LteFhcCaMergeLimits Without(bool bandCombine, bool sameCarkits) {
    LteFhcCaMergeLimits limits = Limits();
    limits.bandCombine = bandCombine;
    limits.sameCarkits = sameCarkits;
    return limits;
}

LteFhcCaMergeLimits OfHeaders(uint32_t headers) {
    LteFhcCaMergeLimits limits = Limits();
    limits.room.headers = headers;
    return limits;
}

std::vector<LteFhcCaMergeRecord> Tiny(size_t count) {
    return std::vector<LteFhcCaMergeRecord>(count, Record(0, 0, 1, 1));
}

TEST(LteFhcCaIterationMerge, TakesRecordsWhileTheyFitAndStopsWhereTheRuleSays) {
    const LteFhcCaMergeLimits plain = Limits();
    const Case cases[] = {
        {"all three fit; the list ends",
         {Record(2, 3, 10, 20), Record(4, 3, 10, 20), Record(6, 6, 10, 20)},
         0,
         plain,
         {{0, 5}, {1, 5}, {2, 5}},
         {0, 1, 2},
         3,
         Stop::kClosed,
         30,
         75,
         {0, 1, 2}},
        {"the Tx entries reach 12 exactly, then 13 overrun",
         {Record(6, 0, 1, 1), Record(6, 0, 1, 1), Record(1, 0, 1, 1)},
         0,
         plain,
         {},
         {0, 1},
         2,
         Stop::kEntries,
         2,
         2,
         {0, 1}},
        {"the Rx type-2 entries overrun 6",
         {WithType2(Record(0, 0, 1, 1), 4), WithType2(Record(0, 0, 1, 1), 3)},
         0,
         plain,
         {},
         {0},
         1,
         Stop::kEntries,
         1,
         1,
         {0}},
        {"the Rx type-1 entries overrun 12",
         {Record(0, 7, 1, 1), Record(0, 6, 1, 1)},
         0,
         plain,
         {},
         {0},
         1,
         Stop::kEntries,
         1,
         1,
         {0}},
        {"twelve band headers, one a record",
         Tiny(13),
         0,
         plain,
         {},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         12,
         Stop::kEntries,
         12,
         12,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"a record that runs alone counts both its headers",
         {Record(1, 1, 1, 1), Alone(Record(1, 1, 1, 1))},
         1,
         OfHeaders(1),
         {},
         {},
         1,
         Stop::kEntriesAlone,
         0,
         0,
         {}},
        {"fifteen band plans and no more, with room for more headers",
         Tiny(16),
         0,
         OfHeaders(20),
         {},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         15,
         Stop::kEntries,
         15,
         15,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"the Tx steps reach 100 exactly, then overrun",
         {Record(1, 0, 60, 0), Record(1, 0, 40, 0), Record(1, 0, 1, 0)},
         0,
         plain,
         {},
         {0, 1},
         2,
         Stop::kSteps,
         100,
         0,
         {0, 1, 2}},
        {"the instrument's extra Rx steps count towards 200",
         {Record(0, 1, 0, 90), Record(0, 1, 0, 80)},
         0,
         plain,
         {{0, 20}, {1, 11}},
         {0},
         1,
         Stop::kSteps,
         0,
         110,
         {0, 1}},
        {"a record that runs alone closes the iteration before it",
         {Record(1, 1, 1, 1), Alone(Record(1, 1, 1, 1)), Record(1, 1, 1, 1)},
         0,
         plain,
         {},
         {0},
         1,
         Stop::kClosed,
         1,
         1,
         {0}},
        {"and after it",
         {Record(1, 1, 1, 1), Alone(Record(1, 1, 1, 1)), Record(1, 1, 1, 1)},
         1,
         plain,
         {},
         {1},
         2,
         Stop::kClosed,
         1,
         1,
         {1}},
        {"a walk from a later record",
         {Record(12, 0, 1, 1), Record(3, 3, 2, 3), Record(3, 3, 4, 5)},
         1,
         plain,
         {{2, 7}},
         {1, 2},
         3,
         Stop::kClosed,
         6,
         15,
         {1, 2}},
        {"without band combining every record runs alone",
         {Record(1, 1, 1, 1), Record(1, 1, 1, 1)},
         0,
         Without(false, false),
         {},
         {0},
         1,
         Stop::kClosed,
         1,
         1,
         {0}},
        {"a two-port run keeps the first record's car kits",
         {OnCarkits(Record(1, 1, 1, 1), 0, 1), OnCarkits(Record(1, 1, 1, 1), 0, 1),
          OnCarkits(Record(1, 1, 1, 1), 0, 2)},
         0,
         Without(true, true),
         {},
         {0, 1},
         2,
         Stop::kCarkits,
         2,
         2,
         {0, 1}},
        {"a two-port run also splits on the Tx car kit",
         {OnCarkits(Record(1, 1, 1, 1), 0, 1), OnCarkits(Record(1, 1, 1, 1), 3, 1)},
         0,
         Without(true, true),
         {},
         {0},
         1,
         Stop::kCarkits,
         1,
         1,
         {0}},
        {"other car kits merge when the run is not two-port",
         {OnCarkits(Record(1, 1, 1, 1), 0, 1), OnCarkits(Record(1, 1, 1, 1), 3, 2)},
         0,
         plain,
         {},
         {0, 1},
         2,
         Stop::kClosed,
         2,
         2,
         {0, 1}},
        {"a record of another group is passed by, unasked",
         {Record(1, 1, 1, 1), OfAnotherGroup(Record(1, 1, 1, 1)), Record(1, 1, 1, 1)},
         0,
         plain,
         {},
         {0, 2},
         3,
         Stop::kClosed,
         2,
         2,
         {0, 2}},
        {"a record of another group still counts against an empty request",
         {OfAnotherGroup(Record(13, 0, 1, 1))},
         0,
         plain,
         {},
         {},
         0,
         Stop::kEntriesAlone,
         0,
         0,
         {}},
        {"past another group's record, one that runs alone is not taken in",
         {Record(1, 1, 1, 1), OfAnotherGroup(Record(1, 1, 1, 1)), Alone(Record(1, 1, 1, 1))},
         0,
         plain,
         {},
         {0},
         2,
         Stop::kClosed,
         1,
         1,
         {0}},
        {"a first record whose entries overrun an empty request",
         {Record(13, 0, 1, 1)},
         0,
         plain,
         {},
         {},
         0,
         Stop::kEntriesAlone,
         0,
         0,
         {}},
        {"a first record whose steps overrun the support steps",
         {Record(1, 1, 101, 1)},
         0,
         plain,
         {},
         {},
         0,
         Stop::kStepsAlone,
         0,
         0,
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> asked;
        std::vector<size_t> taken;
        std::vector<uint32_t> takenRxSteps;
        const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
            c.records, c.first, c.limits,
            [&](size_t position) {
                asked.push_back(position);
                const auto it = c.extra.find(position);
                return it == c.extra.end() ? 0u : it->second;
            },
            [&](size_t position, const LteFhcCaMergeOutcome& merged) {
                taken.push_back(position);
                takenRxSteps.push_back(merged.rxSteps);
            });
        EXPECT_EQ(outcome.members, c.members);
        EXPECT_EQ(taken, c.members) << "each record is heard as it joins";
        EXPECT_EQ(outcome.next, c.next);
        EXPECT_EQ(outcome.stop, c.stop);
        EXPECT_EQ(outcome.Failed(), c.stop == Stop::kEntriesAlone || c.stop == Stop::kStepsAlone);
        EXPECT_EQ(outcome.txSteps, c.txSteps);
        EXPECT_EQ(outcome.rxSteps, c.rxSteps);
        EXPECT_EQ(asked, c.asked);
        if (!takenRxSteps.empty()) {
            EXPECT_EQ(takenRxSteps.back(), c.rxSteps) << "the last record heard holds the totals";
        }
    }
}

// A record that overruns the support steps leaves the totals of what was taken, and says what
// it would have made, so that the driver logs it and the time-out is that of what runs.
TEST(LteFhcCaIterationMerge, AnOverrunKeepsTheTakenTotalsAndNamesTheOverrun) {
    const std::vector<LteFhcCaMergeRecord> records = {Record(1, 1, 30, 50), Record(1, 1, 80, 40)};
    const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
        records, 0, Limits(), [](size_t position) { return position == 1 ? 9u : 2u; },
        [](size_t, const LteFhcCaMergeOutcome&) {});
    EXPECT_EQ(outcome.stop, Stop::kSteps);
    EXPECT_EQ(outcome.txSteps, 30u);
    EXPECT_EQ(outcome.rxSteps, 52u);
    EXPECT_EQ(outcome.overTxSteps, 110u);
    EXPECT_EQ(outcome.overRxSteps, 101u);

    const LteFhcCaMergeOutcome alone = MergeLteFhcCaIteration(
        {Record(1, 1, 5, 195)}, 0, Limits(), [](size_t) { return 6u; },
        [](size_t, const LteFhcCaMergeOutcome&) { ADD_FAILURE() << "nothing is taken"; });
    EXPECT_EQ(alone.stop, Stop::kStepsAlone);
    EXPECT_TRUE(alone.Failed());
    EXPECT_EQ(alone.overTxSteps, 5u);
    EXPECT_EQ(alone.overRxSteps, 201u);
    EXPECT_EQ(alone.next, 0u);
}

// The second generation's form: a total that reaches the support steps is over them, and a
// record over them alone still runs, heard as such, with nothing after it.
// The third generation's multi-port form: merged records close the iteration once the
// totals reach a support step (100 Tx, 200 Rx); a record alone is judged past it, so one that
// alone reaches the step runs and one past it is refused.
TEST(LteFhcCaIterationMerge, TheMultiPortFormClosesMergedRecordsAtTheLimit) {
    LteFhcCaMergeLimits limits = Limits();
    limits.mergedCloseAtLimit = true;
    const struct {
        const char* name;
        std::vector<LteFhcCaMergeRecord> records;
        std::vector<size_t> members;
        Stop stop;
    } cases[] = {
        {"99 Tx steps merge, 100 close",
         {Record(1, 0, 60, 0), Record(1, 0, 39, 0), Record(1, 0, 1, 0)},
         {0, 1},
         Stop::kSteps},
        {"200 Rx steps close", {Record(0, 1, 0, 150), Record(0, 1, 0, 50)}, {0}, Stop::kSteps},
        {"a record alone on the limit runs", {Record(1, 0, 100, 0)}, {0}, Stop::kClosed},
        {"a record alone on the Rx limit runs", {Record(0, 1, 0, 200)}, {0}, Stop::kClosed},
        {"a record alone past the limit is refused", {Record(1, 0, 101, 0)}, {}, Stop::kStepsAlone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
            c.records, 0, limits, [](size_t) { return 0u; },
            [](size_t, const LteFhcCaMergeOutcome&) {});
        EXPECT_EQ(outcome.members, c.members);
        EXPECT_EQ(outcome.stop, c.stop);
    }
}

TEST(LteFhcCaIterationMerge, TheSecondGenerationReachesTheLimitAndRunsAnOverrunAlone) {
    LteFhcCaMergeLimits limits = Limits();
    limits.overAtLimit = true;
    limits.aloneOverRuns = true;
    const struct {
        const char* name;
        std::vector<LteFhcCaMergeRecord> records;
        std::vector<size_t> members;
        Stop stop;
        std::vector<bool> heardOver;
    } cases[] = {
        {"99 Tx steps and then 100",
         {Record(1, 0, 60, 0), Record(1, 0, 39, 0), Record(1, 0, 1, 0)},
         {0, 1},
         Stop::kSteps,
         {false, false}},
        {"200 Rx steps reach the limit",
         {Record(0, 1, 0, 150), Record(0, 1, 0, 50)},
         {0},
         Stop::kSteps,
         {false}},
        {"a record over the support steps alone runs and closes the iteration",
         {Record(1, 1, 150, 10), Record(1, 1, 0, 0)},
         {0},
         Stop::kSteps,
         {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> heardOver;
        const LteFhcCaMergeOutcome outcome = MergeLteFhcCaIteration(
            c.records, 0, limits, [](size_t) { return 0u; },
            [&](size_t, const LteFhcCaMergeOutcome& merged) {
                heardOver.push_back(merged.overrunAlone);
            });
        EXPECT_EQ(outcome.members, c.members);
        EXPECT_EQ(outcome.stop, c.stop);
        EXPECT_FALSE(outcome.Failed());
        EXPECT_EQ(heardOver, c.heardOver);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
