#pragma once
// The connectivity non-signalling run flow: WiFi, then Bluetooth, then GPS, each when its
// start flag is set, chosen from rows (class, RAT, flag, runner). A radio whose test class
// this library does not build yet has no runner: its flag fails the run with 4004 naming the
// class, never runs nothing in its place. A failed test ends the run at once, unless the CFG
// lets that radio's failed check count as bypassed: then the other radios still run and the
// run fails at the end with the stored error.

#include <cstdint>

#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

// The run result a connectivity flow throws when it has reported its failure itself: the run
// export ends the run with 1 and reports nothing more.
enum E_QUORCalibrationLibrary_RESULT : int32_t {
    E_QUORCalibrationLibrary_RESULT_PASS = 0,
    E_QUORCalibrationLibrary_RESULT_FAIL = 1,
};

class QUORCalibrationLibrary_HANDLE;

using WcnNsftRow = ItemRow<int, ItemRunner>;
ItemRows<WcnNsftRow> WcnNsftRows();

// 0 when every enabled radio passed (or none is enabled); a failure is thrown: a failure the
// CFG bypassed as the result code, after the stored error status was reported.
int32_t RunWcnTest(QUORCalibrationLibrary_HANDLE& handle);

// The Bluetooth calibrations, each from its own start flag (crystal trim, power calibration):
// 0 when the flag is off or the calibration passed; Bluetooth is closed after it on every way
// out, and a failed calibration is reported and ends the run by the item's result.
using BtCalRow = ItemRow<int, ItemRunner>;
ItemRows<BtCalRow> BtCalibrationRows();
int32_t RunBtCrystalTrim(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunBtPowerCal(QUORCalibrationLibrary_HANDLE& handle);

// The WiFi calibrations, each from its own start flag (crystal trim, power calibration): 0
// when the flag is off or the calibration passed; a failed calibration is reported and ends
// the run by the item's result, WiFi left open; a failed close after the pass fails with
// 4001; a chip whose command set has no calibration item here refuses with 4004.
int32_t RunWifiCrystalTrim(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunWifiPowerCal(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
