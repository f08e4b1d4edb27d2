// The multi-port LTE NSFT rules without a bench: the port groups of the test cases' bands, the
// diversity readings merged beside the main path's, each path's BER and the order the checks
// walk the records in when several bandwidths were measured.

#include <gtest/gtest.h>

#include <iterator>

#include "nsft/lte/lte_nsft_v2_multiport_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNsftV2MultiPortRulesTest, BandsOnOneTxPortWithTwoDiversityPortsFormThreeGroups) {
    // Band indexes 0 (A) and 3 (B) on Tx port 1, diversity ports 2 and 3; A appears twice.
    const auto groups = LteNsftPortGroups({{0, 1, 2}, {3, 1, 3}, {0, 1, 2}});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_FALSE(groups[0].diversity);
    EXPECT_EQ(groups[0].port, 1u);
    EXPECT_EQ(groups[0].bandIndexes, (std::vector<uint8_t>{0, 3}));
    EXPECT_TRUE(groups[1].diversity);
    EXPECT_EQ(groups[1].port, 2u);
    EXPECT_EQ(groups[1].txPort, 1u);
    EXPECT_EQ(groups[1].bandIndexes, (std::vector<uint8_t>{0}));
    EXPECT_TRUE(groups[2].diversity);
    EXPECT_EQ(groups[2].port, 3u);
    EXPECT_EQ(groups[2].bandIndexes, (std::vector<uint8_t>{3}));
}

TEST(LteNsftV2MultiPortRulesTest, ADiversityPortSharedByTwoTxPortsStillGivesEachItsOwnGroup) {
    // A diversity port equal to another band's Tx port is no Tx/Rx group of that port.
    const auto groups = LteNsftPortGroups({{1, 1, 2}, {2, 5, 2}, {4, 2, 6}});
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(groups[1].bandIndexes, (std::vector<uint8_t>{1}));
    EXPECT_EQ(groups[3].bandIndexes, (std::vector<uint8_t>{2}));
    EXPECT_FALSE(groups[4].diversity);
    EXPECT_EQ(groups[4].port, 2u);
    EXPECT_EQ(groups[4].bandIndexes, (std::vector<uint8_t>{4}));
}

