#include "portable/text_conversion.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(TextConversion, RoundTripsEveryPlane) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB6";  // a, e-acute, euro, U+1F4F6
    const std::wstring wide = Utf8ToWide(text);
    ASSERT_EQ(wide.size(), sizeof(wchar_t) >= 4 ? 4u : 5u);
    EXPECT_EQ(wide[1], L'\u00E9');
    EXPECT_EQ(WideToUtf8(wide), text);
}

TEST(TextConversion, InvalidBytesBecomeReplacementAndDecodingGoesOn) {
    struct Case {
        std::string in;
        std::wstring out;
    };
    const Case cases[] = {
        {"ab\xE9" "cd", L"ab\uFFFD" L"cd"},         // lone Latin-1 byte
        {"\xC3", L"\uFFFD"},                        // truncated sequence at the end
        {"\xC0\xAF" "x", L"\uFFFD\uFFFD" L"x"},     // overlong form
        {"\xED\xA0\x80" "y", L"\uFFFD\uFFFD\uFFFD" L"y"},  // encoded surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
    }
}

TEST(TextConversion, SequenceLength) {
    EXPECT_EQ(Utf8SequenceLength("A"), 1u);
    EXPECT_EQ(Utf8SequenceLength("\xE2\x82\xAC"), 3u);
    EXPECT_EQ(Utf8SequenceLength("\xE2\x82"), 0u);
    EXPECT_EQ(Utf8SequenceLength(""), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
