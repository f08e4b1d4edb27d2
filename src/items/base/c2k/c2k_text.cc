#include "items/base/c2k/c2k_text.h"

#include <cstdarg>
#include <cstdio>

namespace QUORCalibrationLibrary {

std::string C2kText(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace QUORCalibrationLibrary
