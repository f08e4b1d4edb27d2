// The band table, the segment a test case attaches to, the transfer units and the start
// refusal lines, from route records and counts written out here.

#include <gtest/gtest.h>

#include <cstring>

#include "lab/et_smart/et_smart_v8_band_table.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

// Checks how route records are filtered into a per-band table, how a bandwidth is matched to a
// segment, how segments are packed into transfer units, and how a refused start becomes log lines.
// Segment and Route build the records, which BuildBandTable combines with the configured bands and
// the compRoute values enabled for each segment index. The other tests call their functions
// directly on hand-filled structs or plain counts, and no state passes between tests.
struct Segment {
    uint16_t blocks;
    uint32_t boundaryKhz;
    bool on;
};

// Segment j fills slot j of the parallel arrays, so the list must fit them. bwSegment overrides
// the announced segment count, letting a record hold more filled slots than it reports; 0xFFFF
// means count the list.
MmrfEtV8RouteInfo Route(uint16_t band, uint16_t compRoute, std::vector<Segment> segments,
                        uint16_t bwSegment = 0xFFFF) {
    MmrfEtV8RouteInfo route{};
    route.band = band;
    route.compRoute = compRoute;
    route.bwCount = bwSegment != 0xFFFF ? bwSegment : static_cast<uint16_t>(segments.size());
    for (size_t j = 0; j < segments.size(); ++j) {
        route.blkNum[j] = segments[j].blocks;
        route.bwBoundaryKhz[j] = segments[j].boundaryKhz;
        route.valid[j] = segments[j].on ? 1 : 0;
    }
    return route;
}

TEST(EtSmartV8BandTable, FollowsThePhonesOrderAndCountsEveryRouteOfABand) {
    const std::vector<MmrfEtV8RouteInfo> routes = {
        Route(3, 0, {{1, 20000, true}}),
        Route(7, 0, {{1, 20000, true}}),  // not configured
        Route(1, 7, {{1, 20000, true}}),  // configured for no segment
        Route(1, 0, {{1, 5000, true}, {2, 20000, true}, {1, 40000, false}}),
        Route(1, 3, {{1, 10000, true}, {1, 20000, true}}),
    };
    // Segment 0 is configured for compRoute 0 only, segments 1 and 2 for 0 and 3. Band 41 is
    // configured but has no record, so it gets no entry. Band 3 precedes band 1 as in the records,
    // not as in this list.
    const BandTable table = BuildBandTable(routes, {1, 3, 41}, {{{0}, {0, 3}, {0, 3}, {}, {}}});
    ASSERT_TRUE(table.refusal.empty());
    ASSERT_EQ(table.bands.size(), 2u);
    EXPECT_EQ(table.bands[0].band, 3);
    const EtBandEntry& band1 = table.bands[1];
    EXPECT_EQ(band1.band, 1);
    ASSERT_EQ(band1.routes.size(), 2u);
    EXPECT_EQ(band1.routes[0].compRoute, 0);
    EXPECT_EQ(band1.routes[0].routeIndex, 1);  // route 7 took index 0
    // The index is the position among all band 1 records, dropped ones included; renumbering the
    // kept routes would give 1 here.
    EXPECT_EQ(band1.routes[1].routeIndex, 2);
    const auto& route0 = band1.routes[0].bws;
    ASSERT_EQ(route0.size(), 2u);  // the 40 MHz segment has ET off
    EXPECT_EQ(route0[0].feBw, 0);
    EXPECT_EQ(route0[0].lowerBwKhz, 0u);
    EXPECT_EQ(route0[1].feBw, 1);
    EXPECT_EQ(route0[1].blkNum, 2);
    EXPECT_EQ(route0[1].lowerBwKhz, 5000u);
    EXPECT_EQ(route0[1].aggBwKhz, 20000u);
    // Route 3 is configured for segment 1 only; its lower bound is segment 0's boundary.
    ASSERT_EQ(band1.routes[1].bws.size(), 1u);
    EXPECT_EQ(band1.routes[1].bws[0].feBw, 1);
    EXPECT_EQ(band1.routes[1].bws[0].lowerBwKhz, 10000u);
}

