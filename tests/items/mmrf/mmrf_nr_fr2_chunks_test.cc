// The FR2 data-block chunking: whole entries while the data stays below 61,440 bytes and the
// request has a descriptor left, offsets from 0 in each chunk, one empty chunk for no entries,
// and no plan for a list the phone's table or a block cannot hold.

#include <gtest/gtest.h>

#include <vector>

#include "items/mmrf/mmrf_nr_fr2_chunks.h"

namespace QUORCalibrationLibrary {
namespace {

struct Case {
    const char* what;
    std::vector<uint16_t> lengths;
    size_t limit;
    std::vector<std::vector<uint16_t>> offsets;  // per chunk
    std::vector<uint32_t> bytes;
};

TEST(MmrfNrFr2ChunksTest, ChunksEndBelowOneBlockAndAtSixtyFourEntries) {
    const std::vector<uint16_t> sixtyFive(65, 4);
    std::vector<uint16_t> firstOffsets;
    for (uint16_t k = 0; k < 64; ++k) {
        firstOffsets.push_back(static_cast<uint16_t>(4 * k));
    }
    const Case cases[] = {
        {"no entries", {}, 500, {{}}, {0}},
        {"one chunk", {3, 16, 100}, 500, {{0, 3, 19}}, {119}},
        {"the entry that reaches 61,440 starts the next chunk",
         {2, 500, 1000, 20000, 40000},
         500,
         {{0, 2, 502, 1502}, {0}},
         {21502, 40000}},
        {"one byte below the block stays", {61438, 1, 1}, 500, {{0, 61438}, {0}}, {61439, 1}},
        {"65 small entries", sixtyFive, 0, {firstOffsets, {0}}, {256, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PlanFr2Chunks(c.lengths, c.limit);
        ASSERT_TRUE(plan.has_value());
        ASSERT_EQ(plan->size(), c.offsets.size());
        size_t first = 0;
        for (size_t i = 0; i < plan->size(); ++i) {
            EXPECT_EQ((*plan)[i].first, first) << i;
            EXPECT_EQ((*plan)[i].offsets, c.offsets[i]) << i;
            EXPECT_EQ((*plan)[i].bytes, c.bytes[i]) << i;
            first += c.offsets[i].size();
        }
    }
}

TEST(MmrfNrFr2ChunksTest, AListNoBlockOrTableHoldsHasNoPlan) {
    EXPECT_FALSE(PlanFr2Chunks({10, 61440}, 500).has_value());
    EXPECT_FALSE(PlanFr2Chunks({65535}, 0).has_value());
    EXPECT_FALSE(PlanFr2Chunks(std::vector<uint16_t>(501, 1), 500).has_value());
    EXPECT_TRUE(PlanFr2Chunks(std::vector<uint16_t>(500, 1), 500).has_value());
    EXPECT_TRUE(PlanFr2Chunks(std::vector<uint16_t>(501, 1), 0).has_value());
    EXPECT_TRUE(PlanFr2Chunks({61439}, 500).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
