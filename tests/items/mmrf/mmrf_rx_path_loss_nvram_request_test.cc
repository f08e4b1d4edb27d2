// The V7 Rx path losses in the Tx/Rx setting requests: how type-1 routes are batched whole,
// how type-2 blocks go two a request with a route continuing into the next one, where the
// last-request flag falls, and what the V7 repacking keeps of each block.

#include "items/mmrf/mmrf_rx_path_loss_nvram_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// A route of `frequencies` DL frequencies whose losses tell their place apart.
std::unique_ptr<RxRoutePathLossRecord> Route(uint16_t route, size_t frequencies) {
    auto record = std::make_unique<RxRoutePathLossRecord>();
    record->band = 3;
    record->route = route;
    for (size_t f = 0; f < frequencies; ++f) {
        record->dlFrequencyKhz[f] = static_cast<uint32_t>(1805000 + 1000 * f);
        for (size_t a = 0; a < 2; ++a) {
            for (size_t s = 0; s < kMmrfRxType1Slots; ++s) {
                record->type1[f][a][s] = {static_cast<int16_t>(-(route * 1000 + f * 10 + s)),
                                          static_cast<int16_t>(route * 1000 + f * 10 + s)};
            }
            for (size_t p = 0; p < kMmrfRxType2Pairs; ++p) {
                record->type2[f][a][p] = {static_cast<int16_t>(p + a), static_cast<int16_t>(f)};
            }
        }
    }
    record->temperatureOffset[0] = 16;
    return record;
}

std::vector<MmrfRxType1TableEntry> Type1Table(const MmrfTrxSettingV8Request& request) {
    std::vector<MmrfRxType1TableEntry> table(request.rxType1Count);
    std::memcpy(table.data(), request.rxType1Table, table.size() * sizeof table[0]);
    return table;
}
std::vector<MmrfRxType2TableEntry> Type2Table(const MmrfTrxSettingV8Request& request) {
    std::vector<MmrfRxType2TableEntry> table(request.rxType2Count);
    std::memcpy(table.data(), request.rxType2Table, table.size() * sizeof table[0]);
    return table;
}

TEST(RxPathLossNvramRequestTest, Type1RoutesGoWholeUntilTheBlockBytesAreUsed) {
    struct Case {
        size_t routes;
        std::vector<size_t> perRequest;
    };
    // 40 blocks reach 54,560 bytes: the eleventh route of four blocks takes a new request.
    for (const Case& c : {Case{3, {3}}, Case{11, {10, 1}}}) {
        SCOPED_TRACE(c.routes);
        std::vector<std::unique_ptr<RxRoutePathLossRecord>> records;
        std::vector<RxPathLossNvramRoute> routes;
        for (size_t r = 0; r < c.routes; ++r) {
            records.push_back(Route(static_cast<uint16_t>(10 + r), 64));
            routes.push_back({records.back().get(), 1});
        }
        const auto requests = PackRxPathLossRequests(1, routes);
        ASSERT_EQ(requests.size(), c.perRequest.size());
        size_t next = 0;
        for (size_t q = 0; q < requests.size(); ++q) {
            const MmrfTrxSettingV8Request& request = *requests[q];
            EXPECT_EQ(request.rat, 1u);
            EXPECT_EQ(request.opMode, q + 1 == requests.size() ? 1 : 0);
            const auto table = Type1Table(request);
            ASSERT_EQ(table.size(), c.perRequest[q]);
            for (size_t i = 0; i < table.size(); ++i, ++next) {
                EXPECT_EQ(table[i].route, 10 + next);
                EXPECT_EQ(table[i].blockCount, 4u);
                for (size_t b = 0; b < 4; ++b) {
                    const MmrfRxType1BlockV8 expected = RxType1BlockOf(*records[next], b);
                    EXPECT_EQ(std::memcmp(request.rxType1Blocks + (i * 4 + b) * sizeof expected,
                                          &expected, sizeof expected),
                              0);
                }
            }
        }
    }
    // Block 2 of a 40-frequency route holds frequencies 32..39, the rest of its rows zero.
    const auto record = Route(7, 40);
    const MmrfRxType1BlockV8 block = RxType1BlockOf(*record, 2);
    EXPECT_EQ(block.band, 3);
    EXPECT_EQ(block.dlFrequencyKhz[7], 1805000u + 39000u);
    EXPECT_EQ(block.dlFrequencyKhz[8], 0u);
    EXPECT_EQ(block.loss[7][1][9].hpm, 7000 + 390 + 9);
    EXPECT_EQ(block.loss[8][1][9].hpm, 0);
    EXPECT_EQ(block.temperatureOffset[0], 16);
}

