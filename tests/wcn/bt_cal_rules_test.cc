// The calibration rules as values: the level an eFEM power selects, the quarter-dB offsets and
// the cycle's verdict, the trim byte of a step, the two-point fit and the refinement. The
// crystal figures come from a linear phone: ICFT = -2 kHz per step x (origin + s - x0) with
// x0 = origin + 7.3, worked out by hand below.

#include "wcn/bt_cal_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BtCalRules, EfemPowerSelectsTheLevel) {
    const int rows[][3] = {{18, 7, 9}, {16, 7, 9}, {20, 7, 9}, {13, 9, 8}, {11, 9, 8},
                           {15, 9, 8}, {6, 9, 7},  {10, 9, 7}, {22, 8, 8}, {5, 9, 9}};
    for (const auto& r : rows) {
        EXPECT_EQ(LevelOfEfemPower(r[0], r[1]), r[2]) << r[0] << " dBm";
    }
}

TEST(BtCalRules, AnalyserLevelByFirmwareModulationAndLevel) {
    EXPECT_EQ(CalibrationVsaLevel(true, 0, 9, 18), 28);
    EXPECT_EQ(CalibrationVsaLevel(false, 0, 7, 18), 20);
    EXPECT_EQ(CalibrationVsaLevel(false, 0, 9, 18), 30);
    EXPECT_EQ(CalibrationVsaLevel(false, 1, 8, 18), 22);
    EXPECT_EQ(CalibrationVsaLevel(false, 1, 9, 18), 27);
    EXPECT_EQ(CalibrationVsaLevel(false, 0, 5, 18), 0);
}

TEST(BtCalRules, OffsetRoundsAwayFromZeroInQuarterDb) {
    const struct {
        double delta;
        int steps;
    } rows[] = {{0.3, 2}, {-0.3, -2}, {0.0, 0}, {1.1, 5}, {1.0, 4}, {-0.15, -1}, {0.25, 1}};
    for (const auto& r : rows) {
        EXPECT_EQ(PowerOffsetSteps(r.delta), r.steps) << r.delta;
    }
    EXPECT_EQ(PowerOffsetSteps(kNaN), 0);
}

TEST(BtCalRules, CompensationStaysInTheSignedByte) {
    EXPECT_EQ(AddCompensation(5, -1), 4);
    EXPECT_EQ(AddCompensation(0, -1), -1);
    EXPECT_EQ(AddCompensation(120, 7), 127);
    EXPECT_FALSE(AddCompensation(120, 8));
    EXPECT_EQ(AddCompensation(-120, -8), -128);
    EXPECT_FALSE(AddCompensation(-120, -9));
}

TEST(BtCalRules, PowerCycleVerdict) {
    EXPECT_EQ(JudgePowerCycle(-0.15, -0.5, 0.5), PowerCycleVerdict::Pass);
    EXPECT_EQ(JudgePowerCycle(0.5, -0.5, 0.5), PowerCycleVerdict::Pass);
    EXPECT_EQ(JudgePowerCycle(1.1, -0.5, 0.5), PowerCycleVerdict::Again);
    EXPECT_EQ(JudgePowerCycle(-5.0, -0.5, 0.5), PowerCycleVerdict::Again);
    EXPECT_EQ(JudgePowerCycle(6.0, -0.5, 0.5), PowerCycleVerdict::OutOfRange);
    EXPECT_EQ(JudgePowerCycle(kNaN, -0.5, 0.5), PowerCycleVerdict::OutOfRange);
}

TEST(BtCalRules, PowerChannelCyclesUntilWithinLimits) {
    // Target 18 dBm, limits -0.5 / 0.5. The phone is 1.1 dB low and follows 0.25 dB a step.
    PowerCalibrationChannel channel({18.0, -0.5, 0.5, 3});
    auto phone = [&channel]() { return 18.0 - 1.1 + 0.25 * channel.InUse(); };
    channel.Measured(phone());
    EXPECT_EQ(channel.End(), PowerCalibrationEnd::Running);
    EXPECT_EQ(channel.LastOffset(), 5);  // ceil(1.1 / 0.25)
    EXPECT_EQ(channel.InUse(), 5);
    channel.Measured(phone());
    EXPECT_EQ(channel.End(), PowerCalibrationEnd::Passed);
    EXPECT_NEAR(channel.LastDelta(), -0.15, 1e-9);
    EXPECT_TRUE(channel.WriteNeeded());
    EXPECT_EQ(channel.InUse(), 5);        // the record stored is the one measured
    EXPECT_EQ(channel.Accumulated(), 4);  // the word still moved by floor(-0.6)
    channel.Measured(0.0);                // an ended channel takes nothing more
    EXPECT_EQ(channel.End(), PowerCalibrationEnd::Passed);
}

