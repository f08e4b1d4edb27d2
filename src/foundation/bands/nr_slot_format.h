#pragma once
// The NR slot formats 0 to 55 (normal cyclic prefix): for each, the 14 symbols of the slot,
// symbol 0 first, as 'D' downlink, 'U' uplink or 'F' flexible. Formats 56 and up have no row.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct S_NR_SLOT_FORMAT_T {
    uint32_t format;
    const char* pattern;
};

extern const S_NR_SLOT_FORMAT_T kNrSlotFormatTable[];
extern const size_t kNrSlotFormatCount;

// True with the index (0 to 13) of the first 'U' of the format's pattern; false, position
// untouched, when the format has no row or no 'U'.
bool GetNrSlotFormatFirstUplinkSymbol(uint32_t slotFormat, uint32_t* position);
// The same for the last 'U'.
bool GetNrSlotFormatLastUplinkSymbol(uint32_t slotFormat, uint32_t* position);

}  // namespace QUORCalibrationLibrary
