#pragma once
// The NR FR1 calibration steps of a run: the chain's NR calibration step (transceiver, SRS,
// TAS transceiver and multi-coupler calibration, then DPD and ET by version), the NR member
// of the chain's AFC step, and the NR tasks of the task table. Each step builds its items from
// the rows of nr_item_registry.h, runs each once and deletes it before the next, also when
// it throws.
//
// Every step returns 0 when it passed or had nothing to do, otherwise the failing item's
// result. A setting the step cannot take and an item class this library does not build are
// added to the run summary, logged and thrown; errors of items pass on. The crystal step's
// refusals of a target are reported and give 1 without throwing.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The chain's step. A failing transceiver, SRS, TAS or multi-coupler calibration does not keep
// the later ones (nor DPD and ET) from running, but the step returns the first failure, so that
// a failed calibration never ends the run as passed; a failing DPD or ET item ends it at once.
int32_t RunNrCalibration(QUORCalibrationLibrary_HANDLE& handle);

// Rx gain and Tx power: generation 1 the list-mode family, generations 2 and 3 the multi-mode
// fast-hopping item (in multi-DUT test mode 3 in its Tx and Rx passes).
int32_t RunNrTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrSrsCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrTasTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrMultiCplCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The tasks: the DPD or ET item of the version the capability names (its capable bit not
// asked), by the DPD or ET flag alone.
int32_t RunNrDpdCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrEtCalibration(QUORCalibrationLibrary_HANDLE& handle);

// NR CAP ID (crystal mode) or AFC through the multi-mode AFC item.
int32_t RunNrAfc(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
