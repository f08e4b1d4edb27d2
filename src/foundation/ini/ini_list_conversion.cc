// The list conversions of TIniFile: separated texts to arrays through the token buffers, and
// arrays to separated texts in the format buffer.

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/ini/ini_file.h"
#include "foundation/ini/ini_number_text.h"

namespace QUORCalibrationLibrary {
namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// The exponent letters count anywhere, not just after a digit: "Level 5" splits into "e", "e" and
// "5".
bool IsNumberByte(unsigned char c) {
    return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e';
}
// Sign and point belong to a word too, so "B-1.5" stays one token.
bool IsAlnumByte(unsigned char c) {
    return IsNumberByte(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Converts tokens 0 up to the smaller of their count and the capacity.
template <class T, class Convert>
int StoreTokens(const char* tokens, const uint16_t* offsets, int count, T* out, int capacity,
                Convert&& convert) {
    // A negative capacity ends up below 1 and stores nothing. The result is the number of elements
    // written, not the number of tokens found, so a caller can't tell from it that tokens were
    // left over.
    const int n = count < capacity ? count : capacity;
    if (n < 1 || out == nullptr) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = convert(tokens + offsets[i]);
    }
    return n;
}

// atof truncated toward zero to 64 bits, keeping the low 32; a number beyond the 64-bit range
// (or not a number) gives the integer indefinite value 0x8000000000000000, as the processor's
// conversion does, whose low 32 bits are 0.
uint32_t LowWordOfTruncation(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The bounds are uneven because -2^63 fits in int64_t and 2^63 does not. The test must come
    // before the cast, which is undefined for values out of range.
    if (std::isnan(value) || value >= kLimit || value < -kLimit) {
        return 0;
    }
    // Going through the signed type lets negative numbers wrap: -1.9 truncates to -1 and gives
    // 0xFFFFFFFF, while 4294967301 gives 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// Clamps to infinity before narrowing, since C++ leaves the cast of an out-of-range double
// undefined. NaN fails both comparisons and passes through the cast.
float ToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Like PutInteger, returns the position after the written text, or null when it does not fit;
// JoinElements stops on that null.
char* PutChar(char* first, char* last, char c) {
    if (first >= last) {
        return nullptr;
    }
    *first = c;
    return first + 1;
}

// std::to_chars ignores the locale and writes no terminator. When the digits do not fit, the bytes
// up to last are unspecified, so the caller must not keep them.
template <class T>
char* PutInteger(char* first, char* last, T value) {
    const std::to_chars_result r = std::to_chars(first, last, value);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

}  // namespace

// Copies the text one place to the right, with a zero for each byte that is not a member, so every
// token is a terminated string inside the one buffer. "12, -3" gives offsets 1 and 5, then the end
// mark 0xFFFF, and returns 2. Token offsets are never 0, and tokens[0] is not written. Null text
// gives no tokens.
int TIniFile::SplitTokens(const char* text, char* tokens, uint16_t* offsets, TokenClass member) {
    int count = 0;
    bool inside = false;
    size_t p = 1;
    if (text != nullptr) {
        // Stops one place short of the end to leave room for the final terminator. Longer text is
        // cut after kTokenBufferSize - 2 bytes, possibly in the middle of a token.
        for (; p < kTokenBufferSize - 1 && text[p - 1] != '\0'; ++p) {
            const auto c = static_cast<unsigned char>(text[p - 1]);
            if (member(c)) {
                if (!inside) {
                    offsets[count++] = static_cast<uint16_t>(p);
                }
                tokens[p] = static_cast<char>(c);
                inside = true;
            } else {
                tokens[p] = '\0';
                inside = false;
            }
        }
    }
    tokens[p] = '\0';
    // Tokens are at least one byte apart, so there are at most about half as many as bytes, and
    // the end mark still fits in an offset array of the same length.
    offsets[count] = 0xFFFF;
    return count;
}

int TIniFile::SplitNumberTokens(const char* text, char* tokens, uint16_t* offsets) {
    return SplitTokens(text, tokens, offsets, &IsNumberByte);
}

int TIniFile::SplitAlnumTokens(const char* text, char* tokens, uint16_t* offsets) {
    return SplitTokens(text, tokens, offsets, &IsAlnumByte);
}

int TIniFile::SplitDigitTokens(const char* text, char* tokens, uint16_t* offsets) {
    return SplitTokens(text, tokens, offsets, &IsDigit);
}

// Allocated on first use and kept for later calls, so an object that converts no lists pays
// nothing. Each split into this area overwrites the tokens of the one before.
TIniFile::TokenArea& TIniFile::TokensA() {
    if (!m_tokensA.tokens) {
        m_tokensA.tokens.reset(new char[kTokenBufferSize]());
        m_tokensA.offsets.reset(new uint16_t[kTokenBufferSize]());
    }
    return m_tokensA;
}

// A second area, used by the byte and character conversions, so they leave the tokens in area A
// untouched.
TIniFile::TokenArea& TIniFile::TokensB() {
    if (!m_tokensB.tokens) {
        m_tokensB.tokens.reset(new char[kTokenBufferSize]());
        m_tokensB.offsets.reset(new uint16_t[kTokenBufferSize]());
    }
    return m_tokensB;
}

char* TIniFile::FormatBuffer() {
    if (!m_formatBuffer) {
        m_formatBuffer.reset(new char[kFormatBufferSize]());
    }
    return m_formatBuffer.get();
}

int TIniFile::StringToIntArray(const char* text, int32_t* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return ParseIniInteger(t); });
}

// Signs, points and exponents separate here instead of belonging to the number: "-5" yields the
// token "5", and "1.5" yields "1" and "5".
int TIniFile::StringToUIntArrayDigits(const char* text, uint32_t* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitDigitTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return static_cast<uint32_t>(ParseIniInteger(t)); });
}

