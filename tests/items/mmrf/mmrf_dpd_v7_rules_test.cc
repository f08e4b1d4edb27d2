// The DPD V7 item's rules without a phone: capability reading, bandwidth choice, batches,
// conversions and the byte forms of its records.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace {

// Slot i gets the boundary 5000 x (i + 1) kHz, so a boundary tells which slot a selection came
// from: 15000 is slot 2. blk and valid must have the same length, as both are read by the index of
// blk.
DpdV7CapabilityEntry Entry(uint16_t band, uint16_t route, std::vector<uint16_t> blk,
                           std::vector<uint32_t> valid) {
    DpdV7CapabilityEntry entry;
    entry.band = band;
    entry.compRoute = route;
    entry.bwCount = static_cast<uint16_t>(blk.size());
    for (size_t i = 0; i < blk.size(); ++i) {
        entry.blkNum[i] = blk[i];
        entry.bwBoundaryKhz[i] = 5000u * static_cast<uint32_t>(i + 1);
        entry.valid[i] = valid[i];
    }
    return entry;
}

// Band 1 route 7 with four bandwidths (valid 1, 0, 1, 1; blocks 1, -, 2, 1), band 1 route 9,
// band 3 route 2 with three blocks, band 5 not selected.
std::vector<DpdV7CapabilityEntry> BenchCapability() {
    // Band 5 stands between the two routes of band 1, so a route's index within its band cannot be
    // mistaken for its place in the list.
    return {Entry(1, 7, {1, 0, 2, 1}, {1, 0, 1, 1}), Entry(5, 4, {1}, {1}), Entry(1, 9, {1}, {1}),
            Entry(3, 2, {3}, {1})};
}

TEST(MmrfDpdV7Rules, CapabilityRecordsReadBackAndAreHeldToTheirRoom) {
    std::vector<uint8_t> record(kDpdV7CapabilitySize, 0);
    // The entries follow a 4-byte head and take 48 bytes each, which puts the fourth at 4 + 3 x 48
    // = 148. The single bytes read below are the low bytes of little-endian words.
    EncodeDpdV7Capability(BenchCapability(), record.data(), record.size());
    // Offsets as the phone lays them out: band 3 route 2 is the fourth entry.
    const uint8_t* fourth = record.data() + 4 + 3 * 48;
    EXPECT_EQ(fourth[0], 3);
    EXPECT_EQ(fourth[2], 2);
    EXPECT_EQ(fourth[6], 3);   // blk_num of its first bandwidth
    EXPECT_EQ(fourth[32], 1);  // its valid flag

    const auto entries =
        DecodeDpdV7Capability(record.data(), record.size(), kDpdV7CapabilityEntries);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].blkNum[2], 2);
    EXPECT_EQ(entries[0].bwBoundaryKhz[3], 20000u);
    // A bandwidth marked not valid keeps its slot when decoded; leaving it out is the job of the
    // selection.
    EXPECT_EQ(entries[0].valid[1], 0u);

    // A head count beyond the record's room reads only the entries there are.
    record[0] = 0xFF;
    record[1] = 0xFF;
    // The limit passed in is that of the larger V7_2 record and the head claims 65535 entries, so
    // the size of the buffer is what must stop the read.
    EXPECT_EQ(DecodeDpdV7Capability(record.data(), record.size(), kDpdV7_2CapabilityEntries).size(),
              kDpdV7CapabilityEntries);
}

TEST(MmrfDpdV7Rules, CapabilityWordsChooseTheCommandForms) {
    // The first word decides on the Ext commands by RAT, the second is a bitmap of options. The
    // two are independent, so the cases mix them freely.
    struct Case {
        uint32_t generation;
        uint32_t bitmap;
        bool lte;
        bool ext, byRoute, tr, v72;
    };
    // 0x11 and 0x13 both become 16, the LTE value, and 0x05 becomes 4, the NR value. In the
    // bitmap, bit 0 must stand beside bits 2 and 3 for the route map and TR values, and 0x11, bits
    // 0 and 4, selects the V7_2 record.
    const Case cases[] = {
        {0x11, 0x0D, true, true, true, true, false},  // 16 once the low bits are cleared
        {0x13, 0x11, true, true, false, false, true},
        {0x20, 0x0C, true, false, false, false, false},  // bits 2 and 3 without bit 0
        {0x05, 0x1D, false, true, true, true, true},     // NR: 4
        {0x11, 0x1D, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        DpdV7CapabilityWords words{c.generation, c.bitmap};
        SCOPED_TRACE(c.generation * 100 + c.bitmap);
        EXPECT_EQ(words.UsesExtCommands(c.lte), c.ext);
        EXPECT_EQ(words.EnablesByRoute(), c.byRoute);
        EXPECT_EQ(words.AddsTrValue(), c.tr);
        EXPECT_EQ(words.UsesCapabilityV7_2(), c.v72);
    }
}

TEST(MmrfDpdV7Rules, RouteMapChoosesBandwidthsAndNamesWhatItLeavesOut) {
    // CFG: LTE_BAND "1,3"; BW0_DPDK_ROUTE "7,9,2", BW1_DPDK_ROUTE "7", no BW2 key.
    DpdV7RouteMap map;
    map.enabled = true;
    // The BW number in the map counts the valid bandwidths of a route, not its slots. Route 7 has
    // valid slots 0, 2 and 3, so slot 2 is BW1 and slot 3 is BW2, for which the map has no list.
    map.routesByBw[0] = {7, 9, 2};
    map.routesByBw[1] = {7};
    const DpdV7Selection selection = SelectDpdV7Bandwidths(BenchCapability(), {1, 3}, map);
    ASSERT_TRUE(selection.refusal.empty());
    struct Want {
        uint16_t band, route, blk;
        uint32_t boundary, routeIdx, bwIdx;
    };
    // Route 9 is the second route of band 1, so its routeIdx is 1. Band 3 starts again at 0, and
    // band 5 is absent since it was not asked for.
    const Want want[] = {{1, 7, 1, 5000, 0, 0},
                         {1, 7, 2, 15000, 0, 1},
                         {1, 9, 1, 5000, 1, 0},
                         {3, 2, 3, 5000, 0, 0}};
    ASSERT_EQ(selection.bwInfos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const DpdV7BwInfo& got = selection.bwInfos[i];
        EXPECT_EQ(got.band, want[i].band) << i;
        EXPECT_EQ(got.compRoute, want[i].route) << i;
        EXPECT_EQ(got.blkNum, want[i].blk) << i;
        EXPECT_EQ(got.bwBoundaryKhz, want[i].boundary) << i;
        EXPECT_EQ(got.routeIdxInBand, want[i].routeIdx) << i;
        EXPECT_EQ(got.bwIdxInRoute, want[i].bwIdx) << i;
    }
    // Only route 7 reaches a third valid bandwidth, so one line is expected. A skipped bandwidth
    // is reported here and does not count as a refusal.
    ASSERT_EQ(selection.skipped.size(), 1u);
    EXPECT_EQ(selection.skipped[0], "Can't find BW2_ETK_ROUTE in DPD enabled map");

    // A route absent from a list is named; without the map every valid bandwidth is kept.
    std::string why;
    // The arguments are the route and then the BW number: route 9 stands in the BW0 list but not
    // in the BW1 list.
    EXPECT_FALSE(DpdV7RouteAllows(map, 9, 1, &why));
    EXPECT_EQ(why, "Can't find comp route: 9 in DPD enabled map");
    // Without the map, the three valid bandwidths of route 7 stay, with one each of route 9 and
    // route 2.
    EXPECT_EQ(SelectDpdV7Bandwidths(BenchCapability(), {1, 3}, DpdV7RouteMap()).bwInfos.size(), 5u);
}

TEST(MmrfDpdV7Rules, ABandwidthOfMoreBlocksThanTheKeysDescribeIsRefused) {
    // Five is the first count past the limit of four, and 41 also exceeds a whole partial command.
    // Both must be refused at selection, before any batch is planned.
    for (uint16_t blocks : {5, 41}) {
        const DpdV7Selection selection =
            SelectDpdV7Bandwidths({Entry(1, 7, {1}, {1}), Entry(3, 2, {blocks}, {1})}, {1, 3}, {});
        // The good band 1 entry comes first, so the text must name the bandwidth at fault and not
        // merely the first one.
        EXPECT_NE(selection.refusal.find("band 3 route 2 has " + std::to_string(blocks)),
                  std::string::npos)
            << selection.refusal;
    }
    // Four blocks are the most accepted, matching the 64 compensation values read from a section
    // at 16 a block.
    EXPECT_TRUE(SelectDpdV7Bandwidths({Entry(3, 2, {4}, {1})}, {3}, {}).refusal.empty());
}

TEST(MmrfDpdV7Rules, TheRouteMapAndTheTpcNamesFollowTheConfiguration) {
    const std::map<std::string, std::string> cfg = {{"BW0_DPDK_ROUTE", "7,9, 2"},
                                                    {"BW1_DPDK_ROUTE", "7"},
                                                    {"BW3_DPDK_ROUTE", "70000,-1,65535"}};
    std::vector<std::string> lines;
    const DpdV7RouteMap map = BuildDpdV7RouteMap(
        [&cfg](const char* key) {
            const auto found = cfg.find(key);
            return found == cfg.end() ? std::string() : found->second;
        },
        "LTE DPD Route", &lines);
    EXPECT_TRUE(map.enabled);
    // The blank after the second comma in "7,9, 2" does not disturb the number.
    EXPECT_EQ(map.routesByBw.at(0), (std::vector<uint16_t>{7, 9, 2}));
    EXPECT_EQ(map.routesByBw.at(1), (std::vector<uint16_t>{7}));
    // A BW number without a key gets no list at all, which the selection treats differently from a
    // list that lacks the route.
    EXPECT_EQ(map.routesByBw.count(2), 0u);
    EXPECT_EQ(map.routesByBw.at(3), (std::vector<uint16_t>{65535, 0, 65535}));  // held to u16
    // The lines quote the text as configured, 70000 and -1 included, not the numbers it was held
    // to. They come in the order of the BW numbers, with the missing one in its place.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "User configure route: BW0_DPDK_ROUTE = 7,9, 2 @[LTE DPD Route]",
                  "User configure route: BW1_DPDK_ROUTE = 7 @[LTE DPD Route]",
                  "Can't find BW2_DPDK_ROUTE in [LTE DPD Route] in cfg.",
                  "User configure route: BW3_DPDK_ROUTE = 70000,-1,65535 @[LTE DPD Route]"}));

    struct Case {
        bool lte;
        uint16_t band;
        uint32_t routeIdx, bwIdx;
        const char* key;
        const char* section;
    };
    // The first route of a band has no CA part in its names. Later ones are numbered from 0, so
    // route index 1 is CA0 and index 2 is CA1. NR bands are written with an n.
    const Case cases[] = {
        {true, 1, 0, 2, "BAND1_BW2_TPC_WANTED_P_OFFSET", "LTE BAND1 BW2 TPC"},
        {true, 1, 1, 0, "BAND1_Route_CA0_BW0_TPC_WANTED_P_OFFSET", "LTE BAND1 CA0 BW0 TPC"},
        {false, 78, 2, 1, "n78_Route_CA1_BW1_TPC_WANTED_P_OFFSET", "NR n78 CA1 BW1 TPC"},
        {false, 41, 0, 0, "n41_BW0_TPC_WANTED_P_OFFSET", "NR n41 BW0 TPC"},
    };
    for (const Case& c : cases) {
        DpdV7BwInfo info;
        info.band = c.band;
        info.routeIdxInBand = c.routeIdx;
        info.bwIdxInRoute = c.bwIdx;
        EXPECT_EQ(DpdV7TpcOffsetKey(c.lte, info), c.key);
        EXPECT_EQ(DpdV7TpcSectionName(c.lte, info), c.section);
    }
}

