// The C2K tests' rules without a phone: the FER of a count, the spurious margins in their
// report order, the list steps' lengths.

#include <gtest/gtest.h>

#include "nsft/legacy/c2k/c2k_nsft_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(C2kNsftRulesTest, TheFerIsTheRealFractionAndNoFramesIsAHundredPercent) {
    // Two bad of 300 is 0.667 %, a value that integer division would turn into 0; the tolerance is
    // there because 2/3 has no exact double.
    EXPECT_NEAR(C2kFerPercent(2, 300), 2.0 / 3.0, 1e-12);
    EXPECT_EQ(C2kFerPercent(0, 300), 0.0);
    EXPECT_EQ(C2kFerPercent(300, 300), 100.0);
    // Zero frames must not divide by zero or read as a perfect link, so the result is the worst
    // one.
    EXPECT_EQ(C2kFerPercent(0, 0), 100.0);
}

TEST(C2kNsftRulesTest, SpurMarginsRunLowerAlternateLowerAdjacentUpperAdjacentUpperAlternate) {
    // Four different levels, so that any two entries swapped in the report order show up.
    C2kNsftMaxPowerResult result{};
    result.lowerAlternateDbc = -70.0;
    result.lowerAdjacentDbc = -50.0;
    result.upperAdjacentDbc = -45.0;
    result.upperAlternateDbc = -60.0;
    const C2kSpurMargins margins = C2kSpurMarginsOf(result);
    const double levels[4] = {-70.0, -50.0, -45.0, -60.0};
    // -54 dBc at the alternate offsets, -42 dBc at the adjacent ones.
    const double expected[4] = {16.0, 8.0, 3.0, 6.0};
    // Margin is limit minus level, e.g. -54 - (-70) = 16 dB; whole numbers subtract exactly, so
    // equality holds.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(margins.levelDbc[i], levels[i]);
        EXPECT_EQ(margins.marginDb[i], expected[i]);
    }
}

TEST(C2kNsftRulesTest, AListStepLastsItsFramesOrItsTxSegmentsAndLaterOnesRetune) {
    struct Case {
        uint32_t frames;
        uint32_t txLevels;
        uint32_t first;
        uint32_t later;
    };
    // The first step lasts max(frames, 2 x levels + 4): 5 frames with 2 levels give 8, 9 frames
    // give 9. Later steps add 3.
    const Case cases[] = {
        {100, 0, 100, 103}, {3, 0, 4, 7},  {4, 0, 4, 7},  {100, 2, 100, 103},
        {5, 2, 8, 11},      {8, 2, 8, 11}, {9, 2, 9, 12}, {200, 10, 200, 203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.txLevels) +
                     " levels");
        EXPECT_EQ(C2kListStepFrames(true, c.frames, c.txLevels), c.first);
        EXPECT_EQ(C2kListStepFrames(false, c.frames, c.txLevels), c.later);
    }
    // Counts above 200 are cut to 200; smaller ones pass unchanged.
    EXPECT_EQ(C2kListCappedFrames(500), 200u);
    EXPECT_EQ(C2kListCappedFrames(150), 150u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