TEST(EtSmartV8BandTable, LooksOnlyAtSegmentsBelowTheSegmentCount) {
    // Both slots are valid and configured, but the record announces only one segment.
    const BandTable table = BuildBandTable({Route(1, 0, {{1, 5000, true}, {1, 20000, true}}, 1)},
                                           {1}, {{{0}, {0}, {}, {}, {}}});
    ASSERT_EQ(table.bands.size(), 1u);
    EXPECT_EQ(table.bands[0].routes[0].bws.size(), 1u);
}

TEST(EtSmartV8BandTable, RefusesASegmentOfMoreBlocksThanTheRecordsHold) {
    const BandTable fits = BuildBandTable({Route(1, 0, {{4, 20000, true}})}, {1}, {{{0}}});
    EXPECT_TRUE(fits.refusal.empty());
    const BandTable refused = BuildBandTable({Route(1, 0, {{5, 20000, true}})}, {1}, {{{0}}});
    EXPECT_NE(refused.refusal.find("blk_num(5)"), std::string::npos) << refused.refusal;
    // A switched-off or unconfigured segment of many blocks is never sent: no refusal.
    const BandTable off =
        BuildBandTable({Route(1, 0, {{1, 5000, true}, {20, 20000, false}})}, {1}, {{{0}, {0}}});
    EXPECT_TRUE(off.refusal.empty());
}

TEST(EtSmartV8BandTable, AttachesABandwidthToTheSegmentWhoseRangeHoldsIt) {
    EtRouteEntry route;
    route.bws.resize(2);
    route.bws[0].lowerBwKhz = 0;
    route.bws[0].aggBwKhz = 5000;
    route.bws[1].lowerBwKhz = 5000;
    route.bws[1].aggBwKhz = 20000;
    // The result is the position in bws, or -1 when no range holds the value.
    EXPECT_EQ(SegmentOfBandwidth(route, 10000), 1);
    EXPECT_EQ(SegmentOfBandwidth(route, 5000), 0);  // upper bounds are inclusive
    EXPECT_EQ(SegmentOfBandwidth(route, 20000), 1);
    EXPECT_EQ(SegmentOfBandwidth(route, 20001), -1);
    EXPECT_EQ(SegmentOfBandwidth(route, 0), -1);  // lower bounds are exclusive
}

TEST(EtSmartV8BandTable, StagesHaveTheirNamesAndCalibrationTypes) {
    // The type is not a fixed offset from the stage: stages 0 to 2 give 2 to 4, but stage 3 gives
    // 1. Stage 5 is past the end and yields an empty name and type 0.
    const struct {
        uint32_t stage;
        const char* name;
        uint32_t type;
    } cases[] = {{0, "ETM", 2},           {1, "PA Bias", 3},     {2, "GC", 4},
                 {3, "Initial Delay", 1}, {4, "Final Delay", 5}, {5, "", 0}};
    for (const auto& c : cases) {
        EXPECT_STREQ(StageName(c.stage), c.name);
        EXPECT_EQ(CalibrationType(c.stage), c.type) << c.stage;
    }
}

