#include "lab/et_lab/mmrf_et_lab_gc_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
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

// The three RB tables whole, as the item's documentation lists them: per bandwidth index a
// row of "length/start[, SCC length/start], gN" cells, one per pattern.
struct RbTable {
    bool lte, special;
    uint8_t firstPattern;
    const char* rows;
};
const RbTable kRbTables[] = {
    {true, false, 0,
     "0|6/0, g0|5/0, g0|5/1, g0|1/0, g0|1/5, g0\n"
     "1|15/0, g2|4/0, g1|4/11, g1|1/0, g1|1/14, g1\n"
     "2|25/0, g4|8/0, g3|8/17, g3|1/0, g3|1/24, g3\n"
     "3|50/0, g7|12/0, g5|12/38, g5|1/0, g5|1/49, g5\n"
     "4|75/0, g11|16/0, g9|16/59, g9|1/0, g8|1/74, g8\n"
     "5|100/0, g16|18/0, g13|18/82, g13|1/0, g12|1/99, g12\n"
     "6|100/0, SCC 25/0, g5|18/0, SCC 8/0, g2|18/0, SCC 8/0, g2|1/0, SCC 0/0, g0|"
     "0/0, SCC 1/24, g0\n"
     "7|100/0, SCC 50/0, g11|18/0, SCC 12/0, g8|18/0, SCC 12/0, g8|1/0, SCC 0/0, g6|"
     "0/0, SCC 1/49, g6\n"
     "8|100/0, SCC 75/0, g16|18/0, SCC 16/0, g13|18/0, SCC 16/0, g13|1/0, SCC 0/0, g12|"
     "0/0, SCC 1/74, g12\n"
     "9|100/0, SCC 100/0, g21|18/0, SCC 18/0, g18|18/0, SCC 18/0, g18|1/0, SCC 0/0, g17|"
     "0/0, SCC 1/99, g17\n"},
    {false, false, 0,
     "2|2/0, g3|2/23, g3|1/0, g3|1/24, g3|25/0, g4|12/6, g3|1/1, g3|1/23, g3\n"
     "3|2/0, g5|2/50, g5|1/0, g5|1/51, g5|50/0, g7|25/12, g6|1/1, g5|1/50, g5\n"
     "4|2/0, g8|2/77, g8|1/0, g8|1/78, g8|75/0, g11|36/18, g10|1/1, g8|1/77, g8\n"
     "5|2/0, g12|2/104, g12|1/0, g12|1/105, g12|100/0, g16|50/25, g14|1/1, g12|1/104, g12\n"
     "6|2/0, g0|2/131, g0|1/0, g0|1/132, g0|128/0, g5|64/32, g3|1/1, g0|1/131, g0\n"
     "7|2/0, g6|2/158, g6|1/0, g6|1/159, g6|160/0, g11|80/40, g10|1/1, g6|1/158, g6\n"
     "9|2/0, g17|2/214, g17|1/0, g17|1/215, g17|216/0, g21|108/54, g20|1/1, g17|1/214, g17\n"
     "10|2/0, g22|2/268, g22|1/0, g22|1/269, g22|270/0, g27|135/67, g26|1/1, g22|1/268, g22\n"
     "11|2/0, g28|2/160, g28|1/0, g28|1/161, g28|162/0, g33|81/40, g32|1/1, g28|1/160, g28\n"
     "12|2/0, g0|2/215, g0|1/0, g0|1/216, g0|216/0, g6|108/54, g4|1/1, g0|1/215, g0\n"
     "13|2/0, g7|2/243, g7|1/0, g7|1/244, g7|240/0, g13|120/60, g12|1/1, g7|1/243, g7\n"
     "14|2/0, g14|2/271, g14|1/0, g14|1/272, g14|270/0, g20|135/67, g19|1/1, g14|1/271, g14\n"},
    {false, true, 4,
     "2|25/0, g4|13/6, g4\n"
     "3|52/0, g7|26/13, g7\n"
     "4|79/0, g11|39/19, g10\n"
     "5|106/0, g16|53/26, g15\n"
     "6|133/0, g5|67/33, g3\n"
     "7|160/0, g11|80/40, g10\n"
     "9|216/0, g21|108/54, g20\n"
     "10|270/0, g27|135/67, g26\n"
     "11|162/0, g33|81/40, g32\n"
     "12|217/0, g6|109/54, g4\n"
     "13|245/0, g13|123/61, g12\n"
     "14|273/0, g20|137/68, g19\n"},
};

