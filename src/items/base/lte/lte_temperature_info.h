#pragma once
// The phone's LTE temperature index, as the LTE Rx and Tx power items ask it when the phone's
// capability reports temperature information.

#include <cstdint>

#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

// The index the phone reports, unchecked; a refused command logs
// "QUOR_ERf_GetTemperatureInfo_r (%d) %s" and fails through `calls`.
int16_t QueryLteTemperatureIndex(CheckedCalls calls, uint32_t handleId);

}  // namespace QUORCalibrationLibrary
