#include "foundation/log/printf_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

struct Formatted {
    int result;
    std::string text;
};

Formatted Ours(size_t size, const char* fmt, ...) {
    std::string buffer(size + 1, '\x7f');
    va_list args;
    va_start(args, fmt);
    const int result = FormatPrintf(buffer.data(), size, fmt, args);
    va_end(args);
    return {result, size > 0 ? std::string(buffer.c_str()) : std::string()};
}

Formatted Theirs(size_t size, const char* fmt, ...) {
    std::string buffer(size + 1, '\x7f');
    va_list args;
    va_start(args, fmt);
    const int result = std::vsnprintf(buffer.data(), size, fmt, args);
    va_end(args);
    return {result, size > 0 ? std::string(buffer.c_str()) : std::string()};
}

// Both formatters on the same arguments, with a buffer that fits and one that is too small.
#define EXPECT_SAME_AS_PRINTF(fmt, ...)                                     \
    do {                                                                    \
        for (const size_t size : {size_t{512}, size_t{7}, size_t{1}}) {     \
            const Formatted ours = Ours(size, fmt, __VA_ARGS__);            \
            const Formatted theirs = Theirs(size, fmt, __VA_ARGS__);        \
            EXPECT_EQ(ours.result, theirs.result) << fmt << " in " << size; \
            EXPECT_EQ(ours.text, theirs.text) << fmt << " in " << size;     \
        }                                                                   \
    } while (false)

TEST(PrintfFormat, CommonConversionsGivePrintfsBytes) {
    EXPECT_SAME_AS_PRINTF("LTE B%d UL CH %d measured %.2f dBm (%s)", 3, 19575, 23.5, "pass");
    EXPECT_SAME_AS_PRINTF("%d|%i|%5d|%-5d|%05d|%-05d|", -42, 0, -7, 12, -3, 9);
    EXPECT_SAME_AS_PRINTF("%d %d", std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
    EXPECT_SAME_AS_PRINTF("%ld %lld %zu %lu", std::numeric_limits<long>::min(),
                          std::numeric_limits<long long>::max(), size_t{18446744073709551615u},
                          0ul);
    EXPECT_SAME_AS_PRINTF("%u %x %X %08X %-6x| %llx", 4294967295u, 0xbeefu, 0xbeefu, 0x1au, 0xfu,
                          0x123456789abcdefull);
    EXPECT_SAME_AS_PRINTF("%c%c%3c|%-3c|", 'a', 'Z', 'q', 'r');
    EXPECT_SAME_AS_PRINTF("[%s] [%10s] [%-10s] [%.3s] [%.*s] [%.*s]", "x", "right", "left",
                          "truncated", 4, "star precision", -1, "negative: whole");
    EXPECT_SAME_AS_PRINTF("%-30s%.3f", "Calibration Procedure", 12.3456);
    EXPECT_SAME_AS_PRINTF("100%% %s%%", "done");
    EXPECT_SAME_AS_PRINTF("%s", "");
    EXPECT_SAME_AS_PRINTF("no conversion at all%s", "");
}

TEST(PrintfFormat, FixedPointMatchesPrintfOverMagnitudesAndPrecisions) {
    EXPECT_SAME_AS_PRINTF("%f %lf %.0f %.1f %.2f", 0.0, -0.0, 0.5, 0.25, -0.005);
    EXPECT_SAME_AS_PRINTF("%.0f %.0f %.0f %.3f", 1.5, 2.5, -2.5, 1.0005);
    EXPECT_SAME_AS_PRINTF("%10.2f|%-10.2f|%010.2f|%010.2f", 3.14159, -3.14159, -3.14159, 2.0);
    EXPECT_SAME_AS_PRINTF("%f %.2f", 1e300, -1.7976931348623157e308);
    EXPECT_SAME_AS_PRINTF("%.20f %.60f", 0.1, 5e-324);
    // Decimal halves that a double holds only approximately, and exact binary halves.
    for (int k = -20000; k <= 20000; ++k) {
        for (const double value : {k / 1000.0, k / 8.0, k * 0.005, k / 1000.0 + 1e9}) {
            const int precision = (k & 3) + 1;
            const Formatted ours = Ours(512, "%.*f", precision, value);
            const Formatted theirs = Theirs(512, "%.*f", precision, value);
            ASSERT_EQ(ours.text, theirs.text) << precision << " " << value;
        }
    }
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 18);
    std::uniform_int_distribution<int> digits(0, 9);
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const int precision = digits(random);
        const Formatted ours = Ours(512, "%.*f", precision, value);
        const Formatted theirs = Theirs(512, "%.*f", precision, value);
        ASSERT_EQ(ours.text, theirs.text) << precision << " " << value;
        ASSERT_EQ(ours.result, theirs.result);
    }
}

