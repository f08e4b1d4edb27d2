#include "foundation/common/text_format.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(TextFormat, BitmapToString) {
    struct Case {
        uint32_t value;
        uint16_t low;
        uint16_t high;
        const char* text;
    };
    const Case cases[] = {
        {0xA5, 0, 7, "--------|--------|--------|10100101"},
        {0xFFFFFFFF, 0xFFFF, 0xFFFF, "11111111|11111111|11111111|11111111"},
        {0x80000001, 31, 31, "1-------|--------|--------|--------"},
        {0x80000001, 5, 3, "10000000|00000000|00000000|00000001"},   // low above high
        {0x80000001, 0, 32, "10000000|00000000|00000000|00000001"},  // bound above 31
        {0x0F, 2, 5, "--------|--------|--------|--0011--"},
        {0x01000100, 8, 24, "-------1|00000000|00000001|--------"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitmapToString(c.value, c.low, c.high), c.text) << std::hex << c.value;
    }
}

TEST(TextFormat, BitmapToString16) {
    struct Case {
        uint16_t value;
        uint16_t low;
        uint16_t high;
        const char* text;
    };
    const Case cases[] = {
        {0xA5, 0, 7, "--------|10100101"},   {0x8001, 40, 40, "10000000|00000001"},
        {0x8001, 9, 3, "10000000|00000001"}, {0x8001, 15, 20, "1-------|--------"},
        {0xFFFF, 8, 8, "-------1|--------"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitmapToString16(c.value, c.low, c.high), c.text) << std::hex << c.value;
    }
}

TEST(TextFormat, JoinWritesEightBitValuesAsNumbers) {
    EXPECT_EQ(JoinToString(std::vector<unsigned char>{1, 2}, ", "), "1, 2");
    EXPECT_EQ(JoinToString(std::vector<signed char>{-1, 65}, ","), "-1,65");
    EXPECT_EQ(JoinToString(std::vector<unsigned int>{}, ","), "");
    EXPECT_EQ(JoinToString(std::vector<unsigned int>{4000000000u}, ","), "4000000000");
    EXPECT_EQ(JoinToString(std::vector<short>{-3, 4}, " "), "-3 4");
    EXPECT_EQ(JoinToString(std::vector<unsigned short>{65535, 0}, "/"), "65535/0");
    EXPECT_EQ(JoinToString(std::set<unsigned short>{3, 1, 2}, "-"), "1-2-3");

    const double doubles[] = {0.1, 2.5, 1e7};
    EXPECT_EQ(JoinArrayToString(doubles, 3, ","), "0.1,2.5,1e+07");
    EXPECT_EQ(JoinArrayToString(doubles, 0, ","), "");
    const unsigned char bytes[] = {255, 0};
    EXPECT_EQ(JoinArrayToString(bytes, 2, " "), "255 0");
    const short shorts[] = {-1, 2};
    EXPECT_EQ(JoinArrayToString(shorts, 2, nullptr), "-12");
    const unsigned short words[] = {7};
    EXPECT_EQ(JoinArrayToString(words, 1, ","), "7");
    const int signedWords[] = {-2147483647 - 1, 0, 255};
    EXPECT_EQ(JoinArrayToString(signedWords, 3, ","), "-2147483648,0,255");
    const unsigned int* none = nullptr;
    EXPECT_EQ(JoinArrayToString(none, 5, ","), "");
}

TEST(TextFormat, JoinWritesTextsAndFixedPointValues) {
    EXPECT_EQ(JoinToString(std::vector<std::string>{"0.9V", "", "3.4V"}, ","), "0.9V,,3.4V");
    EXPECT_EQ(JoinToString(std::vector<std::string>{}, ","), "");
    // As printf's "%.*f": rounded at the last decimal, negative zero kept.
    EXPECT_EQ(JoinFixedToString({-0.1875, 24.09375, 1.0 / 3}, 5, ","), "-0.18750,24.09375,0.33333");
    EXPECT_EQ(JoinFixedToString({2.5, -0.0}, 0, " "), "2 -0");
    EXPECT_EQ(JoinFixedToString({}, 5, ","), "");
}

TEST(TextFormat, TrimLeadingControlChars) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\r\n\tabc\n", "abc\n"},
        {"", ""},
        {"\x01\x02", ""},
        {" lead", " lead"},
        {"\x7F"
         "x",
         "x"},
    };
    for (Case c : cases) {
        TrimLeadingControlChars(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
