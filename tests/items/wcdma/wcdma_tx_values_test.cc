// The value rules of the WCDMA Tx power data, given their inputs directly: the PA gain search
// step, the DC-DC voltage texts, the phase-compensation words, the detector reading and the
// coupler loss it gives.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "items/wcdma/wcdma_pa_gain_search.h"
#include "items/wcdma/wcdma_tx_values.h"

namespace QUORCalibrationLibrary {
namespace {

struct SearchCase {
    const char* name;
    PaGainSearchRound round;
    int32_t expected;
};

TEST(WcdmaPaGainSearchTest, StepsThirtyTwoCodesPerDbUntilBracketedThenTakesTheSecant) {
    const SearchCase cases[] = {
        {"first round, 1 dB short", {0, 20.0, 19.0, 0.0, 1000, 0, 0}, 968},
        {"first round past code 0 stays signed", {0, 24.0, 20.0, 0.0, 10, 0, 0}, -118},
        {"same side: from the last computed code", {1, 20.0, 19.5, 19.0, 968, 1000, 968}, 952},
        {"equal powers step instead of dividing by zero",
         {1, 20.0, 19.0, 19.0, 968, 1000, 968},
         936},
        // Secant through (1000, 19) and (968, 20.5): slope -21.33 codes per dB, 979.2 at 20.
        {"bracketed: the secant, nearest code", {1, 20.0, 20.5, 19.0, 968, 1000, 968}, 979},
        // Below 0 dBm the sides are the target's, not the powers' signs: -12 and -9 bracket
        // -10; slope -32/3 codes per dB, intercept 872 (+ 0.5), 979.17 at -10.
        {"bracketed below 0 dBm", {1, -10.0, -9.0, -12.0, 968, 1000, 968}, 979},
        // An intercept of exactly 0 takes its half code upward: 0.5 + 48 x 19.5 = 936.5 -> 937.
        {"an intercept of 0 rounds up", {1, 19.5, 20.0, 19.0, 960, 912, 960}, 937},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(NextPaGain(c.round), c.expected) << c.name;
    }
    EXPECT_TRUE(PaPowerWithinTolerance(20.0, 0.5, 20.5)) << "both ends pass";
    EXPECT_TRUE(PaPowerWithinTolerance(20.0, -0.5, 19.5)) << "a negative tolerance is its size";
    EXPECT_FALSE(PaPowerWithinTolerance(20.0, 0.5, 20.51));
}

TEST(WcdmaTxValuesTest, DcdcTextsGiveTheNearestLevelWithinTheRange) {
    const std::pair<const char*, int> cases[] = {{"1.600V", 7}, {"1.6", 7},    {"1.15", 1},
                                                 {"2.05", 13},  {"3.175", 28}, {"5V", 31},
                                                 {"0.5V", 0},   {"1.075V", 0}, {"3.400V", 31}};
    for (const auto& [text, index] : cases) {
        EXPECT_EQ(WcdmaDcdcIndexOfText(text), index) << text;
    }
    EXPECT_EQ(WcdmaDcdcText(7), "1.600V");
}

TEST(WcdmaTxValuesTest, PhaseWordsOfBothModesAndTheirAngles) {
    EXPECT_EQ(WcdmaPhaseWordOfAngle(90.0, 0), 128u);
    EXPECT_EQ(static_cast<int32_t>(WcdmaPhaseWordOfAngle(-45.0, 0)), -64);
    EXPECT_EQ(WcdmaPhaseWordOfAngle(0.0, 1), 0x200u);
    int16_t angle = 0;
    for (const double degrees : {-45.0, 0.0, 30.0, 90.0, 135.0}) {
        for (const int mode : {0, 1}) {
            ASSERT_TRUE(WcdmaAngleOfPhaseWord(WcdmaPhaseWordOfAngle(degrees, mode), mode, &angle));
            EXPECT_EQ(angle, degrees) << "mode " << mode;
        }
    }
    ASSERT_TRUE(WcdmaAngleOfPhaseWord(WcdmaPhaseWordOfAngle(180.0, 1), 1, &angle));
    EXPECT_EQ(angle, -180) << "the I/Q pair of 180 degrees reads as -180";
    EXPECT_FALSE(WcdmaAngleOfPhaseWord(0x3FF, 1, &angle)) << "a cosine of about 2";
}

TEST(WcdmaTxValuesTest, DetectorReportsAndTheCouplerLossTheyGive) {
    EXPECT_DOUBLE_EQ(WcdmaDetectorPowerDb(0xFFFF, false), -1.0 / 32.0);
    EXPECT_DOUBLE_EQ(WcdmaDetectorPowerDb(0xFFFF, true), 65535.0 / 32.0 - 80.0);
    EXPECT_DOUBLE_EQ(WcdmaDetectorPowerDb(32 * 90, true), 10.0);
    for (const uint32_t chip : {2u, 9u, 16u}) {
        EXPECT_TRUE(WcdmaDetectorIsUnsigned(chip)) << chip;
    }
    for (const uint32_t chip : {0u, 1u, 10u, 11u, 17u}) {
        EXPECT_FALSE(WcdmaDetectorIsUnsigned(chip)) << chip;
    }
    // Measured 10 dBm, detected -10 dB: 20 dB of coupler loss, less the wanted-power offset.
    EXPECT_EQ(WcdmaCouplerLossOf(10.0, 0.0, -10.0, 0), 160);
    EXPECT_EQ(WcdmaCouplerLossOf(10.0, 0.25, -10.0, 0), 158);
    EXPECT_EQ(WcdmaCouplerLossOf(10.0, 0.0, 9.0, 160), 168) << "on top of the loss held";
    EXPECT_EQ(WcdmaCouplerLossOf(-10.0, 0.0, 20.0, 0), -240) << "signed, for the range check";
    // A reading that is no number, or beyond what 32 bits hold, gives no loss to narrow.
    for (const double measured : {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(), 1e301, 3e8, -3e8}) {
        EXPECT_EQ(WcdmaCouplerLossOf(measured, 0.0, 0.0, 0), std::nullopt) << measured;
    }
    EXPECT_EQ(WcdmaCouplerLossOf(268435455.0, 0.0, 0.0, 7), 2147483647) << "the last that fits";
    EXPECT_EQ(WcdmaCouplerLossOf(268435455.0, 0.0, 0.0, 8), std::nullopt) << "one past it";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
