#include "foundation/common/cubic_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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

// Falling powers of a DAC sweep, the order the uplink evaluation hands over.
TEST(CubicSpline, SecondDerivativesOverAFallingPowerSweep) {
    const double x3[] = {30, 28, 26};
    const short y3[] = {800, 700, 620};
    double three[3];
    ASSERT_TRUE(CubicSplineSecondDerivatives(x3, y3, 3, three));
    EXPECT_DOUBLE_EQ(three[0], 0.0);
    EXPECT_NEAR(three[1], 7.5, 1e-12);
    EXPECT_DOUBLE_EQ(three[2], 0.0);

    const double x4[] = {30, 28, 26, 24};
    const short y4[] = {800, 700, 620, 560};
    double four[4];
    ASSERT_TRUE(CubicSplineSecondDerivatives(x4, y4, 4, four));
    const double expected[] = {0, 6, 6, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(four[i], expected[i], 1e-12) << i;
    }

    // Points on a line bend nowhere.
    const short line[] = {100, 300, 500, 700};
    ASSERT_TRUE(CubicSplineSecondDerivatives(x4, line, 4, four));
    for (double value : four) {
        EXPECT_NEAR(value, 0.0, 1e-12);
    }
}

// Saturated top PCLs repeat a power anywhere in the sweep, and a table may turn back on
// itself; each would divide by zero and hand a NaN curve on as a success.
TEST(CubicSpline, EveryDegenerateSpacingIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        double x[6];
        int n;
    };
    const Case cases[] = {
        {"fifth point repeats the fourth", {30, 28, 26, 24, 24, 22}, 6},
        {"last point repeats", {30, 28, 26, 24, 22, 22}, 6},
        {"turns back onto the point before last", {0, 1, 2, 3, 4, 3}, 6},
        {"first and third of the first four", {0, 1, 0, 3}, 4},
        {"first and fourth of the first four", {0, 1, 2, 0}, 4},
        {"three points, first equals last", {0, 1, 0}, 3},
    };
    const short y[6] = {10, 20, 30, 40, 50, 60};
    const uint16_t codes[6] = {10, 20, 30, 40, 50, 60};
    for (const Case& c : cases) {
        double y2[6] = {5, 5, 5, 5, 5, 5};
        double ypp[6] = {5, 5, 5, 5, 5, 5};
        EXPECT_FALSE(CubicSplineSecondDerivatives(c.x, y, c.n, y2)) << c.what;
        EXPECT_FALSE(CS_ypp(c.x, codes, c.n, ypp)) << c.what;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(y2[i], 5.0) << c.what;
            EXPECT_EQ(ypp[i], 5.0) << c.what;
        }
    }
}

// DAC codes above the signed range keep their value, and a falling code gives a negative
// difference: x 0, 1, 2 with codes 0, 40000, 65535 has the inner equation
// 4/6 m = (25535 - 40000), so m = -21697.5.
TEST(CubicSpline, DacCodeOrdinatesAreReadUnsigned) {
    const double x[] = {0, 1, 2};
    const uint16_t codes[] = {0, 40000, 65535};
    double ypp[3];
    ASSERT_TRUE(CS_ypp(x, codes, 3, ypp));
    EXPECT_NEAR(ypp[1], -21697.5, 1e-9);

    // The same curve through both ordinate forms where they overlap.
    const double xs[] = {5, 9, 14, 20, 27};
    const short signedCodes[] = {120, 300, 410, 700, 1023};
    const uint16_t unsignedCodes[] = {120, 300, 410, 700, 1023};
    double y2[5];
    double ypp5[5];
    ASSERT_TRUE(CubicSplineSecondDerivatives(xs, signedCodes, 5, y2));
    ASSERT_TRUE(CS_ypp(xs, unsignedCodes, 5, ypp5));
    for (double at : {3.0, 5.0, 7.5, 14.0, 16.2, 26.9, 30.0}) {
        double a = 0;
        double b = 0;
        ASSERT_TRUE(CubicSplineEvaluate(xs, signedCodes, y2, 5, at, &a));
        ASSERT_TRUE(CS_int(xs, unsignedCodes, ypp5, 5, at, &b));
        EXPECT_NEAR(a, b, 1e-9) << at;
    }
}

