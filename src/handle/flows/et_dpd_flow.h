#pragma once
// The combined ET/DPD calibration of the task list: the ninth-generation LTE and NR FR1 DPD
// and ET items in one sequence, between an init and a de-init event of the phone when the
// phone takes them. The events never throw: a refused one is reported with 4001 and gives the
// step's result 1 (the de-init's only when the items passed).

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// Whether the phone takes the init and de-init events around the sequence.
bool IsEtDpdInitEventSupported(QUORCalibrationLibrary_HANDLE& handle);

// Sends the init (true) or de-init (false) event; 0, or 1 after a refusal was reported.
int32_t SendEtDpdInitEvent(QUORCalibrationLibrary_HANDLE& handle, bool init);

// LTE DPD, NR FR1 DPD, LTE ET, NR ET in that order, each by its start flag; the first failing
// item ends the sequence with its result. Reported as "ET/DPD" started and, when it passed,
// succeeded.
int32_t RunEtDpdCalibration(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
