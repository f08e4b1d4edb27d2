// The staged ET lab tuning's rules without a phone: bandwidth and SCS indices, maximum RB
// counts, the MPR of LTE and NR (3GPP TS 36.101 and 38.101-1 power classes 3 and 2), the band
// tree from capability entries, the ET section and per-band file names, and the supply-target
// correction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/base/config_row_table_test_support.h"
#include "lab/et_lab/et_lab_tuning_v7_rows.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_tuning;

TEST(EtLabTuningV7RulesTest, BandwidthsMatchWithinAMillionthAndNrCutsToWholeMegahertz) {
    EXPECT_EQ(LteBandwidthIndex(1.4000005), 0);
    EXPECT_EQ(LteBandwidthIndex(20.0), 5);
    EXPECT_FALSE(LteBandwidthIndex(1.5).has_value());
    EXPECT_FALSE(LteBandwidthIndex(1.401).has_value());
    EXPECT_FALSE(NrBandwidthIndex(99.9).has_value());  // 99 MHz
    EXPECT_EQ(NrBandwidthIndex(100.7), 11);
    EXPECT_TRUE(IsNrBandwidth(40.0));
    EXPECT_FALSE(IsNrBandwidth(45.0));
    EXPECT_FALSE(IsLteBandwidth(25.0));
    EXPECT_EQ(ScsIndex(240), 4u);
    EXPECT_FALSE(ScsIndex(45).has_value());
}

TEST(EtLabTuningV7RulesTest, MaximumRbCountsFollowTheChannelTables) {
    EXPECT_EQ(LteMaxRb(0), 6);
    EXPECT_EQ(LteMaxRb(5), 100);
    EXPECT_EQ(LteMaxRb(6), 0);
    EXPECT_EQ(NrMaxRb(1, 11), 273);  // 30 kHz, 100 MHz
    EXPECT_EQ(NrMaxRb(0, 11), 0);    // 15 kHz has no 100 MHz allocation
    EXPECT_EQ(NrMaxRb(2, 0), 0);     // 60 kHz, 5 MHz
    EXPECT_EQ(NrMaxRb(3, 1), 0);
}

TEST(EtLabTuningV7RulesTest, LteMprRisesAboveTheBandwidthsRbLimit) {
    struct Case {
        uint8_t modulation;
        uint16_t bw;
        uint16_t rbs;
        double mpr;
    };
    for (const Case& c : {Case{0, 3, 12, 0.0}, Case{0, 3, 13, 1.0}, Case{1, 3, 12, 1.0},
                          Case{1, 3, 13, 2.0}, Case{2, 0, 5, 2.0}, Case{2, 0, 6, 3.0},
                          Case{3, 5, 1, 5.0}, Case{4, 5, 1, 0.0}, Case{0, 6, 100, 0.0}}) {
        EXPECT_DOUBLE_EQ(LteCalculateMpr(c.modulation, c.bw, c.rbs), c.mpr)
            << int{c.modulation} << " " << c.bw << " " << c.rbs;
    }
}