// Fills in the block counts alone, the part of a bandwidth that these batch checks vary.
std::vector<DpdV7BwInfo> Bandwidths(std::vector<uint16_t> blocks) {
    std::vector<DpdV7BwInfo> infos(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        infos[i].blkNum = blocks[i];
    }
    return infos;
}

// Reduces a plan to the number of bandwidths in each batch, so that a split can be compared as one
// list.
std::vector<size_t> Counts(const std::vector<DpdV7Batch>& batches) {
    std::vector<size_t> counts;
    for (const DpdV7Batch& batch : batches) {
        counts.push_back(batch.count);
    }
    return counts;
}

TEST(MmrfDpdV7Rules, BatchesKeepToTheirBlockAndBandwidthLimits) {
    std::vector<DpdV7Batch> batches;
    const auto single41 = Bandwidths(std::vector<uint16_t>(41, 1));
    // With one block each, blocks and bandwidths grow together: 40 fit a partial command and the
    // 41st goes alone.
    ASSERT_TRUE(PlanDpdV7Batches(single41, kDpdV7PartialMostBlocks, kDpdV7PartialMostBw, &batches));
    EXPECT_EQ(Counts(batches), (std::vector<size_t>{40, 1}));
    EXPECT_TRUE(batches.back().last);
    EXPECT_FALSE(batches.front().last);
    ASSERT_TRUE(PlanDpdV7Batches(single41, kDpdV7ResultMostBlocks, kDpdV7ResultMostBw, &batches));
    EXPECT_EQ(Counts(batches), (std::vector<size_t>{17, 17, 7}));
    // A batch is a range of the input list, so the third one starts after 17 + 17 = 34 bandwidths.
    EXPECT_EQ(batches[2].first, 34u);

    // Three blocks after 39: the batch goes with 39 and the bandwidth opens the next one.
    std::vector<uint16_t> blocks(39, 1);
    blocks.push_back(3);
    // A bandwidth's blocks stay together. 39 + 3 would make 42, so the first batch closes one
    // block short of its limit.
    ASSERT_TRUE(PlanDpdV7Batches(Bandwidths(blocks), kDpdV7PartialMostBlocks, kDpdV7PartialMostBw,
                                 &batches));
    ASSERT_EQ(Counts(batches), (std::vector<size_t>{39, 1}));
    EXPECT_EQ(batches[0].blocks, 39u);
    EXPECT_EQ(batches[1].blocks, 3u);

    // Trailing bandwidths without blocks still go out; one too large for any batch is refused.
    ASSERT_TRUE(PlanDpdV7Batches(Bandwidths({2, 0}), 17, 17, &batches));
    EXPECT_EQ(Counts(batches), (std::vector<size_t>{2}));
    // The first bandwidth alone would fit, but the 18 blocks of the second exceed any batch. The
    // plan then fails as a whole and empties the output, so no partial plan is sent by mistake.
    EXPECT_FALSE(PlanDpdV7Batches(Bandwidths({1, 18}), 17, 17, &batches));
    EXPECT_TRUE(batches.empty());
    // An empty list is a success with no batches, unlike the refusal above, and the return value
    // tells the two apart.
    EXPECT_TRUE(PlanDpdV7Batches({}, 17, 17, &batches));
    EXPECT_TRUE(batches.empty());
}

TEST(MmrfDpdV7Rules, StartRoundsHoldNinetyAndFlagTheLast) {
    struct Case {
        size_t n;
        std::vector<size_t> counts;
    };
    // The cases sit on the edges of a round: exactly 90 is one round, 91 opens a second, and no
    // bandwidths mean no round and therefore no last flag.
    const Case cases[] = {{0, {}}, {41, {41}}, {90, {90}}, {91, {90, 1}}, {181, {90, 90, 1}}};
    for (const Case& c : cases) {
        const auto rounds = PlanDpdV7StartRounds(c.n);
        EXPECT_EQ(Counts(rounds), c.counts) << c.n;
        for (size_t r = 0; r < rounds.size(); ++r) {
            EXPECT_EQ(rounds[r].last, r + 1 == rounds.size()) << c.n;
            // Just the last round may be short, so round r starts at 90 x r.
            EXPECT_EQ(rounds[r].first, 90 * r);
        }
    }
}

