// The code words of one route and FE bandwidth from the five groups' sweeps, against the
// values the sweep text names.

#include <gtest/gtest.h>

#include <vector>

#include "lab/dpd_lab/lab_pa_bias_code_words.h"

namespace QUORCalibrationLibrary {
namespace {

using Words = std::vector<std::vector<uint32_t>>;

Words Enumerate(const PaBiasGroupSweep (&sweeps)[kPaBiasGroups]) {
    PaBiasCodeWordPlan plan;
    int faultGroup = -1;
    EXPECT_EQ(PlanPaBiasCodeWords(sweeps, &plan, &faultGroup), PaBiasPlanFault::kNone);
    Words words;
    for (const PaBiasCodeWord& w : EnumeratePaBiasCodeWords(plan)) {
        words.push_back({w.word[0], w.word[1], w.word[2], w.word[3], w.word[4]});
    }
    EXPECT_EQ(words.size(), plan.count);
    return words;
}

TEST(LabPaBiasCodeWords, TwoGroupsTurnLikeAnOdometerWithTheLastGroupFastest) {
    const PaBiasGroupSweep sweeps[kPaBiasGroups] = {{0x10, 0x12, 1}, {0x20, 0x24, 2}};
    EXPECT_EQ(Enumerate(sweeps), (Words{{0x10, 0x20, 0, 0, 0},
                                        {0x10, 0x22, 0, 0, 0},
                                        {0x10, 0x24, 0, 0, 0},
                                        {0x11, 0x20, 0, 0, 0},
                                        {0x11, 0x22, 0, 0, 0},
                                        {0x11, 0x24, 0, 0, 0},
                                        {0x12, 0x20, 0, 0, 0},
                                        {0x12, 0x22, 0, 0, 0},
                                        {0x12, 0x24, 0, 0, 0}}));
}

TEST(LabPaBiasCodeWords, SingleGroupsStepsAndGroupsNotInUse) {
    struct Case {
        const char* what;
        PaBiasGroupSweep sweeps[kPaBiasGroups];
        Words expected;
    };
    const Case cases[] = {
        {"one group 1..3", {{1, 3, 1}}, {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}},
        {"step 0 holds the start alone", {{7, 9, 0}}, {{7, 0, 0, 0, 0}}},
        {"a step past stop holds the start", {{5, 6, 4}}, {{5, 0, 0, 0, 0}}},
        {"stop not on the step grid",
         {{0, 7, 3}},
         {{0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {6, 0, 0, 0, 0}}},
        {"group 0 not in use: none", {{0, 0, 0}, {1, 4, 1}}, {}},
        {"a used group with step 0 among others",
         {{1, 2, 1}, {9, 9, 0}},
         {{1, 9, 0, 0, 0}, {2, 9, 0, 0, 0}}},
        // Group 1 is not in use between two used groups: group 2 still varies, word 1 stays 0.
        {"a gap before a used group",
         {{1, 2, 1}, {0, 0, 0}, {0x40, 0x41, 1}},
         {{1, 0, 0x40, 0, 0}, {1, 0, 0x41, 0, 0}, {2, 0, 0x40, 0, 0}, {2, 0, 0x41, 0, 0}}},
        {"the full code range", {{0, 255, 255}}, {{0, 0, 0, 0, 0}, {255, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Enumerate(c.sweeps), c.expected);
    }
}

TEST(LabPaBiasCodeWords, SweepsThatCannotBeEnumeratedAreFaults) {
    PaBiasCodeWordPlan plan;
    int faultGroup = -1;
    const PaBiasGroupSweep down[kPaBiasGroups] = {{1, 2, 1}, {0x30, 0x20, 1}};
    EXPECT_EQ(PlanPaBiasCodeWords(down, &plan, &faultGroup), PaBiasPlanFault::kStopBelowStart);
    EXPECT_EQ(faultGroup, 1);
    // Only start 0 with stop 0 leaves a group out: start 1 with stop 0 is a used group whose
    // stop lies below its start.
    const PaBiasGroupSweep zeroStop[kPaBiasGroups] = {{1, 2, 1}, {1, 0, 1}};
    faultGroup = -1;
    EXPECT_EQ(PlanPaBiasCodeWords(zeroStop, &plan, &faultGroup), PaBiasPlanFault::kStopBelowStart);
    EXPECT_EQ(faultGroup, 1);
    // 256 x 256 is one more than a 16-bit count holds; 255 x 256 still fits.
    const PaBiasGroupSweep wide[kPaBiasGroups] = {{0, 255, 1}, {0, 255, 1}};
    EXPECT_EQ(PlanPaBiasCodeWords(wide, &plan, &faultGroup), PaBiasPlanFault::kTooMany);
    EXPECT_EQ(faultGroup, 1);
    const PaBiasGroupSweep fits[kPaBiasGroups] = {{1, 255, 1}, {0, 255, 1}};
    EXPECT_EQ(PlanPaBiasCodeWords(fits, &plan, &faultGroup), PaBiasPlanFault::kNone);
    EXPECT_EQ(plan.count, 65280u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
