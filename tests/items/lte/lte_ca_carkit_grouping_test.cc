// The by-port grouping of the later CA generations: entries by the car kit of their path, with
// the instrument's limits kept per car kit.

#include <gtest/gtest.h>

#include <vector>

#include "items/lte/lte_ca_v2_route_plan.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteCaCarkitGroupingTest,
     ThirteenType1MainEntriesGroupTwelveAndOneAndDiversityGoesToItsCarkit) {
    std::vector<LteCaCarkitRouteEntry> entries;
    for (uint16_t route = 1; route <= 13; ++route) {
        entries.push_back({0, {{route, 1, 0}, 9}});
        entries.push_back({1, {{route, 1, 1}, 9}});
    }
    entries.push_back({1, {{40, 2, 1}, 27}});
    LteCaCarkitGroups groups;
    uint8_t bad = 0;
    ASSERT_TRUE(GroupRouteEntriesByCarkit(60000, entries, 12, 6, &groups, &bad));
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[0][0].size(), 12u);
    ASSERT_EQ(groups[0][1].size(), 1u);
    EXPECT_EQ(groups[0][1][0].route, 13);
    for (const auto& group : groups[0]) {
        for (const auto& entry : group) {
            EXPECT_EQ(entry.carrier, 0) << "route " << entry.route;
        }
    }
    // The diversity car kit's type-2 entry joins the thirteenth type-1 entry, not a main group.
    ASSERT_EQ(groups[1].size(), 2u);
    ASSERT_EQ(groups[1][1].size(), 2u);
    EXPECT_EQ(groups[1][1][1].route, 40);
    EXPECT_EQ(groups[1][1][1].carrier, 1);
    for (size_t carkit = 2; carkit < kLteCaCarkits; ++carkit) {
        EXPECT_TRUE(groups[carkit].empty()) << "car kit " << carkit;
    }
}

TEST(LteCaCarkitGroupingTest, StepLimitAndType2LimitCloseEachCarkitsGroupsApart) {
    std::vector<LteCaCarkitRouteEntry> entries;
    for (uint16_t route = 1; route <= 7; ++route) {
        entries.push_back({2, {{route, 2, 0}, 10}});
    }
    // Car kit 3's total is its own: 30 + 30 passes 50 there, whatever car kit 2 holds.
    entries.push_back({3, {{20, 1, 0}, 30}});
    entries.push_back({3, {{21, 1, 0}, 30}});
    LteCaCarkitGroups groups;
    uint8_t bad = 0;
    ASSERT_TRUE(GroupRouteEntriesByCarkit(50, entries, 12, 6, &groups, &bad));
    ASSERT_EQ(groups[2].size(), 2u);
    EXPECT_EQ(groups[2][0].size(), 5u);  // the sixth 10-step entry would pass 50
    EXPECT_EQ(groups[2][1].size(), 2u);
    ASSERT_EQ(groups[3].size(), 2u);
    EXPECT_EQ(groups[3][1][0].route, 21);

    LteCaCarkitGroups six;
    std::vector<LteCaCarkitRouteEntry> type2(7, {4, {{5, 2, 1}, 1}});
    ASSERT_TRUE(GroupRouteEntriesByCarkit(60000, type2, 12, 6, &six, &bad));
    ASSERT_EQ(six[4].size(), 2u);
    EXPECT_EQ(six[4][0].size(), 6u);
    EXPECT_EQ(six[4][1].size(), 1u);
}

TEST(LteCaCarkitGroupingTest, ACarkitOutsideTheTablesIsRefusedAndLeavesNoGroups) {
    for (const uint8_t carkit : {uint8_t{6}, uint8_t{255}}) {
        LteCaCarkitGroups groups;
        groups[0].push_back({{9, 1, 0}});
        const std::vector<LteCaCarkitRouteEntry> entries = {{0, {{1, 1, 0}, 9}},
                                                            {carkit, {{2, 1, 1}, 9}}};
        uint8_t bad = 0;
        EXPECT_FALSE(GroupRouteEntriesByCarkit(60000, entries, 12, 6, &groups, &bad));
        EXPECT_EQ(bad, carkit);
        for (const auto& list : groups) {
            EXPECT_TRUE(list.empty()) << "car kit " << int{carkit};
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
