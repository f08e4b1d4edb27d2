#include "foundation/log/printf_format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

// The largest precision formatted here; printf has no limit, but nothing logs more.
constexpr int kMaxPrecision = 60;

// Writes into a bounded text; past its end only the failure is kept.
class Output {
  public:
    Output(char* out, size_t size) : m_next(out), m_end(out + size - 1) {}

    bool Put(const char* text, size_t length) {
        if (length > static_cast<size_t>(m_end - m_next)) {
            return false;
        }
        std::memcpy(m_next, text, length);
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
    char* Next() const { return m_next; }

  private:
    char* m_next;
    char* m_end;  // the place of the terminator when the text fills the buffer
};

enum class Width { kInt, kLong, kLongLong, kSize };

bool DecimalPointIsDot() {
    const std::lconv* conventions = std::localeconv();
    return conventions != nullptr && conventions->decimal_point != nullptr &&
           conventions->decimal_point[0] == '.' && conventions->decimal_point[1] == '\0';
}

// The text of the format, or -1 when it does not fit or a conversion is left to vsnprintf.
int FormatCommon(char* out, size_t size, const char* fmt, va_list args) {
    Output text(out, size);
    const char* p = fmt;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            if (!text.Put(p, std::strlen(p))) {
                return -1;
            }
            break;
        }
        if (!text.Put(p, static_cast<size_t>(percent - p))) {
            return -1;
        }
        p = percent + 1;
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
        char number[32 + kMaxPrecision + 320];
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
                const auto made = std::to_chars(number, number + sizeof number, value);
                if (!text.Field(number, static_cast<size_t>(made.ptr - number), width, left,
                                zeros)) {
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
                const auto made = std::to_chars(number, number + sizeof number, value,
                                                conversion == 'u' ? 10 : 16);
                if (conversion == 'X') {
                    for (char* c = number; c != made.ptr; ++c) {
                        if (*c >= 'a' && *c <= 'f') {
                            *c = static_cast<char>(*c - 'a' + 'A');
                        }
                    }
                }
                if (!text.Field(number, static_cast<size_t>(made.ptr - number), width, left,
                                zeros)) {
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
                const auto made = std::to_chars(number, number + sizeof number, value,
                                                std::chars_format::fixed, digits);
                if (made.ec != std::errc() ||
                    !text.Field(number, static_cast<size_t>(made.ptr - number), width, left,
                                zeros)) {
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
