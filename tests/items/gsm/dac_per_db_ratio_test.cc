// The DAC-per-dB ratio a Tx power loop learns and the bound on what one adjustment adopts.

#include "items/gsm/dac_per_db_ratio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {
namespace {

TEST(DacPerDbRatio, OneAdaptationMovesTheRatioAtMostByItsFactor) {
    struct Case {
        const char* what;
        double learnt;
        double current;
        double adopted;
    } const cases[] = {
        {"near the current ratio: taken whole", 25.0, 32.0, 25.0},
        {"one noisy step on a small power move", 216.0, 32.0, 64.0},
        {"a power move read far too large", 3.0, 32.0, 16.0},
        {"a wrong configured ratio, corrected step by step", 25.0, 3.0, 6.0},
        {"no current ratio to bound by", 25.0, 0.0, 25.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(BoundedDacPerDb(c.learnt, c.current), c.adopted) << c.what;
    }
}

TEST(DacPerDbRatio, OnlyAPowerMoveOfAChangeGivesARatio) {
    double ratio = 7.0;
    EXPECT_FALSE(LearntDacPerDb(0, 10.0, 11.0, &ratio)) << "no change sent";
    EXPECT_FALSE(LearntDacPerDb(20, 10.0, 10.0, &ratio)) << "the power did not move";
    EXPECT_FALSE(LearntDacPerDb(20, 10.0, std::numeric_limits<double>::quiet_NaN(), &ratio));
    EXPECT_DOUBLE_EQ(ratio, 7.0);
    // 20 codes down moved the power 0.5 dB down: 40 codes per dB, whichever the direction.
    ASSERT_TRUE(LearntDacPerDb(-20, 12.0, 11.5, &ratio));
    EXPECT_DOUBLE_EQ(ratio, 40.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
