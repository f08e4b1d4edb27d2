// The Tx power loops' rule in its full-PCL and sub-band forms, on a PA the test models itself:
// power = offset + DAC / codes per dB.

#include "items/gsm/tx_level_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

struct LinearPa {
    double offsetDbm;
    double codesPerDb;
    double PowerAt(int32_t dac) const { return offsetDbm + dac / codesPerDb; }
};

const TxLevelLoopLimits kLimits{0.1, 33.0, 1.0, 1023.0, 1023};

// Runs the loop as an item does, at most `adjustments` times; the adjustments it took, or -1.
int32_t Converge(TxLevelLoop& loop, const LinearPa& pa, double wanted, int32_t* dac,
                 uint32_t adjustments) {
    double reading = pa.PowerAt(*dac);
    for (uint32_t t = 0; t < adjustments; ++t) {
        if (loop.Reached(wanted, reading)) {
            return static_cast<int32_t>(t);
        }
        *dac = loop.Next(wanted, reading, *dac).dac;
        reading = pa.PowerAt(*dac);
    }
    return loop.Reached(wanted, reading) ? static_cast<int32_t>(adjustments) : -1;
}

TEST(TxLevelLoop, EveryAdjustmentMovesTheDacTowardTheWantedPower) {
    struct Case {
        const char* what;
        double reading;
        int32_t direction;
    } const cases[] = {
        {"far below", 5.0, +1},
        {"a hair below", 9.99, +1},
        {"a hair above", 10.01, -1},
        {"far above", 15.0, -1},
    };
    for (const Case& c : cases) {
        TxLevelLoop loop(kLimits, kFullPclLoopForm, 25.0);
        const TxLevelStep step = loop.Next(10.0, c.reading, 500);
        EXPECT_EQ((step.dac > 500) - (step.dac < 500), c.direction) << c.what;
        EXPECT_GE(std::abs(step.dac - 500), 1) << c.what;
        EXPECT_FALSE(step.learnt) << c.what;
    }
    TxLevelLoop loop(kLimits, kFullPclLoopForm, 25.0);
    EXPECT_TRUE(loop.Reached(10.0, 10.09));
    EXPECT_FALSE(loop.Reached(10.0, 10.1));
    EXPECT_FALSE(loop.Reached(10.0, 9.9));
}

TEST(TxLevelLoop, AZeroRatioStillMovesTowardTheWantedPowerAndLearnsThePa) {
    for (const TxLevelLoopForm& form : {kFullPclLoopForm, kGmskSubbandLoopForm}) {
        TxLevelLoop below({0.1, 33.0, 0.0, 1023.0, 1023}, form, 0.0);
        EXPECT_EQ(below.Next(10.0, 5.0, 500).dac, 501);
        TxLevelLoop above({0.1, 33.0, 0.0, 1023.0, 1023}, form, 0.0);
        EXPECT_EQ(above.Next(10.0, 15.0, 500).dac, 499);
    }
    // From one-code moves the loop learns the PA's 4 codes per dB and lands on 15 dBm.
    const LinearPa pa{0.0, 4.0};
    TxLevelLoop loop({0.3, 33.0, 0.0, 1023.0, 1023}, kFullPclLoopForm, 0.0);
    int32_t dac = 40;
    EXPECT_GE(Converge(loop, pa, 15.0, &dac, 20), 0);
    EXPECT_NEAR(pa.PowerAt(dac), 15.0, 0.3);
    EXPECT_DOUBLE_EQ(loop.DacPerDb(), 4.0);
}

TEST(TxLevelLoop, ARightRatioLandsInOneAdjustment) {
    const LinearPa pa{-20.0, 25.0};
    int32_t dac = 500;
    TxLevelLoop loop(kLimits, kFullPclLoopForm, 25.0);
    EXPECT_EQ(Converge(loop, pa, 10.0, &dac, 8), 1);
    EXPECT_NEAR(pa.PowerAt(dac), 10.0, 0.1);
}

