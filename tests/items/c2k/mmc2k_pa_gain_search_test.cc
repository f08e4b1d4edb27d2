// The multi-mode C2K PA gain search and the coupler-loss evaluation, given the measurements
// directly: when a level is done and what it stores, how the search moves on each side of
// the target and between two measurements, and where it stops moving or leaves the gain range.

#include <gtest/gtest.h>

#include "items/c2k/mmc2k_pa_gain_search.h"

namespace QUORCalibrationLibrary {
namespace {

using Outcome = MmC2kPaGainSearch::Outcome;

TEST(MmC2kPaGainSearch, ALevelIsDoneWithinTheToleranceAndStoresTheMissOnItsGain) {
    const struct {
        double measured;
        Outcome outcome;
        int32_t gain;
    } cases[] = {
        {20.5, Outcome::kDone, 900 + 16},  // on the edge of 0.5 dB: done
        {19.5, Outcome::kDone, 900 - 16},
        {20.51, Outcome::kMoved, 900 + 16},  // just outside: the first step moves by the miss
        {20.0, Outcome::kDone, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measured);
        MmC2kPaGainSearch search(900, 1280, 20.0, 0.5);
        const MmC2kPaGainSearch::Step step = search.Next(c.measured);
        EXPECT_EQ(step.outcome, c.outcome);
        EXPECT_EQ(step.gain, c.gain);
    }
    EXPECT_TRUE(MmC2kPowerTrackingTerminated(20.0, -0.5, 20.4)) << "the tolerance's magnitude";
}

TEST(MmC2kPaGainSearch, MovesByTheMissThenAlongTheLineThroughTwoMeasurementsAcrossTheTarget) {
    MmC2kPaGainSearch search(900, 1280, 23.0, 0.01);
    MmC2kPaGainSearch::Step step = search.Next(22.0);  // 1 dB low: 32 steps down
    EXPECT_EQ(step.outcome, Outcome::kMoved);
    EXPECT_EQ(step.gain, 868);
    step = search.Next(22.5);  // still low: from the previous candidate by the miss
    EXPECT_EQ(step.gain, 868 - 16);
    step = search.Next(23.8);  // across the target: the line through (868, 22.5), (852, 23.8)
    // slope -16 / 1.3; b = 852 + 16 / 1.3 * 23.8 + 0.5; c = slope * 23 + b, then + 0.5, truncated.
    const double slope = -16.0 / 1.3;
    const double b = 852 - slope * 23.8 + 0.5;
    EXPECT_EQ(step.gain, static_cast<int32_t>(slope * 23.0 + b + 0.5));
    EXPECT_EQ(step.gain, 862);
}

// The two half-unit offsets of the line: b' = b + 0.5 when b >= 0, else b - 0.5, and the
// candidate c + 0.5 (c >= 0) truncated; a line through the origin takes b' = 0.5.
TEST(MmC2kPaGainSearch, TheLinesInterceptTakesItsHalfUnitBySign) {
    const struct {
        double target;
        double first;
        double second;
        int32_t candidate;
    } cases[] = {
        // From gain 0, 5 dB high: 160. The line through (0, first), (160, second): slope -16.
        {-5.0, 0.0, -10.0, 81},    // b = 160 - 160 = 0: c = 80 + 0.5, then + 0.5
        {-10.0, -5.0, -15.0, 80},  // b = 160 - 240 = -80: c = 160 - 80.5, then + 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        MmC2kPaGainSearch search(0, 1280, c.target, 0.1);
        ASSERT_EQ(search.Next(c.first).gain, 160);
        const MmC2kPaGainSearch::Step step = search.Next(c.second);
        EXPECT_EQ(step.outcome, Outcome::kMoved);
        EXPECT_EQ(step.candidate, c.candidate);
    }
}

TEST(MmC2kPaGainSearch, ACandidateThatCannotMoveTheSearchIsPingPong) {
    MmC2kPaGainSearch search(900, 1280, 23.0, 0.01);
    const MmC2kPaGainSearch::Step step = search.Next(23.02);  // 0.64 of a step: truncated to 0
    EXPECT_EQ(step.outcome, Outcome::kPingPong);
    EXPECT_EQ(step.candidate, 900);
}

// Two readings just outside a 0.04 dB tolerance on either side of the target, as noise gives
// them: the line through them lands on the gain just measured, and the search cannot move.
TEST(MmC2kPaGainSearch, ALineThatLandsOnTheGainIsPingPong) {
    MmC2kPaGainSearch search(900, 1280, 23.0, 0.04);
    MmC2kPaGainSearch::Step step = search.Next(23.045);  // 900 + 1.44, truncated
    EXPECT_EQ(step.gain, 901);
    // The line through (900, 23.045), (901, 22.95) crosses 23.0 at 901.47: 901 again.
    step = search.Next(22.95);
    EXPECT_EQ(step.outcome, Outcome::kPingPong);
    EXPECT_EQ(step.candidate, 901);
    EXPECT_EQ(step.gain, 901);
}

// The gain plus 32 times the miss is truncated toward zero as one sum: below the target a
// fractional miss lands on the lower word, on every rule of the search.
TEST(MmC2kPaGainSearch, TheSumOfGainAndMissIsTruncated) {
    MmC2kPaGainSearch first(901, 1280, 23.0, 0.01);
    EXPECT_EQ(first.Next(22.95).gain, 899);  // 901 - 1.6 = 899.4
    MmC2kPaGainSearch sameSide(900, 1280, 23.0, 0.01);
    EXPECT_EQ(sameSide.Next(22.9).gain, 896);   // 900 - 3.2 = 896.8
    EXPECT_EQ(sameSide.Next(22.95).gain, 894);  // from the candidate: 896 - 1.6 = 894.4
    MmC2kPaGainSearch done(900, 1280, 23.0, 0.1);
    const MmC2kPaGainSearch::Step step = done.Next(22.95);  // within: 900 - 1.6 stored
    EXPECT_EQ(step.outcome, Outcome::kDone);
    EXPECT_EQ(step.gain, 898);
}

// A candidate beyond the range is sent clamped; the next same-side step starts from the
// candidate itself. A negative candidate is sent as 0, never wrapped to a large gain.
TEST(MmC2kPaGainSearch, CandidatesOutsideTheRangeAreClampedButTheSearchKeepsItsCourse) {
    MmC2kPaGainSearch high(1200, 1280, 20.0, 0.1);
    MmC2kPaGainSearch::Step step = high.Next(30.0);  // 10 dB high: 1520
    EXPECT_TRUE(step.aboveMaximum);
    EXPECT_EQ(step.candidate, 1520);
    EXPECT_EQ(step.gain, 1280);
    step = high.Next(28.0);  // still high: 1520 + 256
    EXPECT_EQ(step.candidate, 1776);
    EXPECT_EQ(step.gain, 1280);

    // A candidate of exactly 0 lies in the range.
    MmC2kPaGainSearch toZero(64, 1280, 20.0, 0.1);
    step = toZero.Next(18.0);
    EXPECT_EQ(step.gain, 0);
    EXPECT_FALSE(step.belowZero);

    MmC2kPaGainSearch low(100, 1280, 20.0, 0.1);
    step = low.Next(15.0);  // 5 dB low: 100 - 160
    EXPECT_TRUE(step.belowZero);
    EXPECT_EQ(step.candidate, -60);
    EXPECT_EQ(step.gain, 0);
    step = low.Next(16.0);
    EXPECT_EQ(step.candidate, -60 - 128);
    EXPECT_EQ(step.gain, 0);
}

TEST(MmC2kPaGainSearch, TheCouplerLossAddsTheDetectorAndTakesTheOutputLessItsOffset) {
    EXPECT_EQ(MmC2kEvaluatedCouplerLoss(64, 600, 20.0, 0.5), 40);   // 64 + 600 - 32 * 19.5
    EXPECT_EQ(MmC2kEvaluatedCouplerLoss(100, 736, 23.4, 0.0), 87);  // 87.2 truncated
    EXPECT_EQ(MmC2kEvaluatedCouplerLoss(0, 0, 0.1, 0.0), -3);       // toward zero
    EXPECT_EQ(MmC2kPdReport(17.3), 553);
    EXPECT_EQ(MmC2kPdReport(-0.04), -1);
    EXPECT_GT(MmC2kPdReport(1.0e30), 1 << 24) << "far outside every limit, not wrapped";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
