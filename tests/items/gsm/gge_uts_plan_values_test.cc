// The uplink plan's arrangement and evaluation rules on their own, with inputs the test
// chooses: the sub-band DAC sweep and the sub-band that holds C0, what an executed sweep shows
// the phone to reach, and which levels it cannot serve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "items/gsm/edge_8pa_gain_estimate.h"
#include "items/gsm/gge_uts_plan_evaluation.h"
#include "items/gsm/gge_uts_subband_sweep.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(GgeUtsSubbandSweepTest, TheSweepRunsFromItsTopInMode0AndFromItsBottomOtherwise) {
    // 300 +- 40 in 5 samples: steps of 20.
    const UtsDacSweep sweep = UtsDacSweepAround(300, 40, 5);
    EXPECT_EQ(sweep.max, 340);
    EXPECT_EQ(sweep.min, 260);
    EXPECT_EQ(sweep.interval, 20);
    std::vector<int32_t> down;
    std::vector<int32_t> up;
    for (int32_t s = 0; s < 5; ++s) {
        down.push_back(UtsSweepDac(sweep, s, 0));
        up.push_back(UtsSweepDac(sweep, s, 1));
    }
    EXPECT_EQ(down, (std::vector<int32_t>{340, 320, 300, 280, 260}));
    EXPECT_EQ(up, (std::vector<int32_t>{260, 280, 300, 320, 340}));
    // A range that does not divide evenly takes whole steps and stops short of the far end.
    const UtsDacSweep uneven = UtsDacSweepAround(100, 50, 4);
    EXPECT_EQ(uneven.interval, 33);
    EXPECT_EQ(UtsSweepDac(uneven, 3, 0), 51);
    // Near the DAC's ends the sweep leaves its range: the caller limits it.
    EXPECT_EQ(UtsSweepDac(UtsDacSweepAround(10, 40, 3), 0, 1), -30);
}

TEST(GgeUtsSubbandSweepTest, TheSubbandThatHoldsC0IsTheFirstWhoseHighestChannelReachesIt) {
    struct Case {
        uint32_t subband;
        int32_t previousMax;
        int32_t max;
        int32_t c0;
        bool holds;
    };
    const Case cases[] = {
        {0, 0, 140, 140, true},     // the first sub-band up to its highest channel
        {0, 0, 140, 141, false},    //
        {1, 140, 152, 141, true},   // above the previous sub-band's highest channel
        {1, 140, 152, 140, false},  // the previous sub-band's own channel
        {1, 140, 152, 153, false},  //
        {5, 700, 740, 720, true},   //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtsSubbandHoldsChannel(c.subband, c.previousMax, c.max, c.c0), c.holds)
            << "sub-band " << c.subband << " C0 " << c.c0;
    }
}

TEST(GgeUtsPlanValuesTest, TheReachedPowersRunAlongTheEndSegmentsThatRise) {
    // Four bursts at rising DACs, the lowest DAC measured twice (its mean counts).
    const double powers[] = {10.0, 12.0, 20.0, 28.0, 30.0};
    const uint16_t dacs[] = {200, 200, 400, 600, 700};
    const UtsReachablePower reach = ReachablePowerOf(powers, dacs, 5);
    ASSERT_TRUE(reach.finite);
    // Bottom segment (200, 11) to (400, 20) carried to DAC 0; top (600, 28) to (700, 30) to 1023.
    EXPECT_NEAR(reach.lowest, 11.0 - 9.0 / 200.0 * 200.0, 1e-9);
    EXPECT_NEAR(reach.highest, 30.0 + 2.0 / 100.0 * 323.0, 1e-9);

    // A PA that folds back at the top: the falling end segment is not carried on.
    const double folded[] = {10.0, 20.0, 25.0, 24.0};
    const uint16_t foldedDacs[] = {200, 400, 600, 800};
    EXPECT_DOUBLE_EQ(ReachablePowerOf(folded, foldedDacs, 4).highest, 25.0);

    const double missing[] = {10.0, std::nan(""), 20.0};
    const uint16_t missingDacs[] = {200, 400, 600};
    EXPECT_FALSE(ReachablePowerOf(missing, missingDacs, 3).finite);
}

