#pragma once
// The co-TMS steps of the run chain: the LTE and NR co-TMS calibrations (after the AFC of
// every RAT) and the GPS co-clock calibration (after the C2K calibration). Each first refuses a
// target whose co-TMS version is above 4 (4004 "support_mm_cotms_cal"), then creates its item,
// runs it and deletes it; the item's result is the step's.

#include <cstdint>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The co-TMS version of the multi-mode RF capability (bits 2 to 9 of its co-TMS word); the
// steps refuse versions above this.
inline constexpr uint32_t kHighestCoTmsVersion = 4;

// LTE co-TMS (start flag 0xE7), then NR co-TMS (0xE8); the first non-zero result ends it.
int32_t RunLteNrCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle);
// The GPS co-clock calibration: co-TMS 0xE4 set and co-TMS solution 0xE5 clear.
int32_t RunCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle);
// The tasks of GSM co-TMS (0xE6): the GPS co-clock calibration, and the GPS co-clock
// measurement on its own (reset, then one measurement; it passes when neither throws).
int32_t RunGsmCoTmsCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunGgeCoTmsMeasurement(QUORCalibrationLibrary_HANDLE& handle);
// Throws the refusal above through `status` when the target's co-TMS version is too new.
void CheckCoTmsVersion(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                       const char* flowName);

}  // namespace QUORCalibrationLibrary