TEST(MmrfDpdV7Rules, ConversionsCutOrRoundAsTheirFieldsAsk) {
    struct Case {
        double db;
        int16_t cut, rounded;
    };
    // Values are multiplied by 32. -0.9 gives -28.8, cut to -28 and rounded to -29; 0.02 gives
    // 0.64, cut to 0 and rounded to 1. 2000 dB would be 64000, so both forms hold it at the ends
    // of 16 bits.
    const Case cases[] = {
        {1.5, 48, 48}, {-0.9, -28, -29}, {-0.5, -16, -16},       {0.01, 0, 0},
        {0.02, 0, 1},  {-0.02, 0, -1},   {2000.0, 32767, 32767}, {-2000.0, -32768, -32768}};
    for (const Case& c : cases) {
        EXPECT_EQ(DpdV7Q5(c.db), c.cut) << c.db;
        EXPECT_EQ(DpdV7RoundedQ5(c.db), c.rounded) << c.db;
    }
}

TEST(MmrfDpdV7Rules, CalibrationFrequencyIsTheCountedValueNearestTheMiddle) {
    struct Case {
        std::vector<uint32_t> values;
        uint32_t want;
    };
    // Counting stops at the first 0, so the fifth value of the first case plays no part and a
    // leading 0 leaves nothing. The middle lies between the ends of the counted values, and the
    // answer is one of those values rather than the middle itself.
    const Case cases[] = {
        {{1920000, 1950000, 1980000, 0, 1920000}, 1950000},
        {{1920000, 1930000, 1980000}, 1930000},  // mid 1950000: 20000 against 30000
        {{1000, 2000}, 1000},                    // a tie keeps the earlier
        {{1747500}, 1747500},
        {{0, 1920000}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DpdV7MidRuleFrequency(c.values), c.want);
    }
}

TEST(MmrfDpdV7Rules, ListsSplitOnCommasAndKeepTheirLimit) {
    // Blanks after a comma are ignored, in number lists and text lists alike.
    EXPECT_EQ(DpdV7NumberList("1.5, -0.9,0,0,0,0", 64),
              (std::vector<double>{1.5, -0.9, 0, 0, 0, 0}));
    // The limit cuts the list without an error, so a caller that needs an exact count has to check
    // for it.
    EXPECT_EQ(DpdV7NumberList("1,2,3,4,5", 3), (std::vector<double>{1, 2, 3}));
    // The empty item between two commas is dropped, not kept as a gap, so later items move
    // forward.
    EXPECT_EQ(DpdV7TextList("3.4V, 3.0V,,0.9V", 6),
              (std::vector<std::string>{"3.4V", "3.0V", "0.9V"}));
    EXPECT_TRUE(DpdV7TextList("", 6).empty());
}

TEST(MmrfDpdV7Rules, PartialRecordsCarryEntriesAndBlocksAtTheirOffsets) {
    DpdV7PartialRequest request;
    DpdV7Block block;
    // Each marked field gets its own value, so that a field read from the wrong offset is noticed.
    block.dc2dcLevel[0] = 34;
    block.prf[0] = 48;
    block.prf[1] = -28;
    block.paGain[5] = -3;
    block.txCompPaGain[15] = 7;
    block.txCompPaGainPa0Temperature[7] = -9;
    block.trValue[0] = 11;
    block.trEdge[2][1] = -5;
    DpdV7BwEntry first{1, 300, 1, 7, 1, 0, 20000};
    DpdV7BwEntry second{0, 0, 3, 2, 2, 1, 10000};
    // The last argument is the index of the bandwidth's first block in the command. The first
    // takes block 0, so the second starts at 1 and fills blocks 1 and 2.
    ASSERT_TRUE(request.Add(16, first, {block}, 0));
    ASSERT_TRUE(request.Add(16, second, {block, block}, 1));
    EXPECT_FALSE(request.Add(16, second, {block}, 39));         // block count differs from blk_num
    EXPECT_FALSE(request.Add(16, second, {block, block}, 39));  // past the 40th block
    // The two refused calls left the record as it was, so the count stays at 2.
    EXPECT_EQ(request.BwCount(), 2);

    EXPECT_EQ(request.bwRecord[0], 16);
    // Bandwidth entries take 16 bytes each after an 8-byte head, so the second one starts at 24.
    const DpdV7BwEntry back = DecodeDpdV7BwEntry(request.bwRecord + 8 + 16);
    EXPECT_EQ(back.band, 3);
    EXPECT_EQ(back.blkNum, 2);
    EXPECT_EQ(back.calDone, 1);
    EXPECT_EQ(back.bwBoundaryKhz, 10000u);
    EXPECT_EQ(request.bwRecord[8 + 2], 300 & 0xFF);  // DPD mode threshold

    // Block 2 is the second block of the second bandwidth. A full block is 112 bytes: 36 for six
    // PA levels, 32 for compensation, 16 for temperature, 16 for TR values and 12 for edges.
    const uint8_t* third = request.blockRecord + 2 * 112;
    EXPECT_EQ(third[0], 34);
    EXPECT_EQ(static_cast<int8_t>(third[2]), 48);
    int16_t word;
    // A PA level takes 6 bytes with its prf at offset 2, so the prf of level 1 is at 6 + 2 = 8.
    // The word is copied out because a byte buffer promises no alignment.
    std::memcpy(&word, third + 8, 2);
    EXPECT_EQ(word, -28);
    // Edges begin at 100 with two 16-bit values per row, so element [2][1] ends the block at bytes
    // 110 and 111.
    std::memcpy(&word, third + 100 + 4 * 2 + 2, 2);
    EXPECT_EQ(word, -5);
    const DpdV7Block decoded = DecodeDpdV7Block(third);
    EXPECT_EQ(decoded.paGain[5], -3);
    EXPECT_EQ(decoded.txCompPaGain[15], 7);
    EXPECT_EQ(decoded.txCompPaGainPa0Temperature[7], -9);
    EXPECT_EQ(decoded.trValue[0], 11);

    // The plain form drops the TR values and edges of each block.
    std::vector<uint8_t> plain(kDpdV7PlainBlockRecordSize, 0xEE);
    request.PlainBlocks(plain.data());
    // A plain block is the first 84 bytes of a full one, so block 1 moves from offset 112 to 84.
    EXPECT_EQ(0, std::memcmp(plain.data() + 84, request.blockRecord + 112, 84));
    // The temperature values start at 68, and value 7 lies 14 bytes further on, in block 2 of the
    // plain record.
    std::memcpy(&word, plain.data() + 2 * 84 + 68 + 14, 2);
    EXPECT_EQ(word, -9);
    request.Clear();
    EXPECT_EQ(request.BwCount(), 0);
}

