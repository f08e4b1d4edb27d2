#pragma once
// The TD-SCDMA calibration entry of an active handle's run, an internal entry of the library
// (not exported): the fast-hopping calibration with the TD-SCDMA FHC flag of the handle's
// start record, else the Rx gain (AGC) and Tx power (APC) items. 0 success, otherwise the
// failing result or 1 (an inactive handle or an id of 32 or more, or an error reported
// through the handle's callbacks); nothing thrown leaves it.

#include <cstdint>

namespace QUORCalibrationLibrary {

uint32_t QUORCalibrationLibrary_TD_CAL_START(uint32_t handleId);

}  // namespace QUORCalibrationLibrary
