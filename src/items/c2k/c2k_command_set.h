#pragma once
// Which C2K command set the phone has: the answer 1 means the multi-mode set; anything else,
// a failed query included, the legacy set.

#include <cstdint>

namespace QUORCalibrationLibrary {

bool IsMultiModeC2kTarget(uint32_t handleId);

}  // namespace QUORCalibrationLibrary
