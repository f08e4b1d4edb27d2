#pragma once
// The C2K steps of a run: the crystal step (last member of the chain's AFC step) and the
// chain's C2K calibration step. Each step first asks the target which C2K command set it
// speaks (QUOR_C2K_GetCapabilityFormat: 1 the multi-mode set, any other value the legacy
// set) and follows that set's branch. Items come from the rows of c2k_item_registry.h, are
// built, run once and deleted before the next; C2K UBIN mode is on for the whole multi-mode
// branch and off again on every way out, and the multi-mode branch ends with the RF driver's
// re-initialisation only when its items passed. The legacy common item opens (and, in the
// calibration step, closes) the legacy calibration around the items.
//
// Every step returns 0 when it passed or had nothing to do (a step with none of its C2K flags
// set sends nothing), otherwise the failing item's result. A target command the step sends
// itself that fails, and a row whose class this library does not build, are reported, added
// to the run summary, logged under the step's name and thrown; errors of items and helpers
// pass on. The C2K NSFT and TAS tests and the task-table forms of the steps are not part of
// this library yet, so their flags open nothing here.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The C2K crystal: multi-mode CAP ID (DCXO AFC flag) or AFC; legacy DCXO AFC or AFC after the
// common item's pre-processing.
int32_t RunC2kAfc(QUORCalibrationLibrary_HANDLE& handle);

// The chain's C2K calibration: multi-mode pre self-calibration, Rx gain and Tx power (or the
// fast-hopping item on both) and DPD; legacy common item, temperature sensor, self-calibration
// and the Rx gain and Tx power items, closed by the common item's post-processing.
int32_t RunC2kCalibration(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