// Parses each token as a floating-point number, unlike the other integer conversions, so fractions
// are cut off by LowWordOfTruncation and larger values keep their low 32 bits.
int TIniFile::StringToUIntArray(const char* text, uint32_t* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return LowWordOfTruncation(ParseIniDouble(t)); });
}

// Keeps the low 16 bits without a range check: a parsed 40000 is stored as -25536.
int TIniFile::StringToShortArray(const char* text, int16_t* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return static_cast<int16_t>(ParseIniInteger(t)); });
}

// A parsed -1 is stored as 65535, and 65536 as 0.
int TIniFile::StringToUShortArray(const char* text, uint16_t* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return static_cast<uint16_t>(ParseIniInteger(t)); });
}

int TIniFile::StringToFloatArray(const char* text, float* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return ToFloat(ParseIniDouble(t)); });
}

int TIniFile::StringToDoubleArray(const char* text, double* out, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    return StoreTokens(a.tokens.get(), a.offsets.get(), count, out, capacity,
                       [](const char* t) { return ParseIniDouble(t); });
}

// Keeps the low 8 bits, so a parsed 300 is stored as 44.
int TIniFile::StringToByteArray(const char* text, uint8_t* out, int capacity) {
    TokenArea& b = TokensB();
    const int count = SplitNumberTokens(text, b.tokens.get(), b.offsets.get());
    return StoreTokens(b.tokens.get(), b.offsets.get(), count, out, capacity,
                       [](const char* t) { return static_cast<uint8_t>(ParseIniInteger(t)); });
}

int TIniFile::StringToSignedCharArray(const char* text, int8_t* out, int capacity) {
    // The bit pattern is what counts: -1 is stored as byte 255 and reads back as -1 through the
    // int8_t array.
    return StringToByteArray(text, reinterpret_cast<uint8_t*>(out), capacity);
}

// Keeps just the first character of each token: "AB,C" gives 'A' and 'C'.
int TIniFile::StringToCharArray(const char* text, char* out, int capacity) {
    TokenArea& b = TokensB();
    const int count = SplitAlnumTokens(text, b.tokens.get(), b.offsets.get());
    return StoreTokens(b.tokens.get(), b.offsets.get(), count, out, capacity,
                       [](const char* t) { return t[0]; });
}

// Each of the first n entries of buffers points to a caller-owned buffer of size bytes, or is
// null.
int TIniFile::StringToStringArray(const char* text, char** buffers, uint32_t size, int capacity) {
    TokenArea& a = TokensA();
    const int count = SplitAlnumTokens(text, a.tokens.get(), a.offsets.get());
    const int n = count < capacity ? count : capacity;
    if (n < 1 || buffers == nullptr) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        char* buffer = buffers[i];
        // A skipped entry still uses up its token and counts in the result, so token i always
        // belongs to buffer i.
        if (buffer == nullptr || size == 0) {
            continue;
        }
        std::memset(buffer, 0, size);
        const char* token = a.tokens.get() + a.offsets[i];
        const size_t length = std::strlen(token);
        // The zero fill above supplies the terminator, so at most size - 1 bytes are copied: with
        // size 4, "abcd" becomes "abc".
        std::memcpy(buffer, token, length < size ? length : size - 1);
    }
    return n;
}