TEST(MmrfDpdV7Rules, StartRequestAndConfirmTravelIntact) {
    std::vector<DpdV7StartEntry> entries = {{1, 7, 1, -16, 20000, 1950000},
                                            {3, 2, 3, 0, 10000, 1747500}};
    std::vector<uint8_t> request(kDpdV7StartRequestExtSize, 0xEE);
    ASSERT_TRUE(
        EncodeDpdV7StartRequest(16, true, entries, true, 3, request.data(), request.size()));
    EXPECT_EQ(request[4], 1);
    EXPECT_EQ(request[6], 2);
    // The check word comes after room for all 90 entries, at 8 + 90 x 16 = 1448, and not directly
    // after the two in use.
    EXPECT_EQ(request[1448], 3);
    const auto back = DecodeDpdV7StartEntries(request.data(), request.size());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].tpcWantedPowerOffset, -16);
    EXPECT_EQ(back[1].dpdCalFrequencyKhz, 1747500u);
    EXPECT_EQ(back[1].blkNum, 3);
    // A buffer of 1448 bytes ends right before the check word, so the Ext form has to refuse it
    // instead of writing past the end.
    EXPECT_FALSE(EncodeDpdV7StartRequest(16, true, entries, true, 0, request.data(), 1448));
    // One entry more than the record's 90 is refused even though the buffer is large enough.
    EXPECT_FALSE(EncodeDpdV7StartRequest(16, true, std::vector<DpdV7StartEntry>(91), false, 0,
                                         request.data(), request.size()));

    DpdV7StartConfirm confirm;
    confirm.statusMsg = "PA FAIL";
    confirm.currBandNum = 3;
    confirm.currRoute = 2;
    confirm.currBlkNum = 1;
    confirm.currBwNum = 0;
    // A negative gain shows that the field keeps its sign on the way through the raw bytes.
    confirm.paGain = -12;
    confirm.currSubbandIdx = 4;
    confirm.currGainIdx = 5;
    uint8_t raw[kDpdV7StartConfirmSize];
    EncodeDpdV7StartConfirm(confirm, raw);
    EXPECT_EQ(DpdV7StartErrorText(DecodeDpdV7StartConfirm(raw)),
              "Start DPD with error. status_msg: PA FAIL, curr_band_num: 3, curr_route: 2, "
              "curr_blk_num: 1, curr_bw_num: 0, curr_subband_idx: 4, curr_gain_idx: 5, "
              "pa_gain: -12");

    // A status filling all 32 bytes without terminator is read to the field's end.
    std::memset(raw + 4, 'A', 32);
    // The expected text has exactly 32 characters, so the reader has to stop at the field's width
    // and not search on for a terminator.
    EXPECT_EQ(DecodeDpdV7StartConfirm(raw).statusMsg, std::string(32, 'A'));
}

using Section = std::map<std::string, std::string>;

// The reader keeps a reference to the section, so the section must outlive it. A missing key
// yields the caller's default, as an INI read would.
DpdV7KeyReader Reader(const Section& section) {
    return [&section](const char* key, const char* defaultValue) {
        const auto found = section.find(key);
        return found == section.end() ? std::string(defaultValue) : found->second;
    };
}

// A two-block bandwidth's section as a user writes it.
Section TwoBlockSection() {
    // Builds "0.5,1.5,...,31.5": 32 values that differ, so one landing in the wrong block or place
    // is seen.
    std::string comp;
    for (int i = 0; i < 32; ++i) {
        comp += (i ? "," : "") + std::to_string(i) + ".5";
    }
    return {{"PA section number", "2"},
            {"DPD mode threshold", "310"},
            {"Cal done", "1"},
            {"Pa control prf", "1.5,-0.9,0,0,0,0"},
            {"Pa control pa gain", "10.25, -3.03, 0, 0, 0, 0.99"},
            {"Pa control dc2dc level", "3.4V,3.4V,3.0V,2.5V,1.0V,0.9V"},
            {"Tx compensation pa gain pa 0 temperature", "-1,-0.5,0,0,0,0,0,2"},
            {"Tx compensation pa gain", comp},
            {"Tr Value", "1,2,3,4,5,6,7,8,11,12,13,14,15,16,17,18"},
            {"Tr Value Edge0", "21,22,23,31,32,33"},
            {"Tr Value Edge1", "-21,-22,-23,-31,-32,-33"}};
}

