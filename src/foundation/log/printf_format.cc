#include "foundation/log/printf_format.h"

#include <langinfo.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/log/short_copy.h"

namespace QUORCalibrationLibrary {
namespace {

// The largest precision formatted here; printf has no limit, but nothing logs more.
constexpr int kMaxPrecision = 60;
// The longest number text made here: a sign, 309 integer digits of a double, the point and
// the decimals.
constexpr size_t kLongestNumber = 32 + kMaxPrecision + 320;

// Writes into a bounded text; past its end only the failure is kept.
class Output {
  public:
    Output(char* out, size_t size) : m_next(out), m_end(out + size - 1) {}

    bool Put(const char* text, size_t length) {
        if (length > static_cast<size_t>(m_end - m_next)) {
            return false;
        }
        CopyShort(m_next, text, length);
        m_next += length;
        return true;
    }
    bool Fill(char c, size_t count) {
        if (count > static_cast<size_t>(m_end - m_next)) {
            return false;
        }
        std::memset(m_next, c, count);
        m_next += count;
        return true;
    }
    // Puts the text in a field of `width`: blanks before it, blanks after it (left), or zeros
    // after its sign (zeros).
    bool Field(const char* text, size_t length, size_t width, bool left, bool zeros) {
        const size_t padding = width > length ? width - length : 0;
        if (padding == 0) {
            return Put(text, length);
        }
        if (left) {
            return Put(text, length) && Fill(' ', padding);
        }
        if (zeros) {
            const size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
            return Put(text, sign) && Fill('0', padding) && Put(text + sign, length - sign);
        }
        return Fill(' ', padding) && Put(text, length);
    }
    // Puts the text that `make(begin)` writes from `begin` (returning its end; at most
    // `longest` bytes) in a field of `width`. Without padding it is written in place: digits
    // copied out of a buffer just written byte by byte would wait for those stores.
    template <class Make>
    bool Made(size_t longest, size_t width, bool left, bool zeros, Make&& make) {
        if (width == 0 && longest <= static_cast<size_t>(m_end - m_next)) {
            char* end = make(m_next);
            if (end == nullptr) {
                return false;
            }
            m_next = end;
            return true;
        }
        char number[kLongestNumber];
        const char* end = make(number);
        return end != nullptr &&
               Field(number, static_cast<size_t>(end - number), width, left, zeros);
    }
    // Copies the format's text up to its next "%" or its end; false when it does not fit.
    bool Literal(const char*& p) {
        const char* stop = strchrnul(p, '%');
        const bool fits = Put(p, static_cast<size_t>(stop - p));
        p = stop;
        return fits;
    }
    char* Next() const { return m_next; }