std::vector<std::string> SplitAt(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t to; (to = text.find(at, from)) != std::string::npos; from = to + 1) {
        parts.push_back(text.substr(from, to - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

TEST(EtLabGcRules, EveryCellOfTheRbTables) {
    int cells = 0;
    for (const RbTable& table : kRbTables) {
        for (const std::string& row : SplitAt(table.rows, '\n')) {
            if (row.empty()) {
                continue;
            }
            const std::vector<std::string> fields = SplitAt(row, '|');
            const auto bw = static_cast<uint32_t>(std::stoul(fields[0]));
            for (size_t p = 1; p < fields.size(); ++p) {
                const std::string& cell = fields[p];
                GcRbSetting want;
                unsigned a = 0, b = 0, c = 0, d = 0, g = 0;
                if (std::sscanf(cell.c_str(), "%u/%u, SCC %u/%u, g%u", &a, &b, &c, &d, &g) == 5) {
                    want = {g, static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                            static_cast<uint16_t>(c), static_cast<uint16_t>(d)};
                } else {
                    ASSERT_EQ(std::sscanf(cell.c_str(), "%u/%u, g%u", &a, &b, &g), 3) << cell;
                    want = {g, static_cast<uint16_t>(a), static_cast<uint16_t>(b), 0, 0};
                }
                const auto pattern = static_cast<uint8_t>(table.firstPattern + p - 1);
                const std::string where = std::string(table.lte ? "LTE " : "NR ") +
                                          (table.special ? "special " : "") + std::to_string(bw) +
                                          "/" + std::to_string(pattern);
                const std::optional<GcRbSetting> rb =
                    GcSearchRbSetting(table.lte, bw, pattern, table.special);
                ASSERT_TRUE(rb.has_value()) << where;
                EXPECT_EQ(rb->grpIdx, want.grpIdx) << where;
                EXPECT_EQ(rb->rbLength, want.rbLength) << where;
                EXPECT_EQ(rb->rbStart, want.rbStart) << where;
                EXPECT_EQ(rb->sccRbLength, want.sccRbLength) << where;
                EXPECT_EQ(rb->sccRbStart, want.sccRbStart) << where;
                ++cells;
            }
        }
    }
    EXPECT_EQ(cells, 10 * 5 + 12 * 8 + 12 * 2);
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
    // The record's optimum is the smallest optimum of the test cases that found one: a test
    // case that found nothing takes no part, and a chosen -1 dB is a GC like any other.
    const GcChoice half{true, 0.5, 0, 0, 0};
    const GcChoice minusOne{true, -1.0, 0, 0, 0};
    const struct {
        std::vector<GcChoice> cases;
        double optimum;
    } records[] = {
        {{found, nothing, half}, -1.5}, {{half, nothing}, 0.5},
        {{nothing, half}, 0.5},         {{half, GcChoice{true, 0.25, 0, 0, 0}}, 0.25},
        {{half, minusOne}, -1.0},       {{nothing}, -1.0},
        {{nothing, nothing}, -1.0},
    };
    for (const auto& r : records) {
        EXPECT_DOUBLE_EQ(RecordOptimumGc(r.cases), r.optimum) << r.cases.size();
    }
}

}  // namespace
}  // namespace et_lab_gc
}  // namespace QUORCalibrationLibrary
