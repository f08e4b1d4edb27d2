// The DPD lab RB allocations and downlink offsets, against the lab's own tables.

#include <gtest/gtest.h>

#include "lab/dpd_lab/dpd_lab_pusch_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using dpd_lab::LabDownlinkOffset100Khz;
using dpd_lab::LteRbSetting;
using dpd_lab::NrRbSetting;
using dpd_lab::RbSetting;

void ExpectRb(const std::optional<RbSetting>& got, const RbSetting& want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->rbLength, want.rbLength);
    EXPECT_EQ(got->rbStart, want.rbStart);
    EXPECT_EQ(got->sccRbLength, want.sccRbLength);
    EXPECT_EQ(got->sccRbStart, want.sccRbStart);
    EXPECT_EQ(got->grpdlyIdx, want.grpdlyIdx);
}

TEST(DpdLabRbSetting, LteCellsOfOneAndTwoCarriers) {
    struct Case {
        uint8_t bw, pattern;
        RbSetting want;
    };
    const Case cases[] = {
        {0, 0, {6, 0, 0, 0, 0}},      {0, 4, {1, 5, 0, 0, 0}},    {1, 0, {15, 0, 0, 0, 2}},
        {4, 3, {1, 0, 0, 0, 8}},      {5, 2, {18, 82, 0, 0, 13}}, {5, 4, {1, 99, 0, 0, 12}},
        {6, 0, {100, 0, 25, 0, 5}},   {6, 4, {0, 0, 1, 24, 0}},   {8, 1, {18, 0, 16, 0, 13}},
        {9, 0, {100, 0, 100, 0, 21}}, {9, 4, {0, 0, 1, 99, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << int(c.bw) << " pattern " << int(c.pattern));
        ExpectRb(LteRbSetting(c.bw, c.pattern), c.want);
    }
}

TEST(DpdLabRbSetting, NrCellsWithAndWithoutTheAlternativePatterns) {
    struct Case {
        uint8_t bw, pattern;
        bool nrPattern;
        RbSetting want;
    };
    const Case cases[] = {
        {2, 0, false, {2, 0, 0, 0, 3}},
        {2, 5, false, {12, 6, 0, 0, 3}},
        {5, 4, false, {100, 0, 0, 0, 16}},
        {5, 4, true, {106, 0, 0, 0, 16}},
        {5, 5, true, {53, 26, 0, 0, 15}},
        {11, 1, false, {2, 160, 0, 0, 28}},
        {14, 7, false, {1, 271, 0, 0, 14}},
        {14, 4, true, {273, 0, 0, 0, 20}},
        {14, 6, true, {1, 1, 0, 0, 14}},
        {6, 5, true, {67, 33, 0, 0, 3}},
        // The bandwidths the NR tests never send: all zero, with or without the alternative.
        {0, 4, false, {0, 0, 0, 0, 0}},
        {8, 4, true, {0, 0, 0, 0, 0}},
        {1, 7, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << int(c.bw) << " pattern " << int(c.pattern)
                                        << " alternative " << c.nrPattern);
        ExpectRb(NrRbSetting(c.bw, c.pattern, c.nrPattern), c.want);
    }
}

TEST(DpdLabRbSetting, CellsOutsideTheTablesAreNone) {
    EXPECT_FALSE(LteRbSetting(10, 0));
    EXPECT_FALSE(LteRbSetting(0, 5));
    EXPECT_FALSE(NrRbSetting(15, 0, false));
    EXPECT_FALSE(NrRbSetting(5, 8, true));
}

TEST(DpdLabDownlink, OffsetsOfTheLabBands) {
    const std::pair<uint16_t, int32_t> cases[] = {
        {1, 1900},  {65, 1900},  {25, 800}, {9, 950},  {22, 1000}, {66, 4000},
        {30, 450},  {7, 1200},   {74, 480}, {17, 300}, {13, -310}, {20, -410},
        {23, 1800}, {24, -1015}, {68, 550}, {72, 100}, {70, 3050}, {71, -460}};
    for (const auto& [band, offset] : cases) {
        SCOPED_TRACE(band);
        ASSERT_TRUE(LabDownlinkOffset100Khz(band).has_value());
        EXPECT_EQ(*LabDownlinkOffset100Khz(band), offset);
    }
    // TDD bands and the bands the lab has no offset of.
    for (uint16_t band : {38, 41, 14, 29, 32, 0}) {
        EXPECT_FALSE(LabDownlinkOffset100Khz(band)) << band;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
