// A Tx sub-band's weightings: the Q14 field, which of the two a PCL takes, and the phone
// without low-power weighting.

#include "items/gsm/subband_weighting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace QUORCalibrationLibrary {
namespace {

TEST(SubbandWeighting, AWeightingIsAQ14FieldThatNeverWraps) {
    struct Case {
        const char* what;
        double weighting;
        uint16_t field;
    } const cases[] = {
        {"unweighted", 1.0, 16384},
        {"truncated toward zero", 0.99999, 16383},
        {"a quarter", 0.25, 4096},
        {"below 0 is 0", -0.5, 0},
        {"4 is past the field's top", 4.0, 65535},
        {"far past it", 1e9, 65535},
        {"not a number stays unweighted", std::numeric_limits<double>::quiet_NaN(), 16384},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeSubbandWeighting(c.weighting), c.field) << c.what;
    }
    EXPECT_DOUBLE_EQ(DecodeSubbandWeighting(16384), 1.0);
    EXPECT_DOUBLE_EQ(DecodeSubbandWeighting(24576), 1.5);
    EXPECT_DOUBLE_EQ(DecodeSubbandWeighting(EncodeSubbandWeighting(1.25)), 1.25);
}

TEST(SubbandWeighting, ThePclsBelowTheMidLevelTakeTheHighPowerWeighting) {
    EXPECT_TRUE(TakesHighPowerWeighting(8, 9));
    EXPECT_FALSE(TakesHighPowerWeighting(9, 9));
    EXPECT_FALSE(TakesHighPowerWeighting(15, 9));

    uint16_t high = 1;
    uint16_t low = 2;
    StoreSubbandWeighting(high, low, true, true, uint16_t{300});
    EXPECT_EQ(high, 300);
    EXPECT_EQ(low, 2);
    StoreSubbandWeighting(high, low, false, true, uint16_t{400});
    EXPECT_EQ(high, 300);
    EXPECT_EQ(low, 400);
}

// Without low-power weighting the sub-band has one weighting: the low-power field follows
// whatever is stored.
TEST(SubbandWeighting, APhoneWithoutLowPowerWeightingKeepsOneWeighting) {
    int16_t high = 1;
    int16_t low = 2;
    StoreSubbandWeighting(high, low, true, false, int16_t{500});
    EXPECT_EQ(high, 500);
    EXPECT_EQ(low, 500);
    StoreSubbandWeighting(high, low, false, false, int16_t{600});
    EXPECT_EQ(high, 500);
    EXPECT_EQ(low, 600);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
