#pragma once
// The POC data of the C2K files as text: bytes of two hex digits, blanks between them.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

// Parses at most `max` bytes (nothing for a max of 0): a hex digit starts or completes a
// byte, blanks are skipped before a byte or after a complete one, and the parse ends at a
// blank after a single digit, a third digit in a row, any other character or the end. The
// number of complete bytes.
uint32_t ParseHexByteList(const char* text, uint8_t* out, uint32_t max);
// Two upper-case digits per byte, one blank between bytes, no trailing blank.
std::string FormatHexByteList(const uint8_t* bytes, uint32_t count);

}  // namespace QUORCalibrationLibrary
