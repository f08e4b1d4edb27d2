#pragma once
// The C2K crystal share table: one library-wide entry per handle id (0 to 31) where the other
// RATs leave a crystal result for the legacy C2K AFC and DCXO items of the same handle, which
// take it when they calibrate. A flag is set with its values and cleared by the item that
// consumes them. Each handle's thread reads and writes only its own entry.
//
// An entry belongs to the run (the phone) that wrote it: the first use of the entry in a run
// clears what an earlier run left, so that one phone's values never reach the next phone on
// the same handle id.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

struct C2kCrystalShareRecord {
    uint8_t capIdPresent;
    uint8_t afcPresent;
    uint8_t c0c1Present;
    uint16_t initDac;
    uint16_t slopeInv;  // 4096 / slope, truncated toward zero
    uint32_t capId;
    double c0;
    double c1;
};

inline constexpr uint32_t kC2kCrystalShareEntries = 32;

// The entry of a handle id; null for an id outside the table.
C2kCrystalShareRecord* C2kCrystalShareEntry(uint32_t handleId);
// The entry as the owner's current run sees it: cleared on its first use in the run. Null for
// an id outside the table.
C2kCrystalShareRecord* C2kCrystalShareEntryOfRun(IItemHandle& owner, uint32_t handleId);

}  // namespace QUORCalibrationLibrary
