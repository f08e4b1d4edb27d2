#include "items/c2k/c2k_hex_byte_list.h"

#include <cstdio>

namespace QUORCalibrationLibrary {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

uint32_t ParseHexByteList(const char* text, uint8_t* out, uint32_t max) {
    if (text == nullptr || out == nullptr || max == 0) {
        return 0;
    }
    uint32_t count = 0;
    int high = -1;           // the first digit of a byte begun
    bool afterByte = false;  // the last character completed a byte
    for (const char* p = text; *p != '\0'; ++p) {
        const int digit = HexValue(*p);
        if (digit >= 0) {
            if (afterByte) {
                break;  // a third digit in a row
            }
            if (high < 0) {
                high = digit;
                continue;
            }
            out[count++] = static_cast<uint8_t>(high << 4 | digit);
            high = -1;
            afterByte = true;
            if (count == max) {
                break;
            }
            continue;
        }
        if (*p == ' ' && high < 0) {
            afterByte = false;
            continue;
        }
        break;  // a blank after one digit, or another character
    }
    return count;
}

std::string FormatHexByteList(const uint8_t* bytes, uint32_t count) {
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", bytes[i]);
        if (i != 0) {
            text += ' ';
        }
        text += byte;
    }
    return text;
}

}  // namespace QUORCalibrationLibrary
