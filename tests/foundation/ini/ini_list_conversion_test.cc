#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/ini/string_buffer_array.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kUntouched = 0x5A5A5A5A;

class ListConversion : public ::testing::Test {
  protected:
    // Runs a text-to-int conversion into a guarded array and returns the stored elements.
    template <class T, class Conversion>
    std::vector<T> Run(Conversion convert, const char* text, int capacity, int expectedCount) {
        std::vector<T> out(16, static_cast<T>(kUntouched));
        EXPECT_EQ((ini.*convert)(text, out.data(), capacity), expectedCount) << text;
        for (size_t i = expectedCount > 0 ? expectedCount : 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i], static_cast<T>(kUntouched)) << text << " wrote past " << i;
        }
        out.resize(expectedCount > 0 ? expectedCount : 0);
        return out;
    }
    TIniFile ini;  // no file: the conversions need none
};

TEST_F(ListConversion, TextToIntegerArrays) {
    using Ints = std::vector<int32_t>;
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "1, 2, -3", 10, 3), (Ints{1, 2, -3}));
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "1, 2, -3", 2, 2), (Ints{1, 2}));
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "-7", 10, 1), Ints{-7});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "8 9", 1, 1), Ints{8});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "", 10, 0), Ints{});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "abc;_", 10, 0), Ints{});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, nullptr, 10, 0), Ints{});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "4 5", 0, 0), Ints{});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "4 5", -1, 0), Ints{});
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "1-2 0x10 1.5e3", 10, 4),
              (Ints{1, 0, 10, 1}));
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray, "99999999999 -99999999999", 10, 2),
              (Ints{INT32_MAX, INT32_MIN}));
    // Bytes of 128 and above separate tokens like any other non-number byte.
    EXPECT_EQ(Run<int32_t>(&TIniFile::StringToIntArray,
                           "5\xC3\xA9"
                           "6\xFF-7",
                           10, 3),
              (Ints{5, 6, -7}));

    using UInts = std::vector<uint32_t>;
    EXPECT_EQ(Run<uint32_t>(&TIniFile::StringToUIntArray, "4294967295 -5 3.9 1e30", 10, 4),
              (UInts{4294967295u, 4294967291u, 3u, 0u}));
    EXPECT_EQ(Run<uint32_t>(&TIniFile::StringToUIntArrayDigits, "-5 12abc34 1.5", 10, 5),
              (UInts{5, 12, 34, 1, 5}));

    EXPECT_EQ(Run<int16_t>(&TIniFile::StringToShortArray, "40000 -7", 10, 2),
              (std::vector<int16_t>{-25536, -7}));
    EXPECT_EQ(Run<uint16_t>(&TIniFile::StringToUShortArray, "70000 -1", 10, 2),
              (std::vector<uint16_t>{4464, 65535}));
    EXPECT_EQ(Run<uint8_t>(&TIniFile::StringToByteArray, "256,257,-1", 10, 3),
              (std::vector<uint8_t>{0, 1, 255}));
    EXPECT_EQ(Run<int8_t>(&TIniFile::StringToSignedCharArray, "200,-3", 10, 2),
              (std::vector<int8_t>{-56, -3}));
}

