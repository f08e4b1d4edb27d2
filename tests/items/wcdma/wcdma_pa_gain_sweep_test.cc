// The one-gain-per-mode PA sweep without a bench: the codes a sweep measures, and the fits
// through what it measured, by the spline and by straight lines, refusing sweeps whose powers
// do not rise strictly as the codes fall.

#include "items/wcdma/wcdma_pa_gain_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

TEST(WcdmaPaGainSweep, CodesSpanTheRangeAroundTheGainRoundedAndHeld) {
    struct Case {
        const char* name;
        int gain;
        WcdmaPaGainSweepSetting setting;
        std::vector<uint16_t> codes;
    };
    const Case cases[] = {
        {"defaults around 1000", 1000, {}, {960, 987, 1013, 1040}},
        {"one point takes the bottom", 1000, {40, -40, 1}, {960}},
        {"no point", 1000, {40, -40, 0}, {}},
        {"below code 0 held at 0", 20, {40, -40, 4}, {0, 7, 33, 60}},
        {"past the fits' codes held", 32760, {40, -40, 3}, {32720, 32760, 32767}},
        {"a falling range", 500, {-30, 30, 3}, {530, 500, 470}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WcdmaPaGainSweepCodes(c.gain, c.setting), c.codes) << c.name;
    }
    EXPECT_NEAR(WcdmaPaGainSweepStep({}), 80.0 / 3.0, 1e-12);
    EXPECT_EQ(WcdmaPaGainSweepStep({40, -40, 1}), 0.0) << "one point divides by nothing";
}

// A PA of 1/16 dB a code: P = 70 - g / 16.
std::vector<WcdmaPaGainSweepPoint> LinearSweep(const std::vector<int>& codes) {
    std::vector<WcdmaPaGainSweepPoint> points;
    for (int code : codes) {
        points.push_back({70.0 - code / 16.0, code});
    }
    return points;
}

TEST(WcdmaPaGainSweep, FitsOfALinearPaGiveItsCodesAndPowersInBothForms) {
    const auto points = LinearSweep({960, 987, 1013, 1040});
    for (const bool spline : {true, false}) {
        SCOPED_TRACE(spline ? "spline" : "lines");
        // 70 - 1000 / 16 = 7.5 dBm; 1000.4 rounds to 1000, 1000.6 to 1001.
        EXPECT_EQ(WcdmaPaGainSweepCodeAt(points, 7.5, spline), 1000);
        EXPECT_EQ(WcdmaPaGainSweepCodeAt(points, 70.0 - 1000.4 / 16.0, spline), 1000);
        EXPECT_EQ(WcdmaPaGainSweepCodeAt(points, 70.0 - 1000.6 / 16.0, spline), 1001);
        // Beyond the sweep the line of the last interval.
        EXPECT_EQ(WcdmaPaGainSweepCodeAt(points, 70.0 - 1100.0 / 16.0, spline), 1100);
        const auto power = WcdmaPaGainSweepPowerAt(points, 1000, spline);
        ASSERT_TRUE(power.has_value());
        EXPECT_NEAR(*power, 7.5, 1e-9);
    }
    // The order the sweep measured in does not matter.
    auto reversed = points;
    std::swap(reversed[0], reversed[3]);
    EXPECT_EQ(WcdmaPaGainSweepCodeAt(reversed, 7.5, true), 1000);
}

TEST(WcdmaPaGainSweep, TheSplineFollowsACompressingPaWhereLinesCutTheCorner) {
    // A PA whose power bends away with the code, P = 10 - 2 e^((g - 960) / 30): the straight
    // line between two points lies below the curve (1.69 dBm at 1000 against 2.41), the damped
    // spline close to it (2.44).
    std::vector<WcdmaPaGainSweepPoint> points;
    const auto curve = [](double g) { return 10.0 - 2.0 * std::exp((g - 960.0) / 30.0); };
    for (int code : {960, 987, 1013, 1040}) {
        points.push_back({curve(code), code});
    }
    const double truth = curve(1000.0);
    const auto spline = WcdmaPaGainSweepPowerAt(points, 1000, true);
    const auto lines = WcdmaPaGainSweepPowerAt(points, 1000, false);
    ASSERT_TRUE(spline && lines);
    EXPECT_NEAR(*lines, 1.6891, 1e-4);
    EXPECT_NEAR(*spline, 2.4446, 1e-4);
    EXPECT_LT(std::fabs(*spline - truth), 0.05);
}

TEST(WcdmaPaGainSweep, ASweepWithoutStrictlyRisingPowersHasNoFit) {
    const std::vector<std::vector<WcdmaPaGainSweepPoint>> sweeps = {
        {{8.0, 960}, {8.0, 987}, {6.0, 1013}, {5.0, 1040}},   // saturated: two equal powers
        {{8.0, 960}, {8.2, 987}, {6.0, 1013}, {5.0, 1040}},   // a power that turns back
        {{8.0, 960}, {7.0, 960}, {6.0, 1013}, {5.0, 1040}},   // a code measured twice
        {{8.0, 960}, {6.0, 1013}, {6.5, 1013}, {5.0, 1040}},  // twice, the powers rising
        {{8.0, 960}},                                         // one point
        {},                                                   // none
        {{8.0, 40000}, {7.0, 40100}},                         // codes past the fits' range
    };
    for (size_t i = 0; i < sweeps.size(); ++i) {
        for (const bool spline : {true, false}) {
            EXPECT_FALSE(WcdmaPaGainSweepCodeAt(sweeps[i], 7.0, spline).has_value()) << i;
            EXPECT_FALSE(WcdmaPaGainSweepPowerAt(sweeps[i], 1000, spline).has_value()) << i;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
