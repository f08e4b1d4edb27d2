#include "foundation/common/number_parsing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

TEST(NumberParsing, StrToLongKeepsThe32BitRange) {
    struct Case {
        const char* text;
        int base;
        int32_t value;
        bool ok;
        size_t endOffset;
    };
    const Case cases[] = {
        {"123", 10, 123, true, 3},
        {"  -42xyz", 10, -42, true, 5},
        {"2147483647", 10, INT32_MAX, true, 10},
        {"-2147483648", 10, INT32_MIN, true, 11},
        {"2147483648", 10, INT32_MAX, false, 10},
        {"-2147483649", 10, INT32_MIN, false, 11},
        {"99999999999999999999", 10, INT32_MAX, false, 20},
        {"-99999999999999999999", 10, INT32_MIN, false, 21},
        {"0x1F", 16, 31, true, 4},
        {"0x1F", 0, 31, true, 4},
        {"abc", 10, 0, true, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 7;
        char* end = nullptr;
        EXPECT_EQ(StrToLong(&value, c.text, &end, c.base), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.endOffset) << c.text;
        if (!c.ok) {
            EXPECT_EQ(errno, ERANGE) << c.text;
        }
    }
    int32_t value = 0;
    EXPECT_FALSE(StrToLong(&value, "12", nullptr, 1));  // invalid base
}

TEST(NumberParsing, StrToULongWrapsNegativesAndRefusesWhatExceeds32Bits) {
    struct Case {
        const char* text;
        int base;
        uint32_t value;
        bool ok;
    };
    const Case cases[] = {
        {"4294967295", 10, UINT32_MAX, true},
        {"4294967296", 10, UINT32_MAX, false},
        {"18446744073709551615", 10, UINT32_MAX, false},
        {"99999999999999999999999", 10, UINT32_MAX, false},
        {"-1", 10, UINT32_MAX, true},
        {"-4294967295", 10, 1, true},
        {"-4294967296", 10, UINT32_MAX, false},
        {" +17", 10, 17, true},
        {"0x10", 0, 16, true},
        {"ff", 16, 255, true},
        {"", 10, 0, true},
    };
    for (const Case& c : cases) {
        uint32_t value = 7;
        EXPECT_EQ(StrToULong(&value, c.text, nullptr, c.base), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberParsing, SixtyFourBitAndDoubleParsers) {
    int64_t signedValue = 0;
    EXPECT_TRUE(StrToInt64(&signedValue, "9223372036854775807", nullptr, 10));
    EXPECT_EQ(signedValue, INT64_MAX);
    EXPECT_FALSE(StrToInt64(&signedValue, "9223372036854775808", nullptr, 10));
    EXPECT_EQ(signedValue, INT64_MAX);

    uint64_t unsignedValue = 0;
    EXPECT_TRUE(StrToUInt64(&unsignedValue, "18446744073709551615", nullptr, 10));
    EXPECT_EQ(unsignedValue, UINT64_MAX);
    EXPECT_FALSE(StrToUInt64(&unsignedValue, "18446744073709551616", nullptr, 10));

    double number = 0;
    char* end = nullptr;
    const char* text = "0.1dB";
    EXPECT_TRUE(StrToDouble(&number, text, &end));
    EXPECT_DOUBLE_EQ(number, 0.1);
    EXPECT_STREQ(end, "dB");
    EXPECT_FALSE(StrToDouble(&number, "1e400", nullptr));
    EXPECT_FALSE(StrToDouble(nullptr, "1", nullptr));
    EXPECT_FALSE(StrToDouble(&number, nullptr, nullptr));
}

TEST(NumberParsing, CommaTokens) {
    char text[] = "a,b,,c";
    char* context = nullptr;
    char* token = nullptr;
    std::string seen;
    for (char* start = text; NextCommaToken(&context, start, &token); start = nullptr) {
        seen += std::string(token) + ";";
    }
    EXPECT_EQ(seen, "a;b;c;");
    EXPECT_FALSE(NextCommaToken(&context, nullptr, &token));

    char empty[] = ",,";
    context = nullptr;
    EXPECT_FALSE(NextCommaToken(&context, empty, &token));
    char* fresh = nullptr;
    EXPECT_FALSE(NextCommaToken(&fresh, nullptr, &token));
}

TEST(NumberParsing, ExtractFirstInteger) {
    const std::string longName = std::string(130, 'x') + "42";
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"WIFI_TX_11", 11},
        {"BT 2 3", 2},
        {"x-5y", 5},
        {"abc", 0},
        {"", 0},
        {nullptr, 0},
        {"t99999999999", INT32_MAX},
        {"007", 7},
        {longName.c_str(), 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFirstInteger(c.text), c.value) << (c.text ? c.text : "(null)");
    }
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    EXPECT_EQ(UIntToString(0), "0");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
