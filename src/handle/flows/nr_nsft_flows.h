#pragma once
// The NR non-signalling test steps of the run chain. The FR1 step: nothing without the NR NSFT
// Tx or Rx flag; the traditional-mode flag runs the step-mode test, else the list-mode form the
// multi-DUT test mode and the CFG choose (in test mode 3 a BIFT Tx pass and a
// downlink-triggered Rx pass), then the SRS test when the CFG enables it and the phone lists
// its TAS verify paths. The FR2 step runs its step-mode or list-mode test. A form whose class
// this library does not build refuses the run with 4004 naming it.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunNrNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrTradNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrSyncFreeListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrBiftListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrRxTriggerListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrFr2Nsft(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
