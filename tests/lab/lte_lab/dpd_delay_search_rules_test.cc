// The rules of the DPD path-delay searches without a phone: the chunk passes of a list, the
// start time-outs and the TR window.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lab/lte_lab/dpd_delay_search_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using dpd_delay::Chunk;

TEST(DpdDelayRules, PassesTakeWholeChunksThenTheRestAndEndOnAnEmptyPassForMultiples) {
    struct Case {
        size_t n;
        size_t size;
        std::vector<size_t> counts;
        bool emptyPass;
    };
    const Case cases[] = {
        {0, 210, {}, true},          {1, 210, {1}, false},         {210, 210, {210}, true},
        {211, 210, {210, 1}, false}, {420, 210, {210, 210}, true}, {420, 260, {260, 160}, false},
        {11, 5, {5, 5, 1}, false},   {10, 5, {5, 5}, true},        {3, 1, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " in " << c.size);
        const std::vector<Chunk> chunks = dpd_delay::ChunkPasses(c.n, c.size);
        ASSERT_EQ(chunks.size(), c.counts.size());
        size_t first = 0;
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].first, first);
            EXPECT_EQ(chunks[i].count, c.counts[i]);
            first += c.counts[i];
        }
        EXPECT_EQ(dpd_delay::EndsOnAnEmptyPass(c.n, c.size), c.emptyPass);
    }
}

TEST(DpdDelayRules, TheSecondGenerationTimeOutGrowsWithRoutesBandsAndTestTimeAndNeverWraps) {
    // (routes + bands + 1) units of (test time - 1) * 14 s + 20 s.
    EXPECT_EQ(dpd_delay::LteV2StartTimeoutMs(3, 2, 1), 120000u);
    EXPECT_EQ(dpd_delay::LteV2StartTimeoutMs(3, 2, 3), 6u * 48000u);
    // Test time 0: the phone's 32-bit unit wraps to 6 s.
    EXPECT_EQ(dpd_delay::LteV2StartTimeoutMs(3, 2, 0), 6u * 6000u);
    EXPECT_EQ(dpd_delay::LteV2StartTimeoutMs(0, 0, 1), 20000u);
    // 1,000 routes at the longest test time is far beyond 32 bits: held at the largest.
    EXPECT_EQ(dpd_delay::LteV2StartTimeoutMs(1000, 35, 65535), 0xFFFFFFFFu);
    EXPECT_EQ(dpd_delay::ScaledTimeoutMs(2, 300000), 600000u);
    EXPECT_EQ(dpd_delay::ScaledTimeoutMs(65535, 300000), 0xFFFFFFFFu);
}

TEST(DpdDelayRules, TheWindowPassesItsEdgeWithAWarningAndFailsBeyondIt) {
    using V = dpd_delay::TrVerdict;
    EXPECT_EQ(dpd_delay::JudgeTr(0, 79), V::kPass);
    EXPECT_EQ(dpd_delay::JudgeTr(78, 79), V::kPass);
    EXPECT_EQ(dpd_delay::JudgeTr(79, 79), V::kWarn);
    EXPECT_EQ(dpd_delay::JudgeTr(80, 79), V::kFail);
    EXPECT_EQ(dpd_delay::JudgeTr(-1, 79), V::kFail);
    EXPECT_EQ(dpd_delay::JudgeTr(127, 127), V::kWarn);
    EXPECT_EQ(dpd_delay::JudgeTr(128, 127), V::kFail);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
