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

}  // namespace
}  // namespace QUORCalibrationLibrary
