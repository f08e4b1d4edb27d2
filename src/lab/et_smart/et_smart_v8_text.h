#pragma once
// The texts of the eighth-generation ET smart characterisation: lines formatted into a
// 1,024-character buffer (an empty text when a line does not fit) and the fixed text fields
// of the phone's records.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return length >= 0 && static_cast<size_t>(length) < sizeof text ? std::string(text)
                                                                    : std::string();
}

// A text field of a phone record, up to its first NUL.
template <size_t N>
std::string Text(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
