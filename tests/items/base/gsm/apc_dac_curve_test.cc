// The APC DAC curve on its own: which measured points the rising range keeps, and the linear
// and spline readings of a DAC for a wanted power, with their rounding, limits and refusals.

#include "items/base/gsm/apc_dac_curve.h"

#include <gtest/gtest.h>

#include <vector>

namespace QUORCalibrationLibrary {
namespace {

TEST(ApcDacCurve, RisingRangeKeepsTheRisingRunAroundTheMiddleWithinTheLimits) {
    // Rising DACs: a wobbling floor, a rising part and a top that folds back.
    const std::vector<double> powers = {5, 4, 6, 10, 14, 18, 21, 20, 19};
    std::vector<uint16_t> dacs;
    for (size_t i = 0; i < powers.size(); ++i) {
        dacs.push_back(static_cast<uint16_t>(100 * (i + 1)));
    }
    const struct {
        double upper;
        double lower;
        size_t first;
        size_t last;
    } cases[] = {
        {30, 0, 1, 6},   // up to the fold, down to the wobble
        {15, 0, 1, 5},   // the first point at or above the upper power ends the rise
        {30, 7, 2, 6},   // the first point at or below the lower power ends the descent
        {15, 12, 3, 5},  // both
    };
    for (const auto& c : cases) {
        const ApcDacCurve curve = ApcDacCurve::RisingRange(
            powers.data(), dacs.data(), static_cast<int32_t>(powers.size()), c.upper, c.lower);
        EXPECT_EQ(curve.powers,
                  std::vector<double>(powers.begin() + c.first, powers.begin() + c.last + 1))
            << c.upper << " " << c.lower;
        EXPECT_EQ(curve.dacs,
                  std::vector<uint16_t>(dacs.begin() + c.first, dacs.begin() + c.last + 1));
        EXPECT_EQ(curve.secondDerivatives, std::vector<double>(curve.powers.size(), 0.0));
    }
    EXPECT_EQ(ApcDacCurve::RisingRange(powers.data(), dacs.data(), 0, 30, 0).Count(), 0);
}

TEST(ApcDacCurve, TheSplineThroughAStraightLineReadsTheLine) {
    ApcDacCurve curve;
    curve.powers = {0, 10, 20, 30};
    curve.dacs = {100, 200, 300, 400};
    curve.secondDerivatives.assign(4, 1.0);
    curve.FitSpline();
    for (double y2 : curve.secondDerivatives) {
        EXPECT_NEAR(y2, 0.0, 1e-12);
    }
    const std::vector<int16_t> dacs(curve.dacs.begin(), curve.dacs.end());
    const struct {
        double target;
        double offset;
        double weight;
        double shift;
        double dac;
    } cases[] = {
        {15, 0, 1, 0, 250}, {15, 0, 0.5, 0, 500}, {15, 2, 1, 0, 270},
        {15, 0, 1, 5, 200}, {35, 0, 1, 0, 450},  // beyond the points: the last segment goes on
    };
    for (const auto& c : cases) {
        double dac = -1;
        ASSERT_TRUE(ReadApcDacSpline(c.target, c.offset, c.weight, curve.powers.data(), dacs.data(),
                                     curve.Count(), curve.secondDerivatives.data(), c.shift, &dac));
        EXPECT_NEAR(dac, c.dac, 1e-9) << c.target << " " << c.weight << " " << c.shift;
    }
    double dac = -1;
    EXPECT_FALSE(ReadApcDacSpline(15, 0, 1, curve.powers.data(), dacs.data(), 1,
                                  curve.secondDerivatives.data(), 0, &dac));
    EXPECT_FALSE(ReadApcDacSpline(15, 0, 0, curve.powers.data(), dacs.data(), 4,
                                  curve.secondDerivatives.data(), 0, &dac));
    EXPECT_EQ(dac, -1) << "a refused reading writes nothing";
}

TEST(ApcDacCurve, TheLinearReadingRoundsAndHoldsTheDacRange) {
    // Highest power first.
    const double powers[2] = {20, 10};
    const int16_t dacs[2] = {200, 100};
    using Limit = ApcDacLinearReading::Limit;
    const struct {
        double target;
        double offset;
        double weight;
        double shift;
        int32_t m;
        double dac;
        double unheld;
        Limit limit;
    } cases[] = {
        {15, 0, 1, 0, 2, 150.5, 150.5, Limit::kNone},  // half a step up, kept for the store
        {25, 0, 1, 0, 2, 250.5, 250.5, Limit::kNone},  // above the first point
        {5, 0, 1, 0, 2, 50.5, 50.5, Limit::kNone},     // below the last point
        {15, 0, 2, 0, 2, 75.5, 75.5, Limit::kNone},
        {15, 1, 1, 0, 2, 160.5, 160.5, Limit::kNone},  // the offset moves the reading only
        {15, 0, 1, 2, 2, 113.0, 113.0, Limit::kNone},  // the shift moves the points
        {120, 0, 1, 0, 2, 1023, 1200.5, Limit::kAboveMax},
        {-10, 0, 1, 0, 2, 0, -100.5, Limit::kBelowMin},
        {15, 0, 1, 0, 1, 0, 0, Limit::kNone},  // one point has no slope
        {15, 0, 0, 0, 2, 0, 0, Limit::kNone},  // a zero weight has no inverse
    };
    for (const auto& c : cases) {
        const ApcDacLinearReading reading =
            ReadApcDacLinear(c.target, c.offset, c.weight, powers, dacs, c.m, c.shift);
        EXPECT_DOUBLE_EQ(reading.dac, c.dac) << c.target << " " << c.weight << " " << c.shift;
        EXPECT_DOUBLE_EQ(reading.unheld, c.unheld) << c.target;
        EXPECT_EQ(reading.limit, c.limit) << c.target;
    }
    // Three points with a shift: a target inside the second segment reads that segment,
    // anchored at its upper point: 200 + (100 - 200) / ((10 - 20) + 2) x (15 - (20 + 2)) = 112.5.
    const double three[3] = {30, 20, 10};
    const int16_t threeDacs[3] = {300, 200, 100};
    const ApcDacLinearReading inner = ReadApcDacLinear(15, 0, 1, three, threeDacs, 3, 2);
    EXPECT_DOUBLE_EQ(inner.dac, 113.0);
    EXPECT_EQ(inner.limit, Limit::kNone);
    // At or below the last point the last segment goes on from it, the shift included:
    // 100 + 12.5 x (5 - 12) = 12.5, and exactly at the last point 100 + 12.5 x (10 - 12) = 75.
    EXPECT_DOUBLE_EQ(ReadApcDacLinear(5, 0, 1, three, threeDacs, 3, 2).dac, 13.0);
    EXPECT_DOUBLE_EQ(ReadApcDacLinear(10, 0, 1, three, threeDacs, 3, 2).dac, 75.5);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
