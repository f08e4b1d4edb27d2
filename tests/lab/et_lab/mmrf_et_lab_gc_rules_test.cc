#include "lab/et_lab/mmrf_et_lab_gc_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_lab_gc {
namespace {

TEST(EtLabGcRules, CodesAreSixteenthsOfADbInEightBits) {
    const struct {
        float gc;
        int code;
    } cases[] = {{-1.0f, 240}, {-0.5f, 248},   {1.03f, 16}, {3.5f, 56},
                 {0.0f, 0},    {7.9375f, 127}, {-8.0f, 128}};
    for (const auto& c : cases) {
        ASSERT_TRUE(GcCode(c.gc).has_value()) << c.gc;
        EXPECT_EQ(*GcCode(c.gc), c.code) << c.gc;
    }
    // Beyond the phone's range the code would wrap: refused.
    EXPECT_FALSE(GcCode(8.0f).has_value());
    EXPECT_FALSE(GcCode(-8.0625f).has_value());
    // Ten trials from -1.0 dB in 0.5 dB steps: 240 ... 56.
    EXPECT_EQ(*GcCode(GcOfTrial(-1.0f, 0.5f, 0)), 240);
    EXPECT_EQ(*GcCode(GcOfTrial(-1.0f, 0.5f, 9)), 56);
    // -3.9 + 11 x 0.4 is 0.49999997 in f32; its code is that of 0.5 dB.
    EXPECT_EQ(*GcCode(GcOfTrial(-3.9f, 0.4f, 11)), 8);
}

TEST(EtLabGcRules, RbSettingsOfTheTestCases) {
    struct Case {
        bool lte;
        uint32_t bwIdx;
        uint8_t pattern;
        bool special;
        GcRbSetting rb;
    };
    const Case cases[] = {
        {true, 2, 0, false, {4, 25, 0, 0, 0}},    // LTE 5 MHz full
        {true, 5, 1, false, {13, 18, 0, 0, 0}},   // 20 MHz partial left
        {true, 5, 2, false, {13, 18, 82, 0, 0}},  // shares group delay 13 with pattern 1
        {true, 5, 3, false, {12, 1, 0, 0, 0}},
        {true, 7, 4, false, {6, 0, 0, 1, 49}},      // 30 MHz: the secondary carrier's edge RB
        {true, 9, 0, false, {21, 100, 0, 100, 0}},  // 40 MHz: two full carriers
        {false, 5, 4, false, {16, 100, 0, 0, 0}},   // NR 20 MHz
        {false, 5, 4, true, {16, 106, 0, 0, 0}},    // its special LUT table
        {false, 5, 5, true, {15, 53, 26, 0, 0}},
        {false, 11, 1, false, {28, 2, 160, 0, 0}},  // 60 MHz
        {false, 14, 7, true, {14, 1, 271, 0, 0}},   // special table only for patterns 4 and 5
    };
    for (const Case& c : cases) {
        const std::optional<GcRbSetting> rb =
            GcSearchRbSetting(c.lte, c.bwIdx, c.pattern, c.special);
        ASSERT_TRUE(rb.has_value()) << c.bwIdx << "/" << int{c.pattern};
        EXPECT_EQ(rb->grpIdx, c.rb.grpIdx) << c.bwIdx << "/" << int{c.pattern};
        EXPECT_EQ(rb->rbLength, c.rb.rbLength) << c.bwIdx << "/" << int{c.pattern};
        EXPECT_EQ(rb->rbStart, c.rb.rbStart) << c.bwIdx << "/" << int{c.pattern};
        EXPECT_EQ(rb->sccRbLength, c.rb.sccRbLength) << c.bwIdx << "/" << int{c.pattern};
        EXPECT_EQ(rb->sccRbStart, c.rb.sccRbStart) << c.bwIdx << "/" << int{c.pattern};
    }
    // Outside the tables: LTE above 40 MHz or pattern 5; NR 1.4, 3 and 35 MHz or pattern 8.
    EXPECT_FALSE(GcSearchRbSetting(true, 10, 0, false));
    EXPECT_FALSE(GcSearchRbSetting(true, 2, 5, false));
    for (uint32_t bw : {0u, 1u, 8u, 15u}) {
        EXPECT_FALSE(GcSearchRbSetting(false, bw, 0, false)) << bw;
    }
    EXPECT_FALSE(GcSearchRbSetting(false, 3, 8, false));
    EXPECT_EQ(GroupDelayTableRow(0, 13), 13u);
    EXPECT_EQ(GroupDelayTableRow(1, 13), 30u);
    EXPECT_EQ(GroupDelayTableRow(2, 13), 64u);
}

// The bench of the GC search: the worst ACLR at -45 dBc plus 1.5 (GC - 1.2)^2 dB, UTRA1 5 dB
// below it, the current 600 - 20 GC mA, EVM 2 % + 0.5 max(0, GC - 3), SEM margins 8 dB; specs
// ACLR -36, UTRA1 -39, EVM 6 %, SEM 3 dB. Ten trials from -1.0 dB in 0.5 dB steps.
std::vector<GcTrial> BenchTrials(double evmKnobAt35 = 0.0) {
    std::vector<GcTrial> trials;
    for (int t = 0; t < 10; ++t) {
        GcTrial trial;
        trial.gc = -1.0 + 0.5 * t;
        trial.measured = true;
        trial.aclrWorst = -45.0 + 1.5 * (trial.gc - 1.2) * (trial.gc - 1.2);
        trial.passAclr = trial.aclrWorst < -36.0;
        trial.passUtra1 = trial.aclrWorst - 5.0 < -39.0;
        trial.passSem = -8.0 < 3.0;
        const double evm = 2.0 + 0.5 * std::max(0.0, trial.gc - 3.0) + (t == 9 ? evmKnobAt35 : 0.0);
        trial.passEvm = evm < 6.0;
        trial.current = 600.0 - 20.0 * trial.gc;
        trials.push_back(trial);
    }
    return trials;
}

TEST(EtLabGcRules, EachDetermineModePicksItsTrial) {
    const struct {
        int mode;
        double evmKnob;
        double gc;
    } cases[] = {
        {0, 0.0, 1.0},  // the lowest ACLR: closest to 1.2 dB
        {1, 0.0, 3.5},  // margin 1.07 dB at 3.5 below 1.74 dB at -1.0
        {2, 0.0, 3.5},  {3, 0.0, 3.5},  {4, 0.0, 3.5}, {2, 10.0, 3.5},  // mode 2 does not judge EVM
        {3, 10.0, 3.0}, {4, 10.0, 3.0},
    };
    for (const auto& c : cases) {
        const std::optional<GcChoice> choice =
            ChooseTestCaseGc(c.mode, -36.0, BenchTrials(c.evmKnob));
        ASSERT_TRUE(choice.has_value()) << c.mode;
        EXPECT_TRUE(choice->found) << c.mode;
        EXPECT_DOUBLE_EQ(choice->gc, c.gc) << c.mode << " evm knob " << c.evmKnob;
    }
    EXPECT_FALSE(ChooseTestCaseGc(5, -36.0, BenchTrials()).has_value());
    EXPECT_FALSE(ChooseTestCaseGc(-1, -36.0, BenchTrials()).has_value());
}

TEST(EtLabGcRules, TiesKeepTheEarlierTrialAndNothingFoundIsMinusOne) {
    // Mode 1 against a -30 dBc spec: worst ACLRs -40, -35, -31 all pass; the third is closest.
    std::vector<GcTrial> trials(3);
    const double aclr[3] = {-40.0, -35.0, -31.0};
    for (int t = 0; t < 3; ++t) {
        trials[t] = GcTrial{0.5 * t, true, aclr[t], true, true, true, true, 500.0};
    }
    EXPECT_EQ(ChooseTestCaseGc(1, -30.0, trials)->trial, 2);
    // Mode 2: trial 0 fails ACLR, trials 1 and 2 draw the same current: trial 1.
    trials[0].passAclr = false;
    EXPECT_EQ(ChooseTestCaseGc(2, -30.0, trials)->trial, 1);
    // Mode 4 finds a passing trial at -1 dB or below once trial 0 failed.
    std::vector<GcTrial> low = {GcTrial{0.0, true, -40, false, true, true, true, 0},
                                GcTrial{-1.5, true, -40, true, true, true, true, 0}};
    const GcChoice found = *ChooseTestCaseGc(4, -30.0, low);
    EXPECT_TRUE(found.found);
    EXPECT_DOUBLE_EQ(found.gc, -1.5);
    // An unmeasured trial is never chosen, even by mode 0.
    std::vector<GcTrial> none = {GcTrial{0.0, false, -50, true, true, true, true, 0}};
    const GcChoice nothing = *ChooseTestCaseGc(0, -30.0, none);
    EXPECT_FALSE(nothing.found);
    EXPECT_DOUBLE_EQ(nothing.gc, -1.0);
    // The record's optimum is the smallest found one; a test case that found nothing does not
    // pull it to -1.
    EXPECT_DOUBLE_EQ(RecordOptimumGc({found, nothing, GcChoice{true, 0.5, 0, 0, 0}}), -1.5);
    EXPECT_DOUBLE_EQ(RecordOptimumGc({nothing}), -1.0);
}

}  // namespace
}  // namespace et_lab_gc
}  // namespace QUORCalibrationLibrary