// Each band says which groups it was new to: a band met again joins neither, a band sharing
// only the Tx port joins that group and makes its own diversity group.
TEST(LteNsftV2MultiPortRulesTest, EachBandTellsWhichGroupsItWasNewTo) {
    struct Step {
        LteNsftBandPorts band;
        bool txRx, diversity;
        size_t groups;
    };
    const Step steps[] = {
        {{0, 1, 2}, true, true, 2}, {{0, 1, 2}, false, false, 2}, {{3, 1, 3}, true, true, 3},
        {{5, 1, 2}, true, true, 3}, {{3, 1, 3}, false, false, 3},
    };
    std::vector<LteNsftPortGroup> groups;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const LteNsftPortGroupJoin joined = LteNsftJoinPortGroups(groups, steps[i].band);
        EXPECT_EQ(joined.txRx, steps[i].txRx);
        EXPECT_EQ(joined.diversity, steps[i].diversity);
        EXPECT_EQ(groups.size(), steps[i].groups);
    }
    EXPECT_EQ(groups[0].bandIndexes, (std::vector<uint8_t>{0, 3, 5}));
    EXPECT_EQ(groups[1].bandIndexes, (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(groups[2].bandIndexes, (std::vector<uint8_t>{3}));
}

LteNsftTrxFrequencyBlock Block(int16_t rsrpMain, int16_t rsrpDiv, uint16_t ok, uint16_t ng) {
    LteNsftTrxFrequencyBlock b{};
    b.rxRouteCount = 2;
    for (auto& route : b.routes) {
        route.stepCount = 2;
        for (auto& s : route.steps) {
            s.rsrp[0] = rsrpMain;
            s.rsrp[1] = rsrpDiv;
            s.rssi[0] = static_cast<int16_t>(rsrpMain + 1);
            s.rssi[1] = static_cast<int16_t>(rsrpDiv + 1);
            s.crcOk = ok;
            s.crcNg = ng;
        }
    }
    return b;
}

TEST(LteNsftV2MultiPortRulesTest, DiversityReadingsJoinTheRecordAndKeepTheMainPathsCounts) {
    LteNsftRxResult record;
    record.frequency = Block(-11000, 0, 990, 10);
    const LteNsftTrxFrequencyBlock diversity = Block(0, -12000, 600, 400);
    ASSERT_TRUE(LteNsftMergeDiversity(diversity, record));
    for (size_t r = 0; r < 2; ++r) {
        for (size_t s = 0; s < 2; ++s) {
            const LteNsftRxStepResult& step = record.frequency.routes[r].steps[s];
            EXPECT_EQ(step.rsrp[0], -11000);
            EXPECT_EQ(step.rsrp[1], -12000);
            EXPECT_EQ(step.rssi[1], -11999);
            EXPECT_EQ(step.crcOk, 990);
            EXPECT_EQ(step.crcNg, 10);
            EXPECT_EQ(record.diversityCrc[r][s].ok, 600);
            EXPECT_EQ(record.diversityCrc[r][s].ng, 400);
        }
    }
    // Steps beyond the diversity block's own counts are left alone.
    EXPECT_EQ(record.frequency.routes[2].steps[0].rsrp[1], 0);
    EXPECT_EQ(record.diversityCrc[0][2].ok, 0);
}

TEST(LteNsftV2MultiPortRulesTest,
     ADiversityStepThatCountedNothingIsRefusedAndCountsBeyondRoomAreHeld) {
    LteNsftRxResult record;
    LteNsftTrxFrequencyBlock silent = Block(0, -9000, 0, 0);
    EXPECT_FALSE(LteNsftMergeDiversity(silent, record));
    // As many good blocks as bad ones is a counted step.
    EXPECT_TRUE(LteNsftMergeDiversity(Block(0, -9000, 500, 500), record));
    EXPECT_TRUE(LteNsftMergeDiversity(Block(0, -9000, 0, 3), record));
    // As many bad blocks as good ones is a count all the same.
    LteNsftTrxFrequencyBlock even = Block(0, -9000, 5, 5);
    EXPECT_TRUE(LteNsftMergeDiversity(even, record));
    LteNsftTrxFrequencyBlock wild = Block(0, -9000, 1, 0);
    wild.rxRouteCount = 200;
    for (auto& route : wild.routes) {
        route.stepCount = 99;
    }
    EXPECT_TRUE(LteNsftMergeDiversity(wild, record));
    EXPECT_EQ(record.frequency.routes[7].steps[4].rsrp[1], -9000);
}

TEST(LteNsftV2MultiPortRulesTest, EachPathsBerIsItsOwnNgShare) {
    EXPECT_DOUBLE_EQ(LteNsftPathBerPercent(990, 10), 1.0);
    EXPECT_DOUBLE_EQ(LteNsftPathBerPercent(600, 400), 40.0);
    EXPECT_DOUBLE_EQ(LteNsftPathBerPercent(0, 0), 100.0);
    EXPECT_DOUBLE_EQ(LteNsftPathBerPercent(0, 65535), 100.0);
}

TEST(LteNsftV2MultiPortRulesTest, RecordsOfEveryBandwidthAreKeptAndMatchedByBandwidth) {
    // Tx/Rx group runs the second bandwidth before the diversity group of the first had its
    // turn: the lists arrive out of order and hold two records per test case.
    std::vector<LteNsftRxResult> records(4);
    const uint16_t cases[] = {2, 1, 2, 1};
    const uint8_t bandwidths[] = {5, 5, 2, 2};
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].testCaseIndex = cases[i];
        records[i].txBandwidth = bandwidths[i];
        records[i].band = static_cast<uint16_t>(100 + i);
    }
    LteNsftRxResult* found = LteNsftFindRxRecord(records, 1, 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->band, 103);
    EXPECT_EQ(LteNsftFindRxRecord(records, 1, 3), nullptr);
    const auto ordered = LteNsftOrderByBandwidthThenCase(records, {5, 2}, {1, 2});
    ASSERT_EQ(ordered.size(), 4u);
    const uint16_t bands[] = {101, 100, 103, 102};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ordered[i].band, bands[i]) << i;
    }
    // A record of no listed case is never dropped.
    records[0].testCaseIndex = 9;
    EXPECT_EQ(LteNsftOrderByBandwidthThenCase(records, {5, 2}, {1, 2}).back().band, 100);
}

TEST(LteNsftV2MultiPortRulesTest, ABandwidthMeasuredTwiceKeepsItsRunsApart) {
    // Two runs at code 3, each with case 2's record before case 1's (their groups' order).
    std::vector<LteNsftRxResult> records(4);
    const uint16_t cases[] = {2, 1, 2, 1};
    for (size_t i = 0; i < 4; ++i) {
        records[i].testCaseIndex = cases[i];
        records[i].txBandwidth = 3;
        records[i].band = static_cast<uint16_t>(100 + i);
    }
    const auto ordered = LteNsftOrderByBandwidthThenCase(records, {3, 3}, {1, 2});
    const uint16_t bands[] = {101, 100, 103, 102};
    ASSERT_EQ(ordered.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ordered[i].band, bands[i]) << i;
    }
    // The second run's diversity readings find the second run's record.
    EXPECT_EQ(LteNsftFindRxRecord(records, 1, 3, 2)->band, 103);
    EXPECT_EQ(LteNsftFindRxRecord(records, 1, 3)->band, 101);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
