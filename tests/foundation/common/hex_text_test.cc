#include "foundation/common/hex_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

TEST(HexText, DigitsAndNumbers) {
    EXPECT_EQ(HexCharToValue('0'), 0);
    EXPECT_EQ(HexCharToValue('9'), 9);
    EXPECT_EQ(HexCharToValue('a'), 10);
    EXPECT_EQ(HexCharToValue('F'), 15);
    EXPECT_EQ(HexCharToValue('g'), -1);
    EXPECT_EQ(HexCharToValue(' '), -1);
    EXPECT_EQ(NibbleToHexChar(9), '9');
    EXPECT_EQ(NibbleToHexChar(10), 'A');
    EXPECT_EQ(NibbleToHexChar(15), 'F');
    EXPECT_EQ(HexCharToNibble('7'), 7);
    EXPECT_EQ(HexCharToNibble('A'), 10);

    struct Case {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {
        {"0x04", 4},
        {"ff", 255},
        {"DEADBEEF", 0xDEADBEEF},
        {"1-2-3", 0x123},
        {"123456789", 0x23456789},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexStringToUInt(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}

TEST(HexText, BytesToHexString) {
    const uint8_t bytes[] = {0x01, 0xAB};
    char out[8];
    std::memset(out, '#', sizeof(out));
    EXPECT_TRUE(BytesToHexString(bytes, 2, out, 6));
    EXPECT_STREQ(out, "01 AB");
    EXPECT_FALSE(BytesToHexString(bytes, 2, out, 5));

    std::memset(out, '#', sizeof(out));
    EXPECT_TRUE(BytesToHexString(bytes, 0, out, 1));
    EXPECT_STREQ(out, "");
    // Count 0 still needs room for the terminator.
    char nothing = '#';
    EXPECT_FALSE(BytesToHexString(bytes, 0, &nothing, 0));
    EXPECT_EQ(nothing, '#');
    EXPECT_FALSE(BytesToHexString(bytes, 2, nullptr, 6));
    EXPECT_FALSE(BytesToHexString(nullptr, 2, out, 6));
}

TEST(HexText, HexStringToBytes) {
    struct Case {
        const char* text;
        uint32_t length;
        uint32_t outSize;
        bool ok;
        std::vector<uint8_t> bytes;  // the bytes written before the result
    };
    const Case cases[] = {
        {"01 AB", 5, 2, true, {0x01, 0xAB}},
        {"01 ab", 5, 4, true, {0x01, 0xAB}},
        {"01 AB", 5, 1, false, {}},      // needs 2 bytes: refused before writing
        {"01-AB", 5, 2, false, {0x01}},  // bad separator: stops after the first byte
        {"01 A", 4, 1, false, {0x01}},   // half a byte at the end
        {"0G", 2, 1, false, {}},
        {"FF ", 3, 1, true, {0xFF}},
        {"", 0, 0, true, {}},
        {"01 AB\0CD", 8, 3, true, {0x01, 0xAB}},  // the terminator ends the text
    };
    for (const Case& c : cases) {
        // Guard bytes after the output catch any write beyond outSize.
        std::vector<uint8_t> out(c.outSize + 4, 0xEE);
        EXPECT_EQ(HexStringToBytes(c.text, c.length, out.data(), c.outSize), c.ok) << c.text;
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            EXPECT_EQ(out[i], c.bytes[i]) << c.text << " byte " << i;
        }
        for (size_t i = c.bytes.size(); i < out.size(); ++i) {
            EXPECT_EQ(out[i], 0xEE) << c.text << " untouched byte " << i;
        }
    }
    EXPECT_FALSE(HexStringToBytes(nullptr, 5, nullptr, 5));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