// A configured ratio far from the PA's is learnt from the third reading on, at most doubling
// or halving per adjustment, and the level still lands within the iterations.
TEST(TxLevelLoop, AWrongRatioIsLearntStepByStep) {
    for (const double configured : {3.0, 80.0}) {
        const LinearPa pa{-20.0, 25.0};
        int32_t dac = 300;
        TxLevelLoop loop(kLimits, kFullPclLoopForm, configured);
        double reading = pa.PowerAt(dac);
        double ratio = configured;
        uint32_t t = 0;
        for (; t < 12 && !loop.Reached(10.0, reading); ++t) {
            const TxLevelStep step = loop.Next(10.0, reading, dac);
            if (t < 2) {
                EXPECT_FALSE(step.learnt) << configured;
                EXPECT_DOUBLE_EQ(loop.DacPerDb(), configured);
            }
            EXPECT_LE(loop.DacPerDb(), ratio * 2.0 + 1e-9) << configured << " at " << t;
            EXPECT_GE(loop.DacPerDb(), ratio / 2.0 - 1e-9) << configured << " at " << t;
            ratio = loop.DacPerDb();
            dac = step.dac;
            reading = pa.PowerAt(dac);
        }
        EXPECT_TRUE(loop.Reached(10.0, reading)) << configured;
        EXPECT_LE(t, 8u) << configured;
        EXPECT_NEAR(loop.DacPerDb(), 25.0, 5.0) << configured;
    }
}

TEST(TxLevelLoop, TheDacAndTheRatioStayInTheirRanges) {
    // A wanted power beyond the PA's reach pins the DAC at the top, and one below it at 0.
    const LinearPa pa{-20.0, 25.0};
    for (const double wanted : {60.0, -60.0}) {
        int32_t dac = 500;
        TxLevelLoop loop(kLimits, kFullPclLoopForm, 25.0);
        EXPECT_EQ(Converge(loop, pa, wanted, &dac, 6), -1);
        EXPECT_EQ(dac, wanted > 0 ? 1023 : 0);
    }
    // A PA far steeper than the ratio's upper limit is learnt only up to the limit.
    const TxLevelLoopLimits capped{0.1, 33.0, 0.0, 50.0, 1023};
    const LinearPa steep{-100.0, 400.0};
    int32_t dac = 100;
    TxLevelLoop loop(capped, kFullPclLoopForm, 40.0);
    Converge(loop, steep, -99.0, &dac, 10);
    EXPECT_LE(loop.DacPerDb(), 50.0);
    EXPECT_GT(loop.DacPerDb(), 40.0);
}

// Above the compression threshold a move within the tolerance is noise: nothing is learnt.
TEST(TxLevelLoop, ASmallMoveNearCompressionTeachesNothing) {
    TxLevelLoop loop(kLimits, kFullPclLoopForm, 10.0);
    loop.Next(35.0, 34.0, 500);
    loop.Next(35.0, 34.05, 511);
    const TxLevelStep step = loop.Next(35.0, 34.1, 521);
    EXPECT_FALSE(step.learnt);
    EXPECT_DOUBLE_EQ(loop.DacPerDb(), 10.0);
    // A reading of exactly 33.0 dBm is not below the compression edge.
    TxLevelLoop edge(kLimits, kFullPclLoopForm, 10.0);
    edge.Next(35.0, 32.9, 500);
    edge.Next(35.0, 32.95, 511);
    EXPECT_FALSE(edge.Next(35.0, 33.0, 521).learnt);
    // Above the edge, a move of exactly the tolerance (exact in binary) teaches nothing either.
    TxLevelLoop tolerance({0.125, 33.0, 1.0, 1023.0, 1023}, kFullPclLoopForm, 10.0);
    tolerance.Next(35.0, 34.0, 500);
    tolerance.Next(35.0, 34.125, 511);
    EXPECT_FALSE(tolerance.Next(35.0, 34.25, 521).learnt);
    // The same move below it is learnt.
    TxLevelLoop low(kLimits, kFullPclLoopForm, 10.0);
    low.Next(25.0, 24.0, 500);
    low.Next(25.0, 24.05, 511);
    EXPECT_TRUE(low.Next(25.0, 24.1, 521).learnt);
}

