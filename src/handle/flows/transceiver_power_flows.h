#pragma once
// The chain's transceiver power step: the LTE, NR and WCDMA transceiver power tests in that
// order, each under its own start flag when the phone can report its transceiver power
// information; the first non-zero result ends the step. A test whose item this library does
// not build refuses the run with 4004 rather than pass without running.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunTransceiverPowerTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
