#pragma once
// The two steps at the end of a run and of a task list whose outcome never ends either: the
// phone's checksum over its calibration items, and the common-information section of the
// calibration-data file (where the data came from).

#include <cstdint>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// Any RAT index in the low 8 bits switches the common-information output off.
// clang-format off
inline constexpr ConfigRow kDisableCommonInformationRow{
    "Common information", "Disable output", ConfigKind::kLowByte, "", 0, 0, "0",
    "whether the run leaves out the common-information section"};
// clang-format on

// The phone computes the checksum when it supports it; 0, or the status code 34 thrown when
// the command failed.
int32_t RunCalItemsCheckSum(QUORCalibrationLibrary_HANDLE& handle);

// Writes the common-information section when the run has a calibration item of any RAT and
// the CFG does not switch the output off.
void OutputCommonInformation(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