TEST(EtSmartV8TransferUnits, FillsAUnitToExactlyTheDataAreaAndSplitsBeyond) {
    // Type 2 only: 1,280 bytes a block, twelve segments of four blocks are 61,440 bytes.
    std::vector<TransferUnit> units;
    std::string fault;
    // Bit n of the bitmap selects record type n. 12 x 4 x 1,280 equals the limit exactly, so a
    // planner that refused equality would split here.
    ASSERT_TRUE(PlanTransferUnits(std::vector<uint16_t>(12, 4), 0x04, &units, &fault));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].bytes, 61440u);
    EXPECT_EQ(units[0].bwCount, 12u);
    EXPECT_EQ(units[0].blockCount, 48u);
    // With the 12-byte headers the twelfth segment no longer fits.
    ASSERT_TRUE(PlanTransferUnits(std::vector<uint16_t>(12, 4), 0x05, &units, &fault));
    // Bit 0 adds one header per segment, making 5,132 bytes. Eleven take 56,452; a twelfth would
    // reach 61,584, so it moves whole into a new unit.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].bwCount, 11u);
    EXPECT_EQ(units[0].bytes, 11u * (12 + 4 * 1280));
    EXPECT_EQ(units[1].firstBw, 11u);
    // Positions count over the whole plan, not within the unit: 11 segments x 4 blocks came
    // before.
    EXPECT_EQ(units[1].firstBlock, 44u);
    EXPECT_EQ(units[1].bwCount, 1u);
    EXPECT_EQ(units[1].blockCount, 4u);
    // No segments is a success. The vector still holds the last call's two units, so the planner
    // must clear its output.
    ASSERT_TRUE(PlanTransferUnits({}, 0x3F, &units, &fault));
    EXPECT_TRUE(units.empty());
}

TEST(EtSmartV8TransferUnits, CountsTheBlocksOfEveryTypeOfTheBitmap) {
    std::vector<TransferUnit> units;
    std::string fault;
    ASSERT_TRUE(PlanTransferUnits({2, 1}, 0x3F, &units, &fault));
    ASSERT_EQ(units.size(), 1u);
    // Types 1 to 5 repeat per block, the type-0 header only per segment: 24 + 3 x 3,587 = 10,785
    // bytes.
    const uint32_t perBlock = 80 + 1280 + 11 + 128 + 2088;
    EXPECT_EQ(units[0].bytes, 2 * 12 + 3 * perBlock);
    EXPECT_EQ(units[0].blockCount, 3u);
}

TEST(EtSmartV8TransferUnits, RefusesASegmentNoUnitCanCarry) {
    std::vector<TransferUnit> units;
    std::string fault;
    // 20 blocks of every type: 12 + 20 x 3,587 bytes.
    EXPECT_FALSE(PlanTransferUnits({1, 20}, 0x3F, &units, &fault));
    EXPECT_EQ(fault, "BW block size(71752) exceeds 61440.");
    // The one-block segment ahead would fit, yet a failure hands back no partial plan.
    EXPECT_TRUE(units.empty());
}

TEST(EtSmartV8StartRefusal, LogsTheStatusAndAtMostSixtyEntries) {
    // Zeroing supplies the terminator that the 10-byte copy into statusMsg leaves out, and makes
    // unset entry fields print as 0.
    MmrfEtV8StartCnf confirm{};
    confirm.status = 0;
    confirm.ratIdx = 16;
    std::memcpy(confirm.statusMsg, "BW_NOT_SET", 10);
    // The status line reports the full 75, while the entries stop at 60, so errors[59] lands in
    // the last line, lines[60].
    confirm.errNum = 75;
    confirm.errors[59].band = 1;
    confirm.errors[59].compRoute = 3;
    confirm.errors[59].parameter[2] = -7;
    confirm.errors[59].aggBwKhz = 20000;
    const std::vector<std::string> lines = StartRefusalLines(confirm);
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(
        lines[0],
        "ET start command, status_msg: MMET_TEST_ET_CAL_BW_NOT_SET, err_num: 75, rat_idx: 16");
    EXPECT_NE(lines[60].find("band = 1, comp_route = 3, oa_route = 0"), std::string::npos);
    EXPECT_NE(lines[60].find("parameter2 = -7, parameter3 = 0, agg_bw_khz = 20000"),
              std::string::npos);
    confirm.errNum = 2;
    EXPECT_EQ(StartRefusalLines(confirm).size(), 3u);
}

}  // namespace
}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
