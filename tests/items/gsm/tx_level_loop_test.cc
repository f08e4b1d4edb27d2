// The full-PCL Tx power loops' rule, on a PA the test models itself: power = offset + DAC /
// codes per dB, flat beyond the DAC's range.

#include "items/gsm/tx_level_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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
        *dac = loop.Next(t, wanted, reading, *dac).dac;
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
        TxLevelLoop loop(kLimits, 25.0, c.reading);
        const TxLevelStep step = loop.Next(0, 10.0, c.reading, 500);
        EXPECT_EQ((step.dac > 500) - (step.dac < 500), c.direction) << c.what;
        EXPECT_GE(std::abs(step.dac - 500), 1) << c.what;
        EXPECT_FALSE(step.learnt) << c.what;
    }
    TxLevelLoop loop(kLimits, 25.0, 0.0);
    EXPECT_TRUE(loop.Reached(10.0, 10.09));
    EXPECT_FALSE(loop.Reached(10.0, 10.1));
    EXPECT_FALSE(loop.Reached(10.0, 9.9));
}

TEST(TxLevelLoop, ARightRatioLandsInOneAdjustment) {
    const LinearPa pa{-20.0, 25.0};
    int32_t dac = 500;
    TxLevelLoop loop(kLimits, 25.0, pa.PowerAt(dac));
    EXPECT_EQ(Converge(loop, pa, 10.0, &dac, 8), 1);
    EXPECT_NEAR(pa.PowerAt(dac), 10.0, 0.1);
}

// A configured ratio far from the PA's is learnt from the third reading on, at most doubling
// or halving per adjustment, and the level still lands within the iterations.
TEST(TxLevelLoop, AWrongRatioIsLearntStepByStep) {
    for (const double configured : {3.0, 80.0}) {
        const LinearPa pa{-20.0, 25.0};
        int32_t dac = 300;
        TxLevelLoop loop(kLimits, configured, pa.PowerAt(dac));
        double reading = pa.PowerAt(dac);
        double ratio = configured;
        uint32_t t = 0;
        for (; t < 12 && !loop.Reached(10.0, reading); ++t) {
            const TxLevelStep step = loop.Next(t, 10.0, reading, dac);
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
        TxLevelLoop loop(kLimits, 25.0, pa.PowerAt(dac));
        EXPECT_EQ(Converge(loop, pa, wanted, &dac, 6), -1);
        EXPECT_EQ(dac, wanted > 0 ? 1023 : 0);
    }
    // A PA far steeper than the ratio's upper limit is learnt only up to the limit.
    const TxLevelLoopLimits capped{0.1, 33.0, 0.0, 50.0, 1023};
    const LinearPa steep{-100.0, 400.0};
    int32_t dac = 100;
    TxLevelLoop loop(capped, 40.0, steep.PowerAt(dac));
    Converge(loop, steep, -99.0, &dac, 10);
    EXPECT_LE(loop.DacPerDb(), 50.0);
    EXPECT_GT(loop.DacPerDb(), 40.0);
}

// Above the compression threshold a move within the tolerance is noise: nothing is learnt.
TEST(TxLevelLoop, ASmallMoveNearCompressionTeachesNothing) {
    TxLevelLoop loop(kLimits, 10.0, 34.0);
    loop.Next(0, 35.0, 34.0, 500);
    loop.Next(1, 35.0, 34.05, 511);
    const TxLevelStep step = loop.Next(2, 35.0, 34.1, 521);
    EXPECT_FALSE(step.learnt);
    EXPECT_DOUBLE_EQ(loop.DacPerDb(), 10.0);
    // The same move below it is learnt.
    TxLevelLoop low(kLimits, 10.0, 24.0);
    low.Next(0, 25.0, 24.0, 500);
    low.Next(1, 25.0, 24.05, 511);
    EXPECT_TRUE(low.Next(2, 25.0, 24.1, 521).learnt);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
