// The ET V5 path-delay search's rules: the offsets of a stage, the fine range around the
// pre-search's two best offsets and the pick of the sorted readings.

#include <gtest/gtest.h>

#include <vector>

#include "lab/lte_lab/lte_et_path_delay_search_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_path_delay_v5;

TEST(EtPathDelayV5Rules, OffsetsOfAStage) {
    EXPECT_EQ(Offsets({-5, 5, 1}).size(), 11u);
    EXPECT_EQ(Offsets({-5, 5, 2}), (std::vector<int>{-5, -3, -1, 1, 3, 5}));
    EXPECT_EQ(Offsets({2, 2, 3}), (std::vector<int>{2}));
    EXPECT_TRUE(Offsets({3, 2, 1}).empty()) << "a range ending below its start measures nothing";
    EXPECT_TRUE(Offsets({-5, 5, 0}).empty()) << "a step that makes no progress measures nothing";
}

TEST(EtPathDelayV5Rules, TheFineRangeIsCentredOnTheTwoBestCutTowardZero) {
    struct Case {
        int best, second, start, end;
    };
    for (const Case& c :
         {Case{-1, 1, -3, 3}, Case{-3, 0, -4, 2}, Case{3, 0, -2, 4}, Case{4, 4, 1, 7}}) {
        Pick pre;
        pre.measured = true;
        pre.best = c.best;
        pre.second = c.second;
        const DelayRange range = FineRange(pre, -3, 3);
        EXPECT_EQ(range.start, c.start) << c.best << "," << c.second;
        EXPECT_EQ(range.end, c.end) << c.best << "," << c.second;
        EXPECT_EQ(range.step, 1);
    }
}

TEST(EtPathDelayV5Rules, TheLowestAclrWinsAndEqualReadingsKeepTheirOrder) {
    const std::vector<Candidate> sorted =
        Sorted({{-40.0f, -2}, {-45.5f, 1}, {-45.5f, -1}, {-44.0f, 0}});
    const Pick pick = PickOf(sorted);
    EXPECT_TRUE(pick.measured);
    EXPECT_EQ(pick.best, 1) << "measured before the equal reading of -1";
    EXPECT_EQ(pick.second, -1);
    EXPECT_FLOAT_EQ(pick.aclr, -45.5f);

    const Pick two = PickOf(Sorted({{-41.0f, 3}, {-42.0f, 5}}));
    EXPECT_EQ(two.best, 5);
    EXPECT_EQ(two.second, 3) << "two readings: the other is the second best";

    const Pick one = PickOf({{-41.0f, 3}});
    EXPECT_TRUE(one.measured);
    EXPECT_EQ(one.best, 3);
    EXPECT_EQ(one.second, 3) << "one reading is its own second best";
    EXPECT_FALSE(PickOf({}).measured);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