TEST(RxPathLossNvramRequestTest, Type2BlocksGoTwoARequestAndARouteContinuesInTheNext) {
    // Route 20 of 40 frequencies has three blocks, route 21 of 16 one.
    const auto first = Route(20, 40);
    const auto second = Route(21, 16);
    const auto type1 = Route(5, 10);
    const auto requests =
        PackRxPathLossRequests(0, {{type1.get(), 1}, {first.get(), 2}, {second.get(), 2}});
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]->rxType1Count, 1u);
    EXPECT_EQ(requests[0]->opMode, 1);
    struct Expected {
        uint16_t route;
        uint16_t blocks;
        std::vector<uint16_t> indexes;
    };
    const std::vector<std::vector<Expected>> expected = {{{20, 3, {0, 1}}},
                                                         {{20, 3, {2}}, {21, 1, {0}}}};
    for (size_t q = 0; q < 2; ++q) {
        SCOPED_TRACE(q);
        const MmrfTrxSettingV8Request& request = *requests[q + 1];
        EXPECT_EQ(request.rxType1Count, 0u);
        EXPECT_EQ(request.opMode, q == 1 ? 1 : 0);
        const auto table = Type2Table(request);
        ASSERT_EQ(table.size(), expected[q].size());
        size_t slot = 0;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].route, expected[q][i].route);
            EXPECT_EQ(table[i].blockCount, expected[q][i].blocks);
            ASSERT_EQ(table[i].blocksPresent, expected[q][i].indexes.size());
            for (size_t b = 0; b < table[i].blocksPresent; ++b, ++slot) {
                EXPECT_EQ(table[i].blockIndex[b], expected[q][i].indexes[b]);
                const auto block = std::make_unique<MmrfRxType2BlockV8>(RxType2BlockOf(
                    table[i].route == 20 ? *first : *second, table[i].blockIndex[b]));
                EXPECT_EQ(std::memcmp(request.rxType2Blocks + slot * sizeof *block, block.get(),
                                      sizeof *block),
                          0);
            }
        }
    }
}

// Each request names the entry after the last one it took: a type-1 request the entry its
// loop stopped at (eleven routes of four blocks: ten, then the rest), a type-2 request the
// entry after the route of its last block. A skipped twin is taken in its turn but not sent,
// and the last flag goes with the last type-1 route sent.
TEST(RxPathLossNvramRequestTest, EachRequestNamesTheEntryAfterItsLastAndASkippedTwinIsNotSent) {
    std::vector<std::unique_ptr<RxRoutePathLossRecord>> records;
    std::vector<RxPathLossNvramRoute> routes;
    for (size_t r = 0; r < 11; ++r) {
        records.push_back(Route(static_cast<uint16_t>(10 + r), 64));
        routes.push_back({records.back().get(), 1});
    }
    records.push_back(Route(30, 40));  // entry 11: a type-2 route of three blocks
    routes.push_back({records.back().get(), 2});
    records.push_back(Route(40, 16));  // entry 12: a skipped type-1 twin
    routes.push_back({records.back().get(), 1, true});
    std::vector<size_t> next;
    const auto requests = PackRxPathLossRequests(0, routes, &next);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(next, (std::vector<size_t>{10, 13, 12, 12}));
    EXPECT_EQ(requests[0]->rxType1Count, 10u);
    EXPECT_EQ(requests[0]->opMode, 0);
    ASSERT_EQ(requests[1]->rxType1Count, 1u) << "the twin is not sent";
    EXPECT_EQ(Type1Table(*requests[1])[0].route, 20u);
    EXPECT_EQ(requests[1]->opMode, 1) << "the last type-1 route sent";
    EXPECT_EQ(requests[2]->opMode, 0);
    EXPECT_EQ(requests[3]->opMode, 1);
}