  private:
    char* m_next;
    char* m_end;  // the place of the terminator when the text fills the buffer
};

enum class Width { kInt, kLong, kLongLong, kSize };

bool DecimalPointIsDot() {
    const char* point = nl_langinfo(RADIXCHAR);
    return point != nullptr && point[0] == '.' && point[1] == '\0';
}

// Writes the integer part and `Digits` decimals of a number scaled by 10^Digits (the divisor
// a constant, so the compiler turns the divisions into multiplications).
template <int Digits>
char* PutScaled(char* next, uint64_t rounded) {
    constexpr uint64_t kScale = [] {
        uint64_t scale = 1;
        for (int i = 0; i < Digits; ++i) {
            scale *= 10;
        }
        return scale;
    }();
    next = std::to_chars(next, next + 24, rounded / kScale).ptr;
    if (Digits > 0) {
        *next++ = '.';
        uint64_t decimals = rounded % kScale;
        for (int i = Digits - 1; i >= 0; --i) {
            next[i] = static_cast<char>('0' + decimals % 10);
            decimals /= 10;
        }
        next += Digits;
    }
    return next;
}

template <int... Digits>
constexpr std::array<char* (*)(char*, uint64_t), sizeof...(Digits)> ScaledWriters(
    std::integer_sequence<int, Digits...>) {
    return {&PutScaled<Digits>...};
}

constexpr auto kScaledWriters = ScaledWriters(std::make_integer_sequence<int, 10>());
constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The fixed-point digits of `value` with `digits` decimals, the way printf rounds them (to
// the nearest, a tie to even), when a double product tells them for certain: the scaled value
// is below 2^53 and not within its own rounding error of a half. Otherwise null, and the
// caller asks std::to_chars, which works on the exact binary value.
char* QuickFixed(char* out, double value, int digits) {
    if (digits < 0 || digits >= static_cast<int>(kScaledWriters.size())) {
        return nullptr;
    }
    const double scaled = std::fabs(value) * kScales[digits];
    if (!(scaled < 9007199254740992.0)) {
        return nullptr;
    }
    const uint64_t whole = static_cast<uint64_t>(scaled);  // scaled is not negative
    const double fraction = scaled - static_cast<double>(whole);  // exact below 2^53
    // One unit in the last place of `scaled` is at most scaled * 2^-52.
    if (std::fabs(fraction - 0.5) <= scaled * 2.3e-16) {
        return nullptr;
    }
    const uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
    char* next = out;
    if (std::signbit(value)) {
        *next++ = '-';
    }
    return kScaledWriters[static_cast<size_t>(digits)](next, rounded);
}

// The text of the format, or -1 when it does not fit or a conversion is left to vsnprintf.
int FormatCommon(char* out, size_t size, const char* fmt, va_list args) {
    Output text(out, size);
    const char* p = fmt;
    for (;;) {
        if (!text.Literal(p)) {
            return -1;
        }
        if (*p == '\0') {
            break;
        }
        ++p;
        if (*p == '%') {
            if (!text.Put("%", 1)) {
                return -1;
            }
            ++p;
            continue;
        }
        bool left = false;
        bool zeros = false;
        for (;; ++p) {
            if (*p == '-') {
                left = true;
            } else if (*p == '0') {
                zeros = true;
            } else {
                break;
            }
        }
        size_t width = 0;
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + static_cast<size_t>(*p - '0');
            if (width > 4096) {
                return -1;
            }
            ++p;
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = va_arg(args, int);  // negative: as if none was given
                ++p;
            } else {
                precision = 0;
                while (*p >= '0' && *p <= '9') {
                    precision = precision * 10 + (*p - '0');
                    if (precision > 1 << 20) {
                        return -1;
                    }
                    ++p;
                }
            }
        }
        Width length = Width::kInt;
        if (*p == 'l') {
            ++p;
            length = Width::kLong;
            if (*p == 'l') {
                ++p;
                length = Width::kLongLong;
            }
        } else if (*p == 'z') {
            ++p;
            length = Width::kSize;
        }
        const char conversion = *p++;
        switch (conversion) {
            case 'd':
            case 'i': {
                if (precision >= 0) {
                    return -1;
                }
                long long value;
                switch (length) {
                    case Width::kInt:
                        value = va_arg(args, int);
                        break;
                    case Width::kLong:
                        value = va_arg(args, long);
                        break;
                    case Width::kLongLong:
                        value = va_arg(args, long long);
                        break;
                    default:
                        value = static_cast<long long>(va_arg(args, size_t));
                        break;
                }
                // A sign and the 19 digits of a long long.
                if (!text.Made(20, width, left, zeros, [value](char* at) {
                        return std::to_chars(at, at + 20, value).ptr;
                    })) {
                    return -1;
                }
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                if (precision >= 0) {
                    return -1;
                }
                unsigned long long value;
                switch (length) {
                    case Width::kInt:
                        value = va_arg(args, unsigned int);
                        break;
                    case Width::kLong:
                        value = va_arg(args, unsigned long);
                        break;
                    case Width::kLongLong:
                        value = va_arg(args, unsigned long long);
                        break;
                    default:
                        value = va_arg(args, size_t);
                        break;
                }
                // The 20 digits of an unsigned long long.
                if (!text.Made(20, width, left, zeros, [value, conversion](char* at) {
                        char* end =
                            std::to_chars(at, at + 20, value, conversion == 'u' ? 10 : 16).ptr;
                        if (conversion == 'X') {
                            for (char* c = at; c != end; ++c) {
                                if (*c >= 'a' && *c <= 'f') {
                                    *c = static_cast<char>(*c - 'a' + 'A');
                                }
                            }
                        }
                        return end;
                    })) {
                    return -1;
                }
                break;
            }
            case 'c': {
                if (length != Width::kInt || zeros || precision >= 0) {
                    return -1;
                }
                const char c = static_cast<char>(va_arg(args, int));
                if (!text.Field(&c, 1, width, left, false)) {
                    return -1;
                }
                break;
            }
            case 's': {
                if (length != Width::kInt || zeros) {
                    return -1;
                }
                const char* value = va_arg(args, const char*);
                if (value == nullptr) {
                    return -1;  // printf's own spelling
                }
                const size_t n = precision >= 0 ? strnlen(value, static_cast<size_t>(precision))
                                                : std::strlen(value);
                if (!text.Field(value, n, width, left, false)) {
                    return -1;
                }
                break;
            }
            case 'f': {
                if (length == Width::kLongLong || length == Width::kSize) {
                    return -1;
                }
                const double value = va_arg(args, double);
                const int digits = precision < 0 ? 6 : precision;
                if (!std::isfinite(value) || digits > kMaxPrecision || !DecimalPointIsDot()) {
                    return -1;
                }
                if (!text.Made(kLongestNumber, width, left, zeros, [value, digits](char* at) {
                        char* end = QuickFixed(at, value, digits);
                        if (end == nullptr) {
                            const auto made = std::to_chars(at, at + kLongestNumber, value,
                                                            std::chars_format::fixed, digits);
                            end = made.ec == std::errc() ? made.ptr : nullptr;
                        }
                        return end;
                    })) {
                    return -1;
                }
                break;
            }
            default:
                return -1;
        }
    }
    *text.Next() = '\0';
    return static_cast<int>(text.Next() - out);
}

}  // namespace

int FormatPrintf(char* out, size_t size, const char* fmt, va_list args) {
    if (fmt == nullptr) {
        return -1;
    }
    if (out != nullptr && size > 0 && size <= INT32_MAX) {
        va_list copy;
        va_copy(copy, args);
        const int length = FormatCommon(out, size, fmt, copy);
        va_end(copy);
        if (length >= 0) {
            return length;
        }
    }
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(out, size, fmt, copy);
    va_end(copy);
    return length;
}

}  // namespace QUORCalibrationLibrary
