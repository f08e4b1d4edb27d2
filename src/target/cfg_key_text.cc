/*
 * Formats a printf-style key in a 100-byte stack buffer and returns it, or an empty string when
 * formatting fails or 100 or more characters are needed.
 */
#include "target/cfg_key_text.h"

#include <cstdarg>
#include <cstdio>

namespace QUORCalibrationLibrary {

std::string CfgKeyText(const char* format, ...) {
    char buffer[100];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer)) {
        return std::string();
    }
    return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace QUORCalibrationLibrary