// Ten type-1 routes of four blocks fill a request to 54,560 bytes, so it ends at the last
// type-1 route sent and carries the last flag, whatever follows in the list: a type-2 route,
// or a skipped type-1 twin (the last type-1 entry, taken by a request that sends nothing), or
// both. The phone sees the flag exactly once among the type-1 requests.
TEST(RxPathLossNvramRequestTest, TheRequestEndingAtTheLastType1RouteCarriesTheFlag) {
    const struct {
        const char* name;
        std::vector<RxPathLossNvramRoute> tail;  // record filled in below
        size_t requests;
        std::vector<size_t> next;
    } cases[] = {
        {"a type-2 route", {{nullptr, 2}}, 2, {10, 11}},
        {"a skipped twin", {{nullptr, 1, true}}, 1, {10}},
        {"a type-2 route, then a skipped twin", {{nullptr, 2}, {nullptr, 1, true}}, 2, {10, 11}},
        {"a skipped twin, then a type-2 route", {{nullptr, 1, true}, {nullptr, 2}}, 2, {10, 12}},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<RxRoutePathLossRecord>> records;
        std::vector<RxPathLossNvramRoute> routes;
        for (size_t r = 0; r < 10; ++r) {
            records.push_back(Route(static_cast<uint16_t>(10 + r), 64));
            routes.push_back({records.back().get(), 1});
        }
        for (RxPathLossNvramRoute entry : c.tail) {
            records.push_back(Route(static_cast<uint16_t>(30 + routes.size()), 16));
            entry.record = records.back().get();
            routes.push_back(entry);
        }
        std::vector<size_t> next;
        const auto requests = PackRxPathLossRequests(0, routes, &next);
        ASSERT_EQ(requests.size(), c.requests) << c.name;
        EXPECT_EQ(requests[0]->rxType1Count, 10u) << c.name;
        EXPECT_EQ(requests[0]->opMode, 1) << c.name;
        if (c.requests == 2) {
            EXPECT_EQ(requests[1]->rxType1Count, 0u) << c.name;
            EXPECT_EQ(requests[1]->rxType2Count, 1u) << c.name;
            EXPECT_EQ(requests[1]->opMode, 1) << c.name;
        }
        // The type-2 request names the entry after its route.
        EXPECT_EQ(next, c.next) << c.name;
    }
}

// Seventeen frequencies take two blocks, the second holding frequency 16 alone; a type-2 route
// first in the list, and numbered 0, still gets its table entry.
TEST(RxPathLossNvramRequestTest, SeventeenFrequenciesTakeTwoBlocksAndAFirstType2RouteItsEntry) {
    std::vector<std::unique_ptr<RxRoutePathLossRecord>> records;
    records.push_back(Route(0, 17));
    records.push_back(Route(5, 17));
    const std::vector<RxPathLossNvramRoute> routes = {{records[0].get(), 2}, {records[1].get(), 1}};
    const auto requests = PackRxPathLossRequests(0, routes);
    ASSERT_EQ(requests.size(), 2u);
    const MmrfTrxSettingV8Request& type1 = *requests[0];
    ASSERT_EQ(type1.rxType1Count, 1u);
    EXPECT_EQ(Type1Table(type1)[0].route, 5u);
    EXPECT_EQ(Type1Table(type1)[0].blockCount, 2u);
    MmrfRxType1BlockV8 second;
    std::memcpy(&second, type1.rxType1Blocks + sizeof second, sizeof second);
    EXPECT_EQ(second.dlFrequencyKhz[0], 1805000u + 16000u);
    EXPECT_EQ(second.dlFrequencyKhz[1], 0u);

    const MmrfTrxSettingV8Request& type2 = *requests[1];
    ASSERT_EQ(type2.rxType2Count, 1u);
    const MmrfRxType2TableEntry entry = Type2Table(type2)[0];
    EXPECT_EQ(entry.route, 0u);
    EXPECT_EQ(entry.blockCount, 2u);
    ASSERT_EQ(entry.blocksPresent, 2u);
    EXPECT_EQ(entry.blockIndex[0], 0u);
    EXPECT_EQ(entry.blockIndex[1], 1u);
    EXPECT_EQ(type2.opMode, 1);
}

