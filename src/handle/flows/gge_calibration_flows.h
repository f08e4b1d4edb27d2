#pragma once
// The GSM/EDGE calibration steps of a run: the crystal (AFC) step, the first member of the
// chain's AFC step, and the Rx and Tx calibration step. Each reads the start record's GSM/EDGE
// flags, the CFG value "USE_FHCv2" and the target's capability records, builds the items
// they call for in their fixed order, runs each once and deletes it before the next.
//
// Every step returns 0 when it passed or had nothing to do; otherwise the first failing
// item's result (1 for a target the AFC step refuses). Exceptions of items and capability
// getters pass on; every item built so far is deleted on the way out.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The chain's AFC step: the AFC flows of every RAT in order; the first non-zero result ends
// the step.
int32_t RunAfcCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The crystal items from the GSM side: CAP ID, AFC DAC, 32 kHz crystal removal, Tx/Rx AFC
// offset. Targets the GSM side cannot serve are refused with 4004 before any item runs.
int32_t RunGgeAfc(QUORCalibrationLibrary_HANDLE& handle);

// The chain's GSM/EDGE calibration step: the GSM pre self-calibration, the Rx and Tx
// calibration, the GSM post self-calibration. A self-calibration runs on a phone whose
// multi-mode capability names GSM for its stage, for a run with a GSM Rx gain, GMSK or EDGE
// Tx power item. A failing pre self-calibration ends the step; a failing Rx or Tx calibration
// does not keep the post self-calibration from running, but its result is the step's result.
int32_t RunGgeCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The tasks of the two GSM self-calibrations: by their own start flags on a phone whose
// capability names GSM for the stage, whatever the items.
int32_t RunGgePreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunGgePostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);

// Rx and Tx calibration: the fast-hopping path or the traditional one, then Tx IQ.
int32_t RunGgeTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The chain's GSM/EDGE NSFT step: the list-mode test, or the GMSK step test (Tx or BER) and
// then the EDGE one, between the tool usages of a test block. A chosen test this library does
// not build refuses the run with 4004.
int32_t RunGgeNsft(QUORCalibrationLibrary_HANDLE& handle);

// The traditional path: Rx gain, W-coefficient, GMSK and EDGE Tx power items one by one.
int32_t RunGgeTradCal(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
