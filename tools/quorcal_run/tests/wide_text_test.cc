#include "wide_text.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

TEST(WideTextTest, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string narrow;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"out/run.log", L"out/run.log"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE2\x82\xAC 5", L"\u20AC 5"},
        {"\xF0\x9D\x84\x9E", std::wstring(1, static_cast<wchar_t>(0x1D11E))},
        {"a\xFF"
         "b",
         L"a\uFFFDb"},                                      // not a lead byte
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong form of '/'
        {"\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"x\xE2\x82", L"x\uFFFD\uFFFD"},                    // cut short at the end
        {"\xC3(", L"\uFFFD("},                              // continuation missing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.narrow), c.wide) << c.narrow;
    }
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
