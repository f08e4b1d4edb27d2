#include "lab/smart/nr_tool_spec.h"

#include <gtest/gtest.h>

#include "smart_char_test_support.h"

namespace QUORCalibrationLibrary {
namespace smart_char {
namespace {

// Bandwidth indices 0..12: 5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100 MHz; SCS indices
// 0..2: 15, 30, 60 kHz. Expected answers are those of the channel-bandwidth table of each band.
TEST(NrToolSpec, AnswersTheBandsChannelBandwidthsPerSpacing) {
    const struct {
        uint16_t band;
        uint8_t bw, scs;
        bool supported;
    } cases[] = {
        {78, 12, 1, true},   // 100 MHz at 30 kHz
        {78, 12, 0, false},  // 100 MHz at 15 kHz
        {78, 0, 1, false},   // n78 starts at 10 MHz
        {41, 4, 2, false},   // 25 MHz at 60 kHz
        {41, 5, 2, true},    // 30 MHz at 60 kHz
        {41, 4, 1, true},    // 25 MHz at 30 kHz
        {1, 0, 0, true},     // 5 MHz at 15 kHz
        {1, 0, 1, false},    // n1 at 30 kHz starts at 10 MHz
        {1, 7, 2, true},     // 50 MHz at 60 kHz
        {1, 8, 2, false},
        {46, 2, 0, false},  // n46 at 15 kHz: 10, 20 and 40 only
        {46, 6, 0, true},
        {48, 4, 0, false},  // n48 at 15 kHz: 5 to 20, 30 to 50
        {48, 5, 0, true},
        {51, 1, 1, false},  // n51 has no 30 kHz bandwidth
        {79, 2, 0, false},  // n79 at 15 kHz: 10, 20, 30 to 50
        {79, 3, 0, true},
        {90, 9, 1, false},  // n90 at 30 kHz: 10 to 60, 80 to 100
        {90, 10, 1, true},
        {255, 3, 0, true},
        {256, 3, 1, true},
        {256, 0, 1, false},
        {104, 3, 0, true},
        {104, 0, 0, false},
        {257, 3, 1, false},  // not in the table
        {4, 0, 0, false},
        {78, 13, 1, false},  // beyond the indices
        {78, 2, 3, false},
        // Each end and inner step of a row, at every spacing: n7 20 MHz, n34 5 to 15 (10 to
        // 15 at 30 kHz), n46 from 10 MHz, n66 up to 40 MHz, n77 15 kHz to 50 and 80 MHz at 30
        // and 60 kHz, n84 up to 50 MHz, n96 60 MHz at 30 and 60 kHz but not at 15.
        {7, 3, 1, true},
        {34, 1, 1, true},
        {34, 0, 1, false},
        {46, 1, 1, true},
        {66, 6, 1, true},
        {66, 7, 1, false},
        {77, 10, 2, true},
        {96, 8, 2, true},
        {7, 3, 0, true},
        {34, 1, 0, true},
        {34, 3, 0, false},
        {46, 1, 0, true},
        {66, 6, 0, true},
        {66, 7, 0, false},
        {77, 10, 1, true},
        {77, 8, 0, false},
        {84, 7, 0, true},
        {84, 8, 0, false},
        {96, 8, 1, true},
        {96, 8, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsToolSpecBandwidthSupported(0, c.band, c.bw, c.scs), c.supported)
            << "n" << c.band << " bw " << int{c.bw} << " scs " << int{c.scs};
    }
}

// A refusal names why: the band with the indices when the band is known, the band alone when
// it is not in the table; an answer of yes logs nothing.
class NrToolSpecLog : public smart_char_testing::SmartCharPhoneTest {};
TEST_F(NrToolSpecLog, ARefusalNamesTheBandAndItsIndices) {
    mmrf_testing::g_lines.clear();
    EXPECT_TRUE(IsToolSpecBandwidthSupported(Id(), 78, 12, 1));
    EXPECT_EQ(mmrf_testing::LinesWith("Tool spec not support"), 0u);
    EXPECT_FALSE(IsToolSpecBandwidthSupported(Id(), 78, 12, 0));
    EXPECT_EQ(mmrf_testing::LinesWith("Tool spec not support this band(78), cbwIdx(12), scsIdx(0)"),
              1u);
    EXPECT_FALSE(IsToolSpecBandwidthSupported(Id(), 257, 3, 1));
    EXPECT_EQ(mmrf_testing::LinesWith("Tool spec not support this band(257)"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Tool spec not support this band(257), "), 0u);
}

}  // namespace
}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
