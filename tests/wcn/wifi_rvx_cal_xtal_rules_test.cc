// The crystal trims' rules without a phone: the tolerance test, the bisection and the C2 step,
// the word range, the tolerance the phone takes, the Rx antennas and the result words.

#include "wcn/wifi_rvx_cal_xtal_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

using namespace wifi_rvx_xtal;

TEST(WifiRvxXtalRules, TheToleranceIncludesItsEndsAndCountsItsSize) {
    const struct {
        double error, tolerance;
        bool pass;
    } rows[] = {{1.0, 1.0, true},   {-1.0, 1.0, true}, {1.0001, 1.0, false}, {0.0, 0.0, true},
                {0.01, 0.0, false}, {0.5, -1.0, true}, {-1.5, 1.0, false}};
    for (const auto& r : rows)
        EXPECT_EQ(WithinTolerance(r.error, r.tolerance), r.pass) << r.error << " " << r.tolerance;
    EXPECT_EQ(ToleranceHundredths(0.257), 25);
    EXPECT_EQ(ToleranceHundredths(1.0), 100);
    EXPECT_EQ(ToleranceHundredths(-0.257), -25);
    EXPECT_EQ(ToleranceHundredths(0.29), static_cast<int32_t>(0.29 * 100.0));
}

TEST(WifiRvxXtalRules, TheBisectionHalvesTowardZeroFromItsFixedBounds) {
    Bisection b;
    EXPECT_EQ(b.Next(10, 2.0), 37);   // left 10
    EXPECT_EQ(b.Next(37, -1.5), 23);  // right 37
    EXPECT_EQ(b.Next(23, 0.0), 30);   // no error moves the left bound
    Bisection down;
    down.right = -1;
    EXPECT_EQ(down.Next(-64, 1.0), -32);  // truncation toward zero, not -33
    EXPECT_EQ(StepC2(-5, 1, 0.0), -4);
    EXPECT_EQ(StepC2(-5, 3, -0.1), -8);
}

// The bounds start at -64 and 64, narrowed to the compensations whose words the phone can take
// (its frequency part plus the compensation within 0..127).
TEST(WifiRvxXtalRules, TheBisectionStaysWithinTheWordsThePhoneCanTake) {
    Bisection low = BisectionFor(30);
    EXPECT_EQ(low.left, -30);
    EXPECT_EQ(low.right, 64);
    EXPECT_EQ(low.Next(0, -1.0), -15);  // word 15, not the -2 of the bounds -64 and 0
    Bisection high = BisectionFor(100);
    EXPECT_EQ(high.left, -64);
    EXPECT_EQ(high.right, 27);
    EXPECT_EQ(high.Next(0, 1.0), 13);
    EXPECT_EQ(BisectionFor(64).left, -64);
    EXPECT_EQ(BisectionFor(64).right, 63);
    EXPECT_EQ(BisectionFor(63).right, 64);
}

TEST(WifiRvxXtalRules, AWordMustLieWithinTheCapacitorsRange) {
    EXPECT_TRUE(WordInRange(100, 27));
    EXPECT_FALSE(WordInRange(100, 28));  // 128
    EXPECT_TRUE(WordInRange(10, -10));
    EXPECT_FALSE(WordInRange(10, -11));  // -1
    EXPECT_FALSE(WordInRange(0xFFFFFFFFu, 1));
}

TEST(WifiRvxXtalRules, RxAntennasByTheCaseAnt) {
    const struct {
        int32_t ant;
        uint32_t swap, mimo, path, nss;
    } rows[] = {{0, 0, 0, 0, 0}, {1, 0, 1, 1, 1}, {2, 0, 2, 0, 0},
                {2, 1, 2, 0, 1}, {3, 0, 4, 1, 1}, {4, 1, 4, 1, 1}};
    for (const auto& r : rows) {
        const RxAntenna a = RxAntennaOf(r.ant, r.swap);
        EXPECT_EQ(a.antMimo, r.mimo) << r.ant;
        EXPECT_EQ(a.path, r.path) << r.ant;
        EXPECT_EQ(a.nssSwap, r.nss) << r.ant << " " << r.swap;
    }
}

TEST(WifiRvxXtalRules, ResultWordsAreReadWithinTheirRecord) {
    WifiPLCalibrationCnf confirm{};
    std::memcpy(confirm.outputParam, "XTAL OK", 8);
    confirm.outputParamCount = 2;
    EXPECT_EQ(ResultText(confirm), "XTAL OK");
    EXPECT_EQ(ResultWordCount(confirm), 2u);
    // No NUL at all: the text ends with the 400 bytes.
    std::memset(confirm.outputParam, 'A', sizeof confirm.outputParam);
    EXPECT_EQ(ResultText(confirm), std::string(400, 'A'));
    confirm.outputParamCount = 100;
    EXPECT_EQ(ResultWordCount(confirm), 100u);
    confirm.outputParamCount = 101;
    EXPECT_FALSE(ResultWordCount(confirm).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
