// The carrier-aggregation Tx route-table mechanism on its own: the third generation's form of a
// route table, the instrument batches of a band's route pairs and the requests of a write.

#include "items/lte/lte_tx_route_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

TEST(LteTxRouteTables, TheThirdGenerationsTableIsTheSecondsWithoutTheVmArrays) {
    LteTxRouteTable v2{};
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&v2);
    for (size_t i = 0; i < sizeof v2; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    const LteTxRouteTableV3 v3 = ToV3RouteTable(v2);
    const unsigned char* out = reinterpret_cast<const unsigned char*>(&v3);
    // Bytes 0..79 in place, the VM arrays (80..95) left out, the rest shifted by 16.
    EXPECT_EQ(std::memcmp(out, bytes, 80), 0);
    EXPECT_EQ(std::memcmp(out + 80, bytes + 96, 1480), 0);
    // All 15 sub-band frequencies non-zero: the list has no end within the table.
    for (size_t k = 0; k < kLteTxRouteSubbands; ++k) {
        uint16_t frequency = 0;
        std::memcpy(&frequency, out + 84 + 2 * k, 2);
        EXPECT_EQ(frequency, v2.compensation.subbandFrequency[k]);
        EXPECT_NE(frequency, 0);
    }
}

std::vector<LteTxRoutePair> Pairs(size_t count, uint32_t points) {
    std::vector<LteTxRoutePair> pairs;
    for (size_t i = 0; i < count; ++i) {
        pairs.push_back({static_cast<uint16_t>(4 + i / 4), static_cast<uint8_t>(i % 4), points});
    }
    return pairs;
}

std::vector<size_t> Sizes(const std::vector<LteTxRouteBatch>& batches) {
    std::vector<size_t> sizes;
    for (const LteTxRouteBatch& batch : batches) {
        sizes.push_back(batch.size());
    }
    return sizes;
}

TEST(LteTxRouteTables, BatchesCloseAtThePointLimitAndAtTheBandPlansEntries) {
    struct Case {
        const char* what;
        size_t pairs;
        uint32_t points;
        LteTxRouteBatchLimits limits;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {"17 pairs, second generation", 17, 11, {100000, kLteTxV2EntriesPerBand}, {16, 1}},
        {"13 pairs, third generation", 13, 11, {100000, kLteTxV3EntriesPerBand}, {12, 1}},
        // Twelve one-sub-band pairs (132 points) fill a batch; the 13th starts the next though
        // 143 points would stay within 200.
        {"the entry limit before the point limit", 13, 11, {200, kLteTxV3EntriesPerBand}, {12, 1}},
        {"the point limit", 7, 55, {200, kLteTxV2EntriesPerBand}, {3, 3, 1}},
        {"a pair at the limit", 2, 200, {200, kLteTxV2EntriesPerBand}, {1, 1}},
        {"four pairs filling the limit exactly, twice",
         8,
         50,
         {200, kLteTxV2EntriesPerBand},
         {4, 4}},
        {"a pair above the limit is a batch alone", 2, 300, {200, kLteTxV2EntriesPerBand}, {1, 1}},
        {"no pair, no batch", 0, 11, {200, kLteTxV2EntriesPerBand}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LteTxRoutePair> pairs = Pairs(c.pairs, c.points);
        const std::vector<LteTxRouteBatch> batches = ArrangeTxRouteBatches(pairs, c.limits);
        EXPECT_EQ(Sizes(batches), c.sizes);
        // Every pair once, in order.
        std::vector<LteTxRoutePair> walked;
        for (const LteTxRouteBatch& batch : batches) {
            walked.insert(walked.end(), batch.begin(), batch.end());
        }
        ASSERT_EQ(walked.size(), pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(walked[i].route, pairs[i].route);
            EXPECT_EQ(walked[i].kind, pairs[i].kind);
        }
    }
}

TEST(LteTxRouteTables, AWriteSplitsIntoRequestsOfItsFormsTableCountOrByteLimit) {
    EXPECT_EQ(SplitTxRouteTableRequests(40, kLteTxRouteRequestV2), (std::vector<size_t>{32, 8}));
    EXPECT_EQ(SplitTxRouteTableRequests(40, kLteTxRouteRequestV3), (std::vector<size_t>{32, 8}));
    EXPECT_EQ(SplitTxRouteTableRequests(64, kLteTxRouteRequestV3), (std::vector<size_t>{32, 32}));
    EXPECT_EQ(SplitTxRouteTableRequests(1, kLteTxRouteRequestV3), (std::vector<size_t>{1}));
    EXPECT_TRUE(SplitTxRouteTableRequests(0, kLteTxRouteRequestV2).empty());
    // A byte limit below the table count's bytes acts first; a table above it goes alone.
    EXPECT_EQ(SplitTxRouteTableRequests(7, {1560, 32, 5000}), (std::vector<size_t>{3, 3, 1}));
    EXPECT_EQ(SplitTxRouteTableRequests(2, {1560, 32, 1000}), (std::vector<size_t>{1, 1}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
