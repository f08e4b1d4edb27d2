// The optimised-gain curve read directly: a sweep of (power, drive) points the test chooses,
// the two reading modes, the sweeps that give no curve and a level's DAC from its drive.

#include "items/gsm/ogpc_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace QUORCalibrationLibrary {
namespace {

constexpr uint8_t kLinear = 0;
constexpr uint8_t kSpline = 1;

struct Sweep {
    double powers[4];
    uint16_t drive[4];
    double ypp[4] = {};
};

// The drive at `target`, or the failure text ("" on success).
std::string Read(uint8_t mode, Sweep& sweep, double target, double* value) {
    if (!PrepareOgpcCurve(sweep.powers, sweep.drive, 4, sweep.ypp)) {
        return "not prepared";
    }
    const char* failure =
        ReadOgpcCurve(mode, sweep.powers, sweep.drive, sweep.ypp, 4, target, value);
    return failure != nullptr ? failure : "";
}

TEST(OgpcCurve, AStraightSweepReadsAsItsLineInBothModes) {
    // 20 drive steps per dB from 10 dBm at drive 300.
    for (uint8_t mode : {kLinear, kSpline}) {
        SCOPED_TRACE(static_cast<int>(mode));
        for (const auto& [target, drive] : {std::pair{15.0, 400.0}, std::pair{25.0, 600.0},
                                            std::pair{37.5, 850.0}, std::pair{10.0, 300.0}}) {
            Sweep sweep{{10, 20, 30, 40}, {300, 500, 700, 900}};
            double value = -1.0;
            ASSERT_EQ(Read(mode, sweep, target, &value), "");
            EXPECT_NEAR(value, drive, 1e-9) << target;
        }
    }
}

TEST(OgpcCurve, BothModesPassThroughThePointsAndDifferBetweenThemOnABentSweep) {
    Sweep line{{10, 20, 30, 40}, {300, 450, 700, 1000}};
    Sweep spline = line;
    double value = -1.0;
    for (uint8_t mode : {kLinear, kSpline}) {
        Sweep sweep = line;
        ASSERT_EQ(Read(mode, sweep, 30.0, &value), "");
        EXPECT_NEAR(value, 700.0, 1e-9);
    }
    // Mode 0 reads the chord between the neighbouring points; the spline bends with the sweep.
    ASSERT_EQ(Read(kLinear, line, 15.0, &value), "");
    EXPECT_NEAR(value, 375.0, 1e-9);
    double bent = -1.0;
    ASSERT_EQ(Read(kSpline, spline, 15.0, &bent), "");
    EXPECT_GT(bent, 300.0);
    EXPECT_LT(bent, 450.0);
    EXPECT_GT(std::abs(bent - 375.0), 1.0);
}

TEST(OgpcCurve, ASweepThatDoesNotRiseOrATargetThatIsNoNumberGivesNoCurve) {
    struct Case {
        const char* what;
        double powers[4];
        double target;
    } const cases[] = {
        {"a PA that folds back", {10, 20, 15, 30}, 12.0},
        {"a flat top", {10, 20, 30, 30}, 25.0},
        {"a sweep out of order", {40, 30, 20, 10}, 25.0},
        {"a target that is no number", {10, 20, 30, 40}, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        for (uint8_t mode : {kLinear, kSpline}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            Sweep sweep{{}, {300, 500, 700, 900}};
            std::memcpy(sweep.powers, c.powers, sizeof sweep.powers);
            PrepareOgpcCurve(sweep.powers, sweep.drive, 4, sweep.ypp);
            double value = -1.0;
            const char* failure =
                ReadOgpcCurve(mode, sweep.powers, sweep.drive, sweep.ypp, 4, c.target, &value);
            ASSERT_NE(failure, nullptr);
            EXPECT_STREQ(failure, mode == kLinear ? "Linear_int failed" : "CS_int failed");
            EXPECT_EQ(value, -1.0) << "a failed read leaves the value as it was";
        }
    }
    // Two equal powers among the first four leave no spline to form.
    Sweep flat{{10, 10, 20, 30}, {300, 500, 700, 900}};
    EXPECT_FALSE(PrepareOgpcCurve(flat.powers, flat.drive, 4, flat.ypp));
}

TEST(OgpcCurve, ALevelsDacIsItsDriveLessTheOffsetHeldToTenBits) {
    struct Case {
        const char* what;
        double drive;
        int32_t offset;
        uint16_t dac;
        bool inRange;
    } const cases[] = {
        {"rounded down", 400.4, 100, 300, true},
        {"rounded up at the half", 400.5, 100, 301, true},
        {"the top without offset", 1023.0, 0, 1023, true},
        {"a drive past the top is held there", 1100.0, 100, 923, false},
        {"below the lowest DAC is 0, not a wrap", 50.0, 100, 0, false},
        {"the lowest DAC itself is in range", 100.0, 100, 0, true},
        {"just under half a step below it rounds to 0", 99.6, 100, 0, true},
    };
    for (const Case& c : cases) {
        bool inRange = true;
        EXPECT_EQ(OgpcDacOfDrive(c.drive, c.offset, &inRange), c.dac) << c.what;
        EXPECT_EQ(inRange, c.inRange) << c.what;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
