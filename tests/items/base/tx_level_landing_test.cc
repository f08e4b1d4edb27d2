// Where a level lands with the gain a single sweep stored for it: on its target while the PA
// follows the drive, short of it where the strongest measurements show the PA giving out.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "items/base/tx_level_landing.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(TxLevelLanding, LandsWhereTheMeasuredPaTakesTheStoredDrive) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<TxSweepPoint> mode;
        TxLevelToJudge level;
        double landing;
        bool passed;
    };
    const Case cases[] = {
        // A linear PA (output = drive + 0.2 dB): the top level measured 0.5 dB short asks
        // 0.5 dB more and lands on its target.
        {"linear PA, top level",
         {{17.0, 17.2}, {20.0, 20.2}},
         {7, {22.6, 22.8}, 23.1, 23.3, 0.25},
         23.3,
         true},
        // Less drive than measured: the PA follows it down.
        {"less drive", {{20.0, 20.2}}, {3, {17.0, 17.2}, 16.5, 16.7, 0.25}, 16.7, true},
        // A gain clamped short of the correction lands short by the clamp.
        {"clamped gain", {}, {2, {10.0, 10.0}, 9.5, 10.0, 0.25}, 9.5, false},
        // The PA gives out 2 dB below the top level: measured at 21.1 for its 23.1, the next
        // point down 3 dB lower at 20.1 dBm on the line; asked 2 dB more it rises by a third.
        {"weak PA", {{20.1, 20.1}}, {7, {23.1, 21.1}, 25.1, 23.1, 0.25}, 21.1 + 2.0 / 3.0, false},
        // Approach points all at the saturated power: asked for more, it gives nothing more.
        {"saturated approach",
         {{22.6, 21.1}, {23.6, 21.1}},
         {7, {23.1, 21.1}, 25.1, 23.1, 0.25},
         21.1,
         false},
        // A level below the top asking beyond the top's drive follows the measured curve.
        {"beyond the top", {{24.0, 22.0}}, {6, {23.0, 21.5}, 24.5, 22.6, 0.25}, 22.0 + 0.25, false},
        // A point closer than a dB below the top: the slope comes from the next one down.
        {"close points",
         {{20.0, 20.0}, {22.9, 22.9}},
         {7, {23.0, 23.0}, 23.5, 23.5, 0.25},
         23.5,
         true},
        // Between measured points the landing runs between their readings.
        {"between points", {{22.0, 21.0}}, {5, {20.0, 20.0}, 21.0, 21.0, 0.25}, 20.5, false},
        // The next point up is a level of more gain (1.5 dB): the line through it climbs
        // 1.5 dB per dB of drive, the PA only the dB it is asked.
        {"steeper than the drive", {{-2.0, 20.9}}, {2, {-5.0, 16.5}, -4.5, 17.0, 0.25}, 17.0, true},
        {"steeper beyond the top", {{-2.0, 20.9}}, {2, {-5.0, 16.5}, -1.5, 20.0, 0.25}, 20.0, true},
        // A slope of 0.85 is a PA that follows (noise flattens a true 1 that far).
        {"nearly following", {{21.0, 21.3}}, {7, {23.0, 23.0}, 23.5, 23.5, 0.25}, 23.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TxLevelVerdict v = JudgeTxLevel(c.mode, c.level);
        EXPECT_NEAR(v.landingDbm, c.landing, 1e-9);
        EXPECT_EQ(v.passed, c.passed);
        EXPECT_EQ(v.level, c.level.level);
        EXPECT_DOUBLE_EQ(v.lowerDbm, c.level.targetDbm - 0.25);
        EXPECT_DOUBLE_EQ(v.upperDbm, c.level.targetDbm + 0.25);
    }
    // A reading that is no number fails whatever the rest.
    const TxLevelVerdict v = JudgeTxLevel({{20.0, nan}}, {7, {23.0, 23.0}, 23.0, 23.0, 0.25});
    EXPECT_TRUE(std::isnan(v.landingDbm));
    EXPECT_FALSE(v.passed);
    // The tolerance's magnitude counts; its edges pass.
    EXPECT_TRUE(JudgeTxLevel({}, {1, {10.0, 10.0}, 9.75, 10.0, -0.25}).passed);
}

TEST(TxLevelLanding, TheFailureLineNamesBandLevelAndLimits) {
    TxLevelVerdict v;
    v.level = 7;
    v.targetDbm = 23.1;
    v.landingDbm = 21.15;
    v.lowerDbm = 22.85;
    v.upperDbm = 23.35;
    EXPECT_EQ(TxLevelFailureLine("WCDMA", "1", v),
              "WCDMA band 1 level 7: aiming at 23.100 dBm the phone lands at 21.150 dBm, outside "
              "the limits 22.850 to 23.350 dBm");
}

// A band judged twice in one sweep (a second pass over it) is named once; a taken failure
// leaves nothing for the next sweep.
TEST(TxLevelLanding, FailedBandsAreNamedOnceAndForgottenWhenTaken) {
    TxLevelFailedBands bands;
    EXPECT_FALSE(bands.TakeFailure(0, "C2K"));
    bands.Add("0");
    bands.Add("10");
    bands.Add("0");
    EXPECT_TRUE(bands.Has("10"));
    EXPECT_FALSE(bands.Has("1"));
    EXPECT_EQ(bands.Line("C2K"), "C2K Tx levels failed in band 0, band 10");
    EXPECT_TRUE(bands.TakeFailure(0, "C2K"));
    EXPECT_TRUE(bands.Empty());
    EXPECT_FALSE(bands.TakeFailure(0, "C2K"));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
