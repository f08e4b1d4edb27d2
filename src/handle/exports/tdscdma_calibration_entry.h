#pragma once
// The TD-SCDMA calibration entry of an active handle's run, an internal entry of the library
// (not exported): the fast-hopping calibration with the TD-SCDMA FHC flag of the handle's
// start record, else the Rx gain (AGC) and Tx power (APC) items. 0 success, otherwise the
// failing result or 1 (an inactive handle or an id of 32 or more, or an error reported
// through the handle's callbacks); nothing thrown leaves it.

#include <cstdint>

namespace QUORCalibrationLibrary {

uint32_t QUORCalibrationLibrary_TD_CAL_START(uint32_t handleId);

// The file version of the sibling library Mirrick ("libMirrick.so", found as the loader finds
// libraries), asked for while the numbers held are all 0 and held for the library's life once
// read: the numbers the library's resolved file name carries after ".so." (major, minor, build,
// revision). No run step calls it. When the library cannot be loaded, `loaded` is 0, nothing
// else is written and the result is 0. Otherwise `loaded` is 1, the held numbers go to every
// output that is not null, and the result is 0, or -1 when the library's file cannot be
// found, -2 when its name carries no version.
int GetMirrickVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision,
                      uint8_t* loaded);

}  // namespace QUORCalibrationLibrary
