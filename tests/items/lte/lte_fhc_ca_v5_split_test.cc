// The split of a fifth-generation CA iteration by its steps' durations, without a bench:
// sub-commands of 72 units (Rx type-1 entries 69), one pair per Rx type-2 entry, the rest
// until all entries are sent, and a step too long for any sub-command.

#include "items/lte/lte_fhc_ca_v5_split.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// Checks how PlanLteFhcCaV5Split packs three lists of step durations into sub-commands. One test
// compares hand-worked plans field by field, along with the overrun report. The other replays a
// longer plan against its input lists, using running cursors to confirm the limits and the totals.
// Both tests pass the same two limits.
constexpr uint32_t kLimit = 72;
// Bounds the type-2 and type-1 units together, before Tx units are added: with a type-2 entry of
// 30, one type-1 entry of 20 gives 50, but a second would give 70.
constexpr uint32_t kType1Limit = 69;

// The tx and type1 fields count entries taken from the front of what is still unsent; they are not
// durations.
struct Command {
    uint32_t tx;
    uint32_t type1;
    // Index into the type-2 list, or -1 when the sub-command carries none.
    int type2;
    // Marks the second command of a pair, which repeats the type-2 index. It takes no type-1 entry
    // even where one would fit, as 30 + 20 would in the second case.
    bool alternative;
};

struct Case {
    const char* name;
    std::vector<uint32_t> tx;
    std::vector<uint32_t> type1;
    std::vector<uint32_t> type2;
    std::vector<Command> commands;
    bool overrun;
    bool overrunTx;
    uint32_t overrunUnits;
};

TEST(LteFhcCaV5Split, SubCommandsFillByTheStepsOwnDurations) {
    const Case cases[] = {
        {"without type-2 entries: type-1 entries first, then Tx entries in what is left",
         {10, 10, 10},
         {20, 20, 20},
         {},
         {{1, 3, -1, false}, {2, 0, -1, false}},
         false,
         false,
         0},
        {"a type-2 entry's units come first, then its alternative pass takes more Tx entries",
         {10, 10, 10, 10},
         {20, 20},
         {30},
         {{2, 1, 0, false}, {2, 0, 0, true}, {0, 1, -1, false}},
         false,
         false,
         0},
        {"two type-2 entries, each with its pair",
         {40, 40},
         {},
         {30, 30},
         {{1, 0, 0, false}, {1, 0, 0, true}, {0, 0, 1, false}, {0, 0, 1, true}},
         false,
         false,
         0},
        {"a type-2 entry longer than a sub-command still goes alone",
         {10},
         {},
         {80},
         {{0, 0, 0, false}, {0, 0, 0, true}, {1, 0, -1, false}},
         false,
         false,
         0},
        {"steps of exactly 69 and 72 units fit",
         {72},
         {69},
         {},
         {{0, 1, -1, false}, {1, 0, -1, false}},
         false,
         false,
         0},
        {"a Tx step of 73 units ends the plan after what came before it",
         {10, 73, 5},
         {},
         {},
         {{1, 0, -1, false}},
         true,
         true,
         73},
        {"a type-1 step of 70 units exceeds its 69 even within 72",
         {},
         {70},
         {},
         {},
         true,
         false,
         70},
        {"nothing to send", {}, {}, {}, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LteFhcCaV5SplitPlan plan =
            PlanLteFhcCaV5Split(c.tx, c.type1, c.type2, kLimit, kType1Limit);
        // Must be an ASSERT, because the loop below indexes the plan by the expected count.
        ASSERT_EQ(plan.commands.size(), c.commands.size());
        for (size_t i = 0; i < c.commands.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(plan.commands[i].tx, c.commands[i].tx);
            EXPECT_EQ(plan.commands[i].type1, c.commands[i].type1);
            EXPECT_EQ(plan.commands[i].type2, c.commands[i].type2);
            EXPECT_EQ(plan.commands[i].alternative, c.commands[i].alternative);
        }
        EXPECT_EQ(plan.overrun, c.overrun);
        // The overrun details are compared only when a step was too long.
        if (c.overrun) {
            EXPECT_EQ(plan.overrunTx, c.overrunTx);
            EXPECT_EQ(plan.overrunUnits, c.overrunUnits);
        }
    }
}

// Every entry is sent exactly once, in order, whatever the durations.
TEST(LteFhcCaV5Split, EveryEntryGoesOutOnceInOrder) {
    const std::vector<uint32_t> tx = {12, 30, 7, 7, 50, 3, 22, 9};
    const std::vector<uint32_t> type1 = {15, 15, 40, 2, 33};
    const std::vector<uint32_t> type2 = {25, 60};
    const LteFhcCaV5SplitPlan plan = PlanLteFhcCaV5Split(tx, type1, type2, kLimit, kType1Limit);
    // An overrun would cut the plan short, and the totals below could not match.
    ASSERT_FALSE(plan.overrun);
    uint32_t txSent = 0;
    uint32_t type1Sent = 0;
    std::vector<int> type2Sent;
    for (const LteFhcCaV5SplitCommand& command : plan.commands) {
        // A sub-command's type-2 entry counts first, its type-1 entries within 69 units and
        // its Tx entries within 72.
        uint32_t units = command.type2 >= 0 ? type2[static_cast<size_t>(command.type2)] : 0;
        for (uint32_t i = 0; i < command.type1; ++i) {
            units += type1[type1Sent + i];
        }
        // Checked before Tx units are added, since those may take the sum past 69, up to 72.
        if (command.type1 > 0) {
            EXPECT_LE(units, kType1Limit);
        }
        for (uint32_t i = 0; i < command.tx; ++i) {
            units += tx[txSent + i];
        }
        // A type-2 entry travelling alone is exempt, as it may exceed the limit by itself.
        if (command.tx + command.type1 > 0) {
            EXPECT_LE(units, kLimit);
        }
        // The cursors advance only after both sums, which index from the first unsent entry.
        txSent += command.tx;
        type1Sent += command.type1;
        type2Sent.push_back(command.type2);
    }
    EXPECT_EQ(txSent, tx.size());
    EXPECT_EQ(type1Sent, type1.size());
    // Pairs lead the plan, so two type-2 entries give 0, 0, 1, 1.
    EXPECT_EQ(type2Sent.front(), 0);
    EXPECT_EQ(type2Sent[1], 0);
    EXPECT_EQ(type2Sent[2], 1);
    EXPECT_EQ(type2Sent[3], 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
