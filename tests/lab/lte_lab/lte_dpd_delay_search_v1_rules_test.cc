// The DPD path-delay search V1's rules without the bench: band slot groups and their names, the
// delay window, the optimum of a repetition, the rounded average, the warnings and the TR
// values written back; and the V1 items' configuration rows as a table.

#include <gtest/gtest.h>

#include "items/base/config_row_table_test_support.h"
#include "lab/lte_lab/lte_dpd_delay_search_v1_rules.h"
#include "lab/lte_lab/lte_v1_lab_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_v1_lab;

TEST(LteDpdDelaySearchV1RulesTest, SlotGroupsGiveTheirPathSectionAndReportName) {
    struct Row {
        int slot;
        uint16_t band;
        uint8_t path;
        const char* section;
        const char* pass0;
        std::pair<int, int> bandList;
    };
    // The slots on both sides of each group border are listed: 20 is the last slot of path 0, 21
    // to 25 give path 2, and 26 to 30 give path 1, so path numbers do not rise with the slot. The
    // bandList pairs are half-open: {0, 21} ends at slot 20, and 21 already starts the next group.
    const Row rows[] = {
        {0, 1, 0, "LTE BAND1 DPD PA", "Band1", {0, 21}},
        {20, 7, 0, "LTE BAND7 DPD PA", "Band7", {0, 21}},
        {21, 41, 2, "LTE BAND41 DPD PA FILTER MODE", "Band41_Filter", {21, 26}},
        {25, 3, 2, "LTE BAND3 DPD PA FILTER MODE", "Band3_Filter", {21, 26}},
        {26, 40, 1, "LTE BAND40 DPD PA HRM MODE", "Band40_Hrm", {26, 31}},
        {30, 1, 1, "LTE BAND1 DPD PA HRM MODE", "Band1_Hrm", {26, 31}},
        {4, 28, 0, "LTE BAND28 DPD PA", "Band28A", {0, 21}},
    };
    for (const Row& r : rows) {
        const DpdSlotGroup group = DpdSlotGroupOf(r.slot);
        EXPECT_EQ(DpdSignalPathOf(group), r.path) << r.slot;
        EXPECT_EQ(DpdTrSectionName(r.slot, r.band), r.section) << r.slot;
        EXPECT_EQ(DpdBandName(r.slot, r.band, 0), r.pass0) << r.slot;
        EXPECT_EQ(DpdBandListRange(group), r.bandList) << r.slot;
    }
    // Band 28 is the one band here whose name depends on the pass: pass 0 gives Band28A, pass 1
    // Band28B. The TR section name takes no pass, so both passes share one section.
    EXPECT_EQ(DpdBandName(4, 28, 1), "Band28B");
    EXPECT_EQ(DpdTrKeyName(1, 4), "Tr Val path 1 subband 4");
    // A second pass needs both band 28 and the flag; either one alone leaves a single pass.
    EXPECT_EQ(DpdPassCount(28, true), 2);
    EXPECT_EQ(DpdPassCount(28, false), 1);
    EXPECT_EQ(DpdPassCount(27, true), 1);
}

TEST(LteDpdDelaySearchV1RulesTest, WindowRunsAroundTheTrValueAndSkipsDelay60) {
    std::vector<int> delays;
    std::vector<int> offsets;
    // 57 with range 3 spans 54 to 60, but 60 is left out, so six points remain instead of seven.
    // The offsets still count from the TR value, so the last one is 2.
    for (const DpdDelayPoint& p : DpdDelayWindow(57, 3)) {
        delays.push_back(p.delay);
        offsets.push_back(p.offset);
    }
    EXPECT_EQ(delays, (std::vector<int>{54, 55, 56, 57, 58, 59}));
    EXPECT_EQ(offsets, (std::vector<int>{-3, -2, -1, 0, 1, 2}));
    // Range 0 still measures the TR value itself, while a negative range gives no points at all.
    EXPECT_EQ(DpdDelayWindow(44, 0).size(), 1u);
    EXPECT_EQ(DpdDelayWindow(44, 0)[0].delay, 44);
    EXPECT_TRUE(DpdDelayWindow(44, -1).empty());
    // The low end is not clamped at zero: 2 - 3 stays -1.
    EXPECT_EQ(DpdDelayWindow(2, 3).front().delay, -1);
}

