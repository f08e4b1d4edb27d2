#pragma once
// Conversions between the library's two text forms: narrow text, which on this platform is
// UTF-8 (the "ANSI code page"), and wide text in the platform's wchar_t.
//
// Decoding is lenient: a byte sequence that is not valid UTF-8 becomes U+FFFD and decoding
// goes on with the next byte, so one stray byte in a file never costs the rest of it.

#include <string>
#include <string_view>

namespace QUORCalibrationLibrary {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// True when every byte belongs to a valid UTF-8 sequence: decoding replaces nothing.
bool IsCleanUtf8(std::string_view text);
// True when every character is a Unicode scalar value (no lone surrogate, nothing above
// U+10FFFF): encoding replaces nothing.
bool IsCleanWide(std::wstring_view text);

// Number of bytes the UTF-8 sequence at text[0] occupies when valid, else 0.
size_t Utf8SequenceLength(std::string_view text);

}  // namespace QUORCalibrationLibrary