TEST(GgeUtsPlanValuesTest, OnlyTheJudgedLevelsWhoseLandingLeavesTheirLimitsFail) {
    const UtsReachablePower reach{5.0, 30.0, true};
    double wanted[16] = {};
    double correction[16] = {};
    double lower[16] = {};
    double upper[16] = {};
    for (int i = 0; i < 16; ++i) {
        wanted[i] = 2.0 * i;
        lower[i] = wanted[i] - 1.0;
        upper[i] = wanted[i] + 1.0;
    }
    correction[7] = 0.5;  // 14.5 is reached and inside 13 to 15
    correction[8] = 3.0;  // 19 is reached but outside 15 to 17
    UtsLevelRange levels;
    levels.wantedPower = wanted;
    levels.correction = correction;
    levels.lowerLimit = lower;
    levels.upperLimit = upper;
    levels.top = 15;
    levels.bottom = 0;
    levels.judgedLevels = 15;  // level 15 (30 dBm) is not the phone's
    // Levels 0 and 1 aim below 5 dBm and land there, above their limits (level 2 lands on its
    // upper limit); level 8 lands outside its own limits.
    std::vector<int16_t> failed;
    for (const UtsLevelVerdict& v : UnreachableUtsLevels(reach, levels)) {
        failed.push_back(v.level);
        if (v.level == 0) {
            EXPECT_DOUBLE_EQ(v.landing, 5.0);
            EXPECT_DOUBLE_EQ(v.upper, 1.0);
        }
    }
    EXPECT_EQ(failed, (std::vector<int16_t>{8, 1, 0}));

    // A sweep with a burst of no power serves no level; a range without limits judges none.
    levels.top = 4;
    levels.bottom = 3;
    const std::vector<UtsLevelVerdict> none = UnreachableUtsLevels({0.0, 0.0, false}, levels);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_TRUE(std::isnan(none[0].landing));
    levels.lowerLimit = nullptr;
    EXPECT_TRUE(UnreachableUtsLevels({0.0, 0.0, false}, levels).empty());
}

TEST(GgeUtsPlanValuesTest, TwoEntriesSplitTheLevelsWhereTheDcOffsetChanges) {
    struct Case {
        size_t entry;
        size_t entries;
        int16_t top;
        int16_t bottom;
    };
    // Fifteen levels (index 14 on top), the low-power levels below index 6.
    const Case cases[] = {{0, 1, 14, 0}, {0, 2, 14, 6}, {1, 2, 5, 0}};
    for (const Case& c : cases) {
        const UtsEntryLevels levels = UtsEntryLevelsOf(14, 6, c.entry, c.entries);
        EXPECT_EQ(levels.top, c.top) << c.entry << " of " << c.entries;
        EXPECT_EQ(levels.bottom, c.bottom) << c.entry << " of " << c.entries;
    }
}

TEST(EightPaGainEstimateTest, EachDbOfShortfallTakes32CodesOffTheGainWithinThePhonesRange) {
    struct Case {
        double gain;
        double measured;  // against a target of 20 dBm
        uint16_t kept;
        bool above;
        bool below;
    };
    const Case cases[] = {
        {800.0, 20.0, 800, false, false},   // on target: the gain stays
        {800.0, 18.5, 752, false, false},   // 1.5 dB short: 48 codes off
        {800.0, 21.0, 832, false, false},   // 1 dB over: 32 codes on
        {1590.0, 21.0, 1600, true, false},  // beyond the phone's top gain
        {10.0, 19.0, 0, false, true},       // below no gain
    };
    for (const Case& c : cases) {
        const EightPaGainEstimate e = EstimateEightPaGain(c.gain, 20.0, c.measured);
        EXPECT_EQ(e.gain, c.kept) << c.gain << " " << c.measured;
        EXPECT_EQ(e.aboveLimit, c.above) << c.gain << " " << c.measured;
        EXPECT_EQ(e.belowZero, c.below) << c.gain << " " << c.measured;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