TEST(CubicSpline, CsIntFollowsTheLineAtNodesOutsideAndAcrossACurvatureSignChange) {
    // Two points: no curvature, the spline is the line.
    const double x2[] = {10, 20};
    const uint16_t y2pts[] = {300, 500};
    double ypp2[2] = {9, 9};
    ASSERT_TRUE(CS_ypp(x2, y2pts, 2, ypp2));
    EXPECT_EQ(ypp2[0], 0.0);
    EXPECT_EQ(ypp2[1], 0.0);
    double out = 0;
    ASSERT_TRUE(CS_int(x2, y2pts, ypp2, 2, 12.5, &out));
    EXPECT_DOUBLE_EQ(out, 350.0);

    const double x[] = {0, 10, 20, 30};
    const uint16_t y[] = {100, 250, 300, 700};
    double ypp[4];
    ASSERT_TRUE(CS_ypp(x, y, 4, ypp));
    struct Case {
        double xv;
        double value;
    };
    const Case cases[] = {
        {10.0, 250.0},  // on a node: exactly the node's code
        {20.0, 300.0},
        {-5.0, 25.0},   // below the table: the first interval's line, extended
        {35.0, 900.0},  // above: the last interval's line
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CS_int(x, y, ypp, 4, c.xv, &out)) << c.xv;
        EXPECT_DOUBLE_EQ(out, c.value) << c.xv;
    }

    // End curvatures 2 and -1 across the interval: the line, not the cubic.
    const double signChange[] = {0.0, 2.0, -1.0, 0.0};
    ASSERT_TRUE(CS_int(x, y, signChange, 4, 15.0, &out));
    EXPECT_DOUBLE_EQ(out, 275.0);
    // The same interval with curvatures of one sign bends by three quarters of the cubic
    // term: A = B = 0.5, (A^3 - A) = -0.375 on both ends, h = 10.
    const double sameSign[] = {0.0, 2.0, 1.0, 0.0};
    ASSERT_TRUE(CS_int(x, y, sameSign, 4, 15.0, &out));
    EXPECT_NEAR(out, 275.0 + 0.75 * (-0.375 * 2.0 - 0.375 * 1.0) * 100.0 / 6.0, 1e-12);

    const double flat[] = {10, 10};
    out = -1;
    EXPECT_FALSE(CS_int(flat, y2pts, ypp2, 2, 10.0, &out));
    EXPECT_EQ(out, -1.0);
}

// Gain codes as x and powers as y: y = x^3 at 0..3 has the inner equations 4a + b = 36 and
// a + 4b = 72, so a = 4.8 and b = 16.8; a gain between two codes bends by three quarters of
// the cubic term, outside the codes it follows the line.
TEST(CubicSpline, ShortAbscissaeCarryPowersAsOrdinates) {
    const short gains[] = {0, 1, 2, 3};
    const double cubes[] = {0.0, 1.0, 8.0, 27.0};
    double y2[4];
    ASSERT_TRUE(CubicSplineSecondDerivativesShortX(gains, cubes, 4, y2));
    const double expected[] = {0.0, 4.8, 16.8, 0.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(y2[i], expected[i], 1e-12) << i;
    }
    double out = 0.0;
    ASSERT_TRUE(CubicSplineInterpolateShortX(gains, cubes, y2, 4, 1.5, &out));
    EXPECT_NEAR(out, 4.5 + 0.75 * (-0.375 * 4.8 - 0.375 * 16.8) / 6.0, 1e-12);
    ASSERT_TRUE(CubicSplineInterpolateShortX(gains, cubes, y2, 4, 2.0, &out));
    EXPECT_NEAR(out, 8.0, 1e-12);
    ASSERT_TRUE(CubicSplineInterpolateShortX(gains, cubes, y2, 4, 4.0, &out));
    EXPECT_NEAR(out, 46.0, 1e-12) << "beyond the last code: the last interval's line";

    // Codes past the 8-bit range and below zero keep their value.
    const short wide[] = {-400, 960, 1013, 30000};
    const double line[] = {10.0, 7.0, 3.0, -1.0};
    ASSERT_TRUE(CubicSplineSecondDerivativesShortX(wide, line, 4, y2));
    ASSERT_TRUE(CubicSplineInterpolateShortX(wide, line, y2, 4, 960.0, &out));
    EXPECT_NEAR(out, 7.0, 1e-12);

    // A gain repeated among the first four, or two points, one interval of zero width.
    const short repeated[] = {960, 987, 960, 1040};
    double untouched[4] = {5, 5, 5, 5};
    EXPECT_FALSE(CubicSplineSecondDerivativesShortX(repeated, cubes, 4, untouched));
    EXPECT_EQ(untouched[1], 5.0);
    const short same[] = {7, 7};
    const double zero[] = {0.0, 0.0};
    out = -1.0;
    EXPECT_FALSE(CubicSplineInterpolateShortX(same, cubes, zero, 2, 7.0, &out));
    EXPECT_FALSE(CubicSplineInterpolateShortX(gains, cubes, zero, 1, 0.5, &out));
    EXPECT_EQ(out, -1.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
