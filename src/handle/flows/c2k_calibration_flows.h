#pragma once
// The C2K steps of a run: the crystal step (last member of the chain's AFC step), the chain's
// C2K calibration, NSFT and TAS steps, and the run functions of the C2K tasks (pre
// self-calibration, DPD calibration, transceiver calibration; the NSFT task is the chain's NSFT
// step). Each step except the TAS step first asks the target which C2K command set it
// speaks (QUOR_C2K_GetCapabilityFormat: 1 the multi-mode set, any other value the legacy
// set) and follows that set's branch. Items come from the rows of c2k_item_registry.h, are
// built, run once and deleted before the next; C2K UBIN mode is on for the whole multi-mode
// branch and off again on every way out, and the multi-mode calibration branches end with the
// RF driver's re-initialisation only when their items passed. The legacy common item opens
// (and, in the calibration steps, closes) the legacy calibration around the items. A tool-usage
// block the step opens (7 and 8 around the multi-mode Rx gain and Tx power items, 5 and 6
// around the multi-mode step-mode NSFT) closes on every way out.
//
// Every step returns 0 when it passed or had nothing to do (a step with none of its C2K flags
// set sends nothing), otherwise the failing item's result. A target command the step sends
// itself that fails, and a row whose class this library does not build, are reported, added
// to the run summary, logged under the step's name and thrown; errors of items and helpers
// pass on.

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

// The task "C2K pre-self calibration" (the C2K pre-self-calibration flag): multi-mode, the
// self-calibration where the multi-mode RF capability offers it and bit 2 of the bypass bitmap
// is clear; legacy, the self-calibration of the base classes inside the common item's session.
int32_t RunC2kPreSelfCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The task "C2K DPD calibration" (the C2K DPD flag): the multi-mode DPD item where capability
// word 4 offers DPD; nothing on a legacy target.
int32_t RunC2kDpdCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The task "C2K calibration": the Rx gain and Tx power items (or the fast-hopping item on
// both) without the calibration step's self-calibration and DPD; legacy, the calibration
// step's procedure without its self-calibration.
int32_t RunC2kTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The chain's C2K NSFT step and the task "C2K NSFT" (the NSFT TPC or FER flag): the list-mode
// test with the ListMode flag, else the step-mode test.
int32_t RunC2kNsft(QUORCalibrationLibrary_HANDLE& handle);

// The C2K member of the chain's TAS step (the C2K TAS Tx or Rx flag): the multi-mode TAS test
// where the multi-mode RF capability offers the V7 TAS query.
int32_t RunC2kTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