// ---- The sub-band forms ----

struct NamedForm {
    const char* name;
    TxLevelLoopForm form;
    bool learnsAfterReading;  // the GMSK sub-band item learns right after each reading
};

const NamedForm kForms[] = {
    {"full PCL", kFullPclLoopForm, false},
    {"EPSK sub-band", kEpskSubbandLoopForm, false},
    {"GMSK sub-band", kGmskSubbandLoopForm, true},
};

// Runs the loop as the item of its form does, at most `adjustments` times; the adjustments it
// took, or -1.
int32_t ConvergeAs(const NamedForm& f, TxLevelLoop& loop, const LinearPa& pa, double wanted,
                   int32_t* dac, uint32_t adjustments) {
    if (!f.learnsAfterReading) {
        return Converge(loop, pa, wanted, dac, adjustments);
    }
    double reading = pa.PowerAt(*dac);
    for (uint32_t t = 0; t < adjustments; ++t) {
        if (loop.Reached(wanted, reading)) {
            return static_cast<int32_t>(t);
        }
        *dac = loop.Step(wanted, reading, *dac);
        reading = pa.PowerAt(*dac);
        loop.Learn(reading);
    }
    return loop.Reached(wanted, reading) ? static_cast<int32_t>(adjustments) : -1;
}

// A sub-band loop ends on a reading exactly at the edge of its band; a full-PCL loop needs it
// strictly inside. Edges that are exact in binary, so the case is the rule's, not rounding's.
TEST(TxLevelLoop, OnlyTheSubbandFormsCountTheToleranceEdgeAsReached) {
    const TxLevelLoopLimits limits{0.5, 33.0, 0.0, 50.0, 1023};
    struct Case {
        double reading;
        bool full;
        bool subband;
    } const cases[] = {
        {10.5, false, true},         // the upper edge
        {9.5, false, true},          // the lower edge
        {10.25, true, true},         // inside
        {10.5000001, false, false},  // just outside
        {9.4999999, false, false},
    };
    for (const NamedForm& f : kForms) {
        const TxLevelLoop loop(limits, f.form, 10.0);
        for (const Case& c : cases) {
            const bool expected = f.form.inclusiveTolerance ? c.subband : c.full;
            EXPECT_EQ(loop.Reached(10.0, c.reading), expected) << f.name << " at " << c.reading;
        }
    }
    EXPECT_FALSE(kFullPclLoopForm.inclusiveTolerance);
    EXPECT_TRUE(kEpskSubbandLoopForm.inclusiveTolerance);
    EXPECT_TRUE(kGmskSubbandLoopForm.inclusiveTolerance);
}

// A sub-band loop's DAC is a weighting times the level's DAC: it may leave the phone's DAC
// range in either direction, where a full-PCL loop stops at the range's ends.
TEST(TxLevelLoop, ASubbandDacIsNotKeptInTheDacRange) {
    const TxLevelLoopLimits limits{0.1, 33.0, 0.0, 50.0, 1023};
    struct Case {
        int32_t dac;
        double reading;  // wanted 10 dBm, 25 codes per dB: one dB is a change of 26
        int32_t full;
        int32_t subband;
    } const cases[] = {
        {1020, 9.0, 1023, 1046},
        {3, 11.0, 0, -23},
        {500, 9.0, 526, 526},
    };
    for (const NamedForm& f : kForms) {
        for (const Case& c : cases) {
            TxLevelLoop loop(limits, f.form, 25.0);
            const int32_t expected = f.form.clampDac ? c.full : c.subband;
            EXPECT_EQ(loop.Step(10.0, c.reading, c.dac), expected) << f.name << " from " << c.dac;
        }
    }
    // A weighting that needs a DAC beyond the range converges there.
    const LinearPa pa{-20.0, 25.0};
    for (const NamedForm& f : {kForms[1], kForms[2]}) {
        for (const double wanted : {60.0, -60.0}) {
            int32_t dac = 500;
            TxLevelLoop loop(limits, f.form, 25.0);
            EXPECT_GE(ConvergeAs(f, loop, pa, wanted, &dac, 6), 0) << f.name << " " << wanted;
            // The PA gives the wanted power at 2000 or -1000 codes; rounding away from zero may
            // land a code beyond, within the tolerance.
            EXPECT_NEAR(dac, wanted > 0 ? 2000 : -1000, 2) << f.name;
        }
    }
}

