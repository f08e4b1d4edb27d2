// The DPD lab PA-bias utility's arithmetic against the values the setting texts and the
// bandwidths name.

#include <gtest/gtest.h>

#include <vector>

#include "lab/dpd_lab/dpd_lab_pa_bias_rules.h"

namespace QUORCalibrationLibrary {
namespace dpd_lab {
namespace {

// Runs the lab's three small calculations, the bias token parser, the Vcc sweep and the bandwidth
// classes, over literal rows of input and result. They are called as plain functions, so no phone,
// tester or configuration is set up and the tests share no state. A trace or message names the row
// that fails.
TEST(DpdLabPaBiasRules, BiasTokensAreHexAfterTheirPrefix) {
    struct Case {
        const char* token;
        bool ok;
        uint8_t value;
    };
    const Case cases[] = {
        {"0x1A", true, 26},  {"0X1A", true, 26}, {"0x00", true, 0},  {"0xff", true, 255},
        {"1A", true, 0},     {"7", true, 0},     {"", true, 0},      {"0x", true, 0},
        {"0x100", false, 0}, {"0x1G", false, 0}, {"0x 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // The 99 shows that the parser writes its output even when it refuses: "0x100" must return
        // false and leave 0, not 99.
        uint8_t value = 99;
        EXPECT_EQ(ParseBiasToken(c.token, &value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST(DpdLabPaBiasRules, VccSweepsOfOnePowerLevel) {
    struct Case {
        double start, stop, step;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {3.0, 3.4, 0.1, {3.0, 3.1, 3.2, 3.3, 3.4}},
        {3.0, 3.4, 0.2, {3.0, 3.2, 3.4}},
        {3.0, 3.45, 0.2, {3.0, 3.2, 3.4}},
        {3.0, 3.4, 0.0, {3.0}},
        {3.0, 3.4, -0.1, {3.0}},
        {3.3, 3.3, 0.1, {3.3}},
        {0.1, 5.2, 0.1, {}},  // all 52 levels of the table, checked by count below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.stop << " step " << c.step);
        std::vector<double> vcc;
        ASSERT_EQ(CalculateVccSweep(c.start, c.stop, c.step, &vcc), VccSweepFault::kNone);
        // An empty list asks for a count check only: 0.1 to 5.2 in steps of 0.1 is 51 steps, so 52
        // levels.
        if (c.expected.empty()) {
            ASSERT_EQ(vcc.size(), 52u);
            EXPECT_NEAR(vcc.back(), 5.2, 1e-9);
            continue;
        }
        ASSERT_EQ(vcc.size(), c.expected.size());
        for (size_t i = 0; i < vcc.size(); ++i) {
            EXPECT_NEAR(vcc[i], c.expected[i], 1e-9);
        }
    }
    std::vector<double> vcc;
    EXPECT_EQ(CalculateVccSweep(3.4, 3.0, 0.1, &vcc), VccSweepFault::kStopBelowStart);
    // Half that step makes 102 steps and so 103 levels, more than the 52 accepted above.
    EXPECT_EQ(CalculateVccSweep(0.1, 5.2, 0.05, &vcc), VccSweepFault::kTooMany);
    EXPECT_EQ(CalculateVccSweep(0.1, 0.2, 1e-12, &vcc), VccSweepFault::kTooMany);
    EXPECT_TRUE(vcc.empty());
}

TEST(DpdLabPaBiasRules, BandwidthClassBoundaries) {
    // The position is the bandwidth index: 0 to 5 give class 0, 6 to 11 class 1, 12 to 14 class 2.
    const uint16_t expected[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2};
    for (uint16_t b = 0; b < 15; ++b) {
        EXPECT_EQ(BandwidthClass(b), expected[b]) << b;
    }
}

}  // namespace
}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
