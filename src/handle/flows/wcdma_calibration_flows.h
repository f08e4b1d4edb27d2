#pragma once
// The WCDMA steps of a run: the crystal step (second member of the chain's AFC step) and the
// chain's WCDMA step with the calibration under it: the self-calibrations around the Rx and
// Tx calibration (traditional or fast-hopping, then the diversity path) and the DPD item.
// Each builds its items from the rows of wcdma_item_registry.h, runs each once and deletes it
// before the next; WCDMA UBIN mode is on while the Rx and Tx calibration runs and off again
// on every way out.
//
// Every step returns 0 when it passed or had nothing to do, otherwise the failing item's
// result. What a step cannot serve (a crystal that the LTE side must calibrate, an item class
// this library does not build) is reported, added to the run summary, logged and thrown;
// errors of items and helpers pass on. The WCDMA tests run in the chain's WCDMA step below,
// after the calibration.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// DCXO AFC, else AFC, in one block of tool usage.
int32_t RunWcdmaAfc(QUORCalibrationLibrary_HANDLE& handle);

// The chain's WCDMA step: in UBIN mode, the calibration when any WCDMA calibration item is
// enabled, then the non-signalling tests when any test item is.
int32_t RunWcdmaCalibrationAndTest(QUORCalibrationLibrary_HANDLE& handle);

// Pre self-calibration, the Rx and Tx calibration, DPD (with APC, unless the CFG bypasses it)
// and post self-calibration; the first failure ends it.
int32_t RunWcdmaCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The self-calibration the multi-mode capability asks for around an Rx or Tx calibration.
int32_t RunWcdmaSelfCalibration(QUORCalibrationLibrary_HANDLE& handle, bool post);

// The tasks of the two WCDMA self-calibrations, in UBIN mode: by their own start flags on a
// phone whose capability names WCDMA for the stage, whatever the items.
int32_t RunWcdmaPreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunWcdmaPostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);

// The task of the WCDMA DPD item, in UBIN mode, with the DPD flag: the item of the version
// the phone's DPD word names (valid bit or not); nothing for a version without one.
int32_t RunWcdmaDpdCalibration(QUORCalibrationLibrary_HANDLE& handle);

// In UBIN mode: the traditional or the fast-hopping calibration, then the diversity path.
int32_t RunWcdmaTrxCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The Rx gain item (AGC flag), then the Tx power item (APC flag), in one block of tool usage;
// a failing Rx gain item does not keep the Tx power item from running, but its result is the
// step's result.
int32_t RunWcdmaTradCal(QUORCalibrationLibrary_HANDLE& handle);

// One Rx gain and one Tx power item, whatever their flags, handed to the fast-hopping item.
int32_t RunWcdmaFhc(QUORCalibrationLibrary_HANDLE& handle);

// The diversity-path item, with the AGC, RXD Two Port and RXD Check flags.
int32_t RunWcdmaRxdCalibration(QUORCalibrationLibrary_HANDLE& handle);
// The step or list-mode test by its flags, then the HSDPA and HSUPA tests.
int32_t RunWcdmaNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunWcdmaR99Nsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunWcdmaListModeNsft(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
