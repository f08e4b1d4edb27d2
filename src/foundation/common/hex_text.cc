#include "foundation/common/hex_text.h"

#include <cstring>

namespace QUORCalibrationLibrary {

int HexCharToValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

uint32_t HexStringToUInt(const char* text) {
    uint32_t value = 0;
    if (text == nullptr) {
        return value;
    }
    for (; *text != '\0'; ++text) {
        const int digit = HexCharToValue(*text);
        if (digit >= 0) {
            value = value * 16 + static_cast<uint32_t>(digit);
        }
    }
    return value;
}

char NibbleToHexChar(uint8_t nibble) {
    return static_cast<char>(nibble <= 9 ? '0' + nibble : nibble + 55);
}

uint8_t HexCharToNibble(char c) {
    return static_cast<uint8_t>(c >= '0' && c <= '9' ? c - '0' : c - 55);
}

bool BytesToHexString(const uint8_t* bytes, uint32_t count, char* out, uint32_t outSize) {
    if (out == nullptr || (bytes == nullptr && count != 0)) {
        return false;
    }
    // Mends an overrun: a count of 0 still writes its terminator, so it needs one byte.
    const uint64_t needed = count == 0 ? 1 : 3ull * count;
    if (needed > outSize) {
        return false;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < count; ++i) {
        out[3 * i] = kDigits[bytes[i] >> 4];
        out[3 * i + 1] = kDigits[bytes[i] & 0x0F];
        out[3 * i + 2] = ' ';
    }
    out[count == 0 ? 0 : 3 * count - 1] = '\0';
    return true;
}

bool HexStringToBytes(const char* text, uint32_t length, uint8_t* out, uint32_t outSize) {
    if (length == 0) {
        return true;
    }
    if (text == nullptr || out == nullptr) {
        return false;
    }
    // Mends an overrun: every group but the last has its separator, so the text holds
    // (length + 1) / 3 bytes, one more than length / 3 counts when the last group is whole.
    if ((static_cast<uint64_t>(length) + 1) / 3 > outSize) {
        return false;
    }
    const size_t used = strnlen(text, length);
    uint32_t written = 0;
    for (size_t i = 0; i < used; i += 3) {
        const int high = HexCharToValue(text[i]);
        const int low = i + 1 < used ? HexCharToValue(text[i + 1]) : -1;
        if (high < 0 || low < 0 || written >= outSize) {
            return false;
        }
        out[written++] = static_cast<uint8_t>(high * 16 + low);
        if (i + 2 < used && text[i + 2] != ' ') {
            return false;
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
