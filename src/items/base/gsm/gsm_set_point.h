#pragma once
// The set point a GSM/EDGE calibration item word carries: the level, in dBm, the phone sets
// its receiver's gain for. The items turn it into gains of 1/8 dB in 16-bit fields, so a word
// no receiver is set to is refused where it is decoded, never narrowed into a gain.

#include <cstdint>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// The query whose answer holds the calibration item words.
inline constexpr const char kGgeItemsQuery[] = "QUOR_Rf_QueryMSCapabilityEx3_r";

// Bits 2 to 14, negative with bit 15 (the caller has checked the word's valid bits). A level
// outside a received level's range fails 4001 as the phone's reading of the query named,
// logged and thrown with the status.
int GsmSetPointOfWord(uint32_t handleId, CQuorErrorStatus& status, const char* query,
                      uint16_t word);

}  // namespace QUORCalibrationLibrary
