#pragma once
// Hexadecimal text: digits, numbers and byte strings of the form "01 AB 3F".

#include <cstdint>

namespace QUORCalibrationLibrary {

// 0-9 and a-f / A-F as 0 to 15; -1 for any other character.
int HexCharToValue(char c);

// Every hex digit of the text in order accumulated as value * 16 + digit; other characters
// are skipped ("0x04" gives 4). Only the last eight digits count. 0 for a null or empty text.
uint32_t HexStringToUInt(const char* text);

// 0-9 as "0"-"9", other values + 55 ("A" for 10).
char NibbleToHexChar(uint8_t nibble);
// "0"-"9" as 0-9, other characters - 55 ("A" gives 10).
uint8_t HexCharToNibble(char c);

// Each byte as two upper-case digits followed by a blank, the last blank replaced by the
// terminator; count 0 gives an empty text. False when out is null or outSize is below
// 3 * count (and below 1 for count 0).
bool BytesToHexString(const uint8_t* bytes, uint32_t count, char* out, uint32_t outSize);

// Reads groups of two hex digits and a blank from the first length characters (a terminator
// ends the text early). False when the text needs more than outSize bytes ((length + 1) / 3),
// or as soon as a group has a character that is not a hex digit or separator; the bytes read
// before stay in out. True for length 0 and when the text is used up.
bool HexStringToBytes(const char* text, uint32_t length, uint8_t* out, uint32_t outSize);

}  // namespace QUORCalibrationLibrary
