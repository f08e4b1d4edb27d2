// The uplink plan's arrangement and evaluation rules on their own, with inputs the test
// chooses: the sub-band DAC sweep and the sub-band that holds C0, what an executed sweep shows
// the phone to reach, and which levels it cannot serve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/status/thrown_status.h"
#include "items/gsm/edge_8pa_gain_estimate.h"
#include "items/gsm/gge_uts_plan_evaluation.h"
#include "items/gsm/gge_uts_plan_steps.h"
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
        {1, 140, 152, 152, true},   // a later sub-band up to its highest channel too
        {1, 140, 152, 153, false},  //
        {5, 700, 740, 720, true},   //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtsSubbandHoldsChannel(c.subband, c.previousMax, c.max, c.c0), c.holds)
            << "sub-band " << c.subband << " C0 " << c.c0;
    }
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

// The Tx power item's side of an entry's evaluation, as a test sees it: a fit that hands out a
// two-point curve or fails, a level DAC calculation that marks the levels it was asked for,
// and the status it fills.
class RecordingEntryDacs final : public IUtsEntryDacs {
  public:
    bool FitDacCurve(const double*, const uint16_t*, int16_t count, double upperPower,
                     double lowerPower, double** secondDerivatives, double** fittedPowers,
                     uint16_t** fittedDacs, int32_t* fitted) override {
        fitAsked = {count, upperPower, lowerPower};
        if (!fitSucceeds) {
            status.SetError(3000, "no rising points");
            return false;
        }
        *secondDerivatives = new double[2]{0.0, 0.0};
        *fittedPowers = new double[2]{11.0, 19.0};
        *fittedDacs = new uint16_t[2]{110, 190};
        *fitted = 2;
        return true;
    }
    void CalculateLevelDacs(uint32_t, GsmTxBandBlock* block, const double* powers,
                            const int16_t* dacs, int16_t count, const UtsLevelRange& levels,
                            const double* secondDerivatives, uint8_t mathMode) override {
        curveCount = count;
        curveFirst = {powers[0], static_cast<double>(dacs[0])};
        withDerivatives = secondDerivatives != nullptr;
        curveMode = mathMode;
        for (int16_t i = levels.top; i >= levels.bottom; --i) {
            block->levelDac[i] = static_cast<uint16_t>(500 + i);
        }
    }
    CQuorErrorStatus& Status() override { return status; }

    bool fitSucceeds = true;
    struct {
        int16_t count;
        double upper;
        double lower;
    } fitAsked{-1, 0.0, 0.0};
    int16_t curveCount = -1;
    std::pair<double, double> curveFirst{};
    bool withDerivatives = false;
    uint8_t curveMode = 9;
    CQuorErrorStatus status;
};

// An entry whose PA rises from 10 dBm at DAC 100 to 20 dBm at 200 and stays at 20 dBm up to
// 300.
struct SaturatingEntry {
    SaturatingEntry() {
        const uint16_t dacs[] = {100, 200, 300};
        const double powers[] = {10.0, 20.0, 20.0};
        for (int i = 0; i < 3; ++i) {
            entry.dac[i] = dacs[i];
            entry.power[i] = powers[i];
        }
        for (int i = 0; i < 16; ++i) {
            wanted[i] = i;
        }
        samples.entry = &entry;
        samples.count = 3;
        levels.wantedPower = wanted;
        levels.correction = correction;
        levels.top = 15;
        levels.bottom = 12;
    }
    GgeUtsPlanEntry entry;
    double wanted[16] = {};
    double correction[16] = {};
    UtsEntrySamples samples;
    UtsLevelRange levels;
};

