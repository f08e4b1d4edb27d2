// The ET delay search V1's rules without the bench: slot paths and GC keys, the widest RB index
// of a band, the MPR step power, the fast search's phases, the GC value and the first smallest
// value. Expected values from 3GPP TS 36.101 Table 5.6.1-1 and the configuration's meanings.

#include <gtest/gtest.h>

#include "lab/lte_lab/lte_et_delay_search_v1_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_v1_lab;

// The key's prefix follows the slot, but the heading follows the path, so the two can disagree.
// Slot 0 with band 40 has path 2 and a FILTER heading yet no BYPASS in its key, while slot 22 with
// band 41 has BYPASS in its key but path 0 and a plain heading.
TEST(LteEtDelaySearchV1RulesTest, SlotsGiveTheirPathKeyAndHeading) {
    struct Row {
        int slot;
        uint16_t band;
        uint8_t path;
        const char* key;
        const char* heading;
        const char* details;
    };
    const Row rows[] = {
        {0, 7, 0, "Band7_GC_Initial_LUT0", "Band, 7",
         "*********************Band 7********************"},
        {20, 3, 0, "Band3_GC_Initial_LUT0", "Band, 3",
         "*********************Band 3********************"},
        {21, 3, 2, "BYPASS_Band3_GC_Initial_LUT0", "Band, 3, FILTER",
         "*********************Band 3 FILTER********************"},
        {26, 1, 1, "HRM_Band1_GC_Initial_LUT0", "Band, 1, HRM",
         "*********************Band 1 HRM********************"},
        {0, 40, 2, "Band40_GC_Initial_LUT0", "Band, 40, FILTER",
         "*********************Band 40 FILTER********************"},
        {5, 38, 2, "Band38_GC_Initial_LUT0", "Band, 38, FILTER",
         "*********************Band 38 FILTER********************"},
        {22, 41, 0, "BYPASS_Band41_GC_Initial_LUT0", "Band, 41",
         "*********************Band 41********************"},
        {27, 40, 1, "HRM_Band40_GC_Initial_LUT0", "Band, 40, HRM",
         "*********************Band 40 HRM********************"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EtSignalPathOf(r.slot, r.band), r.path) << r.slot << " " << r.band;
        EXPECT_EQ(EtGcKey(r.slot, r.band, "GC_Initial_LUT", 0), r.key);
        EXPECT_EQ(EtBandHeading(r.path, r.band), r.heading);
        EXPECT_EQ(EtBandDetailHeading(r.path, r.band), r.details);
    }
    // The last argument becomes the LUT number at the end of the key.
    EXPECT_EQ(EtGcKey(0, 7, "GC_Delta_LUT", 1), "Band7_GC_Delta_LUT1");
}

TEST(LteEtDelaySearchV1RulesTest, WidestRbIndexIsTheBandsWidestBandwidth) {
    // Band 1: 5..20 MHz; band 12: 1.4..10 MHz; band 17: 5 and 10 MHz; band 15: none.
    EXPECT_EQ(WidestRbIndex(0), 5);
    // The argument is the band number less one, so 11 asks for band 12.
    EXPECT_EQ(WidestRbIndex(11), 3);
    EXPECT_EQ(WidestRbIndex(16), 3);
    // A band without any bandwidth gives 0, which is also a valid RB index, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(WidestRbIndex(14), 0);
}

TEST(LteEtDelaySearchV1RulesTest, MprLowersOnlyTheMprIndexesAtExactly23Dbm) {
    const bool mpr[16] = {true,  true,  true, true,  true,  true, true,  true,
                          false, false, true, false, false, true, false, false};
    for (uint8_t r = 0; r < 16; ++r) {
        EXPECT_DOUBLE_EQ(EtStepPowerDbm(23.0, true, r), mpr[r] ? 22.0 : 23.0) << int(r);
        EXPECT_DOUBLE_EQ(EtStepPowerDbm(23.0, false, r), 23.0);
        // A power other than 23 dBm passes through unchanged, even for an index that would
        // otherwise be lowered.
        EXPECT_DOUBLE_EQ(EtStepPowerDbm(22.5, true, r), 22.5);
    }
}

TEST(LteEtDelaySearchV1RulesTest, FastSearchPhases) {
    EXPECT_TRUE(EtFastSearchApplies(1, -10, 10, 5));
    // The span of 20 at step 5 above holds four whole steps and is accepted; this one holds only
    // three.
    EXPECT_FALSE(EtFastSearchApplies(1, -5, 5, 3));  // 10 / 3 = 3
    EXPECT_FALSE(EtFastSearchApplies(0, -10, 10, 5));
    // A step of 0 has to be turned down before the span is divided by it.
    EXPECT_FALSE(EtFastSearchApplies(1, -10, 10, 0));
    EXPECT_EQ(EtFastPhase1(-10, 10, 5), (std::vector<int>{-10, -5, 0, 5, 10}));
    // The next point after 5 would be 10, beyond the end of 8, so the list stops there and the end
    // itself is not added.
    EXPECT_EQ(EtFastPhase1(-10, 8, 5), (std::vector<int>{-10, -5, 0, 5}));
    // Phase 2 reaches step - 1 to each side of the best coarse delay, since -5 and 5 were already
    // measured in phase 1.
    EXPECT_EQ(EtFastPhase2(0, 5, -10, 10), (std::pair<int, int>{-4, 4}));
    // 10 + 4 would leave the range, so the upper limit is cut to 10.
    EXPECT_EQ(EtFastPhase2(10, 5, -10, 10), (std::pair<int, int>{6, 10}));
    EXPECT_EQ(EtFastPhase2(-10, 5, -10, 10), (std::pair<int, int>{-10, -6}));
}

TEST(LteEtDelaySearchV1RulesTest, GcValueAndFirstSmallest) {
    EXPECT_DOUBLE_EQ(EtGcValue(1.5, 0.25, 3), 2.0);
    EXPECT_DOUBLE_EQ(EtGcValue(1.5, 0.25, 1), 1.5);
    // Index 0 lies one delta below the initial value: 1.5 - 0.25.
    EXPECT_DOUBLE_EQ(EtGcValue(1.5, 0.25, 0), 1.25);
    const double values[] = {-40.0, -45.0, -43.0, -45.0, 0.0};
    // -45 stands at positions 1 and 3, and the earlier one wins the tie.
    EXPECT_EQ(FirstSmallest(values, 5), 1);
    EXPECT_EQ(FirstSmallest(values, 1), 0);
    // With no values the result is -1, which must not be used as an index.
    EXPECT_EQ(FirstSmallest(values, 0), -1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
