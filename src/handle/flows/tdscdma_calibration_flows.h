#pragma once
// The TD-SCDMA steps of a run: the crystal step (third member of the chain's AFC step), the
// chain's TD-SCDMA step with its pre and post self-calibration, and the TD-SCDMA calibration
// entry that chooses between the traditional Rx gain and Tx power items and the fast-hopping
// item. Each builds its items from the rows of tdscdma_item_registry.h, runs each once and
// deletes it before the next; TD-SCDMA UBIN mode is on while a step runs and off again on
// every way out.
//
// Every step returns 0 when it passed or had nothing to do, otherwise the failing item's
// result. What a step cannot serve (a handle that is not active, a crystal that another RAT
// must calibrate, an item class this library does not build) is reported, added to the run
// summary, logged and thrown; errors of items and helpers pass on.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// The name the calibration entry logs its errors under.
inline constexpr char kTdscdmaCalStartName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_TD_CAL_START";

// TD-SCDMA CAP ID and AFC.
int32_t RunTdscdmaAfc(QUORCalibrationLibrary_HANDLE& handle);

// The chain's TD-SCDMA step: in UBIN mode, the calibration with its self-calibrations when
// any calibration item is enabled, then the non-signalling test and, when it passed, the
// final test.
int32_t RunTdscdmaCalibrationAndTest(QUORCalibrationLibrary_HANDLE& handle);

// The non-signalling test in UBIN mode: list mode with its flag, otherwise the step test with
// the TPC or BER flag, framed by the tool usage of a test block. A flag whose test class is
// not built refuses the run with 4004.
int32_t RunTdscdmaNsft(QUORCalibrationLibrary_HANDLE& handle);

// The final test with either final-test flag.
int32_t RunTdscdmaFinalTest(QUORCalibrationLibrary_HANDLE& handle);

// The V7 TAS test with either TD-SCDMA TAS flag, on a phone that answers the V7 UTAS query;
// nothing without it.
int32_t RunTdscdmaTasTest(QUORCalibrationLibrary_HANDLE& handle);

// Pre self-calibration, the calibration, post self-calibration; the first failure ends it.
int32_t RunTdscdmaCalibrationWithSelfCal(QUORCalibrationLibrary_HANDLE& handle);

// The calibration entry in UBIN mode, when any TD-SCDMA calibration item is enabled.
int32_t RunTdscdmaCalibration(QUORCalibrationLibrary_HANDLE& handle);

// The tasks of the two TD-SCDMA self-calibrations, in UBIN mode: by their own start flags on
// a phone whose capability names TD-SCDMA for the stage; neither the bypass bitmap nor the
// items apply.
int32_t RunTdscdmaPreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunTdscdmaPostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);

// The calibration entry: the fast-hopping calibration with the TD-SCDMA FHC flag, else the
// traditional one. A status code thrown inside is reported and gives 1; an error status is
// logged under the entry's name and thrown on.
int32_t TdscdmaCalibrationEntry(QUORCalibrationLibrary_HANDLE& handle);

// The Rx gain item (AGC flag), then the Tx power item (APC flag), in one block of tool usage.
int32_t RunTdscdmaTradCalibration(QUORCalibrationLibrary_HANDLE& handle);

// One Rx gain and one Tx power item, whatever their flags, handed to the fast-hopping item.
int32_t RunTdscdmaFhcCalibration(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