TEST(BtCalRules, PowerChannelEnds) {
    {  // Within limits at once: nothing to store although the word moved.
        PowerCalibrationChannel channel({18.0, -0.5, 0.5, 1});
        channel.Measured(17.6);
        EXPECT_EQ(channel.End(), PowerCalibrationEnd::Passed);
        EXPECT_FALSE(channel.WriteNeeded());
        EXPECT_EQ(channel.Accumulated(), 2);
    }
    {  // 6 dB off: ends at once.
        PowerCalibrationChannel channel({18.0, -0.5, 0.5, 1});
        channel.Measured(12.0);
        EXPECT_EQ(channel.End(), PowerCalibrationEnd::OutOfRange);
        EXPECT_EQ(channel.Cycle(), 0);
    }
    {  // A phone that ignores the compensation: retry 1 gives three cycles, then the end.
        PowerCalibrationChannel channel({18.0, -0.5, 0.5, 1});
        int cycles = 0;
        while (channel.End() == PowerCalibrationEnd::Running && cycles < 10) {
            channel.Measured(17.0);
            ++cycles;
        }
        EXPECT_EQ(cycles, 3);
        EXPECT_EQ(channel.End(), PowerCalibrationEnd::Exhausted);
        EXPECT_FALSE(channel.WriteNeeded());
    }
    {  // 4.9 dB low each cycle: the word leaves the signed byte before the cycles are used.
        PowerCalibrationChannel channel({18.0, -0.5, 0.5, 100});
        int cycles = 0;
        while (channel.End() == PowerCalibrationEnd::Running && cycles < 200) {
            channel.Measured(13.1);
            ++cycles;
        }
        EXPECT_EQ(channel.End(), PowerCalibrationEnd::Overflow);
        EXPECT_EQ(cycles, 7);  // 6 x 20 = 120 fits, a seventh 20 would not
        EXPECT_LE(channel.InUse(), 127);
    }
}

TEST(BtCalRules, TrimByteEncodingAndItsDistinctRange) {
    const struct {
        int step;
        std::uint8_t byte;
    } rows[] = {{0, 0x80}, {20, 0x94}, {-20, 0xD4}, {-1, 0xC1}, {7, 0x87}, {63, 0xBF}, {-63, 0xFF}};
    for (const auto& r : rows) {
        EXPECT_EQ(TrimByteOfStep(r.step), r.byte) << r.step;
        EXPECT_TRUE(TrimStepEncodable(r.step)) << r.step;
    }
    EXPECT_FALSE(TrimStepEncodable(64));   // would read as 0xC0, "-0"
    EXPECT_FALSE(TrimStepEncodable(-64));  // would read as 0x00
}

TEST(BtCalRules, IcftVerdict) {
    EXPECT_EQ(JudgeIcft(3.0, -5.0, 5.0), IcftVerdict::Pass);
    // Both limits belong to the window.
    EXPECT_EQ(JudgeIcft(-5.0, -5.0, 5.0), IcftVerdict::Pass);
    EXPECT_EQ(JudgeIcft(5.0, -5.0, 5.0), IcftVerdict::Pass);
    EXPECT_EQ(JudgeIcft(5.001, -5.0, 5.0), IcftVerdict::Outside);
    EXPECT_EQ(JudgeIcft(14.6, -5.0, 5.0), IcftVerdict::Outside);
    EXPECT_EQ(JudgeIcft(0.0, 1.0, 5.0), IcftVerdict::Outside);
    EXPECT_EQ(JudgeIcft(20000.0, -5.0, 5.0), IcftVerdict::OutOfRange);
    EXPECT_EQ(JudgeIcft(-10000.5, -5.0, 5.0), IcftVerdict::OutOfRange);
    EXPECT_EQ(JudgeIcft(kNaN, -5.0, 5.0), IcftVerdict::OutOfRange);
}

TEST(BtCalRules, FitOfTheLinearPhoneFindsItsZero) {
    // Origin 5: +20 steps is at 25 (ICFT -2 x 12.7), -20 at -15 (ICFT -2 x -27.3).
    const auto fit = FitTrim(-25.4, 54.6, 5.0);
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->a, -2.0);
    EXPECT_NEAR(fit->b, 24.6, 1e-9);
    EXPECT_NEAR(fit->x, 12.3, 1e-9);
    EXPECT_EQ(FittedStep(*fit, 5), 7);

    // A rising line: P 40, N -40 at origin 5 gives a 2, b -10, x 5, step 0.
    const auto rising = FitTrim(40.0, -40.0, 5.0);
    ASSERT_TRUE(rising);
    EXPECT_DOUBLE_EQ(rising->a, 2.0);
    EXPECT_DOUBLE_EQ(rising->b, -10.0);
    EXPECT_EQ(FittedStep(*rising, 5), 0);

    // x -2.5 rounds away from zero: a 2 and b 5 (P = 2 x 20 + 5 at origin 0).
    const auto half = FitTrim(45.0, -35.0, 0.0);
    ASSERT_TRUE(half);
    EXPECT_EQ(FittedStep(*half, 0), -3);
}

TEST(BtCalRules, FitRefusesAFlatOrUnmeasuredLine) {
    EXPECT_FALSE(FitTrim(12.0, 12.0, 5.0));
    EXPECT_FALSE(FitTrim(kNaN, 12.0, 5.0));
    EXPECT_FALSE(FitTrim(12.0, std::numeric_limits<double>::infinity(), 5.0));
}

TEST(BtCalRules, RefinementMovesTowardZeroOnEitherSlope) {
    // Falling line: a positive offset means the step is too low.
    EXPECT_EQ(RefinedStep(7, 6.0, -2.0), 8);
    EXPECT_EQ(RefinedStep(7, -6.0, -2.0), 6);
    EXPECT_EQ(RefinedStep(7, 0.0, -2.0), 6);
    // Rising line: the same offsets move the other way.
    EXPECT_EQ(RefinedStep(7, 6.0, 2.0), 6);
    EXPECT_EQ(RefinedStep(7, -6.0, 2.0), 8);
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
