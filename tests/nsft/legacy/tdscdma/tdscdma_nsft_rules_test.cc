#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

// The phone's counters against a baseline: the rate is a floating-point ratio of the growths,
// a counter that restarted becomes the baseline, and a requirement of 0 bits still needs one.
TEST(TdscdmaBitCountBer, RateOfTheGrowthSinceTheBaseline) {
    struct Case {
        const char* name;
        uint32_t required;
        uint32_t baseBits, baseErrors;
        uint32_t bits, errors;
        bool result;
        double pct;
    };
    const Case cases[] = {
        {"19 errors in 10,000 bits are 0.19 %, not 0", 1000, 0, 0, 10000, 19, true, 0.19},
        {"one error in 2,000 bits", 1000, 4000, 2, 6000, 3, true, 0.05},
        {"fewer bits than required", 10000, 0, 0, 8000, 4, false, 0.0},
        {"a requirement of 0 still needs a bit", 0, 500, 1, 500, 1, false, 0.0},
        {"a counter below the baseline restarted", 100, 9000, 9, 2000, 1, false, 0.0},
        {"errors below the baseline restarted", 100, 1000, 9, 3000, 1, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdscdmaBitCountBer ber(c.required);
        ber.SetBaseline(c.baseBits, c.baseErrors);
        const std::optional<double> pct = ber.Add(c.bits, c.errors);
        ASSERT_EQ(pct.has_value(), c.result);
        if (c.result) {
            EXPECT_DOUBLE_EQ(*pct, c.pct);
        }
    }
}

TEST(TdscdmaBitCountBer, ARestartedCounterCountsFromItsNewValue) {
    TdscdmaBitCountBer ber(2000);
    ber.SetBaseline(50000, 40);
    EXPECT_FALSE(ber.Add(1000, 0).has_value());
    const std::optional<double> pct = ber.Add(3000, 1);
    ASSERT_TRUE(pct.has_value());
    EXPECT_DOUBLE_EQ(*pct, 0.05);
    EXPECT_EQ(ber.BitGrowth(), 2000u);
    EXPECT_EQ(ber.ErrorGrowth(), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