// The three forms learn on the same readings of a PA of 16 codes per dB from a configured 10:
// the learn-before forms from the second change, sent as rounded; the GMSK sub-band form from
// the third change, right after its reading, and from the unrounded step.
TEST(TxLevelLoop, EachFormLearnsFromItsOwnChange) {
    const TxLevelLoopLimits limits{0.1, 33.0, 0.0, 50.0, 4095};
    const LinearPa pa{-20.0, 16.0};
    const double wanted = 10.0;
    for (const NamedForm& f : kForms) {
        TxLevelLoop loop(limits, f.form, 10.0);
        int32_t dac = 100;
        std::vector<double> readings{pa.PowerAt(dac)};
        std::vector<int32_t> dacs{dac};
        int32_t firstLearnt = -1;
        double learntRatio = 0.0;
        for (uint32_t t = 0; t < 3 && firstLearnt < 0; ++t) {
            const double reading = readings.back();
            if (f.learnsAfterReading) {
                dac = loop.Step(wanted, reading, dac);
                readings.push_back(pa.PowerAt(dac));
                if (loop.Learn(readings.back())) {
                    firstLearnt = static_cast<int32_t>(t);
                }
            } else {
                const TxLevelStep step = loop.Next(wanted, reading, dac);
                if (step.learnt) {
                    firstLearnt = static_cast<int32_t>(t);
                    learntRatio = loop.DacPerDb();
                }
                dac = step.dac;
                readings.push_back(pa.PowerAt(dac));
            }
            dacs.push_back(dac);
            if (firstLearnt >= 0 && f.learnsAfterReading) {
                learntRatio = loop.DacPerDb();
            }
        }
        EXPECT_EQ(firstLearnt, 2) << f.name;
        // The move the teaching change caused, read off the PA.
        const size_t k = f.learnsAfterReading ? 2 : 1;
        const double move = readings[k + 1] - readings[k];
        const double taught = f.form.learnFromStep ? (wanted - readings[k]) * 10.0
                                                   : static_cast<double>(dacs[k + 1] - dacs[k]);
        EXPECT_NEAR(learntRatio, std::fabs(taught / move), 1e-9) << f.name;
    }
    EXPECT_TRUE(kGmskSubbandLoopForm.learnFromStep);
    EXPECT_FALSE(kEpskSubbandLoopForm.learnFromStep);
}

// Every form still converges from a configured ratio far from the PA's and learns it.
TEST(TxLevelLoop, EveryFormLearnsAWrongRatioAndLands) {
    const TxLevelLoopLimits limits{0.1, 33.0, 1.0, 50.0, 1023};
    const LinearPa pa{-20.0, 25.0};
    for (const NamedForm& f : kForms) {
        for (const double configured : {3.0, 45.0}) {
            int32_t dac = 300;
            TxLevelLoop loop(limits, f.form, configured);
            EXPECT_GE(ConvergeAs(f, loop, pa, 10.0, &dac, 10), 0) << f.name << " " << configured;
            EXPECT_NEAR(pa.PowerAt(dac), 10.0, 0.1) << f.name;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
