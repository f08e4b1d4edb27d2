#pragma once
// Texts of bit fields and lists for log lines and reports.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

// Bits 31 down to 0 as "0"/"1", bits outside lowBit..highBit as "-", a "|" after bits 24, 16
// and 8 (35 characters). A range with a bound above 31 or lowBit above highBit shows all bits.
std::string BitmapToString(uint32_t value, uint16_t lowBit, uint16_t highBit);
// The same for bits 15 down to 0 with one "|" after bit 8 (17 characters); a range refused by
// the same test shows bits 0 to 15.
std::string BitmapToString16(uint16_t value, uint16_t lowBit, uint16_t highBit);

// The elements in order with the separator between them; nothing for an empty container.
// 8-bit values are written as numbers.
std::string JoinToString(const std::vector<unsigned int>& values, const std::string& separator);
std::string JoinToString(const std::vector<short>& values, const std::string& separator);
std::string JoinToString(const std::vector<unsigned short>& values, const std::string& separator);
std::string JoinToString(const std::vector<signed char>& values, const std::string& separator);
std::string JoinToString(const std::vector<unsigned char>& values, const std::string& separator);
std::string JoinToString(const std::set<unsigned short>& values, const std::string& separator);
std::string JoinToString(const std::vector<std::string>& values, const std::string& separator);
// Each value in fixed point with `decimals` decimals, as printf's "%.*f".
std::string JoinFixedToString(const std::vector<double>& values, int decimals,
                              const std::string& separator);

// The same for the first count values of an array; nothing when the array is null. A null
// separator joins without one.
std::string JoinArrayToString(const double* values, uint32_t count, const char* separator);
std::string JoinArrayToString(const short* values, uint32_t count, const char* separator);
std::string JoinArrayToString(const unsigned short* values, uint32_t count, const char* separator);
std::string JoinArrayToString(const unsigned char* values, uint32_t count, const char* separator);
std::string JoinArrayToString(const unsigned int* values, uint32_t count, const char* separator);
std::string JoinArrayToString(const int* values, uint32_t count, const char* separator);

// Erases the leading control characters.
void TrimLeadingControlChars(std::string& text);

}  // namespace QUORCalibrationLibrary
