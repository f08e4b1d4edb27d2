#include "foundation/ini/ini_number_text.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace QUORCalibrationLibrary {
namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

}  // namespace

int32_t ParseIniInteger(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    while (IsCSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Accumulate as a negative number so that the lowest value has room.
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 - (*text - '0');
        if (value < kLowest) {
            value = kLowest - 1;  // stays out of range however many digits follow
        }
    }
    if (negative) {
        return value < kLowest ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(value);
    }
    if (value < -static_cast<int64_t>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(-value);
}

double ParseIniDouble(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    const locale_t classic = ClassicLocale();
    if (classic == static_cast<locale_t>(nullptr)) {
        return std::strtod(text, nullptr);
    }
    return strtod_l(text, nullptr, classic);
}

char* FormatIniFixed(char* first, char* last, double value, int decimals) {
    if (decimals < 0) {
        decimals = 6;
    } else if (decimals > kMaxIniDecimals) {
        decimals = kMaxIniDecimals;
    }
    const std::to_chars_result r =
        std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

std::string FormatIniFixed(double value, int decimals) {
    // The widest text: sign, 309 integer digits, point and the decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + kMaxIniDecimals + 8];
    char* end = FormatIniFixed(buffer, buffer + sizeof buffer, value, decimals);
    return end == nullptr ? std::string() : std::string(buffer, end);
}

}  // namespace QUORCalibrationLibrary
