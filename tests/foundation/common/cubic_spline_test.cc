#include "foundation/common/cubic_spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QUORCalibrationLibrary {
namespace {

// y = x^2 at 0, 1, 2, 3: the natural spline's inner second derivatives are both 2.4.
const double kX[] = {0.0, 1.0, 2.0, 3.0};
const short kSquares[] = {0, 1, 4, 9};

TEST(CubicSpline, SecondDerivativesOfTheNaturalSpline) {
    double y2[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(CubicSplineSecondDerivatives(kX, kSquares, 4, y2));
    EXPECT_DOUBLE_EQ(y2[0], 0.0);
    EXPECT_NEAR(y2[1], 2.4, 1e-12);
    EXPECT_NEAR(y2[2], 2.4, 1e-12);
    EXPECT_DOUBLE_EQ(y2[3], 0.0);

    // Unequal spacing: x 0, 1, 3 and y 0, 2, 0 give one inner equation,
    // (1/6)*0 + (2*3/6)*m + (2/6)*0 = -1 - 2, so m = -3.
    const double x[] = {0.0, 1.0, 3.0};
    const short y[] = {0, 2, 0};
    double three[3];
    ASSERT_TRUE(CubicSplineSecondDerivatives(x, y, 3, three));
    EXPECT_NEAR(three[1], -3.0, 1e-12);

    double two[2] = {7, 7};
    ASSERT_TRUE(CubicSplineSecondDerivatives(kX, kSquares, 2, two));
    EXPECT_DOUBLE_EQ(two[0], 0.0);
    EXPECT_DOUBLE_EQ(two[1], 0.0);
}

TEST(CubicSpline, SecondDerivativesRefuseTooFewPointsAndZeroIntervals) {
    struct Case {
        const char* what;
        double x[6];
        int n;
    };
    const Case cases[] = {
        {"no point", {0}, 0},
        {"one point", {0}, 1},
        {"negative count", {0}, -3},
        {"two of the first four coincide", {0, 1, 1, 2}, 4},
        {"coinciding points further on", {0, 1, 2, 3, 4, 4}, 6},
        {"three points, two coincide", {0, 0, 1}, 3},
    };
    const short y[6] = {0, 1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        double y2[6] = {5, 5, 5, 5, 5, 5};
        EXPECT_FALSE(CubicSplineSecondDerivatives(c.x, y, c.n, y2)) << c.what;
        for (double value : y2) {
            EXPECT_EQ(value, 5.0) << c.what << ": nothing written";
        }
    }
    double y2[4];
    EXPECT_FALSE(CubicSplineSecondDerivatives(nullptr, kSquares, 4, y2));
    EXPECT_FALSE(CubicSplineSecondDerivatives(kX, kSquares, 4, nullptr));
}

TEST(CubicSpline, EvaluateDampsTheCurvatureAndFallsBackToTheLine) {
    double y2[4];
    ASSERT_TRUE(CubicSplineSecondDerivatives(kX, kSquares, 4, y2));
    struct Case {
        double x;
        double value;
    };
    const Case cases[] = {
        // Line 2.5, curvature (-0.375 * 2.4 * 2) * 0.75 / 6 = -0.225 (the undamped term would
        // be -0.3).
        {1.5, 2.275},
        // The end interval: y2[0] = 0, so only the upper point's curvature acts.
        {0.5, 0.5 - 0.375 * 2.4 * 0.75 / 6.0},
        {2.0, 4.0},   // on a point: a*b = 0, the line gives the point itself
        {4.0, 14.0},  // beyond the last point: the line of the last interval, extended
        {-1.0, -1.0},
    };
    for (const Case& c : cases) {
        double out = -99;
        ASSERT_TRUE(CubicSplineEvaluate(kX, kSquares, y2, 4, c.x, &out)) << c.x;
        EXPECT_NEAR(out, c.value, 1e-12) << c.x;
    }

    // 0, 1, 0, 1 gives y2 = 0, -4, 4, 0: between 1 and 2 the curvature changes sign, so the
    // value is the straight line.
    const short zigzag[] = {0, 1, 0, 1};
    double z2[4];
    ASSERT_TRUE(CubicSplineSecondDerivatives(kX, zigzag, 4, z2));
    EXPECT_NEAR(z2[1], -4.0, 1e-12);
    EXPECT_NEAR(z2[2], 4.0, 1e-12);
    double out = -99;
    ASSERT_TRUE(CubicSplineEvaluate(kX, zigzag, z2, 4, 1.5, &out));
    EXPECT_DOUBLE_EQ(out, 0.5);
}

TEST(CubicSpline, EvaluateRefusesAZeroIntervalAndTooFewPoints) {
    const double same[] = {1.0, 1.0};
    const short y[] = {3, 4};
    const double y2[] = {0.0, 0.0};
    double out = -99;
    EXPECT_FALSE(CubicSplineEvaluate(same, y, y2, 2, 1.0, &out));
    EXPECT_FALSE(CubicSplineEvaluate(kX, kSquares, y2, 1, 0.5, &out));
    EXPECT_FALSE(CubicSplineEvaluate(kX, kSquares, y2, 0, 0.5, &out));
    EXPECT_FALSE(CubicSplineEvaluate(kX, kSquares, nullptr, 2, 0.5, &out));
    EXPECT_EQ(out, -99) << "a refused evaluation leaves the output as it was";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
