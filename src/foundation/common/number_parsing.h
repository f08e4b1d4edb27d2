#pragma once
// Number parsing from text with the C library's rules (leading blanks, sign, base prefixes),
// and a few number-to-text helpers. Each parser clears errno, converts, stores the result and
// answers true when errno is still 0; end receives the end of the parsed text when not null.
// A text without digits parses as 0 with end at the text and counts as success.
//
// The 32-bit parsers keep the 32-bit results their fields need: a value beyond the type's
// range stores the nearest bound and fails with errno ERANGE. A negative text given to an
// unsigned parser wraps modulo 2^32 as long as its magnitude fits, as the C rules do.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

bool StrToDouble(double* out, const char* text, char** end);
bool StrToLong(int32_t* out, const char* text, char** end, int base);
bool StrToULong(uint32_t* out, const char* text, char** end, int base);
bool StrToInt64(int64_t* out, const char* text, char** end, int base);
bool StrToUInt64(uint64_t* out, const char* text, char** end, int base);

// Tokens of a comma-separated text, changed in place: pass the text on the first call and
// null after it; context keeps the position. True when a token was found.
bool NextCommaToken(char** context, char* text, char** token);

// The decimal number that begins at the first digit of the text (a sign before it is not
// read); 0 for a null text or one without digits. The whole text is searched, and a number
// beyond the int range gives INT32_MAX.
int ExtractFirstInteger(const char* text);

// The value in decimal.
std::string UIntToString(unsigned value);

}  // namespace QUORCalibrationLibrary