// Every entry of the NR RB table: two RBs (low 1) are inner up to the start N - 3 and edge at
// N - 2; 10 RBs start inner at 5 (low) and not at 4. A spacing without an allocation is
// never inner.
TEST(EtLabTuningV7RulesTest, NrInnerAllocationFollowsEveryRbCount) {
    const uint16_t rbs[3][12] = {{25, 52, 79, 106, 133, 160, 216, 270, 0, 0, 0, 0},
                                 {11, 24, 38, 51, 65, 78, 106, 133, 162, 217, 245, 273},
                                 {0, 11, 18, 24, 31, 38, 51, 65, 79, 107, 121, 135}};
    for (uint8_t scs = 0; scs < 3; ++scs) {
        for (uint16_t bw = 0; bw < 12; ++bw) {
            const int n = rbs[scs][bw];
            SCOPED_TRACE(std::to_string(scs) + "/" + std::to_string(bw));
            if (n == 0) {
                for (uint16_t start = 0; start < 3; ++start) {
                    EXPECT_DOUBLE_EQ(NrCalculateMpr(0, scs, bw, 2, start, 3), 3.5);
                }
                continue;
            }
            EXPECT_DOUBLE_EQ(NrCalculateMpr(0, scs, bw, 2, static_cast<uint16_t>(n - 3), 3), 0.2);
            EXPECT_DOUBLE_EQ(NrCalculateMpr(0, scs, bw, 2, static_cast<uint16_t>(n - 2), 3), 3.5);
            if (n >= 20) {
                EXPECT_DOUBLE_EQ(NrCalculateMpr(0, scs, bw, 10, 5, 3), 0.2);
                EXPECT_DOUBLE_EQ(NrCalculateMpr(0, scs, bw, 10, 4, 3), 1.2);
            }
        }
    }
}

TEST(EtLabTuningV7RulesTest, NrMprByAllocationClassAndPowerClass) {
    struct Case {
        uint8_t mcs;
        uint8_t scs;
        uint16_t bw;
        uint16_t length;
        uint16_t start;
        uint8_t powerClass;
        double mpr;
    };
    // 30 kHz at 100 MHz: N = 273; L 100 at S 50 is inner (low 50, high 123, 100 <= 137).
    for (const Case& c :
         {Case{1, 1, 11, 100, 50, 3, 1.5}, Case{1, 1, 11, 2, 0, 3, 3.0},
          Case{0, 1, 11, 2, 0, 3, 3.5}, Case{0, 1, 11, 100, 0, 3, 1.2},
          Case{0, 1, 11, 100, 0, 2, 0.5}, Case{2, 1, 11, 100, 50, 2, 0.0},
          Case{7, 1, 11, 100, 50, 3, 6.5}, Case{9, 1, 11, 100, 50, 3, 0.0},
          Case{1, 3, 11, 100, 50, 3, 0.0}, Case{1, 1, 12, 100, 50, 3, 0.0},
          // 60 kHz at 5 MHz has no allocation: never inner.
          Case{0, 2, 0, 1, 0, 3, 3.5}, Case{0, 2, 0, 4, 1, 3, 1.2}, Case{0, 2, 0, 0, 1, 3, 3.5},
          // The last inner start of 10 RBs (4 at 60 kHz), from the RB table:
          // 15 kHz 15 MHz N 79 high 64, 30 kHz 20 MHz N 51 high 36, 60 kHz
          // 20 MHz N 24 high 18.
          Case{0, 0, 2, 10, 64, 3, 0.2}, Case{0, 0, 2, 10, 65, 3, 1.2},
          Case{0, 1, 3, 10, 36, 3, 0.2}, Case{0, 1, 3, 10, 37, 3, 1.2},
          Case{0, 2, 3, 4, 18, 3, 0.2}, Case{0, 2, 3, 4, 19, 3, 1.2},
          // The last MCS mode of the table.
          Case{8, 1, 11, 100, 50, 3, 4.5}}) {
        EXPECT_DOUBLE_EQ(NrCalculateMpr(c.mcs, c.scs, c.bw, c.length, c.start, c.powerClass), c.mpr)
            << int{c.mcs} << " " << int{c.scs} << " " << c.bw << " " << c.length << " " << c.start;
    }
}

EtCapabilityEntryView Entry(uint16_t band, uint16_t route, std::vector<uint32_t> bws,
                            std::vector<uint32_t> on) {
    EtCapabilityEntryView e;
    e.band = band;
    e.compRoute = route;
    e.bwSegment = static_cast<uint16_t>(bws.size());
    for (size_t i = 0; i < bws.size() && i < 4; ++i) {
        e.aggBwKhz[i] = bws[i];
        e.blkNum[i] = static_cast<uint16_t>(i + 1);
        e.etSwitchOn[i] = i < on.size() ? on[i] : 0;
    }
    return e;
}