TEST_F(ListConversion, TextToFloatsCharactersAndWords) {
    double d[4] = {};
    ASSERT_EQ(ini.StringToDoubleArray("1.5e3, -0.25;7", d, 4), 3);
    EXPECT_EQ(d[0], 1500.0);
    EXPECT_EQ(d[1], -0.25);
    EXPECT_EQ(d[2], 7.0);
    float f[2] = {};
    ASSERT_EQ(ini.StringToFloatArray("0.5 1e39", f, 2), 2);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_TRUE(std::isinf(f[1]));

    char c[4] = {'?', '?', '?', '?'};
    ASSERT_EQ(ini.StringToCharArray("A,B,Cx", c, 4), 3);
    EXPECT_EQ(std::string(c, 4), "ABC?");
    ASSERT_EQ(ini.StringToCharArray("\xC3\xA9z_9", c, 4), 2);
    EXPECT_EQ(std::string(c, 2), "z9");

    CStringBufferArray words(4, 4);
    char** buffers = words.GetBuffers();
    std::memset(buffers[3], 'z', 4);
    ASSERT_EQ(ini.StringToStringArray("LTE_B1, B3 LONGWORD", buffers, 4, 4), 4);
    EXPECT_STREQ(buffers[0], "LTE");
    EXPECT_STREQ(buffers[1], "B1");
    EXPECT_STREQ(buffers[2], "B3");
    EXPECT_EQ(std::string(buffers[3], 4), std::string("LON\0", 4));   // cut to fit
    EXPECT_EQ(std::string(buffers[1], 4), std::string("B1\0\0", 4));  // zero-filled
    // Every letter and digit belongs to a word, the first and last of the alphabet too.
    ASSERT_EQ(ini.StringToStringArray("ANT_Z a9z", buffers, 4, 4), 3);
    EXPECT_STREQ(buffers[0], "ANT");
    EXPECT_STREQ(buffers[1], "Z");
    EXPECT_STREQ(buffers[2], "a9z");
}

TEST_F(ListConversion, TokenLayoutAndLimits) {
    EXPECT_EQ(ini.CountNumbers("1 2 3x4"), 4);
    EXPECT_EQ(ini.CountNumbers(""), 0);

    char tokens[8];
    uint16_t offsets[4];
    ASSERT_EQ(ini.SplitNumbers(tokens, offsets, "12,3", sizeof tokens), 2);
    EXPECT_EQ(std::string(tokens, 6), std::string("\0"
                                                  "12\0"
                                                  "3\0",
                                                  6));
    EXPECT_EQ(offsets[0], 1);
    EXPECT_EQ(offsets[1], 4);
    EXPECT_EQ(offsets[2], 0xFFFF);

    // Only the first 32,766 bytes of a text are examined.
    const std::string digits(40000, '7');
    std::vector<char> all(TIniFile::kTokenBufferSize);
    std::vector<uint16_t> table(TIniFile::kTokenBufferSize);
    ASSERT_EQ(ini.SplitNumbers(all.data(), table.data(), digits.c_str(), 32768), 1);
    EXPECT_EQ(std::strlen(all.data() + table[0]), 32766u);
    EXPECT_EQ(table[1], 0xFFFF);
    const std::string tail = std::string(32762, ' ') + "5 6 7";  // the 7 lies beyond
    EXPECT_EQ(ini.CountNumbers(tail.c_str()), 2);

    // A size above the token buffer copies the buffer and no byte more.
    std::vector<char> wide(40000, 'g');
    std::vector<uint16_t> wideTable(20000, 0x4747);
    ASSERT_EQ(ini.SplitNumbers(wide.data(), wideTable.data(), "1 2", 40000), 2);
    EXPECT_EQ(std::string(wide.data(), 5), std::string("\0"
                                                       "1\0"
                                                       "2\0",
                                                       5));
    for (size_t i = TIniFile::kTokenBufferSize; i < wide.size(); ++i) {
        ASSERT_EQ(wide[i], 'g') << i;
    }
    for (size_t i = TIniFile::kTokenBufferSize / 2; i < wideTable.size(); ++i) {
        ASSERT_EQ(wideTable[i], 0x4747) << i;
    }
}