TEST(PrintfFormat, OtherConversionsAndValuesAreLeftToPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_SAME_AS_PRINTF("%f %f %5.1f %F", inf, -inf, nan, inf);
    EXPECT_SAME_AS_PRINTF("%g %e %.3g %a", 0.0001234, 12345.678, 1e-10, 1.0);
    EXPECT_SAME_AS_PRINTF("%+d % d %#x %#o %o", 5, 5, 255u, 8u, 8u);
    EXPECT_SAME_AS_PRINTF("%hd %hhu %.5d %.3x %*d|%-*d|", 70000, 300, 42, 0xfu, 6, 7, 4, 8);
    EXPECT_SAME_AS_PRINTF("%s|%.3s|%10s", static_cast<const char*>(nullptr),
                          static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_SAME_AS_PRINTF("%05s|%-05s|%03c", "ab", "cd", 'e');
    EXPECT_SAME_AS_PRINTF("%Lf %p", 1.25L, static_cast<void*>(nullptr));
    EXPECT_SAME_AS_PRINTF("%ls|%lc", L"wide", static_cast<wint_t>(L'w'));
    EXPECT_SAME_AS_PRINTF("%.70f", 1.0 / 3.0);
    EXPECT_SAME_AS_PRINTF("trailing %", 0);
}

// Literal pieces and strings of every short length, and numbers that end at, just before or
// just past the end of the buffer.
TEST(PrintfFormat, PiecesOfEveryLengthAndNumbersAtTheBufferEnd) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN";
    for (size_t n = 0; n <= 40; ++n) {
        const std::string piece = letters.substr(0, n);
        const std::string fmt = piece + "%d" + piece + "%s|%llu %X%.3f";
        for (size_t size = 1; size <= 2 * n + 70; ++size) {
            const Formatted ours =
                Ours(size, fmt.c_str(), -123456789, piece.c_str(),
                     std::numeric_limits<unsigned long long>::max(), 0xbeefu, -2.5);
            const Formatted theirs =
                Theirs(size, fmt.c_str(), -123456789, piece.c_str(),
                       std::numeric_limits<unsigned long long>::max(), 0xbeefu, -2.5);
            ASSERT_EQ(ours.result, theirs.result) << n << " in " << size;
            ASSERT_EQ(ours.text, theirs.text) << n << " in " << size;
        }
    }
}

TEST(PrintfFormat, TextLongerThanTheBufferIsCutLikePrintf) {
    const std::string longText(300, 'y');
    for (const size_t size : {size_t{1}, size_t{2}, size_t{299}, size_t{300}, size_t{301}}) {
        const Formatted ours = Ours(size, "%s|%d", longText.c_str(), 12345);
        const Formatted theirs = Theirs(size, "%s|%d", longText.c_str(), 12345);
        EXPECT_EQ(ours.result, theirs.result) << size;
        EXPECT_EQ(ours.text, theirs.text) << size;
    }
    EXPECT_EQ(Ours(0, "%d", 123).result, 3);
    va_list none{};
    EXPECT_LT(FormatPrintf(nullptr, 0, nullptr, none), 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