// Returns the full token count, with no capacity to limit it, and overwrites area A on the way.
int TIniFile::CountNumbers(const char* text) {
    TokenArea& a = TokensA();
    return SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
}

int TIniFile::SplitNumbers(char* tokens, uint16_t* offsets, const char* text, uint32_t size) {
    TokenArea& a = TokensA();
    const int count = SplitNumberTokens(text, a.tokens.get(), a.offsets.get());
    const size_t bytes = size < kTokenBufferSize ? size : kTokenBufferSize;
    if (tokens != nullptr) {
        std::memcpy(tokens, a.tokens.get(), bytes);
    }
    if (offsets != nullptr) {
        std::memcpy(offsets, a.offsets.get(), bytes);
    }
    // The count covers the whole split, even when size let only part of it be copied out.
    return count;
}

// Builds the text in the object's single format buffer and returns its length without the
// terminator. The caller gets a pointer to that buffer, not a copy, so the next array conversion
// overwrites the text. A count of 0 or less gives an empty string.
template <class Format>
int TIniFile::JoinElements(char** out, int count, char separator, Format&& format) {
    char* const buffer = FormatBuffer();
    if (out != nullptr) {
        *out = buffer;
    }
    char* const limit = buffer + kFormatBufferSize - 1;  // the terminator's place
    size_t length = 0;
    for (int i = 0; i < count; ++i) {
        char* first = buffer + length;
        if (i > 0) {
            if (first >= limit) {
                break;
            }
            *first++ = separator;
        }
        char* const end = format(i, first, limit);
        if (end == nullptr) {
            break;  // the text ends with the last element that fitted whole
        }
        // length moves on only after an element has fitted whole. When one fails, the terminator
        // lands at the old length and cuts off its separator and any partial digits: if "30" does
        // not fit after "10,20", the text stays "10,20".
        length = static_cast<size_t>(end - buffer);
    }
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// A null array is treated as a count of 0, here and in the conversions below, so *out still
// receives a valid empty string.
int TIniFile::IntArrayToString(char** out, const int32_t* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) { return PutInteger(f, l, values[i]); });
}

int TIniFile::UIntArrayToString(char** out, const uint32_t* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) { return PutInteger(f, l, values[i]); });
}

int TIniFile::ShortArrayToString(char** out, const int16_t* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) {
                            return PutInteger(f, l, static_cast<int>(values[i]));
                        });
}

int TIniFile::UShortArrayToString(char** out, const uint16_t* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) {
                            return PutInteger(f, l, static_cast<int>(values[i]));
                        });
}

// Elements are written as numbers, so 65 gives "65"; CharArrayToCharString writes the same value
// as "A".
int TIniFile::CharArrayToString(char** out, const int8_t* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) {
                            return PutInteger(f, l, static_cast<int>(values[i]));
                        });
}

int TIniFile::ByteArrayToString(char** out, const uint8_t* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) {
                            return PutInteger(f, l, static_cast<int>(values[i]));
                        });
}

// Characters are copied as they are, so a zero element puts a terminator inside the text, and the
// returned length then exceeds what strlen finds.
int TIniFile::CharArrayToCharString(char** out, const char* values, int count, char separator) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values](int i, char* f, char* l) { return PutChar(f, l, values[i]); });
}

int TIniFile::DoubleArrayToString(char** out, const double* values, int count, char separator,
                                  int decimals) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values, decimals](int i, char* f, char* l) {
                            return FormatIniFixed(f, l, values[i], decimals);
                        });
}

int TIniFile::FloatArrayToString(char** out, const float* values, int count, char separator,
                                 int decimals) {
    return JoinElements(out, values != nullptr ? count : 0, separator,
                        [values, decimals](int i, char* f, char* l) {
                            // Widening to double is exact, but shows the float's own rounding once
                            // enough decimals are asked for: 0.1f is about 0.1000000015.
                            return FormatIniFixed(f, l, static_cast<double>(values[i]), decimals);
                        });
}

}  // namespace QUORCalibrationLibrary