TEST_F(ListConversion, ArraysToText) {
    char* text = nullptr;
    const int32_t ints[] = {1, 2, 3};
    EXPECT_EQ(ini.IntArrayToString(&text, ints, 3, ','), 5);
    EXPECT_STREQ(text, "1,2,3");
    char* again = nullptr;
    EXPECT_EQ(ini.IntArrayToString(&again, ints, 1, ','), 1);
    EXPECT_EQ(again, text);  // one format buffer per object
    EXPECT_STREQ(text, "1");

    const uint32_t uints[] = {4294967295u, 0};
    const int16_t shorts[] = {-32768, 5};
    const uint16_t ushorts[] = {65535, 1};
    const int8_t chars[] = {-128, 127};
    const uint8_t bytes[] = {255, 0};
    const char letters[] = {'a', 'b'};
    const double doubles[] = {0.5, 1.25};
    const float floats[] = {1.5f};
    struct Case {
        std::function<int()> convert;
        const char* expected;
    };
    const Case cases[] = {
        {[&] { return ini.UIntArrayToString(&text, uints, 2, ';'); }, "4294967295;0"},
        {[&] { return ini.ShortArrayToString(&text, shorts, 2, ' '); }, "-32768 5"},
        {[&] { return ini.UShortArrayToString(&text, ushorts, 2, ','); }, "65535,1"},
        {[&] { return ini.CharArrayToString(&text, chars, 2, ','); }, "-128,127"},
        {[&] { return ini.ByteArrayToString(&text, bytes, 2, ','); }, "255,0"},
        {[&] { return ini.CharArrayToCharString(&text, letters, 2, ' '); }, "a b"},
        {[&] { return ini.DoubleArrayToString(&text, doubles, 2, ',', 2); }, "0.50,1.25"},
        {[&] { return ini.DoubleArrayToString(&text, doubles, 1, ',', -1); }, "0.500000"},
        {[&] { return ini.FloatArrayToString(&text, floats, 1, ',', 3); }, "1.500"},
        {[&] { return ini.IntArrayToString(&text, ints, 0, ','); }, ""},
        {[&] { return ini.IntArrayToString(&text, ints, -4, ','); }, ""},
        {[&] { return ini.IntArrayToString(&text, nullptr, 3, ','); }, ""},
    };
    for (const Case& c : cases) {
        text = nullptr;
        EXPECT_EQ(c.convert(), static_cast<int>(std::strlen(c.expected))) << c.expected;
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST_F(ListConversion, TextStopsAtTheLastWholeElementThatFits) {
    char* text = nullptr;
    const std::vector<int32_t> ints(2000, 123456789);  // ten bytes each with its separator
    const int length = ini.IntArrayToString(&text, ints.data(), 2000, ',');
    EXPECT_EQ(length, 409 * 10 - 1);
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(length));
    EXPECT_EQ(std::string(text + length - 10), ",123456789");

    const std::vector<double> huge(50, 1e300);  // 304 bytes each with two decimals
    const int hugeLength = ini.DoubleArrayToString(&text, huge.data(), 50, ';', 2);
    EXPECT_EQ(hugeLength, 13 * 305 - 1);
    EXPECT_EQ(text[hugeLength - 1], '0');
    EXPECT_EQ(text[hugeLength], '\0');

    // 301 integer digits, the point and 1,100 decimals: two of them fit.
    EXPECT_EQ(ini.DoubleArrayToString(&text, huge.data(), 3, ';', 1100), 2 * 1403 - 1);
}

TEST(StringBufferArray, ZeroFilledBuffers) {
    struct Case {
        uint32_t size;
        uint32_t count;
        uint32_t size_taken;
        uint32_t count_taken;
    };
    const Case cases[] = {{12, 10, 12, 10}, {0, 0, 1, 1}, {5, 0, 5, 1}};
    for (const Case& c : cases) {
        CStringBufferArray array(c.size, c.count);
        ASSERT_EQ(array.GetCount(), c.count_taken);
        ASSERT_EQ(array.GetSize(), c.size_taken);
        for (uint32_t i = 0; i < c.count_taken; ++i) {
            ASSERT_NE(array.GetBuffers()[i], nullptr);
            EXPECT_EQ(std::string(array.GetBuffers()[i], c.size_taken),
                      std::string(c.size_taken, '\0'));
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
