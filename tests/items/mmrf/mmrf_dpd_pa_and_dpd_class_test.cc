// The DPD base's RAT bit and item text per RAT index.

#include <gtest/gtest.h>

#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfDpdPaAndDpd, TheRatIndexGivesTheRequestsBitAndTheItemText) {
    struct Case {
        uint32_t index;
        uint32_t mask;
        const char* text;
    };
    const Case cases[] = {
        {0, 0x1, "GSM RF DPD PA AND DPD CAIBRATION"},
        {2, 0x4, "C2K RF DPD PA AND DPD CAIBRATION"},
        {3, 0x8, "WCDMA RF DPD PA AND DPD CAIBRATION"},
        {5, 0x20, "LTE RF DPD PA AND DPD CAIBRATION"},
        {6, 0x40, ""},
    };
    for (const Case& c : cases) {
        const CMmrfDpdPaAndDpdClass base(c.index);
        EXPECT_EQ(base.RatMask(), c.mask) << c.index;
        EXPECT_STREQ(base.ItemText(), c.text) << c.index;
        EXPECT_EQ(base.RatIndex(), c.index);
    }
}

TEST(MmrfDpdPaAndDpd, TheUnitConvertersTruncateTowardZeroWhateverTheUnitByte) {
    const CMmrfDpdPaAndDpdClass base(4);
    struct Case {
        double db;
        int32_t q5;
        int32_t tenths;
    };
    const Case cases[] = {
        {-1.5, -48, -15}, {0.1, 3, 1}, {-0.04, -1, 0}, {23.99, 767, 239}, {0.0, 0, 0},
    };
    for (const Case& c : cases) {
        for (const uint8_t unit : {uint8_t{16}, uint8_t{32}}) {
            EXPECT_EQ(base.DbToQ5(c.db, unit), c.q5) << c.db;
            EXPECT_EQ(base.DbToQ5Short(c.db, unit), c.q5) << c.db;
        }
        EXPECT_EQ(CMmrfDpdPaAndDpdClass::DbToQ5Of(c.db), c.q5) << c.db;
        EXPECT_EQ(base.DbToTenths(c.db), c.tenths) << c.db;
    }
    EXPECT_DOUBLE_EQ(base.Q5ToDb(int16_t{-48}, 32), -1.5);
    EXPECT_DOUBLE_EQ(base.Q5ToDb(uint16_t{65488}, 16), 2046.5);  // unsigned: no sign
    EXPECT_DOUBLE_EQ(CMmrfDpdPaAndDpdClass::Q5ToDbOf(-48), -1.5);
    EXPECT_DOUBLE_EQ(base.TenthsToDb(1), 0.1);
    EXPECT_DOUBLE_EQ(base.TenthsToDb(-15), -1.5);
    // The 16-bit form is held to its range rather than wrapped.
    EXPECT_EQ(base.DbToQ5Short(1100.0, 32), 32767);
    EXPECT_EQ(base.DbToQ5Short(-1100.0, 32), -32768);
    EXPECT_EQ(base.DbToQ5(1100.0, 32), 35200);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