// The V7 layout is zero-filled: what the V8 request cannot fill (the type-1 table's room past
// 43 entries at 184..231, the block room past 43 type-1 blocks up to 62,296) stays 0.
TEST(RxPathLossNvramRequestTest, TheV7LayoutIsZeroWhereTheV8RequestHasNoRoom) {
    std::vector<std::unique_ptr<RxRoutePathLossRecord>> records;
    records.push_back(Route(5, 64));
    const auto requests = PackRxPathLossRequests(0, {{records[0].get(), 1}});
    ASSERT_EQ(requests.size(), 1u);
    auto v7 = std::make_unique<MmrfTrxSettingV7Request>();
    std::memset(v7.get(), 0xEE, sizeof *v7);
    RepackTrxSettingToV7(*requests[0], v7.get());
    const auto* bytes = reinterpret_cast<const uint8_t*>(v7.get());
    EXPECT_EQ(bytes[5], 0);
    for (size_t at = 184; at < 232; ++at) {
        ASSERT_EQ(bytes[at], 0) << "byte " << at;
    }
    for (size_t at = 1356 + 43 * 1108; at < 62296; ++at) {
        ASSERT_EQ(bytes[at], 0) << "byte " << at;
    }
    EXPECT_EQ(bytes[1356], 3);  // the route's first block is there: band 3
}

TEST(RxPathLossNvramRequestTest, TheV7LayoutKeepsEightSlotsAndSevenGbgElnas) {
    const auto type1 = Route(5, 16);
    const auto type2 = Route(6, 16);
    const auto requests = PackRxPathLossRequests(0, {{type1.get(), 1}, {type2.get(), 2}});
    ASSERT_EQ(requests.size(), 2u);
    auto v7 = std::make_unique<MmrfTrxSettingV7Request>();
    RepackTrxSettingToV7(*requests[0], v7.get());
    EXPECT_EQ(v7->lastRequest, 1);
    EXPECT_EQ(v7->rxType1Count, 1u);
    EXPECT_EQ(std::memcmp(v7->rxType1Table, requests[0]->rxType1Table, 4), 0);
    MmrfRxType1BlockV7 block;
    std::memcpy(&block, v7->rxType1Blocks, sizeof block);
    EXPECT_EQ(block.band, 3);
    EXPECT_EQ(block.dlFrequencyKhz[15], 1805000u + 15000u);
    EXPECT_EQ(block.loss[15][1][7].hpm, 5000 + 150 + 7);
    EXPECT_EQ(block.loss[15][1][7].lpm, -(5000 + 150 + 7));
    EXPECT_EQ(block.temperatureOffset[0], 16);

    RepackTrxSettingToV7(*requests[1], v7.get());
    EXPECT_EQ(v7->rxType2Count, 1u);
    auto block2 = std::make_unique<MmrfRxType2BlockV7>();
    std::memcpy(block2.get(), v7->rxType2Blocks, sizeof *block2);
    EXPECT_EQ(block2->band, 3);
    // Per antenna: partial-on path 0 slots 0..7, path 1 slots 0..7, then GBG eLNA 0..6.
    const MmrfRxLossPair* row = block2->loss[4][1];
    EXPECT_EQ(row[7].lpm, int16_t(PartialOnPair(0, 7) + 1));
    EXPECT_EQ(row[8].lpm, int16_t(PartialOnPair(1, 0) + 1));
    EXPECT_EQ(row[kMmrfRxPartialOnPairsV7].lpm, int16_t(GbgPair(0, 0, 0, 0) + 1));
    EXPECT_EQ(row[kMmrfRxType2PairsV7 - 1].lpm, int16_t(GbgPair(6, 1, 2, 2) + 1));
    EXPECT_EQ(row[0].hpm, 4);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
