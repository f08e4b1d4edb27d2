#include "foundation/bands/nr_slot_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

TEST(NrSlotFormat, TableHoldsFormatsZeroToFiftyFiveInOrder) {
    ASSERT_EQ(kNrSlotFormatCount, 56u);
    for (size_t i = 0; i < kNrSlotFormatCount; ++i) {
        EXPECT_EQ(kNrSlotFormatTable[i].format, i);
        const char* pattern = kNrSlotFormatTable[i].pattern;
        ASSERT_EQ(std::strlen(pattern), 14u) << i;
        EXPECT_EQ(std::strspn(pattern, "DUF"), 14u) << i;
    }
    EXPECT_STREQ(kNrSlotFormatTable[46].pattern, "DDDDDFUDDDDDFU");
    EXPECT_STREQ(kNrSlotFormatTable[54].pattern, "FFFFFFFDDDDDDD");
}

TEST(NrSlotFormat, FirstAndLastUplinkSymbol) {
    const struct {
        uint32_t format;
        bool found;
        uint32_t first, last;
    } cases[] = {
        {0, false, 0, 0},           {1, true, 0, 13},  {2, false, 0, 0},   {8, true, 13, 13},
        {10, true, 1, 13},          {15, true, 6, 13}, {28, true, 13, 13}, {34, true, 2, 13},
        {45, true, 8, 13},          {46, true, 6, 13}, {47, true, 3, 13},  {52, true, 6, 13},
        {54, false, 0, 0},          {55, true, 5, 7},  {56, false, 0, 0},  {255, false, 0, 0},
        {0xFFFFFFFFu, false, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t first = 99;
        uint32_t last = 99;
        EXPECT_EQ(GetNrSlotFormatFirstUplinkSymbol(c.format, &first), c.found) << c.format;
        EXPECT_EQ(GetNrSlotFormatLastUplinkSymbol(c.format, &last), c.found) << c.format;
        EXPECT_EQ(first, c.found ? c.first : 99u) << c.format;
        EXPECT_EQ(last, c.found ? c.last : 99u) << c.format;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
