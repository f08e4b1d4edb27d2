#include "foundation/common/linear_interpolation.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

struct Point {
    double xv;
    double value;
};

TEST(LinearInterpolation, BothOrdersOfPowerInsideAndBeyondTheTable) {
    const double falling[] = {30, 20, 10};
    const double rising[] = {10, 20, 30};
    const uint16_t fallingCodes[] = {600, 400, 200};
    const uint16_t risingCodes[] = {200, 400, 600};
    // Both tables hold the same line; every position, the ends included, reads it.
    const Point points[] = {{25, 500}, {35, 700}, {5, 100}, {30, 600}, {10, 200}, {20, 400}};
    for (const Point& p : points) {
        double out = -1;
        ASSERT_TRUE(Linear_int(falling, fallingCodes, 3, p.xv, &out)) << "falling " << p.xv;
        EXPECT_DOUBLE_EQ(out, p.value) << "falling " << p.xv;
        out = -1;
        ASSERT_TRUE(Linear_int(rising, risingCodes, 3, p.xv, &out)) << "rising " << p.xv;
        EXPECT_DOUBLE_EQ(out, p.value) << "rising " << p.xv;
    }
}

TEST(LinearInterpolation, FallingCodesUseTheSignedDifference) {
    const double x[] = {0, 10};
    const uint16_t y[] = {500, 300};
    const Point points[] = {{5, 400}, {2.5, 450}, {10, 300}, {15, 200}};
    for (const Point& p : points) {
        double out = -1;
        ASSERT_TRUE(Linear_int(x, y, 2, p.xv, &out)) << p.xv;
        EXPECT_DOUBLE_EQ(out, p.value) << p.xv;
    }
}

TEST(LinearInterpolation, RefusesWhatHasNoLineAndLeavesTheOutput) {
    const double x[] = {10, 20, 20};
    const uint16_t y[] = {100, 200, 300};
    const double flatStart[] = {10, 10, 30};
    struct Case {
        const char* what;
        const double* x;
        int32_t n;
        double xv;
    };
    const Case cases[] = {
        {"one point", x, 1, 10},
        {"no point", x, 0, 10},
        {"first two powers equal", flatStart, 3, 20},
        // Beyond the end the last interval is extended, and that one has no width.
        {"saturated end extended", x, 3, 25},
    };
    for (const Case& c : cases) {
        double out = -7;
        EXPECT_FALSE(Linear_int(c.x, y, c.n, c.xv, &out)) << c.what;
        EXPECT_EQ(out, -7.0) << c.what;
    }
    // Inside the table the repeated power is never the interval that holds a position.
    double out = 0;
    ASSERT_TRUE(Linear_int(x, y, 3, 20, &out));
    EXPECT_DOUBLE_EQ(out, 200.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
