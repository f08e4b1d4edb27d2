// The eighth-generation DPD rules without the phone: the bandwidths kept of the phone's route
// records, a bandwidth's bytes per part bitmap, the packing into commands of at most 61,440
// bytes with the last flag, and the section names with the boundary in kHz.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_v8_rules.h"

namespace QUORCalibrationLibrary {
namespace {

MmrfDpdV8RouteInfo Route(uint16_t band, uint16_t compRoute,
                         std::vector<std::vector<uint32_t>> bandwidths) {
    MmrfDpdV8RouteInfo route{};
    route.band = band;
    route.compRoute = compRoute;
    route.bwCount = static_cast<uint16_t>(bandwidths.size());
    for (size_t i = 0; i < bandwidths.size() && i < kMmrfDpdV8BwPerRoute; ++i) {
        route.blkNum[i] = static_cast<uint16_t>(bandwidths[i][0]);
        route.bwBoundaryKhz[i] = bandwidths[i][1];
        route.valid[i] = bandwidths[i][2];
    }
    return route;
}

const auto kEveryRoute = [](uint16_t, uint32_t) { return true; };

// {band, route, blocks, kHz, routeIdxInBand, bwIdxInRoute}
using Kept = std::vector<std::vector<uint32_t>>;

Kept KeptOf(const DpdV8Selection& selection) {
    Kept kept;
    for (const DpdV8BwInfo& info : selection.bwInfos) {
        kept.push_back({info.band, info.compRoute, info.blkNum, info.bwBoundaryKhz,
                        info.routeIdxInBand, info.bwIdxInRoute});
    }
    return kept;
}

TEST(DpdV8SelectionTest, OnlyValidBandwidthsOfUserBandsCountAndAreKept) {
    const std::vector<MmrfDpdV8RouteInfo> routes = {
        Route(1, 2, {{1, 20000, 1}, {2, 60000, 0}, {3, 100000, 1}}),
        Route(3, 5, {{1, 20000, 1}}),  // not a user band
        Route(1, 4, {{2, 20000, 1}}),
        // A band above 255 never matches the byte list, not even its low byte (300 & 255).
        Route(300, 6, {{1, 20000, 1}}),
    };
    const DpdV8Selection all = SelectDpdV8Bandwidths(routes, {1, 44}, kEveryRoute);
    EXPECT_EQ(all.refusal, "");
    EXPECT_EQ(KeptOf(all),
              (Kept{{1, 2, 1, 20000, 0, 0}, {1, 2, 3, 100000, 0, 1}, {1, 4, 2, 20000, 1, 0}}));

    // A refused bandwidth still counts among the route's valid ones.
    const DpdV8Selection some = SelectDpdV8Bandwidths(
        routes, {1}, [](uint16_t route, uint32_t bwIdx) { return route == 2 && bwIdx == 1; });
    EXPECT_EQ(KeptOf(some), (Kept{{1, 2, 3, 100000, 0, 1}}));
    EXPECT_TRUE(SelectDpdV8Bandwidths(routes, {7}, kEveryRoute).bwInfos.empty());
}

TEST(DpdV8SelectionTest, ABandwidthOfMoreBlocksThanACommandCarriesIsRefused) {
    const std::vector<MmrfDpdV8RouteInfo> routes = {Route(1, 2, {{4, 20000, 1}}),
                                                    Route(1, 3, {{5, 20000, 1}})};
    const DpdV8Selection selection = SelectDpdV8Bandwidths(routes, {1}, kEveryRoute);
    EXPECT_EQ(selection.refusal,
              "DPD route info band 1 route 3 has 5 blocks in one bandwidth, "
              "at most 4");
    // Not calibrated: no refusal.
    EXPECT_EQ(
        SelectDpdV8Bandwidths(routes, {1}, [](uint16_t route, uint32_t) { return route == 2; })
            .refusal,
        "");
}

TEST(DpdV8PackingTest, ABandwidthTakesItsPartsPerBlock) {
    struct Case {
        uint32_t bitmap;
        uint16_t blocks;
        uint32_t bytes;
    };
    const Case cases[] = {
        {31, 4, 20252},  // 12 + 4 x (124 + 204 + 3192 + 1540)
        {31, 1, 5072},  {0x17, 4, 7484}, {0x1F, 12, 60732}, {1, 4, 12},
        {0, 3, 0},      {0x08, 2, 6384}, {0x3F, 1, 5072},  // bit 5 names no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitmap) + " x " + std::to_string(c.blocks));
        EXPECT_EQ(DpdV8BandwidthBytes(c.bitmap, c.blocks), c.bytes);
    }
}

TEST(DpdV8PackingTest, CommandsHoldWholeBandwidthsWithinTheDataAreaAndOnlyTheFinalIsLast) {
    auto bandwidths = [](size_t count, uint16_t blocks) {
        std::vector<DpdV8BwInfo> infos(count);
        for (DpdV8BwInfo& info : infos) {
            info.blkNum = blocks;
        }
        return infos;
    };
    // {first, count, bytes, last}
    using Plan = std::vector<std::vector<uint32_t>>;
    auto planOf = [](const std::vector<DpdV8Command>& commands) {
        Plan plan;
        for (const DpdV8Command& c : commands) {
            plan.push_back({uint32_t(c.first), uint32_t(c.count), c.bytes, c.last ? 1u : 0u});
        }
        return plan;
    };
    struct Case {
        const char* name;
        size_t count;
        uint16_t blocks;
        uint32_t bitmap;
        Plan plan;
    };
    const Case cases[] = {
        {"three of 20,252 fill one command, the fourth starts the next",
         4,
         4,
         31,
         {{0, 3, 60756, 0}, {3, 1, 20252, 1}}},
        {"three commands", 7, 4, 31, {{0, 3, 60756, 0}, {3, 3, 60756, 0}, {6, 1, 20252, 1}}},
        {"five that fit", 5, 1, 31, {{0, 5, 25360, 1}}},
        // Bandwidth info only: 12 bytes each, 5,120 fill the data area exactly.
        {"exactly the data area", 5120, 1, 1, {{0, 5120, 61440, 1}}},
        {"one past it", 5121, 1, 1, {{0, 5120, 61440, 0}, {5120, 1, 12, 1}}},
        {"twelve blocks alone", 1, 12, 31, {{0, 1, 60732, 1}}},
        {"none", 0, 1, 31, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planOf(PlanDpdV8Commands(bandwidths(c.count, c.blocks), c.bitmap)), c.plan);
    }
    // A first bandwidth that leaves too little room, or passes the area alone, is sent on its
    // own; the next starts the next command.
    EXPECT_EQ(planOf(PlanWholeBandwidthCommands({61000, 1000})),
              (Plan{{0, 1, 61000, 0}, {1, 1, 1000, 1}}));
    EXPECT_EQ(planOf(PlanWholeBandwidthCommands({70000, 12})),
              (Plan{{0, 1, 70000, 0}, {1, 1, 12, 1}}));
}

TEST(DpdV8SectionNameTest, TheBoundaryStandsInKilohertz) {
    DpdV8BwInfo info;
    info.band = 1;
    info.compRoute = 3;
    info.bwBoundaryKhz = 20000;
    EXPECT_EQ(DpdV8SectionName(true, info), "LTE BAND1 CID3 BW20000 DPD");
    info.band = 78;
    info.bwBoundaryKhz = 100000;
    EXPECT_EQ(DpdV8SectionName(false, info), "NR n78 CID3 BW100000 DPD");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
