#pragma once
// What the LTE Tx power item reads of a band's TPC record (platform/quor_core_lte_tx_records.h):
// the levels of each PA mode, their nominal powers, and the sub-band list with its middle
// sub-band.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_tx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteWantedPowers = 80;

// The level count, at most 8.
size_t TpcLevelCount(const LteTpcRecord& record);
// A level's nominal power in whole dBm (truncated).
int TpcLevelPrf(const LteTpcRecord& record, size_t level);
// The first level of a PA mode (the level count when none) and its last (-1 when none).
int FirstTpcLevelOfMode(const LteTpcRecord& record, uint8_t paMode);
int LastTpcLevelOfMode(const LteTpcRecord& record, uint8_t paMode);
bool IsTpcModeUsed(const LteTpcRecord& record, uint8_t paMode);
// (PRF of the mode's first level + PRF of its last) / 2, whole dBm.
int MiddleTpcPrf(const LteTpcRecord& record, uint8_t paMode);
// The leading non-zero sub-band frequencies.
size_t TpcSubbandCount(const LteTpcRecord& record);
// The first listed sub-band at or above the middle frequency, else the last listed one; -1
// for an empty list.
int MiddleTpcSubband(const LteTpcRecord& record, uint16_t middleFrequency);

}  // namespace QUORCalibrationLibrary