TEST(GgeUtsPlanValuesTest, AnEntryGivesItsLevelsTheDacsOfItsCurveOrLeavesTheBlockAsItWas) {
    GsmTxBandBlock block{};
    block.levelDac[15] = 7;
    {
        // Straight lines through the measured samples themselves.
        SaturatingEntry e;
        RecordingEntryDacs dacs;
        EXPECT_TRUE(EvaluateUtsEntry(dacs, 2, &block, e.samples, e.levels));
        EXPECT_EQ(dacs.curveCount, 3);
        EXPECT_EQ(dacs.curveFirst, (std::pair<double, double>{10.0, 100.0}));
        EXPECT_EQ(dacs.curveMode, 0);
        EXPECT_EQ(dacs.fitAsked.count, -1);
        EXPECT_EQ(block.levelDac[15], 515);
        EXPECT_EQ(block.levelDac[12], 512);
        EXPECT_EQ(block.levelDac[11], 0);
    }
    {
        // Two samples are the fewest a line passes through.
        SaturatingEntry e;
        e.samples.count = 2;
        RecordingEntryDacs dacs;
        EXPECT_TRUE(EvaluateUtsEntry(dacs, 2, &block, e.samples, e.levels));
        EXPECT_EQ(dacs.curveCount, 2);
    }
    {
        // Math mode 1: the fitted curve between the two fit powers.
        SaturatingEntry e;
        e.samples.mathMode = 1;
        e.samples.fitUpperPower = 18.0;
        e.samples.fitLowerPower = 12.0;
        RecordingEntryDacs dacs;
        EXPECT_TRUE(EvaluateUtsEntry(dacs, 2, &block, e.samples, e.levels));
        EXPECT_EQ(dacs.fitAsked.count, 3);
        EXPECT_DOUBLE_EQ(dacs.fitAsked.upper, 18.0);
        EXPECT_DOUBLE_EQ(dacs.fitAsked.lower, 12.0);
        EXPECT_EQ(dacs.curveCount, 2);
        EXPECT_EQ(dacs.curveFirst, (std::pair<double, double>{11.0, 110.0}));
        EXPECT_TRUE(dacs.withDerivatives);
    }
    const GsmTxBandBlock before = block;
    auto unchanged = [&] { EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0); };
    {
        // A fit that fails, and too few or too many samples, give no DACs.
        SaturatingEntry e;
        e.samples.mathMode = 1;
        RecordingEntryDacs dacs;
        dacs.fitSucceeds = false;
        EXPECT_FALSE(EvaluateUtsEntry(dacs, 2, &block, e.samples, e.levels));
        EXPECT_EQ(dacs.status.GetCode(), 3000);
        EXPECT_EQ(dacs.curveCount, -1);
        for (const int32_t count : {0, 1, static_cast<int32_t>(kUtsEntryResults) + 1}) {
            RecordingEntryDacs refused;
            e.samples.count = count;
            EXPECT_FALSE(EvaluateUtsEntry(refused, 2, &block, e.samples, e.levels)) << count;
            EXPECT_EQ(refused.status.GetCode(), 3000) << count;
            EXPECT_EQ(refused.fitAsked.count, -1) << count;
            EXPECT_EQ(refused.curveCount, -1) << count;
        }
        unchanged();
    }
    {
        // Levels of 25 and 26 dBm above what the PA gave take the DACs of the curve all the
        // same: the evaluation judges no power (the check that follows measures them).
        SaturatingEntry e;
        e.wanted[15] = 26.0;
        e.wanted[14] = 25.0;
        RecordingEntryDacs dacs;
        EXPECT_TRUE(EvaluateUtsEntry(dacs, 2, &block, e.samples, e.levels));
        EXPECT_EQ(block.levelDac[15], 515);
        EXPECT_EQ(block.levelDac[14], 514);
    }
}

TEST(GgeUtsPlanValuesTest, TheTesterMeasuresAStepAtItsChannelsUplinkCarrier) {
    struct Case {
        uint32_t band;
        uint16_t arfcn;
        bool measured;
        double uplinkMHz;
    };
    // Uplink carriers: GSM850 824.2 MHz at 128, GSM900 890.0 MHz at 0 (and 955 to 1023 below
    // it), DCS1800 1710.2 MHz at 512, PCS1900 1850.2 MHz at 512, 0.2 MHz a channel.
    const Case cases[] = {
        {1, 128, true, 824.2},  {1, 251, true, 848.8},  {2, 62, true, 902.4}, {2, 975, true, 880.2},
        {3, 885, true, 1784.8}, {4, 810, true, 1909.8}, {2, 300, false, 0.0}, {4, 811, false, 0.0},
        {1, 127, false, 0.0},   {0, 62, false, 0.0},  // a band the plan has no carrier table for
        {5, 62, false, 0.0},
    };
    for (const Case& c : cases) {
        GgeUtsInstrumentStep step{};
        step.arfcn = 7u;
        const bool measured = UtsInstrumentStep(c.band, c.arfcn, 3, 0, &step);
        EXPECT_EQ(measured, c.measured) << c.band << " " << c.arfcn;
        if (c.measured) {
            EXPECT_EQ(step.band, c.band);
            EXPECT_EQ(step.arfcn, c.arfcn);
            EXPECT_NEAR(step.uplinkMHz, c.uplinkMHz, 1e-9) << c.band << " " << c.arfcn;
            EXPECT_EQ(step.slots, 3);
            EXPECT_EQ(step.repeat, 1u);
        } else {
            EXPECT_EQ(step.arfcn, 7u) << "a refused step writes nothing";
        }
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
        {800.0, 20.0, 800, false, false},    // on target: the gain stays
        {800.0, 18.5, 752, false, false},    // 1.5 dB short: 48 codes off
        {800.0, 21.0, 832, false, false},    // 1 dB over: 32 codes on
        {1590.0, 21.0, 1600, true, false},   // beyond the phone's top gain
        {10.0, 19.0, 0, false, true},        // below no gain
        {1599.5, 20.0, 1600, false, false},  // exactly the top gain: no warning
        {31.5, 19.0, 0, false, false},       // exactly 0: no warning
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
