// The instrument's grid of a WCDMA fast-hopping band sweep, without a bench: 20 frequency
// steps and 20 power steps at most, 400 measurements of the plan's 401, and the time-out of
// 3 s beyond the grid's steps of 2/3 ms a slot.

#include "items/wcdma/wcdma_fhc_tester_grid.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(WcdmaFhcTesterGrid, TwentyOfEachAndFourHundredMeasurementsFit) {
    const struct {
        uint32_t frequencySteps;
        uint32_t powerSteps;
        bool fits;
    } cases[] = {
        {0, 0, true},
        {1, 20, true},
        {20, 1, true},
        {20, 20, true},
        {21, 1, false},
        {1, 21, false},
        {21, 19, false},
        {19, 22, false},
        // Past 20 each, so that a product within 400 cannot let a count through.
        {400, 1, false},
        {1, 400, false},
        {0xFFFFFFFFu, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequencySteps << " x " << c.powerSteps);
        EXPECT_EQ((WcdmaFhcTesterGrid{c.frequencySteps, c.powerSteps}.FitsThePlan()), c.fits);
    }
}

TEST(WcdmaFhcTesterGrid, TheTimeOutAllowsThreeSecondsBeyondTheStepsOfTheirSlots) {
    // 15 slots: 10 ms a step; 6 slots: 4 ms.
    EXPECT_DOUBLE_EQ(WcdmaFhcStepDurationMs(15), 10.0);
    EXPECT_DOUBLE_EQ(WcdmaFhcStepDurationMs(6), 4.0);
    EXPECT_DOUBLE_EQ(WcdmaFhcStepDurationMs(1), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ((WcdmaFhcTesterGrid{10, 20}.TimeoutS(4.0)), 3.8);
    EXPECT_DOUBLE_EQ((WcdmaFhcTesterGrid{20, 20}.TimeoutS(10.0)), 7.0);
    EXPECT_DOUBLE_EQ((WcdmaFhcTesterGrid{0, 20}.TimeoutS(10.0)), 3.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
