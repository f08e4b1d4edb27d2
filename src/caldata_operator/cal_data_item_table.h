#pragma once
// The fixed table of the calibration-data items, ids 0 to 83: per id the RAT and item of the
// status vocabulary that every status about the item carries (mode none), and the operation
// mask that tells the item's object which part of its data the item is. Several ids share a
// class (the GMSK Tx power item serves the ramp tables, mask 0x1, and the open-loop TXPC
// record, mask 0x2); -1 is the object's whole data.

#include <cstdint>

#include "foundation/status/status_tables.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kCalDataItemCount = 84;
inline constexpr uint32_t kCalDataWholeObject = 0xFFFFFFFFu;

struct CalDataItemRow {
    E_RAT_INDEX_T rat;
    E_ITEM_INDEX_T item;
    uint32_t mask;
};

// The row of an id below 84.
const CalDataItemRow& CalDataItemRowOf(uint32_t id);

}  // namespace QUORCalibrationLibrary
