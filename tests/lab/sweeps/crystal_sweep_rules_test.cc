// The crystal sweeps' rules without a phone: the grid axes, the largest AFC DAC, and how the
// tracking offset follows an error outside the window and gives a point up where it cannot.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lab/sweeps/crystal_sweep_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using crystal_sweep::Tracked;

TEST(CrystalSweepRules, AxesRunFromMinimumToMaximumAndNeverWrap) {
    const struct {
        int minimum, maximum, step;
        std::vector<int> values;
    } cases[] = {
        {0, 125, 25, {0, 25, 50, 75, 100, 125}},
        {0, 124, 25, {0, 25, 50, 75, 100}},
        {7, 7, 1, {7}},
        {8, 7, 1, {}},  // a minimum above the maximum: no value
        {0, 10, 0, {}},
        {65530, 65535, 4, {65530, 65534}},  // the 16-bit top: no wrap to 2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crystal_sweep::AxisValues(c.minimum, c.maximum, c.step), c.values)
            << c.minimum << ".." << c.maximum << " by " << c.step;
    }
}

TEST(CrystalSweepRules, TheLargestAfcDacComesFromTheCapabilityWordOnlyWhenReported) {
    EXPECT_EQ(crystal_sweep::MaxAfcDac(false, 4095u << 2), 8191);
    EXPECT_EQ(crystal_sweep::MaxAfcDac(true, 4095u << 2), 4095);
    EXPECT_EQ(crystal_sweep::MaxAfcDac(true, (16383u << 2) | 3u), 16383);
}

TEST(CrystalSweepRules, GsmTrackingMovesTheOffsetThenTheChannelAndGivesUpBeyondTwo) {
    double offset = 0.0;
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kGsmTracking, 100000.0, 0, &offset),
              Tracked::kAccepted);
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kGsmTracking, -100000.0, 0, &offset),
              Tracked::kAccepted);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kGsmTracking, 100000.5, 0, &offset),
              Tracked::kMeasureAgain);
    EXPECT_EQ(offset, 100000.0);
    EXPECT_EQ(crystal_sweep::GsmPresetFor(offset, 60).offsetHz, 100000.0);
    EXPECT_EQ(crystal_sweep::GsmPresetFor(offset, 60).arfcn, 60);
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kGsmTracking, 100000.5, 1, &offset),
              Tracked::kMeasureAgain);
    EXPECT_EQ(offset, 200000.0);
    EXPECT_EQ(crystal_sweep::GsmPresetFor(offset, 60).offsetHz, 0.0);
    EXPECT_EQ(crystal_sweep::GsmPresetFor(offset, 60).arfcn, 61);
    EXPECT_EQ(crystal_sweep::GsmPresetFor(-200000.0, 60).arfcn, 59);
    // A third channel is out of the instrument's reach: the point is given up, O kept.
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kGsmTracking, 150000.0, 2, &offset),
              Tracked::kGiveUp);
    EXPECT_EQ(offset, 200000.0);
    // An error that swings from one side to the other ends after the moves allowed.
    offset = 0.0;
    int moves = 0;
    Tracked last = Tracked::kMeasureAgain;
    for (; moves < 100 && last == Tracked::kMeasureAgain; ++moves) {
        last = crystal_sweep::Track(crystal_sweep::kGsmTracking, moves % 2 ? -150000.0 : 150000.0,
                                    moves, &offset);
    }
    EXPECT_EQ(last, Tracked::kGiveUp);
    EXPECT_EQ(moves, crystal_sweep::kGsmTracking.maxMoves + 1);
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kGsmTracking, std::nan(""), 0, &offset),
              Tracked::kGiveUp);
}

TEST(CrystalSweepRules, LteTrackingStepsFiftyKilohertzUpToOneMegahertz) {
    // The default nominal offset: a tone about 90 kHz off moves O to 50 kHz once.
    double offset = 0.0;
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kLteTracking, 90400.0, 0, &offset),
              Tracked::kMeasureAgain);
    EXPECT_EQ(offset, 50000.0);
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kLteTracking, 40400.0, 1, &offset),
              Tracked::kAccepted);
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kLteTracking, 50000.0, 0, &offset),
              Tracked::kAccepted);
    offset = 1000000.0;
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kLteTracking, 60000.0, 0, &offset),
              Tracked::kGiveUp);
    EXPECT_EQ(offset, 1000000.0);
    offset = -950000.0;
    EXPECT_EQ(crystal_sweep::Track(crystal_sweep::kLteTracking, -60000.0, 3, &offset),
              Tracked::kMeasureAgain);
    EXPECT_EQ(offset, -1000000.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