TEST(MmrfDpdV7Rules, ABandwidthsInitialValuesReachItsBlocksConverted) {
    const Section section = TwoBlockSection();
    std::vector<DpdV7Block> blocks;
    DpdV7IniFault fault;
    ASSERT_TRUE(BuildDpdV7Blocks(Reader(section), "LTE BAND1 BW0 DPD", 2, &blocks, &fault))
        << fault.log;
    ASSERT_EQ(blocks.size(), 2u);
    const uint8_t levels[] = {34, 34, 30, 25, 10, 9};
    const int16_t prf[] = {48, -28, 0, 0, 0, 0};
    // The gains are cut, not rounded: 10.25 is exactly 328, -3.03 gives -96.96 and becomes -96,
    // and 0.99 gives 31.68 and becomes 31.
    const int16_t gain[] = {328, -96, 0, 0, 0, 31};
    // The PA levels and the temperature list are given once per bandwidth, so both blocks must
    // carry the same values.
    for (size_t b = 0; b < 2; ++b) {
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(blocks[b].dc2dcLevel[i], levels[i]) << b << "/" << i;
            EXPECT_EQ(blocks[b].prf[i], prf[i]) << b << "/" << i;
            EXPECT_EQ(blocks[b].paGain[i], gain[i]) << b << "/" << i;
        }
        EXPECT_EQ(blocks[b].txCompPaGainPa0Temperature[0], -32);
        EXPECT_EQ(blocks[b].txCompPaGainPa0Temperature[1], -16);
        EXPECT_EQ(blocks[b].txCompPaGainPa0Temperature[7], 64);
    }
    // Per block: values 16b .. 16b + 15 (i + 0.5 dB, so 32i + 16), TR values 8b .., edges 3b ..
    EXPECT_EQ(blocks[0].txCompPaGain[0], 16);
    EXPECT_EQ(blocks[0].txCompPaGain[15], 15 * 32 + 16);
    // Block 1 starts with value 16 of the list, 16.5 dB, which is 528.
    EXPECT_EQ(blocks[1].txCompPaGain[0], 16 * 32 + 16);
    EXPECT_EQ(blocks[1].txCompPaGain[15], 31 * 32 + 16);
    EXPECT_EQ(blocks[0].trValue[7], 8);
    EXPECT_EQ(blocks[1].trValue[0], 11);
    EXPECT_EQ(blocks[0].trEdge[2][0], 23);
    EXPECT_EQ(blocks[1].trEdge[0][0], 31);
    // Edge1 holds six values for two blocks. Row 2 of block 1 is value 5, -33, kept as a whole
    // count and not multiplied by 32.
    EXPECT_EQ(blocks[1].trEdge[2][1], -33);

    DpdV7BwInfo info;
    info.band = 1;
    info.compRoute = 7;
    info.blkNum = 2;
    info.bwBoundaryKhz = 20000;
    // The section supplies the PA section number, the mode threshold and the done flag, while
    // band, route, block count and boundary come from the bandwidth chosen out of the capability.
    const DpdV7BwEntry entry = BuildDpdV7BwEntry(Reader(section), info);
    EXPECT_EQ(entry.paSectionNumber, 2);
    EXPECT_EQ(entry.dpdModeThreshold, 310);
    EXPECT_EQ(entry.calDone, 1);
    EXPECT_EQ(entry.compRoute, 7);
    EXPECT_EQ(entry.bwBoundaryKhz, 20000u);

    // Without the PA-level keys their defaults hold: 0.9 V, no prf, no gain.
    Section perBlockOnly = {{"Tx compensation pa gain", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
                            {"Tr Value", "1,1,1,1,1,1,1,1"},
                            {"Tr Value Edge0", "0,0,0"},
                            {"Tr Value Edge1", "0,0,0"}};
    ASSERT_TRUE(BuildDpdV7Blocks(Reader(perBlockOnly), "S", 1, &blocks, &fault)) << fault.log;
    EXPECT_EQ(blocks[0].dc2dcLevel[5], 9);
    EXPECT_EQ(blocks[0].prf[0], 0);
    EXPECT_EQ(BuildDpdV7BwEntry(Reader(perBlockOnly), info).paSectionNumber, 0);

    // Four blocks take 64 compensation values; no more than 64 are read, so a 65th is left
    // out rather than refused.
    std::string sixtyFive;
    for (int i = 0; i < 65; ++i) {
        sixtyFive += (i > 0 ? "," : "") + std::to_string(i);
    }
    Section fourBlocks = {
        {"Tx compensation pa gain", sixtyFive},
        {"Tr Value", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"},
        {"Tr Value Edge0", "0,0,0,0,0,0,0,0,0,0,0,0"},
        {"Tr Value Edge1", "0,0,0,0,0,0,0,0,0,0,0,0"}};
    ASSERT_TRUE(BuildDpdV7Blocks(Reader(fourBlocks), "S", 4, &blocks, &fault)) << fault.log;
    // The values are their own indices, so the last one used is 63 and nothing of the 65th value,
    // 64, shows.
    EXPECT_EQ(blocks[3].txCompPaGain[15], 63 * 32);
}

TEST(MmrfDpdV7Rules, AMalformedInitialValueIsRefusedWithItsSectionKeyAndValue) {
    struct Case {
        const char* key;
        const char* value;  // nullptr removes the key
        uint16_t blocks;
        const char* log;
    };
    // A voltage needs both a decimal and the V, so "3.4" is refused as well as 5.3V, which is past
    // the upper end. The count messages for lists that grow with the blocks state the number
    // needed: 32, 16 or 6 for two blocks.
    const Case cases[] = {
        {"Pa control prf", "1,2,3,4,5", 2, "Number of Pa control prf is not equal to 6 @ [SEC]"},
        {"Pa control pa gain", "1,2,3,4,5,6,7", 2,
         "Number of Pa control pa gain is not equal to 6 @ [SEC]"},
        {"Pa control dc2dc level", "3.4V,3.4V", 2,
         "Number of Pa control dc2dc level is not equal to 6 @ [SEC]"},
        {"Pa control dc2dc level", "3.4V,3.4V,3.0V,2.5V,1.0V,5.3V", 2,
         "[SEC] Pa control dc2dc level value format is error (should be like 1.0V, can't be 1.0 "
         "or 1V) or not between 0.1V ~ 5.2V"},
        {"Pa control dc2dc level", "3.4,3.4V,3.0V,2.5V,1.0V,0.9V", 2,
         "[SEC] Pa control dc2dc level value format is error (should be like 1.0V, can't be 1.0 "
         "or 1V) or not between 0.1V ~ 5.2V"},
        {"Tx compensation pa gain pa 0 temperature", "0,0,0", 2,
         "Number of Tx compensation pa gain pa 0 temperature is not equal to 8 @ [SEC]"},
        {"Tx compensation pa gain", "0,0,0", 2,
         "Pa gain compensation number not aligned. Please fill with 32(16*blk) items @ [SEC]"},
        {"Tr Value", nullptr, 2, "Tr Value number not aligned. Please fill with 16 items @ [SEC]"},
        {"Tr Value Edge1", "1,2,3", 2,
         "Tr Value Edge1 number not aligned. Please fill with 6 items @ [SEC]"},
    };
    for (const Case& c : cases) {
        // Each case starts from a good section and spoils one key, so the fault can come from that
        // key alone.
        Section section = TwoBlockSection();
        if (c.value == nullptr) {
            section.erase(c.key);
        } else {
            section[c.key] = c.value;
        }
        std::vector<DpdV7Block> blocks;
        DpdV7IniFault fault;
        EXPECT_FALSE(BuildDpdV7Blocks(Reader(section), "SEC", c.blocks, &blocks, &fault)) << c.key;
        EXPECT_EQ(fault.code, 2002) << c.key;
        EXPECT_EQ(fault.log, c.log);
        // The detail quotes the value as written, and a missing key leaves nothing after "value:".
        EXPECT_EQ(fault.detail, std::string("Section:[SEC], Keyword:") + c.key +
                                    ", value:" + (c.value == nullptr ? "" : c.value));
    }

    // A value that is no number or lies past the phone's 16-bit field (1/32 dB for the dB
    // lists, whole counts for the TR values) is refused, not written as 0 or as the field's end.
    std::string comp = TwoBlockSection()["Tx compensation pa gain"];
    // Keeps the text up to and including the last comma, so that a value appended to it replaces
    // the 32nd. The count stays right and the range check is what refuses the list.
    const std::string compCut = comp.substr(0, comp.rfind(',') + 1);
    // The dB range ends at whole numbers: 1023.5 dB would be 32752 and fit the field, yet it is
    // refused. nan and inf count as outside, since they have no place in a 16-bit field.
    const struct {
        const char* key;
        std::string value;
        const char* range;
    } outside[] = {
        {"Pa control prf", "1.5,-0.9,0,0,0,nan", "[-1024, 1023] dB"},
        {"Pa control prf", "1.5,-0.9,0,0,0,inf", "[-1024, 1023] dB"},
        {"Pa control pa gain", "10.25,-3.03,0,0,0,1e300", "[-1024, 1023] dB"},
        {"Pa control pa gain", "-1024.5,-3.03,0,0,0,0", "[-1024, 1023] dB"},
        {"Tx compensation pa gain pa 0 temperature", "-1,-0.5,0,0,0,0,0,1023.5",
         "[-1024, 1023] dB"},
        {"Tx compensation pa gain", compCut + "nan", "[-1024, 1023] dB"},
        {"Tx compensation pa gain", compCut + "-1e300", "[-1024, 1023] dB"},
        {"Tr Value", "1,2,3,4,5,6,7,8,11,12,13,14,15,16,17,32768", "[-32768, 32767]"},
        {"Tr Value", "nan,2,3,4,5,6,7,8,11,12,13,14,15,16,17,18", "[-32768, 32767]"},
        {"Tr Value Edge0", "21,22,23,31,32,-32769", "[-32768, 32767]"},
        {"Tr Value Edge1", "21,22,23,31,32,nan", "[-32768, 32767]"},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        Section section = TwoBlockSection();
        section[c.key] = c.value;
        std::vector<DpdV7Block> blocks;
        DpdV7IniFault fault;
        EXPECT_FALSE(BuildDpdV7Blocks(Reader(section), "SEC", 2, &blocks, &fault));
        EXPECT_EQ(fault.code, 2002);
        EXPECT_EQ(fault.log, std::string(c.key) + " holds a value outside " + c.range + " @ [SEC]");
        EXPECT_EQ(fault.detail,
                  std::string("Section:[SEC], Keyword:") + c.key + ", value:" + c.value);
    }
    // The field's ends still read: 1023 dB is 32736 in 1/32 dB, -1024 dB is -32768.
    {
        Section edges = TwoBlockSection();
        edges["Pa control prf"] = "1023,-1024,0,0,0,0";
        edges["Tr Value"] = "32767,-32768,3,4,5,6,7,8,11,12,13,14,15,16,17,18";
        std::vector<DpdV7Block> blocks;
        DpdV7IniFault fault;
        ASSERT_TRUE(BuildDpdV7Blocks(Reader(edges), "SEC", 2, &blocks, &fault)) << fault.log;
        EXPECT_EQ(blocks[0].prf[0], 32736);
        EXPECT_EQ(blocks[0].prf[1], -32768);
        EXPECT_EQ(blocks[0].trValue[0], 32767);
        EXPECT_EQ(blocks[0].trValue[1], -32768);
    }

    // Five blocks would need 80 compensation values; no more than 64 are read.
    Section five = TwoBlockSection();
    std::string eighty;
    for (int i = 0; i < 80; ++i) {
        // Builds 80 values, the number five blocks would need, so the refusal comes from the
        // reading limit and not from a short list.
        eighty += i ? ",1" : "1";
    }
    five["Tx compensation pa gain"] = eighty;
    std::vector<DpdV7Block> blocks;
    DpdV7IniFault fault;
    EXPECT_FALSE(BuildDpdV7Blocks(Reader(five), "SEC", 5, &blocks, &fault));
    EXPECT_EQ(fault.log,
              "Pa gain compensation number not aligned. Please fill with 80(16*blk) items @ [SEC]");
}

// Reads a field from any byte offset. Copying avoids the alignment a pointer cast would need, and
// the caller must keep offset plus size inside the record.
template <typename T>
T At(const uint8_t* record, size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// A result block whose every field tells where it sits.
DpdV7ResultBlock MarkedResultBlock(int block) {
    DpdV7ResultBlock result;
    for (int i = 0; i < 6; ++i) {
        // The levels run 34, 30, 26, 22, 18, 14, or 3.4 V down to 1.4 V in a section. prf steps by
        // -0.5 dB and gain by 1 dB from 0.25, so the printed texts can be worked out by hand.
        result.dc2dcLevel[i] = static_cast<uint8_t>(34 - 4 * i);
        result.prf[i] = static_cast<int16_t>(-16 * (i + 1));
        result.paGain[i] = static_cast<int16_t>(32 * i + 8);
    }
    for (int i = 0; i < 16; ++i) {
        result.txCompPaGain[i] = static_cast<int16_t>(100 * block + i);
    }
    for (int i = 0; i < 8; ++i) {
        result.txCompPaGainPa0Temperature[i] = static_cast<int16_t>(-i);
        result.trValue[i] = static_cast<int16_t>(10 * block + i);
    }
    for (int j = 0; j < 8; ++j) {
        for (int n = 0; n < 6; ++n) {
            // Norms are negative and edge norms positive, so neither can pass for the other.
            result.norm[j][n] = static_cast<int16_t>(-(1000 * block + 10 * j + n));
            for (int d = 0; d < 3; ++d) {
                for (int c = 0; c < 3; ++c) {
                    // The decimal digits spell the place: 107521 is block 1, [7][5][2][1].
                    result.lutGain[j][n][d][c] =
                        static_cast<uint32_t>(100000 * block + 1000 * j + 100 * n + 10 * d + c);
                }
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < 2; ++e) {
            result.edge[k].trEdge[e] = static_cast<int16_t>(-(100 * block + 10 * k + e));
            for (int n = 0; n < 6; ++n) {
                result.edge[k].norm[e][n] =
                    static_cast<int16_t>(1000 * block + 100 * k + 10 * e + n);
                for (int d = 0; d < 3; ++d) {
                    for (int c = 0; c < 3; ++c) {
                        // The base of 900000 keeps edge gains apart from the plain ones. The last
                        // two indices share a digit as 3d + c, which runs from 0 to 8.
                        result.edge[k].lutGain[e][n][d][c] = static_cast<uint32_t>(
                            900000 + 10000 * block + 1000 * k + 100 * e + 10 * n + 3 * d + c);
                    }
                }
            }
        }
    }
    return result;
}

TEST(MmrfDpdV7Rules, ResultBlocksSitAtThePhonesOffsets) {
    std::vector<uint8_t> raw(kDpdV7ResultBlockSize, 0xEE);
    const DpdV7ResultBlock marked = MarkedResultBlock(1);
    EncodeDpdV7ResultBlock(marked, raw.data());
    EXPECT_EQ(raw[6 * 1], 30);                                       // dc2dc of level 1
    EXPECT_EQ(At<int16_t>(raw.data(), 6 * 2 + 2), -48);              // prf of level 2
    // Norms begin at 84 with six 16-bit values per row, so [3][4] is at 84 + 36 + 8 = 128.
    EXPECT_EQ(At<int16_t>(raw.data(), 84 + 12 * 3 + 2 * 4), -1034);  // norm [3][4]
    // A LUT row j takes 216 bytes: six groups of nine 32-bit values. Eight rows from 180 end at
    // 1908, where the TR values begin.
    EXPECT_EQ(At<uint32_t>(raw.data(), 180 + 216 * 7 + 36 * 5 + 12 * 2 + 4 * 1), 107521u);
    EXPECT_EQ(At<int16_t>(raw.data(), 1908 + 2 * 7), 17);                       // TR value 7
    // Each of the three edge records takes 460 bytes: 24 of norms, 432 of LUT gains and 4 of TR
    // edges. From 1924 they end at 3304, the size of a block.
    EXPECT_EQ(At<int16_t>(raw.data(), 1924 + 460 * 2 + 12 * 1 + 2 * 5), 1215);  // edge norm
    EXPECT_EQ(At<uint32_t>(raw.data(), 1924 + 460 * 1 + 24 + 216 * 1 + 36 * 3 + 12 * 2 + 4 * 2),
              911138u);
    EXPECT_EQ(At<int16_t>(raw.data(), 1924 + 460 * 2 + 456 + 2), -121);  // TR edge [1] of row 2
    const DpdV7ResultBlock back = DecodeDpdV7ResultBlock(raw.data());
    // The whole table is compared as bytes, which catches a swapped pair of indices that single
    // checks could miss.
    EXPECT_EQ(0, std::memcmp(&back.lutGain, &marked.lutGain, sizeof marked.lutGain));
    EXPECT_EQ(back.edge[2].lutGain[1][5][2][2], marked.edge[2].lutGain[1][5][2][2]);
    EXPECT_EQ(back.edge[0].trEdge[0], -100);

    // Requests and the confirm head travel with their counts.
    std::vector<uint8_t> request(kDpdV7ResultRequestSize, 0xEE);
    ASSERT_TRUE(EncodeDpdV7ResultRequest(16, {{1, 7, 20000}, {3, 2, 10000}}, request.data(),
                                         request.size()));
    EXPECT_EQ(At<uint16_t>(request.data(), 4), 2);
    // Asks follow an 8-byte head at 8 bytes each, with the boundary in the last 4.
    EXPECT_EQ(At<uint32_t>(request.data(), 8 + 8 + 4), 10000u);
    EXPECT_EQ(DecodeDpdV7ResultRequest(request.data(), request.size())[1].compRoute, 2);
    EXPECT_FALSE(EncodeDpdV7ResultRequest(16, std::vector<DpdV7ResultAsk>(18), request.data(),
                                          request.size()));
    std::vector<uint8_t> confirm(kDpdV7ResultConfirmSize);
    DpdV7ResultHead head;
    head.statusMsg = "OK";
    head.bwCount = 2;
    head.bandwidths = {{0, 0, 1, 7, 1, 1, 20000}, {0, 0, 3, 2, 3, 1, 10000}};
    ASSERT_TRUE(EncodeDpdV7ResultConfirm(head, {MarkedResultBlock(0), MarkedResultBlock(1)},
                                         confirm.data(), confirm.size()));
    // The count comes after 4 bytes and a 32-byte status text, at 36.
    EXPECT_EQ(At<uint16_t>(confirm.data(), 36), 2);
    EXPECT_EQ(At<uint16_t>(confirm.data(), 40 + 16 + 4), 3);  // band of the second result
    // Blocks start after room for 17 bandwidth entries, 40 + 17 x 16 = 312, however many are in
    // use. The second block is 3304 bytes on, and its first TR value is 10 x 1 + 0.
    EXPECT_EQ(At<int16_t>(confirm.data(), 312 + 3304 + 1908), 10);
    const DpdV7ResultHead read = DecodeDpdV7ResultHead(confirm.data(), confirm.size());
    EXPECT_EQ(read.statusMsg, "OK");
    ASSERT_EQ(read.bandwidths.size(), 2u);
    EXPECT_EQ(read.bandwidths[1].blkNum, 3);
}

TEST(MmrfDpdV7Rules, AResultMustAnswerTheBandwidthAskedForWithinTheConfirm) {
    std::vector<DpdV7BwInfo> asked(3);
    asked[0] = {1, 7, 1, 20000, 0, 0};
    asked[1] = {1, 9, 2, 10000, 1, 0};
    asked[2] = {3, 2, 4, 5000, 0, 0};
    auto head = [](std::vector<DpdV7BwEntry> results) {
        DpdV7ResultHead h;
        h.statusMsg = "OK";
        h.bwCount = static_cast<uint16_t>(results.size());
        h.bandwidths = results;
        return h;
    };
    const DpdV7BwEntry first{0, 0, 1, 7, 1, 1, 20000};
    const DpdV7BwEntry second{0, 0, 1, 9, 2, 1, 10000};
    // The second argument is the place in the asked list where this confirm's batch begins, so
    // result i is held against asked bandwidth first + i. An empty text means that they agree.
    EXPECT_EQ(DpdV7ResultMismatch(asked, 0, head({first, second})), "");
    EXPECT_EQ(DpdV7ResultMismatch(asked, 1, head({second})), "");
    struct Case {
        size_t first;
        std::vector<DpdV7BwEntry> results;
        const char* fragment;
    };
    // The results differ in route, in block count, in boundary and in number. In the last case the
    // batch starts at the final bandwidth asked for, so a second result has nothing to answer.
    const Case cases[] = {
        {0, {second}, "does not answer band 1, route 7"},
        {0, {first, {0, 0, 1, 9, 3, 1, 10000}}, "3 blocks) does not answer"},
        {0, {first, {0, 0, 1, 9, 2, 1, 20000}}, "20000 kHz"},
        {2,
         {{0, 0, 3, 2, 4, 1, 5000}, first},
         "bandwidth result 1 (band 1, route 7, 20000 kHz, 1 "
         "blocks) was not asked for"},
    };
    for (const Case& c : cases) {
        const std::string text = DpdV7ResultMismatch(asked, c.first, head(c.results));
        EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
    }
    // Bandwidths that fit the capability but add up past 17 blocks in one confirm.
    std::vector<DpdV7BwInfo> many(5, DpdV7BwInfo{3, 2, 4, 5000, 0, 0});
    const DpdV7BwEntry four{0, 0, 3, 2, 4, 1, 5000};
    // Four results of four blocks fill 16 of the 17, and the fifth would end at 20. It matches
    // what was asked, so the room in the confirm must be checked apart from the match.
    EXPECT_NE(DpdV7ResultMismatch(many, 0, head({four, four, four, four, four}))
                  .find("bandwidth result 4 (band 3, route 2, 5000 kHz, 4 blocks) ends past the "
                        "confirm's 17 blocks"),
              std::string::npos);
}

TEST(MmrfDpdV7Rules, AResultSectionHoldsEveryKeyWithItsValuesPerBlock) {
    DpdV7ResultBlock firstBlock = MarkedResultBlock(0);
    firstBlock.dc2dcLevel[5] = 60;  // beyond the searched range
    const std::vector<DpdV7ResultBlock> blocks = {firstBlock, MarkedResultBlock(1)};
    const DpdV7BwEntry bandwidth{2, 310, 1, 7, 2, 1, 20000};
    const auto keys = DpdV7ResultSectionKeys(bandwidth, blocks);
    // 4 words, 5 PA and compensation lists, 6 norms, 54 LUT gains, the TR values, 12 edge
    // norms, 108 edge LUT gains and 2 TR edge lists.
    ASSERT_EQ(keys.size(), 4u + 5 + 6 + 54 + 1 + 12 + 108 + 2);
    std::map<std::string, std::string> byKey(keys.begin(), keys.end());
    // The map merges equal keys, so a smaller size betrays a key written twice, where the later
    // value would hide the earlier.
    ASSERT_EQ(byKey.size(), keys.size()) << "a key written twice";

    // The first keys are compared in order, as a section is written in this order. Level 5 was set
    // to 60 above, and a level out of range is written as 0.0V.
    const std::vector<std::pair<std::string, std::string>> head(keys.begin(), keys.begin() + 7);
    EXPECT_EQ(head,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Comp route", "7"},
                  {"Cal done", "1"},
                  {"PA section number", "2"},
                  {"DPD mode threshold", "310"},
                  {"Pa control dc2dc level", "3.4V,3.0V,2.6V,2.2V,1.8V,0.0V"},
                  {"Pa control prf", "-0.50000,-1.00000,-1.50000,-2.00000,-2.50000,-3.00000"},
                  {"Pa control pa gain", "0.25000,1.25000,2.25000,3.25000,4.25000,5.25000"}}));
    EXPECT_EQ(keys[7].first, "Tx compensation pa gain");
    EXPECT_EQ(DpdV7NumberList(keys[7].second, 100).size(), 32u);
    EXPECT_EQ(DpdV7TextList(keys[7].second, 100)[16], "3.12500");  // block 1, value 0: 100/32
    EXPECT_EQ(keys[8].first, "Tx compensation pa gain pa 0 temperature");
    EXPECT_EQ(keys[9].first, "DPD Norm Num0");
    // A norm key fixes n and lists j = 0..7 for block 0 and then for block 1. For n = 4 that is
    // -(10j + 4), and 1000 lower in block 1.
    EXPECT_EQ(byKey["DPD Norm Num4"],
              "-4,-14,-24,-34,-44,-54,-64,-74,-1004,-1014,-1024,-1034,-1044,-1054,-1064,-1074");
    EXPECT_EQ(keys[15].first, "DPD LUT Gain Num0 Depth0 0");
    EXPECT_EQ(keys[16].first, "DPD LUT Gain Num0 Depth0 1");
    // Item 15 is j = 7 of block 1, so the value is 100000 + 7000 + 500 + 20 + 1.
    EXPECT_EQ(DpdV7TextList(byKey["DPD LUT Gain Num5 Depth2 1"], 100)[15], "107521");
    EXPECT_EQ(keys[69].first, "Tr Value");
    EXPECT_EQ(keys[69].second, "0,1,2,3,4,5,6,7,10,11,12,13,14,15,16,17");
    EXPECT_EQ(keys[70].first, "DPD Norm Edge0 Num0");
    EXPECT_EQ(keys[71].first, "DPD Norm Edge1 Num0");
    EXPECT_EQ(byKey["DPD Norm Edge1 Num5"], "15,115,215,1015,1115,1215");
    EXPECT_EQ(keys[82].first, "DPD LUT Gain Edge0 Num0 Depth0 0");
    // Under one Num the nine Depth keys of Edge0 come before those of Edge1, so Edge1 starts at 82
    // + 9 = 91.
    EXPECT_EQ(keys[91].first, "DPD LUT Gain Edge1 Num0 Depth0 0");
    // Edge keys list three rows per block: 900000 + 100 + 30 + 6 + 2 gives 900138, then 1000 more
    // per row and 10000 more per block.
    EXPECT_EQ(byKey["DPD LUT Gain Edge1 Num3 Depth2 2"],
              "900138,901138,902138,910138,911138,912138");
    EXPECT_EQ(keys[190].first, "Tr Value Edge0");
    EXPECT_EQ(keys[191],
              (std::pair<std::string, std::string>{"Tr Value Edge1", "-1,-11,-21,-101,-111,-121"}));
}

// A section for a bandwidth of `blocks` blocks with the default PA levels (0.9 V).
Section PerBlockSection(uint16_t blocks) {
    // Joins n zeros with commas; the counts per block are 16, 8 and 3, which the converter checks
    // exactly.
    auto zeros = [](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) {
            text += i ? ",0" : "0";
        }
        return text;
    };
    return {{"Tx compensation pa gain", zeros(16u * blocks)},
            {"Tr Value", zeros(8u * blocks)},
            {"Tr Value Edge0", zeros(3u * blocks)},
            {"Tr Value Edge1", zeros(3u * blocks)}};
}

