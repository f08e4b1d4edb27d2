// The fast-hopping gain rules on points the test chooses: a PA whose output falls 1 dB per 32
// gain codes, so every rule lands on the code whose power is the target; a saturated PA gives
// points of one power, which no line or spline can read.

#include "items/lte/lte_apc_fhc_rules.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

// The measured power of a code on a PA that gives 20 dBm at code 600.
double PowerAt(double code) {
    return 20.0 - (code - 600.0) / 32.0;
}

TEST(LteApcFhcRulesTest, EveryRuleReadsTheCodeOfTheTargetPower) {
    const double target = 20.5;  // code 584
    EXPECT_EQ(LteFhcOnePointGain({600, PowerAt(600)}, target), 584);
    EXPECT_EQ(LteFhcTwoPointGain({584, PowerAt(584)}, {616, PowerAt(616)}, target), 584);
    const LteFhcGainPoint three[3] = {
        {584, PowerAt(584)}, {600, PowerAt(600)}, {616, PowerAt(616)}};
    const LteFhcSplineGain spline = LteFhcThreePointGain(three, target);
    ASSERT_EQ(spline.status, LteFhcSplineGain::Status::kOk);
    EXPECT_EQ(spline.gain, 584);
    // Outside the three powers the line through the two nearest.
    EXPECT_EQ(LteFhcThreePointGain(three, 23.0).gain, 504);
}

TEST(LteApcFhcRulesTest, TheOnePointRuleTruncatesAndTheTwoPointRuleRoundsHalfAway) {
    // 600 - 32 x 0.3 = 590.4 and 10 - 32 = -22: truncated toward zero, never clamped here.
    EXPECT_EQ(LteFhcOnePointGain({600, 20.0}, 20.3), 590);
    EXPECT_EQ(LteFhcOnePointGain({10, 20.0}, 21.0), -22);
    // Slope -32 codes a dB: 616 + (-32)(20.3 - 19.5) = 590.4 -> 590; 20.2 -> 593.6 -> 594.
    EXPECT_EQ(LteFhcTwoPointGain({584, 20.5}, {616, 19.5}, 20.3), 590);
    EXPECT_EQ(LteFhcTwoPointGain({584, 20.5}, {616, 19.5}, 20.2), 594);
    // Half away from zero below zero as well: 32 - 32 x 1.08125 = -2.6 -> -3.
    EXPECT_EQ(LteFhcTwoPointGain({0, 20.0}, {32, 19.0}, 20.08125), -3);
}

TEST(LteApcFhcRulesTest, PointsOfOnePowerGiveNoGain) {
    EXPECT_FALSE(LteFhcTwoPointGain({584, 21.0}, {616, 21.0}, 20.0).has_value());
    const LteFhcGainPoint saturated[3] = {{584, 21.0}, {600, 21.0}, {616, 20.0}};
    EXPECT_EQ(LteFhcThreePointGain(saturated, 20.5).status,
              LteFhcSplineGain::Status::kSecondDerivativesFailed);
    // The two lowest powers alike as well.
    const LteFhcGainPoint lowAlike[3] = {{584, 20.0}, {600, 20.0}, {616, 21.0}};
    EXPECT_EQ(LteFhcThreePointGain(lowAlike, 20.5).status,
              LteFhcSplineGain::Status::kSecondDerivativesFailed);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
