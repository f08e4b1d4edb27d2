#include "foundation/common/number_parsing.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace QUORCalibrationLibrary {
namespace {

// True when the first non-blank character of the text is a minus sign.
bool IsNegativeText(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return *text == '-';
}

bool Finish() {
    return errno == 0;
}

}  // namespace

bool StrToDouble(double* out, const char* text, char** end) {
    if (out == nullptr || text == nullptr) {
        return false;
    }
    errno = 0;
    *out = std::strtod(text, end);
    return Finish();
}

bool StrToLong(int32_t* out, const char* text, char** end, int base) {
    if (out == nullptr || text == nullptr) {
        return false;
    }
    errno = 0;
    const long long value = std::strtoll(text, end, base);
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) {
        *out = IsNegativeText(text) ? INT32_MIN : INT32_MAX;
        errno = ERANGE;
        return false;
    }
    *out = static_cast<int32_t>(value);
    return Finish();
}

bool StrToULong(uint32_t* out, const char* text, char** end, int base) {
    if (out == nullptr || text == nullptr) {
        return false;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(text, end, base);
    // The 64-bit parse has already negated a negative text; the magnitude must fit 32 bits.
    const bool negative = IsNegativeText(text);
    const unsigned long long magnitude = negative ? 0ull - value : value;
    if (errno == ERANGE || magnitude > UINT32_MAX) {
        *out = UINT32_MAX;
        errno = ERANGE;
        return false;
    }
    *out = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude))
                    : static_cast<uint32_t>(magnitude);
    return Finish();
}

bool StrToInt64(int64_t* out, const char* text, char** end, int base) {
    if (out == nullptr || text == nullptr) {
        return false;
    }
    errno = 0;
    *out = static_cast<int64_t>(std::strtoll(text, end, base));
    return Finish();
}

bool StrToUInt64(uint64_t* out, const char* text, char** end, int base) {
    if (out == nullptr || text == nullptr) {
        return false;
    }
    errno = 0;
    *out = static_cast<uint64_t>(std::strtoull(text, end, base));
    return Finish();
}

bool NextCommaToken(char** context, char* text, char** token) {
    if (context == nullptr || token == nullptr) {
        return false;
    }
    if (text == nullptr && *context == nullptr) {
        *token = nullptr;
        return false;
    }
    *token = strtok_r(text, ",", context);
    return *token != nullptr;
}

int ExtractFirstInteger(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* digit = text;
    while (*digit != '\0' && !std::isdigit(static_cast<unsigned char>(*digit))) {
        ++digit;
    }
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*digit)); ++digit) {
        value = value * 10 + (*digit - '0');
        if (value > INT32_MAX) {
            return INT32_MAX;
        }
    }
    return static_cast<int>(value);
}

std::string UIntToString(unsigned value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace QUORCalibrationLibrary