TEST(LteDpdDelaySearchV1RulesTest, OptimumIsTheFirstSmallestSlotUnmeasuredSlotsIncluded) {
    EXPECT_EQ(DpdOptimalSlot({-40, -41, -42, -41.5, -40, -39, -38}), 2);
    // Slots 1 and 3 tie at -42; the earlier one wins.
    EXPECT_EQ(DpdOptimalSlot({-40, -42, -39, -42, -40, -39, -38}), 1);
    // The last slot never measured (delay 60): its 0.0 does not win against negative ACLRs.
    EXPECT_EQ(DpdOptimalSlot({-40, -41, -42, -43, -44, -45, 0.0}), 5);
    EXPECT_EQ(DpdOptimalSlot({-40, -41, -42, -43, -44, -45, -46}), 6);
}

TEST(LteDpdDelaySearchV1RulesTest, AverageRoundsHalfUpFromTheTruncation) {
    EXPECT_EQ(DpdRoundedAverage(135, 3), 45);
    EXPECT_EQ(DpdRoundedAverage(136, 3), 45);  // 45.33
    EXPECT_EQ(DpdRoundedAverage(137, 3), 46);  // 45.67
    EXPECT_EQ(DpdRoundedAverage(91, 2), 46);   // 45.5
    EXPECT_EQ(DpdRoundedAverage(44, 1), 44);
    // Integer division gives -2 and drops -0.5, which does not reach the +0.5 that would add one.
    EXPECT_EQ(DpdRoundedAverage(-5, 2), -2);  // toward zero; the dropped fraction is -0.5
}

TEST(LteDpdDelaySearchV1RulesTest, WarningsForTheWindowEdgeDelay59AndTheAclrCriterion) {
    struct Row {
        int average, tr, range;
        double aclr;
        bool boundary, delay59, bad;
    };
    // The boundary flag is set once the average lies a full range away from the TR value on either
    // side: 47 against 44 with range 3 sets it, 45 does not. With range 0 even an average equal to
    // the TR value counts as the edge. An ACLR equal to the limit of -33.0 is already bad; -33.01
    // passes.
    const Row rows[] = {
        {45, 44, 3, -42.0, false, false, false},  {47, 44, 3, -42.0, true, false, false},
        {41, 44, 3, -42.0, true, false, false},   {46, 44, 2, -42.0, true, false, false},
        {59, 57, 3, -42.0, false, true, false},   {45, 44, 3, -33.0, false, false, true},
        {45, 44, 3, -33.01, false, false, false}, {44, 44, 0, -42.0, true, false, false},
    };
    for (const Row& r : rows) {
        const DpdWarnings w = JudgeDpdAverage(r.average, r.tr, r.range, r.aclr, -33.0);
        EXPECT_EQ(w.boundary, r.boundary) << r.average << " " << r.tr << " " << r.range;
        EXPECT_EQ(w.delay59, r.delay59) << r.average;
        EXPECT_EQ(w.aclr, r.bad) << r.aclr;
        EXPECT_EQ(w.Any(), r.boundary || r.delay59 || r.bad);
    }
}

TEST(LteDpdDelaySearchV1RulesTest, WriteBackTakesTheAverageOrTheTrValueClampedToAByte) {
    // A zero average means no result, so that position keeps its TR value; only the sixth, 45,
    // replaces its 55.
    const std::array<uint8_t, 6> values =
        DpdWriteBackValues({0, 0, 0, 0, 0, 45}, {41, 42, 44, 49, 55, 55});
    EXPECT_EQ(JoinDpdValues(values), "41,42,44,49,55,45");
    // -2 is not zero, so it counts as an average and is clamped to 0 rather than replaced by the
    // TR value 9; 300 is clamped to 255.
    EXPECT_EQ(JoinDpdValues(DpdWriteBackValues({-2, 300, 1, 2, 3, 4}, {9, 9, 9, 9, 9, 9})),
              "0,255,1,2,3,4");
}

TEST(LteDpdDelaySearchV1RulesTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("V1", "Key", config_row_testing::RowTableChecker::kCfgCode)
        .RefusesOutsideAndOtherKinds(lte_v1_rows::kAllRows);
}

TEST(LteDpdDelaySearchV1RulesTest, EveryRowsDefaultAndRangeEndsRead) {
    config_row_testing::RowTableChecker("V1", "Key", config_row_testing::RowTableChecker::kCfgCode)
        .ReadsDefaultsAndRangeEnds(lte_v1_rows::kAllRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
