#pragma once
// The LTE steps of a run: the crystal step (fourth member of the chain's AFC step, after
// TD-SCDMA), and the chain's LTE calibration step: pre self-calibration, the transceiver
// calibration (Rx gain and Tx power, fast-hopping or traditional), SRS, TAS and multi-coupler
// calibration, the linearisation and supply steps (ETM, DPD PA, DPD, CIM3, DPD and ET by
// generation) and post self-calibration; and the LTE steps of the task table. Each step builds
// its items from the rows of lte_item_registry.h, runs each once and deletes it before the
// next, also when it throws.
//
// Every step returns 0 when it passed or had nothing to do, otherwise the failing item's
// result. What a step cannot serve (a setting it cannot take, an item class this library does
// not build) is reported, added to the run summary, logged and thrown; errors of items pass
// on. The crystal step's refusals of a target are reported and give 1 without throwing.

#include <cstdint>

namespace QUORCalibrationLibrary {

class ICalibrationInterface;
class QUORCalibrationLibrary_HANDLE;

// LTE CAP ID (multi-mode or legacy) or AFC.
int32_t RunLteAfc(QUORCalibrationLibrary_HANDLE& handle);

// The chain's LTE step. A failing sub-step does not keep the later ones from running (only
// a failing linearisation item ends the step at once), but the step returns the first
// failure, so that a failed calibration never ends the run as passed.
int32_t RunLteCalibration(QUORCalibrationLibrary_HANDLE& handle);

int32_t RunLteSelfCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLtePostSelfCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteTasTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteSrsCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteMultiCplCalibration(QUORCalibrationLibrary_HANDLE& handle);

// Rx gain and Tx power: the fast-hopping family of the phone's generation with LTE_FHC, else
// the traditional calibration; then the HRM and filter-mode fast-hopping steps and the path
// test.
int32_t RunLteTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);
// The Rx gain items (main path, two-port diversity path) and the Tx power item, between tool
// usages 7 and 8 of the LTE ratmap.
int32_t RunLteTradCal(QUORCalibrationLibrary_HANDLE& handle);

// In multi-DUT test mode 3 one fast-hopping item serves the shared instrument in two passes:
// the Tx pass (APC alone, inside sync phase (4, 1, 0), every DUT waiting for the others at its
// end), then the Rx pass (AGC alone, the same wait). The passes run for the flags set when
// they start; the sync calls of a pass are closed on every way out, and the AGC and APC flags
// are set back as they were, so the steps after it still see them. Anything thrown inside a
// pass becomes 3000 naming the flow, added to the run summary and thrown.
int32_t RunLteMultiDutPasses(QUORCalibrationLibrary_HANDLE& handle, ICalibrationInterface& item);

// The linearisation and supply steps inside the calibration step (gated by APC and the
// bypass keys): 0 or the first failing item's result.
int32_t RunLteLinearisationSteps(QUORCalibrationLibrary_HANDLE& handle);

// The task table's LTE steps. The self-calibration tasks are gated by their own start flag and
// the capability alone (no bypass bitmap, no Rx or Tx flag) and take RF RAT number 5; the DPD
// task by the DPD flag (the first generation's families by the ratmaps and their HRM and
// filter-mode forms by the capability alone, no bypass key, no APC gate); the ET task by the
// ET flag, its generation read without the capable bit. Each returns 0 or the first failing
// item's result.
int32_t RunLtePreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLtePostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteDpdCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteEtCalibration(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
