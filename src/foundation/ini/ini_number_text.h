#pragma once
// Number texts of INI values: reading them the way the C library's atoi and atof do, and
// printing them the way "%d" and "%.Nf" do, independent of the process's locale.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

// Reads like atoi (leading white space, one sign, the longest run of decimal digits, the rest
// ignored, 0 without digits) but stops at the limits of a signed 32-bit number instead of
// overflowing. A null text reads as 0.
int32_t ParseIniInteger(const char* text);

// Reads like atof in the "C" locale. A null text reads as 0.
double ParseIniDouble(const char* text);

// The most decimals a fixed-point text is printed with: a double has no digit beyond them.
constexpr int kMaxIniDecimals = 1100;

// Prints `value` in fixed point with `decimals` decimals, like printf's "%.*f": a negative
// count means six; more than kMaxIniDecimals print kMaxIniDecimals. Returns the end of the
// text written into [first, last), or null when it does not fit.
char* FormatIniFixed(char* first, char* last, double value, int decimals);
std::string FormatIniFixed(double value, int decimals);

}  // namespace QUORCalibrationLibrary