// Bandwidths with their sections and the commands prepared from them. bwInfos and sections share
// one index, so they must grow together through Add.
struct LabBench {
    std::vector<DpdV7BwInfo> bwInfos;
    std::vector<Section> sections;
    DpdV7PreparedCommands commands;

    void Add(uint16_t band, uint16_t route, uint16_t blocks, uint32_t boundary) {
        DpdV7BwInfo info;
        info.band = band;
        info.compRoute = route;
        info.blkNum = blocks;
        info.bwBoundaryKhz = boundary;
        bwInfos.push_back(info);
        sections.push_back(PerBlockSection(blocks));
    }
    // Prepare calls the loader for a bandwidth's entry and blocks. The loader has no return value,
    // so it reports a bad section by throwing, and Prepare has to clear up as the exception
    // passes.
    bool Prepare(const DpdV7PreparedCommands::Keep& keep) {
        return commands.Prepare(
            16, bwInfos, keep,
            [this](size_t i, DpdV7BwEntry* entry, std::vector<DpdV7Block>* blocks) {
                *entry = BuildDpdV7BwEntry(Reader(sections[i]), bwInfos[i]);
                DpdV7IniFault fault;
                if (!BuildDpdV7Blocks(Reader(sections[i]), "S", bwInfos[i].blkNum, blocks,
                                      &fault)) {
                    throw CQuorErrorStatus(fault.code, fault.detail.c_str());
                }
            });
    }
    // Finds a block's bytes in the command that holds its bandwidth. A bandwidth left out has no
    // place, so the index must be one that was kept.
    const uint8_t* Block(size_t index, size_t b) const {
        const auto* place = commands.PlaceOf(index);
        return commands.Command(place->cmdIdx).blockRecord + (place->firstBlock + b) * 112;
    }
};

