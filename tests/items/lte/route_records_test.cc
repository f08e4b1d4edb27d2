/*
 * Checks two lazily allocating containers with gtest, using LteCaV2RouteBlock as the payload. The
 * route test fills blocks with per-route byte patterns, then reads them back through a const
 * reference to prove that growth neither moves nor alters them. The record test checks that every
 * accessor reaches the one record created by the first get().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "items/lte/on_demand_record.h"
#include "items/lte/route_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"

namespace QUORCalibrationLibrary {
namespace {

// Compares raw bytes, so padding counts as well as fields; a size of 0 gives true.
bool AllZero(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// A phone with three routes among the format's 576 holds three route blocks, not 576.
TEST(RouteRecords, HoldsABlockOnlyForTheRoutesAStepReaches) {
    RouteRecords<LteCaV2RouteBlock> blocks(576);
    // Indexing through this const reference picks the reading overload; indexing `blocks` itself
    // creates a missing block.
    const RouteRecords<LteCaV2RouteBlock>& reader = blocks;
    EXPECT_EQ(blocks.size(), 576u);
    EXPECT_EQ(blocks.Held(), 0u);
    EXPECT_TRUE(AllZero(&reader[575], sizeof(LteCaV2RouteBlock))) << "an unreached route reads 0";
    EXPECT_EQ(blocks.Held(), 0u) << "and reading it holds nothing";

    for (size_t route : {7u, 300u, 575u}) {
        LteCaV2RouteBlock& block = blocks[route];
        EXPECT_TRUE(AllZero(&block, sizeof block)) << "a route's first block is zeroed";
        // The mask gives each route a distinct nonzero fill byte: 7 stays 7, 300 becomes 44 and
        // 575 becomes 63.
        std::memset(&block, static_cast<int>(route & 0x7F), sizeof block);
    }
    EXPECT_EQ(blocks.Held(), 3u);
    blocks[300];
    EXPECT_EQ(blocks.Held(), 3u) << "a route reached again keeps its one block";
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&reader[300])[100], 300u & 0x7F);
    EXPECT_TRUE(AllZero(&reader[8], sizeof(LteCaV2RouteBlock)));

    // Routes reached later, before and between the others, leave the earlier blocks where
    // they are: a step holds a block by reference while it reaches other routes.
    const LteCaV2RouteBlock* last = &reader[575];
    for (size_t route = 0; route < 300; route += 2) {
        blocks[route].dlFrequency[0] = static_cast<uint16_t>(route + 1);
    }
    // The loop adds the 150 even routes 0 to 298, none of them held before, to the 3 existing
    // blocks.
    EXPECT_EQ(blocks.Held(), 153u);
    EXPECT_EQ(&reader[575], last);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(last)[100], 575u & 0x7F);
    EXPECT_EQ(reader[298].dlFrequency[0], 299u);
    EXPECT_EQ(reader[7].dlFrequency[0] & 0xFF, 7u) << "an odd route keeps its own bytes";

    // 575 is the last valid index, so both overloads must reject 576.
    EXPECT_THROW(blocks[576], std::out_of_range);
    EXPECT_THROW(reader[576], std::out_of_range);

    blocks.Clear();
    EXPECT_EQ(blocks.Held(), 0u);
    EXPECT_TRUE(AllZero(&reader[7], sizeof(LteCaV2RouteBlock))) << "cleared routes read 0 again";
}

TEST(OnDemandRecord, AllocatesTheRecordZeroedOnItsFirstUseOnly) {
    OnDemandRecord<LteCaV2RouteBlock> record;
    EXPECT_FALSE(record.Allocated());
    LteCaV2RouteBlock* first = record.get();
    ASSERT_TRUE(record.Allocated());
    EXPECT_TRUE(AllZero(first, sizeof *first));
    // A nonzero pattern would expose a later access that zeroed or replaced the record.
    std::memset(first, 0x5A, sizeof *first);
    EXPECT_EQ(record.get(), first) << "later uses see the same record";
    EXPECT_EQ(&*record, first);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(record.operator->())[9], 0x5A);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
