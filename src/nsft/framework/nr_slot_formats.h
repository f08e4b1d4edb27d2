#pragma once
// The NR slot formats of normal cyclic prefix (formats 0 to 55): per OFDM symbol of the slot,
// symbol 0 first, 'D' downlink, 'U' uplink, 'F' flexible. Formats 56 and above (reserved, and
// 255) have no row.

#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kNrSlotSymbols = 14;

// The row of a format; null for a format without one.
const char* NrSlotFormatPattern(uint8_t format);

// The first uplink symbol (0 to 13) of a format; false when the format has no row or no
// uplink symbol.
bool GetNrSlotFormatFirstUplinkSymbol(uint8_t format, uint8_t* symbol);

}  // namespace QUORCalibrationLibrary