TEST(MmrfDpdV7Rules, ALabVoltageChangesOnlyTheFirstBlockOfItsBandwidth) {
    LabBench lab;
    lab.Add(1, 9, 1, 20000);
    lab.Add(1, 7, 2, 20000);
    lab.Add(3, 7, 1, 60000);
    lab.Add(3, 5, 1, 20000);  // left out by the route map
    // The kept bandwidths have 1 + 2 + 1 = 4 blocks, so one command is enough.
    ASSERT_TRUE(lab.Prepare([](size_t i) { return i != 3; }));
    ASSERT_EQ(lab.commands.CommandCount(), 1u);

    const int index = DpdV7FindLabBandwidth(lab.bwInfos, 7, 0);
    ASSERT_EQ(index, 1);
    const double vcc[6] = {3.4, 3.4, 3.0, 2.5, 1.0, 0.9};
    ASSERT_TRUE(lab.commands.SetVoltage(static_cast<size_t>(index), vcc));
    const uint8_t want[6] = {34, 34, 30, 25, 10, 9};
    // The dc2dc level is the first byte of each 6-byte PA level. Block 1 of the same bandwidth and
    // the neighbouring bandwidth must still hold 9.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lab.Block(1, 0)[6 * i], want[i]) << i;
        EXPECT_EQ(lab.Block(1, 1)[6 * i], 9) << i;  // the INI's 0.9 V
        EXPECT_EQ(lab.Block(0, 0)[6 * i], 9) << i;
    }
    // Route 7 occurs on bands 1 and 3, at list places 1 and 2. The last argument picks among them,
    // and -1 says that there is no such entry.
    EXPECT_EQ(DpdV7FindLabBandwidth(lab.bwInfos, 7, 1), 2);
    EXPECT_EQ(DpdV7FindLabBandwidth(lab.bwInfos, 7, 2), -1);
    EXPECT_EQ(DpdV7FindLabBandwidth(lab.bwInfos, 7, 3), -1);
    EXPECT_EQ(DpdV7FindLabBandwidth(lab.bwInfos, 5, 0), 3);
    // The search above still finds bandwidth 3, since it looks at the list and not at the
    // commands. SetVoltage then answers false because that bandwidth has no place in a command.
    EXPECT_FALSE(lab.commands.SetVoltage(3, vcc));

    // The voltage is taken in single precision: 0.15 is 0.150000006, so 0.2 V.
    const double low[6] = {0.15, 5.2, 0.1, 1.0, 1.0, 1.0};
    // 5.2 V and 0.1 V are the two ends of the accepted range and read back as 52 and 1.
    ASSERT_TRUE(lab.commands.SetVoltage(2, low));
    EXPECT_EQ(lab.Block(2, 0)[0], 2);
    EXPECT_EQ(lab.Block(2, 0)[6], 52);
    EXPECT_EQ(lab.Block(2, 0)[12], 1);
    // A voltage the table refuses changes nothing.
    const double high[6] = {3.0, 3.0, 3.0, 3.0, 3.0, 5.3};
    try {
        lab.commands.SetVoltage(2, high);
        ADD_FAILURE() << "5.3 V was accepted";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
    // The first five voltages were acceptable, yet level 0 still holds the earlier 2 and not 30.
    // The six values must therefore be checked before the first is written.
    EXPECT_EQ(lab.Block(2, 0)[0], 2);

    DpdV7BwInfo band79;
    band79.band = 79;
    band79.bwIdxInRoute = 1;
    // Both bandwidths have index 1 within their route. Band 79 is counted one higher, so it gives
    // 2 where band 78 gives 1.
    EXPECT_EQ(DpdV7LabRouteIndex(band79), 2u);
    band79.band = 78;
    EXPECT_EQ(DpdV7LabRouteIndex(band79), 1u);
}