TEST(EtLabTuningV7RulesTest, TheBandTreeCountsEveryEntryOfABandAndKeepsOnlyUsableSegments) {
    const std::vector<uint16_t> routes[4] = {{1, 2}, {1}, {}, {}};
    const std::vector<EtLabBandInfo> tree = BuildBandTree(
        {3, 1}, routes,
        {Entry(7, 1, {20000}, {1}),            // not configured
         Entry(1, 5, {20000}, {1}),            // route not listed: no entry, yet counted
         Entry(1, 1, {20000, 60000}, {1, 1}),  // routeIdx 1, two segments
         Entry(3, 2, {20000, 60000}, {0, 1}),  // segment 0 off, segment 1 not listed for 2
         Entry(3, 1, {20000, 60000, 100000, 0, 0}, {1, 1, 1})});
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].band, 1);  // in the order of the first usable entry
    ASSERT_EQ(tree[0].routes.size(), 1u);
    EXPECT_EQ(tree[0].routes[0].routeIdx, 1);
    ASSERT_EQ(tree[0].routes[0].bwInfos.size(), 2u);
    EXPECT_EQ(tree[0].routes[0].bwInfos[1].prevAggBwKhz, 20000u);
    EXPECT_EQ(tree[0].routes[0].bwInfos[1].blocks.size(), 2u);
    EXPECT_EQ(tree[1].band, 3);
    ASSERT_EQ(tree[1].routes.size(), 1u);
    EXPECT_EQ(tree[1].routes[0].routeIdx, 1);
    EXPECT_EQ(tree[1].routes[0].bwInfos.size(), 2u);  // segment 2 has no route list
}

TEST(EtLabTuningV7RulesTest, SectionAndReportFileNames) {
    EXPECT_EQ(EtSectionName("LTE", "BAND", 1, 0, 0), "LTE BAND1 BW0 ET");
    EXPECT_EQ(EtSectionName("LTE", "BAND", 1, 2, 0), "LTE BAND1 CA1 BW0 ET");
    EXPECT_EQ(EtSectionName("NR", "n", 78, 1, 2), "NR n78 CA0 BW2 ET");
    EXPECT_EQ(BandReportPath(L"D:\\out", L"D:\\res\\unit7.cal", "LTE", 1, L'\\'),
              std::wstring(L"D:\\out\\unit7_LTE_band_1.csv"));
    EXPECT_EQ(BandReportPath(L"/out", L"/res/unit7.cal", "NR", 78, L'/'),
              std::wstring(L"/out/unit7_NR_band_78.csv"));
    // A path that would not fit its 260 characters names no file.
    EXPECT_FALSE(BandReportPath(std::wstring(240, L'a'), L"unit7.cal", "LTE", 1, L'/').has_value());
}

TEST(EtLabTuningV7RulesTest, TheSupplyCorrectionIsSignedAndStaysWithinAByte) {
    EXPECT_EQ(AddSupplyDelta(30, 2), 32);
    EXPECT_EQ(AddSupplyDelta(30, 255), 29);  // -0.1 V
    EXPECT_EQ(AddSupplyDelta(0, 255), 0);    // never 25.5 V
    EXPECT_EQ(AddSupplyDelta(250, 10), 255);
}

TEST(EtLabTuningV7RowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("ET Lab Tool General Settings", "BW0_ETK_ROUTE",
                                        config_row_testing::RowTableChecker::kCfgCode, {"ET"})
        .RefusesOutsideAndOtherKinds(et_tuning_rows::kAllRows);
}

TEST(EtLabTuningV7RowsTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("ET Lab Tool General Settings", "BW0_ETK_ROUTE",
                                        config_row_testing::RowTableChecker::kCfgCode, {"ET"})
        .ReadsDefaultsAndRangeEnds(et_tuning_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
