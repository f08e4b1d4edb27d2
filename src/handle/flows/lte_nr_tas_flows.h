#pragma once
// The LTE and NR FR1 TAS test steps of the run chain's TAS step, one row per RAT: nothing
// without the RAT's TAS test flags. The traditional flow (the TAS traditional-mode flag) runs the
// RAT's older TAS class below the framework's generation (LTE: the one its TAS generation
// names) and returns its result; from that generation on it runs the staged TAS framework. The
// list mode checks the phone's list-mode capability and generation, then runs the framework.
// The framework forms report Start, write their tag lines and report Success after a pass; a
// refusal or a failed run is added to the summary, logged and thrown.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunLteTasTest(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunNrTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
