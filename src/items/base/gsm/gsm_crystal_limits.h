#pragma once
// The largest CAP ID a GSM phone's crystal takes: from the CAP ID field of its extended
// capability record when the phone answers that query, else from its RF chip.

#include <cstdint>

namespace QUORCalibrationLibrary {

// The field's value shifted right by 2; 255 when its upper bits exceed 1020.
uint32_t MaxCapIdOfCapIdField(uint16_t field);
// For phones that cannot tell it, by GSM RF chip id.
uint32_t MaxCapIdOfRfChip(uint32_t chipId);

}  // namespace QUORCalibrationLibrary
