#pragma once
// printf-style formatting for log lines at the cost of the text itself. The conversions log
// lines use most (%d %i %u %x %X with l, ll or z, %c, %s, %.*s, %f and %lf with a precision,
// the - and 0 flags and a field width) are formatted here, the numbers through std::to_chars;
// any other conversion, a value printf spells in its own way (infinity, NaN, a null string) or
// a locale whose decimal point is not "." hands the whole text to vsnprintf. Either way the
// bytes and the result are those of vsnprintf.

#include <cstdarg>
#include <cstddef>

namespace QUORCalibrationLibrary {

// As std::vsnprintf(out, size, fmt, args): the length of the whole text (which is cut to
// size - 1 bytes and terminated when it does not fit), negative when the format fails or is
// null.
int FormatPrintf(char* out, size_t size, const char* fmt, va_list args);

}  // namespace QUORCalibrationLibrary
