#include "foundation/common/text_format.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace QUORCalibrationLibrary {
namespace {

// Bits highest..0 of the value; a "|" follows each bit listed in bars.
std::string BitText(uint32_t value, int highest, uint16_t lowBit, uint16_t highBit,
                    uint16_t defaultHigh) {
    if (lowBit > 31 || highBit > 31 || lowBit > highBit) {
        lowBit = 0;
        highBit = defaultHigh;
    }
    std::string text;
    for (int bit = highest; bit >= 0; --bit) {
        if (bit < lowBit || bit > highBit) {
            text += '-';
        } else {
            text += ((value >> bit) & 1u) != 0 ? '1' : '0';
        }
        if (bit != 0 && bit % 8 == 0) {
            text += '|';
        }
    }
    return text;
}

// Writes 8-bit values as numbers, everything else as the stream does.
template <typename T>
void Write(std::ostringstream& out, T value) {
    if constexpr (sizeof(T) == 1) {
        out << static_cast<int>(value);
    } else {
        out << value;
    }
}

template <typename Iterator>
std::string Join(Iterator begin, Iterator end, const char* separator) {
    std::ostringstream out;
    for (Iterator it = begin; it != end; ++it) {
        if (it != begin && separator != nullptr) {
            out << separator;
        }
        Write(out, *it);
    }
    return out.str();
}

template <typename T>
std::string JoinArray(const T* values, uint32_t count, const char* separator) {
    return values != nullptr ? Join(values, values + count, separator) : std::string();
}

}  // namespace

std::string BitmapToString(uint32_t value, uint16_t lowBit, uint16_t highBit) {
    return BitText(value, 31, lowBit, highBit, 31);
}

std::string BitmapToString16(uint16_t value, uint16_t lowBit, uint16_t highBit) {
    return BitText(value, 15, lowBit, highBit, 15);
}

std::string JoinToString(const std::vector<unsigned int>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinToString(const std::vector<short>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinToString(const std::vector<unsigned short>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinToString(const std::vector<signed char>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinToString(const std::vector<unsigned char>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinToString(const std::set<unsigned short>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinToString(const std::vector<std::string>& values, const std::string& separator) {
    return Join(values.begin(), values.end(), separator.c_str());
}

std::string JoinFixedToString(const std::vector<double>& values, int decimals,
                              const std::string& separator) {
    std::vector<std::string> texts;
    for (const double value : values) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        texts.emplace_back(text);
    }
    return JoinToString(texts, separator);
}

std::string JoinArrayToString(const double* values, uint32_t count, const char* separator) {
    return JoinArray(values, count, separator);
}

std::string JoinArrayToString(const short* values, uint32_t count, const char* separator) {
    return JoinArray(values, count, separator);
}

std::string JoinArrayToString(const unsigned short* values, uint32_t count, const char* separator) {
    return JoinArray(values, count, separator);
}

std::string JoinArrayToString(const unsigned char* values, uint32_t count, const char* separator) {
    return JoinArray(values, count, separator);
}

std::string JoinArrayToString(const unsigned int* values, uint32_t count, const char* separator) {
    return JoinArray(values, count, separator);
}

std::string JoinArrayToString(const int* values, uint32_t count, const char* separator) {
    return JoinArray(values, count, separator);
}

void TrimLeadingControlChars(std::string& text) {
    size_t count = 0;
    while (count < text.size() && std::iscntrl(static_cast<unsigned char>(text[count]))) {
        ++count;
    }
    text.erase(0, count);
}

}  // namespace QUORCalibrationLibrary
