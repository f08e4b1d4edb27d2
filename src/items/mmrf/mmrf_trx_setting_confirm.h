#pragma once
// The V8 Tx/Rx setting confirm of the V7 items' NVRAM writes: the phone may take the command
// and still refuse to store the blocks; its status says so and its three texts say why.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// True when the phone stored the request; otherwise logs the status and the three texts.
bool TrxSettingV8Stored(uint32_t handleId, const MmrfTrxSettingV8Confirm& confirm);

}  // namespace QUORCalibrationLibrary