TEST(MmrfDpdV7Rules, PreparedCommandsSplitAtFortyBlocksAndAFailureLeavesNoneBehind) {
    LabBench lab;
    for (int i = 0; i < 30; ++i) {
        lab.Add(1, static_cast<uint16_t>(i), 2, 20000);
    }
    ASSERT_TRUE(lab.Prepare([](size_t) { return true; }));
    // 30 bandwidths of two blocks make 60 blocks: 20 bandwidths fill the first command and 10 go
    // into the second.
    ASSERT_EQ(lab.commands.CommandCount(), 2u);
    EXPECT_EQ(lab.commands.Command(0).BwCount(), 20);
    EXPECT_EQ(lab.commands.Command(1).BwCount(), 10);
    EXPECT_EQ(lab.commands.BandwidthsOf(1).front(), 20u);
    // Bandwidth 29 is the tenth in command 1, index 9, so 9 x 2 = 18 blocks lie before it.
    // firstBlock counts within the command, not over the whole list.
    EXPECT_EQ(lab.commands.PlaceOf(29)->firstBlock, 18u);
    EXPECT_EQ(lab.commands.PlaceOf(29)->bwIdxInCmd, 9);
    // The second command repeats the RAT code in its own head, as each command is sent by itself.
    EXPECT_EQ(lab.commands.Command(1).bwRecord[0], 16);

    // A malformed section halfway through a second preparation: nothing of either stays, so
    // no later voltage can reach a released command.
    lab.sections[25].erase("Tr Value");
    // Bandwidth 25 belongs to the second command, so the first one is already filled when the
    // loader throws.
    try {
        lab.Prepare([](size_t) { return true; });
        ADD_FAILURE() << "the malformed section was accepted";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 2002);
    }
    EXPECT_EQ(lab.commands.CommandCount(), 0u);
    EXPECT_EQ(lab.commands.PlaceOf(0), nullptr);
    const double vcc[6] = {3.4, 3.4, 3.0, 2.5, 1.0, 0.9};
    // With no place left for bandwidth 0, the call answers false instead of writing.
    EXPECT_FALSE(lab.commands.SetVoltage(0, vcc));

    // A bandwidth larger than a command is refused, with nothing prepared.
    LabBench huge;
    huge.Add(1, 7, 1, 20000);
    huge.Add(1, 8, 41, 20000);
    // The loader does nothing here, so the refusal must come from the block count of 41 in the
    // list. The first bandwidth would fit, but it is not kept either.
    EXPECT_FALSE(huge.commands.Prepare(
        16, huge.bwInfos, [](size_t) { return true; },
        [](size_t, DpdV7BwEntry*, std::vector<DpdV7Block>*) {}));
    EXPECT_EQ(huge.commands.CommandCount(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
